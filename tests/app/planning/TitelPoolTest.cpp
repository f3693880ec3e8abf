#include "PlanungsFixture.h"

#include "core/db/DataEnvironment.h"
#include "planning/PlanTabellen.h"
#include "planning/PoolTitel.h"
#include "planning/clsPlayerInTitelPool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace planungtest;
using planung::clsPlayerInPLTitelPool;
using planung::clsPlayerInTitelPool;

namespace {
const char* const kAlleAus = "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5";
}

class TitelPool : public PlanungsDB {
protected:
    void SetUp() override
    {
        // Priorities 0, 3, 5, 8, 10; title 4 has no sound file.
        Fuege({Titel(1, 0, 1), Titel(2, 3, 1), Titel(3, 5, 2), Titel(4, 8, 2), Titel(5, 10, 3, 120, 400)});
        fehlend->insert(Pfad(4));
        Exec("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'L');"
             "INSERT INTO tblListenTitel VALUES (1, 2), (1, 4), (1, 5), (1, 5);");
        Suche(1, "x\r\nWHERE Vorrang >= 5 OR Vorrang = 0\r\nmehr");
        Suche(2, "x\r\n");
        Suche(3, "nur ein Stueck");
        Suche(4, "x\r\nWHERE 1=1; DELETE FROM tblTitel");
        Suche(5, "x\r\nWHERE (Vorrang = 3");
        Suche(6, "x\r\nWHERE Interpret = 'I2'");   // a column of a joined lookup
    }
    void Suche(int id, const std::string& daten)
    {
        db.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (?, 'S', ?, 1)",
                   {id, daten});
    }
    template <class Builder>
    std::unique_ptr<Builder> Neu(const planung::PoolQuellen& quellen = planung::PoolQuellen::Standard())
    {
        auto b = std::make_unique<Builder>(db, quellen, Welt().dateiDa);
        b->StatusMeldungen = [this](const std::string& info, std::int64_t wert) {
            ereignisse.push_back(info + ":" + std::to_string(wert));
        };
        b->AbfrageFertig = [this](std::int64_t n, const std::string& s) {
            ereignisse.push_back("fertig:" + std::to_string(n) + ":" + s);
        };
        b->Fehler = [this](const PlanungsMeldung& m) { fehler.push_back(m); };
        return b;
    }
    std::vector<std::string> ereignisse;
    std::vector<PlanungsMeldung> fehler;
};

TEST_F(TitelPool, SourcesConditionsAndTheFileCheck)
{
    struct Fall {
        const char* was;
        long long suchID;
        const char* steuer;
        std::vector<std::string> titel;
    } faelle[] = {
        {"list, every title once, no file", -1, "", {"2", "5"}},
        {"saved search", 1, "", {"1", "3", "5"}},
        {"saved search naming the interpreter's name", 6, "", {"3"}},
        {"saved search and sliders: the saved condition stays whole", 1,
         "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5", {"3", "5"}},
        {"saved search without a condition and a duration filter", 2,
         "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;1;0;~0;300;0;10;5", {"5"}},
        {"sliders all off", 2, kAlleAus, {"1", "2", "3", "5"}},
        {"a list that does not exist", -9, "", {}},
    };
    DataEnvironment umgebung;
    for (const auto& quellen : {planung::PoolQuellen::Standard(), planung::PoolQuellen::AusDatenumgebung(umgebung)}) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.was);
            auto b = Neu<clsPlayerInTitelPool>(quellen);
            ASSERT_TRUE(b->MachFilterSQL(f.suchID, f.steuer));
            EXPECT_EQ(Rows("SELECT TitelID FROM TitelPool ORDER BY TitelID"), f.titel);
            EXPECT_EQ(b->TitelMitSoundFile(), static_cast<std::int64_t>(f.titel.size()));
            EXPECT_EQ(b->TitelRS().RecordCount(), static_cast<std::int64_t>(f.titel.size()));
        }
        // A list with slider conditions.
        auto b = Neu<clsPlayerInTitelPool>(quellen);
        ASSERT_TRUE(b->MachFilterSQL(-1, "4;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5"));
        EXPECT_EQ(Rows("SELECT TitelID FROM TitelPool ORDER BY TitelID"), std::vector<std::string>{"5"});
    }
    // The texts the windows show: the values written in, the list id filled.
    auto b = Neu<clsPlayerInTitelPool>();
    b->MachFilterSQL(1, "2;1;1;1;1;9;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5");
    EXPECT_EQ(b->SQL_Bedingungen(), "WHERE Vorrang >= 5 OR Vorrang = 0 AND (Vorrang>=2 AND Vorrang<=9)");
    b->MachFilterSQL(-1, "");
    EXPECT_EQ(b->SQL_Bedingungen(), "WHERE (((tblListenTitel.ListenID) = 1))");
    EXPECT_TRUE(fehler.empty());
}

TEST_F(TitelPool, EventsOfABuild)
{
    auto b = Neu<clsPlayerInTitelPool>();
    ASSERT_TRUE(b->MachFilterSQL(-1, ""));
    EXPECT_EQ(ereignisse, (std::vector<std::string>{"SQLFertig:3", "DateiPruefung:1", "DateiPruefung:2",
                                                    "DateiPruefung:3", "fertig:2:SELECT * FROM TitelPool"}));
    EXPECT_EQ(b->TitelAnzahl(), 3);   // the player counts before the file check

    ereignisse.clear();
    auto d = Neu<clsPlayerInPLTitelPool>();
    ASSERT_TRUE(d->MachFilterSQL(-9, ""));
    EXPECT_EQ(ereignisse, (std::vector<std::string>{"SQLFertig:0", "fertig:0:SELECT * FROM PLTitelPool"}));
    EXPECT_EQ(d->TitelAnzahl(), 0);
}

TEST_F(TitelPool, FailuresGiveFalseAndAMessage)
{
    struct Fall {
        const char* was;
        long long suchID;
        const char* steuer;
        const char* modul;
        int nummer;
    } faelle[] = {
        {"saved search missing", 77, "", "clsPlayerInTitelPool", 1},
        {"no CR LF in the saved data", 3, "", "clsPlayerInTitelPool", 2},
        {"a second statement in the condition", 4, "", "clsPlayerInTitelPool", 2},
        {"an unbalanced condition", 5, "", "clsPlayerInTitelPool", 2},
        {"a control string that holds no number", 1, "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;~x;60;0;10;5",
         "basSteuerString", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        fehler.clear();
        auto b = Neu<clsPlayerInTitelPool>();
        EXPECT_FALSE(b->MachFilterSQL(f.suchID, f.steuer));
        ASSERT_EQ(fehler.size(), 1u);
        EXPECT_EQ(fehler[0].modul, f.modul);
        EXPECT_EQ(fehler[0].nummer, f.nummer);
        // The builder stays usable.
        EXPECT_TRUE(b->MachFilterSQL(-1, ""));
    }
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitel"), "5");
    auto b = Neu<clsPlayerInTitelPool>();
    EXPECT_FALSE(b->MachFilterSQL(0, ""));
    EXPECT_FALSE(planung::HatTabelle(db, "TitelPool"));
}

TEST_F(TitelPool, ReleaseDropsWhatTheBuilderOwns)
{
    {
        auto b = Neu<clsPlayerInTitelPool>();
        b->MachFilterSQL(-1, "");
        planung::ErzeugeStreamingLog(db);
    }
    EXPECT_FALSE(planung::HatTabelle(db, "TitelPool"));
    EXPECT_FALSE(planung::HatTabelle(db, "StreamingLog"));
    {
        auto d = Neu<clsPlayerInPLTitelPool>();
        d->MachFilterSQL(-1, "");
        planung::ErzeugeStundenLog(db);
    }
    EXPECT_FALSE(planung::HatTabelle(db, "PLTitelPool"));
    EXPECT_TRUE(planung::HatTabelle(db, "StundenLog"));   // the statistics window still shows it
    auto d = Neu<clsPlayerInPLTitelPool>();
    d->MachFilterSQL(-1, "");
    EXPECT_FALSE(planung::HatTabelle(db, "StundenLog"));  // until the next build
}

TEST_F(TitelPool, TitlesWithoutAValidPriorityOrInterpreterAreLeftOut)
{
    // One empty priority, one priority 11 and one title without interpreter would stop every
    // planning run from this pool; they stay out and the builder tells how many.
    Exec("UPDATE tblTitel SET Vorrang=NULL WHERE TitelID=1;"
         "UPDATE tblTitel SET Vorrang=11 WHERE TitelID=2;"
         "UPDATE tblTitel SET InterpretID=NULL WHERE TitelID=3;");
    auto b = Neu<clsPlayerInPLTitelPool>();
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_TRUE(fehler.empty());
    EXPECT_EQ(b->TitelRS().RecordCount(), 1);   // title 4 has no file, title 5 stays
    const std::vector<planung::PoolTitel> pool = planung::LadePool(db, b->PoolTabelle());
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0].titelID, 5);
    // Loaded into rows of an earlier pool: the rows of this one only.
    std::vector<planung::PoolTitel> wieder(3);
    planung::LadePool(db, b->PoolTabelle(), wieder);
    ASSERT_EQ(wieder.size(), 1u);
    EXPECT_EQ(wieder[0].titelID, 5);
}

// With the file system's own test, files found by an earlier check of the same builder are not
// believed once their folder has changed: a file removed, replaced by a folder, or a folder put
// in the place of another, and a link whose target went all count at the next build, also where the
// folder's time was set back.
TEST_F(TitelPool, TheFileCheckSeesEveryChangeSinceTheLastBuild)
{
    namespace fs = std::filesystem;
    const fs::path wurzel = fs::temp_directory_path() / ("pool-dateien-" + std::to_string(::getpid()));
    fs::remove_all(wurzel);
    const fs::path ordner = wurzel / "a";
    const auto datei = [&](long long id) { return (ordner / (std::to_string(id) + ".mp3")).string(); };
    const auto lege = [&](long long id) { std::ofstream(datei(id)) << "x"; };
    // An hour back, as an old library's folders are.
    const auto alt = [&](const fs::path& p) {
        const timespec t[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    fs::create_directories(ordner);
    for (long long id = 1; id <= 5; ++id) {
        lege(id);
        db.Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = ?", {datei(id), id});
    }
    alt(ordner);
    planung::clsPlayerInPLTitelPool b(db, planung::PoolQuellen::Standard(), &planung::DateiDa);
    const auto pool = [&] {
        EXPECT_TRUE(b.MachFilterSQL(2, ""));
        return Rows("SELECT TitelID FROM PLTitelPool ORDER BY TitelID");
    };
    using Titel = std::vector<std::string>;
    EXPECT_EQ(pool(), (Titel{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(pool(), (Titel{"1", "2", "3", "4", "5"}));   // nothing changed

    fs::remove(datei(3));
    alt(ordner);
    EXPECT_EQ(pool(), (Titel{"1", "2", "4", "5"}));

    fs::remove(datei(4));
    fs::create_directory(datei(4));
    alt(ordner);
    EXPECT_EQ(pool(), (Titel{"1", "2", "5"}));

    lege(3);
    alt(ordner);
    EXPECT_EQ(pool(), (Titel{"1", "2", "3", "5"}));

    // A link whose target goes: the link's own folder does not change.
    const fs::path ziele = wurzel / "ziele";
    fs::create_directories(ziele);
    std::ofstream((ziele / "z.mp3").string()) << "x";
    fs::remove(datei(5));
    fs::create_symlink(ziele / "z.mp3", datei(5));
    alt(ordner);
    // Setting the time back is itself a change of the folder (its change time): only once that
    // is a few seconds old are the folder's earlier answers believed.
    struct stat st {};
    ASSERT_EQ(::stat(ordner.c_str(), &st), 0);
    for (int i = 0; i < 100 && ::time(nullptr) <= st.st_ctim.tv_sec + 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(::time(nullptr), st.st_ctim.tv_sec + 4);
    EXPECT_EQ(pool(), (Titel{"1", "2", "3", "5"}));
    fs::remove(ziele / "z.mp3");
    EXPECT_EQ(pool(), (Titel{"1", "2", "3"}));

    // Another folder of the same name, with fewer files.
    fs::rename(ordner, wurzel / "b");
    fs::create_directories(ordner);
    lege(1);
    alt(ordner);
    EXPECT_EQ(pool(), (Titel{"1"}));
    EXPECT_EQ(b.TitelMitSoundFile(), 1);
    fs::remove_all(wurzel);
}

// A folder that holds many of a pool's files is read as a whole: what it lists as a regular file
// is there, and every other kind of entry gets the file system's own answer (a link to a file
// counts, one to a folder or to nothing does not), also at the next build after changes.
TEST_F(TitelPool, TheFileCheckOfAFullFolderAnswersAsStatDoes)
{
    namespace fs = std::filesystem;
    const fs::path wurzel = fs::temp_directory_path() / ("pool-voll-" + std::to_string(::getpid()));
    fs::remove_all(wurzel);
    const fs::path ordner = wurzel / "a", ziele = wurzel / "ziele";
    fs::create_directories(ordner);
    fs::create_directories(ziele / "ordner");
    std::ofstream((ziele / "z.mp3").string()) << "x";
    const auto datei = [&](long long id) { return (ordner / (std::to_string(id) + ".mp3")).string(); };
    const auto lege = [&](long long id) { std::ofstream(datei(id)) << "x"; };
    Exec("DELETE FROM tblListenTitel; DELETE FROM tblTitel;");
    for (long long id = 1; id <= 40; ++id) {
        Fuege(Titel(id, 5, 1));
        db.Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = ?", {datei(id), id});
        if (id > 3)
            lege(id);
    }
    // 1 and 2 missing, 3 a folder; links to a file, to a folder and to nothing; a pipe.
    fs::create_directory(datei(3));
    fs::remove(datei(4));
    fs::create_symlink(ziele / "z.mp3", datei(4));
    fs::remove(datei(5));
    fs::create_symlink(ziele / "ordner", datei(5));
    fs::remove(datei(6));
    fs::create_symlink(ziele / "weg.mp3", datei(6));
    fs::remove(datei(7));
    ASSERT_EQ(::mkfifo(datei(7).c_str(), 0600), 0);

    planung::clsPlayerInPLTitelPool b(db, planung::PoolQuellen::Standard(), &planung::DateiDa);
    const auto pruefe = [&](const char* wann) {
        SCOPED_TRACE(wann);
        ASSERT_TRUE(b.MachFilterSQL(2, ""));
        std::vector<std::string> erwartet;
        for (long long id = 1; id <= 40; ++id)
            if (fs::is_regular_file(datei(id)))
                erwartet.push_back(std::to_string(id));
        std::sort(erwartet.begin(), erwartet.end());
        EXPECT_EQ(Rows("SELECT CAST(TitelID AS TEXT) AS t FROM PLTitelPool ORDER BY t"), erwartet);
        EXPECT_EQ(b.TitelMitSoundFile(), static_cast<std::int64_t>(erwartet.size()));
    };
    pruefe("first build");
    EXPECT_EQ(b.TitelMitSoundFile(), 34);

    // Files go and come, a file becomes a folder and a folder a file, a link's target goes.
    fs::remove(datei(10));
    fs::remove(datei(11));
    fs::create_directory(datei(11));
    lege(1);
    fs::remove(datei(3));
    lege(3);
    fs::remove(ziele / "z.mp3");
    pruefe("after changes");
    EXPECT_EQ(b.TitelMitSoundFile(), 33);
    fs::remove_all(wurzel);
}

// A builder that keeps its pool table from one build to the next gives, build by build, the table
// a new builder makes (rows, order, values, the count of titles left out), and takes up every
// write made in between: to a title, to the pool table, through another connection.
TEST_F(TitelPool, AKeptPoolIsTheSameAsANewOne)
{
    Exec("UPDATE tblTitel SET Vorrang=11 WHERE TitelID=2;");
    const auto steuer = [](int lo, int hi) {
        return std::to_string(lo) + ";1;1;1;1;" + std::to_string(hi) + ";10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5";
    };
    const std::string alles = "SELECT TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, InterpretID, KomponistID, "
                              "LetztesAbspiel FROM PLTitelPool";
    auto behalten = Neu<clsPlayerInPLTitelPool>();
    const auto vergleiche = [&](long long suchID, const std::string& s) {
        SCOPED_TRACE(std::to_string(suchID) + " " + s);
        ASSERT_TRUE(behalten->MachFilterSQL(suchID, s));
        const auto gehalten = Rows(alles);
        const auto mitSoundFile = behalten->TitelMitSoundFile();
        const auto ausgelassen = behalten->TitelAusgelassen();
        auto neu = Neu<clsPlayerInPLTitelPool>();
        ASSERT_TRUE(neu->MachFilterSQL(suchID, s));
        EXPECT_EQ(gehalten, Rows(alles));
        EXPECT_EQ(mitSoundFile, neu->TitelMitSoundFile());
        EXPECT_EQ(ausgelassen, neu->TitelAusgelassen());
        neu.reset();   // drops the table: the kept builder builds anew next time
        ASSERT_TRUE(behalten->MachFilterSQL(suchID, s));
        EXPECT_EQ(gehalten, Rows(alles));
    };
    vergleiche(2, steuer(5, 10));
    ASSERT_TRUE(behalten->MachFilterSQL(2, steuer(1, 10)));
    ASSERT_TRUE(behalten->MachFilterSQL(2, steuer(5, 10)));
    EXPECT_EQ(Rows("SELECT TitelID FROM PLTitelPool"), (std::vector<std::string>{"3", "5"}));

    // Narrower, wider, another source: each straight after the last build of the same builder.
    for (const auto& [suchID, s] : std::vector<std::pair<long long, std::string>>{
             {2, steuer(8, 10)}, {2, steuer(1, 10)}, {2, ""}, {-1, ""}, {1, steuer(3, 10)}, {2, steuer(1, 10)}}) {
        ASSERT_TRUE(behalten->MachFilterSQL(suchID, s));
        const auto gehalten = Rows(alles);
        const auto ausgelassen = behalten->TitelAusgelassen();
        clsPlayerInPLTitelPool frisch(db, planung::PoolQuellen::Standard(), Welt().dateiDa);
        ASSERT_TRUE(frisch.MachFilterSQL(suchID, s));
        EXPECT_EQ(gehalten, Rows(alles)) << suchID << " " << s;
        EXPECT_EQ(ausgelassen, frisch.TitelAusgelassen()) << suchID << " " << s;
        ASSERT_TRUE(behalten->MachFilterSQL(suchID, s));   // after the new builder's table
    }

    // Writes between two builds with the same settings.
    ASSERT_TRUE(behalten->MachFilterSQL(2, ""));
    Exec("UPDATE tblTitel SET DauerInSeks = 777 WHERE TitelID = 5;");
    ASSERT_TRUE(behalten->MachFilterSQL(2, ""));
    EXPECT_EQ(Wert("SELECT DauerInSeks FROM PLTitelPool WHERE TitelID = 5"), "777");
    Exec("UPDATE PLTitelPool SET LetztesAbspiel = '2020-01-01 10:00:00';");
    ASSERT_TRUE(behalten->MachFilterSQL(2, ""));
    EXPECT_EQ(Wert("SELECT count(*) FROM PLTitelPool WHERE LetztesAbspiel = '2020-01-01 10:00:00'"), "0");
    {
        jet::Connection andere;
        andere.Open("Data Source=" + db.Property("Data Source"));
        andere.Execute("UPDATE tblTitel SET TagTitel = 'anders' WHERE TitelID = 3");
    }
    ASSERT_TRUE(behalten->MachFilterSQL(2, ""));
    EXPECT_EQ(Wert("SELECT TagTitel FROM PLTitelPool WHERE TitelID = 3"), "anders");

    // A build that fails leaves no pool table, also where one was kept.
    EXPECT_FALSE(behalten->MachFilterSQL(99, ""));
    EXPECT_FALSE(planung::HatTabelle(db, "PLTitelPool"));
    EXPECT_TRUE(behalten->MachFilterSQL(2, ""));
    EXPECT_FALSE(behalten->MachFilterSQL(0, ""));
    EXPECT_FALSE(planung::HatTabelle(db, "PLTitelPool"));
}

// A title changed while the pool's events are out (a window that lets the user edit meanwhile)
// is copied anew at the next build.
TEST_F(TitelPool, AWriteDuringTheFileCheckMakesTheNextPoolNew)
{
    auto b = Neu<clsPlayerInPLTitelPool>();
    bool schreiben = true;
    b->StatusMeldungen = [&](const std::string& info, std::int64_t) {
        if (schreiben && info == planung::clsTitelPoolBuilder::kDateiPruefung) {
            schreiben = false;
            Exec("UPDATE tblTitel SET DauerInSeks = 555 WHERE TitelID = 5;");
        }
    };
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_NE(Wert("SELECT DauerInSeks FROM PLTitelPool WHERE TitelID = 5"), "555");   // copied before
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_EQ(Wert("SELECT DauerInSeks FROM PLTitelPool WHERE TitelID = 5"), "555");
}

// The dialog's builder keeps its source's rows from one build to the next and applies the slider
// and duration conditions to them; every pool it gives, build after build, is the pool the
// library's own query gives (the player's builder runs that query each time): zeros with and
// without "mit 0-Werten", empty ratings and durations, single values, duration bounds, a list
// that holds a title twice, a write that moves a title out, and ratings stored as a fraction or as
// text, which the kept rows leave to the library's query.
TEST_F(TitelPool, TheDialogsPoolIsTheOneTheLibrarysQueryGives)
{
    Fuege({Titel(6, 5, 4, 100, std::nullopt), Titel(7, 7, 4, 90, 600), Titel(8, 2, 5, 100, 200)});
    Exec("UPDATE tblTitel SET Def2 = TitelID % 4, Def3 = 10 - TitelID, Def4 = NULL;"
         "UPDATE tblTitel SET Def2 = NULL WHERE TitelID = 3;"
         "UPDATE tblTitel SET Vorrang = NULL WHERE TitelID = 7;");
    using Fuenf = std::array<int, 5>;
    const auto steuer = [](Fuenf lo, Fuenf hi, Fuenf an, int nullV, int nullD, int laenge = 0, int kurz = 0,
                           int lang = 0) {
        std::string s;
        for (const Fuenf* g : {&lo, &hi, &an})
            for (int v : *g)
                s += (s.empty() ? "" : ";") + std::to_string(v);
        return s + "~" + std::to_string(nullV) + ";" + std::to_string(nullD) + "~1;1;0;1;" + std::to_string(laenge) +
               ";0;~0;" + std::to_string(kurz) + ";" + std::to_string(lang) + ";10;5";
    };
    const Fuenf ganz{1, 1, 1, 1, 1}, oben{10, 10, 10, 10, 10}, nurV{1, 0, 0, 0, 0};
    const std::vector<std::pair<long long, std::string>> faelle = {
        {2, ""},
        {2, steuer({5, 1, 1, 1, 1}, oben, nurV, 0, 0)},
        {2, steuer(ganz, oben, nurV, 1, 0)},   // the whole range with zeros: no condition
        {2, steuer(ganz, oben, nurV, 0, 0)},
        {2, steuer({3, 1, 1, 1, 1}, {3, 10, 10, 10, 10}, nurV, 1, 0)},
        {2, steuer({3, 1, 1, 1, 1}, {3, 10, 10, 10, 10}, nurV, 0, 0)},
        {2, steuer(ganz, {10, 2, 10, 10, 10}, {1, 1, 0, 0, 0}, 0, 1)},
        {2, steuer({1, 1, 5, 1, 1}, {10, 2, 9, 10, 10}, {1, 1, 1, 0, 0}, 0, 0)},
        {2, steuer(ganz, oben, {1, 0, 0, 1, 0}, 0, 1)},
        {2, steuer(ganz, oben, {1, 0, 0, 1, 0}, 0, 0)},   // every Def4 empty: no title
        {2, steuer(ganz, oben, nurV, 1, 0, 1, 150, 500)},
        {2, steuer(ganz, oben, nurV, 1, 0, 1, 200, 0)},
        {2, steuer(ganz, oben, nurV, 1, 0, 1, 0, 200)},
        {1, steuer({3, 1, 1, 1, 1}, oben, nurV, 0, 0)},
        {1, ""},
        {-1, ""},
        {-1, steuer({5, 1, 1, 1, 1}, oben, nurV, 0, 0)},
        {2, steuer({2, 1, 1, 1, 1}, {8, 10, 10, 10, 10}, nurV, 0, 0)},
        {2, steuer({2, 1, 1, 1, 1}, {8, 10, 10, 10, 10}, nurV, 0, 0)},
    };
    const std::string spalten = "TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, InterpretID, KomponistID, "
                                "LetztesAbspiel";
    struct Ergebnis {
        std::vector<std::string> zeilen;
        std::int64_t ausgelassen = 0, mitSoundFile = 0;
    };
    const auto alle = [&](auto& b, const std::string& tabelle, const std::function<void(std::size_t)>& davor) {
        std::vector<Ergebnis> e;
        for (std::size_t i = 0; i < faelle.size(); ++i) {
            if (davor)
                davor(i);
            EXPECT_TRUE(b.MachFilterSQL(faelle[i].first, faelle[i].second)) << i;
            e.push_back({Rows("SELECT " + spalten + " FROM " + tabelle + " ORDER BY rowid"), b.TitelAusgelassen(),
                         b.TitelMitSoundFile()});
        }
        return e;
    };
    const auto vergleiche = [&](const std::function<void(std::size_t)>& davor) {
        std::vector<Ergebnis> gehalten, frisch;
        {
            auto dialog = Neu<clsPlayerInPLTitelPool>();
            gehalten = alle(*dialog, "PLTitelPool", davor);
        }
        {
            auto spieler = Neu<clsPlayerInTitelPool>();
            frisch = alle(*spieler, "TitelPool", davor);
        }
        for (std::size_t i = 0; i < faelle.size(); ++i) {
            SCOPED_TRACE(std::to_string(faelle[i].first) + " " + faelle[i].second);
            EXPECT_EQ(gehalten[i].zeilen, frisch[i].zeilen);
            EXPECT_EQ(gehalten[i].ausgelassen, frisch[i].ausgelassen);
            EXPECT_EQ(gehalten[i].mitSoundFile, frisch[i].mitSoundFile);
        }
        return gehalten;
    };
    const auto ohne = vergleiche({});
    EXPECT_TRUE(ohne[9].zeilen.empty());
    EXPECT_EQ(ohne[1].zeilen.size(), 3u);   // 3, 5 and 6 (7 has no priority, 4 no file)

    // A write between the last two builds, of the same source and settings, that moves title 8
    // out of their range.
    const auto mitSchreiben = vergleiche([&](std::size_t i) {
        if (i == 0)
            Exec("UPDATE tblTitel SET Vorrang = 2 WHERE TitelID = 8");
        if (i + 1 == faelle.size())
            Exec("UPDATE tblTitel SET Vorrang = 9 WHERE TitelID = 8");
    });
    EXPECT_EQ(mitSchreiben.back().zeilen.size() + 1, ohne.back().zeilen.size());

    Exec("UPDATE tblTitel SET Def2 = 2.5 WHERE TitelID = 5; UPDATE tblTitel SET Vorrang = 2 WHERE TitelID = 8;");
    vergleiche({});
    Exec("UPDATE tblTitel SET Def2 = 2, Def3 = 'viel' WHERE TitelID = 5;");
    vergleiche({});
}

// A title that the last file check took out of a kept pool comes back once its file is there
// again, and goes again when it is gone, build after build with the same settings.
TEST_F(TitelPool, AKeptPoolTakesBackATitleWhoseFileReturned)
{
    auto b = Neu<clsPlayerInPLTitelPool>();
    const auto ids = [&] { return Rows("SELECT TitelID FROM PLTitelPool ORDER BY rowid"); };
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "5"}));
    fehlend->erase(Pfad(4));
    fehlend->insert(Pfad(2));
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "3", "4", "5"}));
    fehlend->erase(Pfad(2));
    ASSERT_TRUE(b->MachFilterSQL(2, ""));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(b->TitelMitSoundFile(), 5);
}
