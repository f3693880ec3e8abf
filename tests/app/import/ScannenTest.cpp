/*
 * Tests the scanner that enters music files into tblTitel, on a database built from the schema
 * script with the standard genre table. A helper writes MP3 files of silence, with or without an
 * ID3v2.3 tag. Another runs a scan of given paths with a fixed clock, records every Gelesen
 * signal, and can act on the scanner while it runs. Tests then read the rows back and compare them
 * with the tags, the counters, the failure list and the result. Several tests make their files
 * with an external Python script and compare the rows against what that script reads.
 */
#include "import/clsScannen.h"
#include "import/clsHoleDateien.h"

#include "libs/fieldmerge/Builders.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsTitelPlanungPlaylist.h"
#include "support/OhneDac.h"
#include "support/Speicherspielraum.h"
#include "support/TempDir.h"
#include "jet/Keying.h"
#include "jet/MakeTable.h"
#include "jet/Recordset.h"

#include <frametide/ID3v2.h>

#include <QDateTime>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sstream>

namespace fs = std::filesystem;
using einlesen::clsScannen;
using namespace frametide;

namespace {

// Frame text for the program's own rating fields. Read with mitZQ, it gives the five ratings 7, 3,
// 4, 0 and 10 (the 4.5 lands as 4); without mitZQ, or without the frame, each rating is 5.
const std::string kRatings = "3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4.5\tDef4;D;0\tDef5;E;10";

// Each test gets its own database file and music folder in a fresh temporary folder.
class Scannen : public ::testing::Test {
protected:
    Scannen() : dir("scan")
    {
        // The schema script is run whole through sqlite3_exec on a newly created file; only then
        // is the file opened as a connection.
        std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        const std::string pfad = dir / "zq.mdb";
        sqlite3* h = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
        EXPECT_EQ(sqlite3_exec(h, schema.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(h);
        db.Open("Data Source=" + pfad);
        // Turning synchronous off saves the time of syncing to disk; the database is thrown away
        // with the test.
        db.Execute("PRAGMA synchronous=OFF");
        // The shipped standard genres 0 to 147.
        std::ifstream genres(std::string(QUILVAREN_SOURCE_DIR) + "/data/ZQ/tblID3Genres.tsv");
        std::string zeile;
        db.BeginTrans();
        // Blank lines, comment lines, lines without a tab and lines not starting with a digit are
        // skipped. Each remaining line gives a genre key and its name, all inside one transaction.
        while (std::getline(genres, zeile)) {
            const auto tab = zeile.find('\t');
            if (zeile.empty() || zeile[0] == '#' || tab == std::string::npos || !std::isdigit(zeile[0]))
                continue;
            db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, ?)",
                       {std::stoll(zeile.substr(0, tab)), zeile.substr(tab + 1)});
        }
        db.CommitTrans();
        musik = dir.path / "musik";
        fs::create_directories(musik);
    }

    // An MP3 file of silence with an ID3v2.3 tag written the way the program writes tags.
    std::string Mp3(const std::string& name, const std::vector<std::pair<eID3FrameIDs, std::string>>& felder = {},
                    int frames = 100)
    {
        // The frames are written first and the tag is then added to that file. With no fields, the
        // file has no tag at all.
        const std::string pfad = (musik / name).string();
        std::ofstream(pfad, std::ios::binary) << fmtest::mpegFrames(frames);
        if (!felder.empty()) {
            clsID3v2 tag;
            for (const auto& [id, wert] : felder)
                tag.SetFrameValue(id, wert);
            tag.WriteTag(pfad);
        }
        return pfad;
    }

    // One Gelesen signal: the file name, a copy of the counters at that moment and the status. The
    // last signal of a run has an empty name and the run's result as status.
    struct Ereignis {
        QString datei;
        clsScannen::Zaehler zaehler;
        int status;
    };
    // Every run starts a new scanner and clears ereignisse. It returns only after
    // SongsInDatenbankEintragen has finished, with all signals recorded. The hook gets the scanner
    // itself, so it can stop the run or close the database mid-run.
    std::unique_ptr<clsScannen> Scan(const std::vector<std::string>& dateien, bool mitZQ = false, int batch = 250,
                                     std::function<void(clsScannen&, const Ereignis&)> beiEreignis = {})
    {
        auto s = std::make_unique<clsScannen>(db);
        s->SetzeBatchGroesse(batch);
        // The clock is read from the jetzt field whenever the scanner asks, so a test can move it
        // between runs.
        s->SetzeJetzt([this] { return jetzt; });
        ereignisse.clear();
        clsScannen* roh = s.get();
        QObject::connect(roh, &clsScannen::Gelesen, [this, roh, beiEreignis](const QString& d, const clsScannen::Zaehler& z, int st) {
            ereignisse.push_back({d, z, st});
            if (beiEreignis)
                beiEreignis(*roh, ereignisse.back());
        });
        QStringList liste;
        for (const std::string& d : dateien)
            liste.append(QString::fromStdString(d));
        s->SongsInDatenbankEintragen(liste, mitZQ);
        return s;
    }

    // Returns the title row of a path as a map from column name to value, or an empty map when
    // there is no such row.
    std::map<std::string, jet::Value> Titel(const std::string& pfad)
    {
        jet::Recordset rs = db.OpenRecordset("SELECT * FROM tblTitel WHERE VollerPfad = ?", {pfad});
        std::map<std::string, jet::Value> zeile;
        if (rs.Eof())
            return zeile;
        for (int i = 0; i < rs.FieldCount(); ++i)
            zeile[rs.Fields(i).Name()] = rs.Fields(i).GetValue();
        return zeile;
    }
    std::int64_t Zahl(const std::string& sql, const std::vector<jet::Value>& p = {})
    {
        return db.OpenRecordset(sql, p).Fields(0).GetValue().AsInt();
    }
    // The lookup compares with the JETTEXT collation, so differing case can find the same row; it
    // returns -1 when there is no match.
    std::int64_t Schluessel(const char* tabelle, const char* id, const char* name, const std::string& wert)
    {
        jet::Recordset rs = db.OpenRecordset(std::string("SELECT ") + id + " FROM " + tabelle + " WHERE " + name +
                                             " = ? COLLATE JETTEXT", {wert});
        return rs.Eof() ? -1 : rs.Fields(0).GetValue().AsInt();
    }
    // Every row of tblTitel as text, by TitelID.
    std::vector<std::string> Auszug()
    {
        // A NULL field is written as NULL, so it can be told apart from an empty text when two
        // dumps are compared.
        std::vector<std::string> zeilen;
        for (jet::Recordset rs = db.OpenRecordset("SELECT * FROM tblTitel ORDER BY TitelID"); !rs.Eof(); rs.MoveNext()) {
            std::string z;
            for (int i = 0; i < rs.FieldCount(); ++i)
                z += rs.Fields(i).Name() + "=" + (rs.Fields(i).IsNull() ? "NULL" : rs.Fields(i).GetValue().AsText()) + "|";
            zeilen.push_back(z);
        }
        return zeilen;
    }
    // The file time is converted to system-clock seconds, which drops any fraction, and then
    // written as local time in the same format the scanner stores.
    static std::string Iso(fs::file_time_type t)
    {
        const auto sek = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(t).time_since_epoch()).count();
        return QDateTime::fromSecsSinceEpoch(sek).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    }

    testsupport::TempDir dir;
    fs::path musik;
    jet::Connection db;
    QString jetzt = QStringLiteral("2026-12-11 07:12:33");
    std::vector<Ereignis> ereignisse;
};

// Seven files, including an AIFF file holding no audio and two names differing only in case. Each
// gets a row with its file data, tag texts, looked-up keys and explicit defaults, and a planning
// run then accepts every one of them.
TEST_F(Scannen, NewTitlesTakeFileDataTagsLookupsAndExplicitDefaults)
{
    const std::string mit = Mp3("mit.mp3", {{eTitle, "Intro"}, {eArtist, "ABBA"}, {eAlbum, "Gold"}, {eComposer, "Benny"},
                                            {eYear, "1992"}, {eGenre, "(17)Rock"}, {eComment, "Nice"},
                                            {eQuilvaren, kRatings}});
    const std::string ohne = Mp3("ohne.mp3");
    const std::string leer = (musik / "leer.AIFF").string();
    std::ofstream(leer) << "kein Ton";
    const std::string abba = Mp3("abba.mp3", {{eArtist, "abba"}, {eYear, "2001"}});
    const std::string quote =
        Mp3("Quote.x.mp3", {{eTitle, "It's 100%"}, {eArtist, "Rock'n'Roll \"50%\""}, {eAlbum, "100% 'Hits'"}});
    const std::string klein = Mp3("a.mp3"), gross = Mp3("A.mp3");
    const std::vector<std::string> dateien = {mit, ohne, leer, abba, quote, klein, gross};
    const auto s = Scan(dateien);

    EXPECT_EQ(s->Ergebnis(), clsScannen::Alle);
    EXPECT_TRUE(s->Fehlschlaege().isEmpty());
    // Index 2 says all seven were entered as titles.
    EXPECT_EQ(s->ScanZaehler(), (clsScannen::Zaehler{7, 6, 7, 0, 2, 1, 2, 0, 0, 0, 0}));
    // Seven file signals and one closing signal. The AIFF file gets status 0 and still becomes a
    // title, as the table below shows.
    ASSERT_EQ(ereignisse.size(), 8u);
    EXPECT_EQ(ereignisse[2].datei, "leer.AIFF");
    EXPECT_EQ(ereignisse[2].status, 0);
    EXPECT_EQ(ereignisse.back().datei, "");
    EXPECT_EQ(ereignisse.back().status, clsScannen::Alle);

    // Files without an interpreter, composer or album point at the row whose name is empty, so
    // none of these keys is ever NULL.
    const std::int64_t leerI = Schluessel("tblInterpreten", "InterpretID", "Interpret", "");
    const std::int64_t leerK = Schluessel("tblKomponisten", "KomponistID", "Komponist", "");
    const std::int64_t leerA = Schluessel("tblAlben", "AlbumID", "AlbumName", "");
    struct Fall {
        std::string pfad;
        const char* tagTitel;
        const char* dateiname;
        const char* typ;
        jet::Value interpretText;
        std::int64_t interpret, komponist, album, genre;
        bool dauer;
    };
    // The abba row shares the ABBA interpreter key while TagInterpret keeps the tag's own
    // spelling. Files without a genre frame get key 12.
    const Fall faelle[] = {
        {mit, "Intro", "mit", "mp3", "ABBA", Schluessel("tblInterpreten", "InterpretID", "Interpret", "ABBA"),
         Schluessel("tblKomponisten", "KomponistID", "Komponist", "Benny"),
         Schluessel("tblAlben", "AlbumID", "AlbumName", "Gold"), 17, true},
        {ohne, "ohne", "ohne", "mp3", {}, leerI, leerK, leerA, 12, true},
        {leer, "leer", "leer", "AIFF", {}, leerI, leerK, leerA, 12, false},
        {abba, "abba", "abba", "mp3", "abba", Schluessel("tblInterpreten", "InterpretID", "Interpret", "ABBA"), leerK,
         leerA, 12, true},
        {quote, "It's 100%", "Quote.x", "mp3", "Rock'n'Roll \"50%\"",
         Schluessel("tblInterpreten", "InterpretID", "Interpret", "Rock'n'Roll \"50%\""), leerK,
         Schluessel("tblAlben", "AlbumID", "AlbumName", "100% 'Hits'"), 12, true},
        {klein, "a", "a", "mp3", {}, leerI, leerK, leerA, 12, true},
        {gross, "A", "A", "mp3", {}, leerI, leerK, leerA, 12, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad);
        auto t = Titel(f.pfad);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t["TagTitel"].AsText(), f.tagTitel);
        EXPECT_EQ(t["Dateiname"].AsText(), f.dateiname);
        EXPECT_EQ(t["SFTyp"].AsText(), f.typ);
        EXPECT_EQ(t["TagInterpret"], f.interpretText);
        // Requiring a positive interpreter key makes sure Schluessel did not return -1 for the key
        // being compared.
        EXPECT_GT(f.interpret, 0);
        EXPECT_EQ(t["InterpretID"].AsInt(), f.interpret);
        EXPECT_EQ(t["KomponistID"].AsInt(), f.komponist);
        EXPECT_EQ(t["AlbumID"].AsInt(), f.album);
        EXPECT_EQ(t["GenreID"].AsInt(), f.genre);
        // Only the AIFF file, which holds no audio frames, has a duration of 0.
        EXPECT_EQ(t["DauerInSeks"].AsInt() > 0, f.dauer);
        EXPECT_EQ(t["Größe"].AsInt(), static_cast<std::int64_t>(fs::file_size(f.pfad)));
        EXPECT_EQ(t["LetzteAenderung"].AsText(), Iso(fs::last_write_time(f.pfad)));
        EXPECT_FALSE(t["ErzeugtDatum"].IsNull());
        EXPECT_EQ(t["EingelesenAm"].AsText(), jetzt.toStdString());
        EXPECT_TRUE(t["GeändertAm"].IsNull());
        // LetztesAbspiel lies 2400 to 2699 minutes before the run's clock, in whole minutes. For
        // example, 2500 minutes gives vor = 150000 seconds, and 150000 % 60 is 0.
        const auto vor = QDateTime::fromString(QString::fromStdString(t["LetztesAbspiel"].AsText()), "yyyy-MM-dd HH:mm:ss")
                             .secsTo(QDateTime::fromString(jetzt, "yyyy-MM-dd HH:mm:ss"));
        EXPECT_GE(vor, 2400 * 60);
        EXPECT_LE(vor, 2699 * 60);
        EXPECT_EQ(vor % 60, 0);
        // Without mitZQ every rating is 5, even for the file whose tag carries the rating frame.
        for (const char* r : {"Vorrang", "Def2", "Def3", "Def4", "Def5"})
            EXPECT_EQ(t[r].AsInt(), 5) << r;
        EXPECT_EQ(t["BPM"].AsInt(), 0);
    }
    EXPECT_EQ(Titel(mit)["TagJahr"].AsText(), "1992");
    EXPECT_EQ(Titel(mit)["TagKomponist"].AsText(), "Benny");
    EXPECT_EQ(Titel(mit)["TagKommentar"].AsText(), "Nice");
    // No title row has NULL in any of these columns.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel WHERE Vorrang IS NULL OR Def2 IS NULL OR Def3 IS NULL OR Def4 IS NULL "
                   "OR Def5 IS NULL OR BPM IS NULL OR DauerInSeks IS NULL OR GenreID IS NULL OR InterpretID IS NULL OR "
                   "KomponistID IS NULL OR AlbumID IS NULL"),
              0);

    // A planning run takes every scanned title.
    jet::MakeTable(db.Handle(), "PLTitelPool",
                   "SELECT tblTitel.TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, tblTitel.InterpretID, "
                   "tblTitel.KomponistID, tblTitel.LetztesAbspiel FROM tblTitel",
                   {}, jet::MakeTableMode::Replace);
    // The planner reads the pool copied from tblTitel. Five titles planned and no abort show that
    // the scanned rows carry every value planning needs.
    planung::clsTitelPlanungPlaylist planer(db, planung::PlanungsUmgebung::System());
    std::vector<std::string> fehler;
    int geplant = 0;
    planer.TitelGeplant = [&](const planung::PlaylistEreignis&) { ++geplant; };
    planer.Abgebrochen = [&](const PlanungsMeldung& m) { fehler.push_back(m.modul + std::to_string(m.nummer)); };
    ASSERT_NO_THROW(planer.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 1, ""));
    ASSERT_NO_THROW(planer.PlaneTitel(2, "", "", 0, 5, ""));
    EXPECT_TRUE(fehler.empty());
    EXPECT_EQ(geplant, 5);
}

// A run prepares each of its statements once, however many files it enters or finds known:
// two runs of the same kind of files ask the engine to prepare as often, whether of two files or
// of eight. The engine's authorizer is called once for every statement it prepares.
TEST_F(Scannen, ARunPreparesItsStatementsOncePerRun)
{
    // Counts the SELECT, INSERT and UPDATE actions the authorizer reports during a first run of n
    // new files, and again during a second run of the same files. Each file has its own
    // interpreter, album, composer and genre, so every lookup misses and inserts.
    const auto vorbereitet = [this](const std::string& praefix, int n) {
        std::vector<std::string> dateien;
        for (int i = 0; i < n; ++i) {
            const std::string k = praefix + std::to_string(i);
            dateien.push_back(Mp3(k + ".mp3", {{eTitle, k}, {eArtist, "I " + k}, {eAlbum, "A " + k},
                                               {eComposer, "K " + k}, {eGenre, "G " + k}}));
        }
        int anweisungen = 0;
        // The counter is passed to the authorizer through its user-data pointer.
        sqlite3_set_authorizer(
            db.Handle(),
            [](void* z, int aktion, const char*, const char*, const char*, const char*) {
                if (aktion == SQLITE_SELECT || aktion == SQLITE_INSERT || aktion == SQLITE_UPDATE)
                    ++*static_cast<int*>(z);
                return SQLITE_OK;
            },
            &anweisungen);
        const auto neu = Scan(dateien);
        const int nachNeu = anweisungen;
        // The same files again: all known, the new modification time stamps each.
        for (const std::string& d : dateien)
            db.Execute("UPDATE tblTitel SET LetzteAenderung = '2001-01-01 00:00:00' WHERE VollerPfad = ?", {d});
        const int vorErneut = anweisungen;
        const auto erneut = Scan(dateien);
        // The authorizer is removed before the counts are checked, so the checks do not add to
        // them.
        sqlite3_set_authorizer(db.Handle(), nullptr, nullptr);
        EXPECT_EQ(neu->ScanZaehler()[2], n);
        EXPECT_EQ(erneut->ScanZaehler()[3], n);
        return std::pair{nachNeu, anweisungen - vorErneut};
    };
    const auto [neuZwei, erneutZwei] = vorbereitet("z", 2);
    const auto [neuAcht, erneutAcht] = vorbereitet("a", 8);
    EXPECT_GT(neuZwei, 0);
    // The same count for two files as for eight shows that the number of prepared statements does
    // not grow with the number of files.
    EXPECT_EQ(neuAcht, neuZwei);
    EXPECT_GT(erneutZwei, 0);
    EXPECT_EQ(erneutAcht, erneutZwei);
}

TEST_F(Scannen, GenreTextsThroughTheScan)
{
    struct Fall {
        const char* genre;   // nullptr: no genre frame
        std::int64_t key;
    };
    // A number in parentheses that is outside the standard list, such as 200, 999 or -1, becomes a
    // new genre whose name is the whole text; 200 gets 256. RX and CR become Remix and Cover. A
    // plain name is looked up ignoring case, and a text after a reference wins over the reference.
    const Fall faelle[] = {{"(17)", 17},        {"(17)Rock", 17},     {"(200)", 256}, {"(999)", 257},
                           {"(-1)", 258},        {"(RX)", 259},        {nullptr, 12},  {"Polka", 75},
                           {"Neuer Stil", 260},  {"neuer stil", 260},  {"(CR)", 261},  {"(CR)Polka", 75}};
    std::vector<std::string> dateien;
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        std::vector<std::pair<eID3FrameIDs, std::string>> felder = {{eTitle, "T"}};
        if (faelle[i].genre)
            felder.push_back({eGenre, faelle[i].genre});
        dateien.push_back(Mp3("g" + std::to_string(i) + ".mp3", felder));
    }
    const auto s = Scan(dateien);
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].genre ? faelle[i].genre : "none");
        EXPECT_EQ(Titel(dateien[i])["GenreID"].AsInt(), faelle[i].key);
    }
    // Index 7 counts the six new genres, keys 256 to 261; the two spellings of Neuer Stil share
    // key 260.
    EXPECT_EQ(s->ScanZaehler()[7], 6);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblID3Genres WHERE GenreID = 256 AND Genre = '(200)'"), 1);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblID3Genres WHERE GenreID = 259 AND Genre = 'Remix'"), 1);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblID3Genres WHERE GenreID = 261 AND Genre = 'Cover'"), 1);
}

// ID3v2.4 writes genre references without parentheses: "17", "RX", "CR". They give the genre
// mutagen makes of them; a bare number in a version 2.3 tag stays the text it is.
TEST_F(Scannen, Version24GenreReferencesGiveTheirGenre)
{
    // The script makes the files and prints one tab-separated line each: the file name, the tag
    // version, the genre name expected under version 2.4, and the genre text as written.
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/app/import/scan_folder.py";
    const std::string ordner = (dir.path / "genres").string();
    std::string zeilen;
    // Its output is read whole through a pipe; a nonzero exit status from pclose means the files
    // could not be made.
    FILE* p = ::popen(("/usr/bin/python3 '" + script + "' genres '" + ordner + "'").c_str(), "r");
    ASSERT_TRUE(p);
    char puffer[1024];
    while (std::fgets(puffer, sizeof puffer, p))
        zeilen += puffer;
    ASSERT_EQ(::pclose(p), 0) << "the files need ffmpeg and python3-mutagen (scripts/install-deps.sh)";
    std::vector<std::vector<std::string>> dateien;
    std::istringstream in(zeilen);
    for (std::string zeile; std::getline(in, zeile);) {
        std::vector<std::string> felder;
        std::istringstream f(zeile);
        for (std::string feld; std::getline(f, feld, '\t');)
            felder.push_back(feld);
        ASSERT_EQ(felder.size(), 4u) << zeile;
        dateien.push_back(felder);
    }
    ASSERT_EQ(dateien.size(), 6u);
    std::vector<std::string> pfade;
    for (const auto& d : dateien)
        pfade.push_back(ordner + "/" + d[0]);
    Scan(pfade);
    for (const auto& d : dateien) {
        SCOPED_TRACE(d[0]);
        const std::int64_t key = Titel(ordner + "/" + d[0])["GenreID"].AsInt();
        const std::string name = db.OpenRecordset("SELECT Genre FROM tblID3Genres WHERE GenreID = ?", {key})
                                     .Fields(0).GetValue().AsText();
        // Under version 2.4 the genre is the one expected for that version; under version 2.3 it
        // is the frame's text unchanged.
        EXPECT_EQ(name, d[1] == "4" ? d[2] : d[3]);
        if (d[3] == "17" || d[3] == "0") {
            // A bare 17 or 0 gives a standard key below 256 only under version 2.4; under 2.3 it
            // gets a genre of its own.
            EXPECT_EQ(key < 256, d[1] == "4") << "the standard key, or a genre of its own";
        }
    }
    // RX and CR never become genre names of their own.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblID3Genres WHERE Genre IN ('RX', 'CR')"), 0);
}

// A version 2.4 genre frame of several values: the first value that is not empty, RX or CR names
// the genre; RX or CR alone gives Remix or Cover. No genre is made of the values joined.
TEST_F(Scannen, Version24GenreListsGiveOneGenre)
{
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/app/import/scan_folder.py";
    const std::string ordner = (dir.path / "listen").string();
    std::string zeilen;
    FILE* p = ::popen(("/usr/bin/python3 '" + script + "' genre-lists '" + ordner + "'").c_str(), "r");
    ASSERT_TRUE(p);
    char puffer[1024];
    while (std::fgets(puffer, sizeof puffer, p))
        zeilen += puffer;
    ASSERT_EQ(::pclose(p), 0) << "the files need ffmpeg and python3-mutagen (scripts/install-deps.sh)";
    // The script prints each file with its genre values joined by a vertical bar, as mutagen reads
    // them.
    EXPECT_EQ(zeilen, "cr-eurodisco.mp3\tCR|Eurodisco\nempty-17.mp3\t|17\nrock-17.mp3\tRock|17\n"
                      "rx-17.mp3\tRX|17\nrx.mp3\tRX\n")
        << "the values as mutagen reads them";
    const struct {
        const char* datei;
        const char* genre;
        bool standard;   // the standard key of ID3's list
    } faelle[] = {
        {"rx-17.mp3", "Rock", true}, {"empty-17.mp3", "Rock", true}, {"rock-17.mp3", "Rock", true},
        {"cr-eurodisco.mp3", "Eurodisco", false}, {"rx.mp3", "Remix", false},
    };
    std::vector<std::string> pfade;
    for (const auto& f : faelle)
        pfade.push_back(ordner + "/" + f.datei);
    Scan(pfade);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        const std::int64_t key = Titel(ordner + "/" + f.datei)["GenreID"].AsInt();
        const std::string name = db.OpenRecordset("SELECT Genre FROM tblID3Genres WHERE GenreID = ?", {key})
                                     .Fields(0).GetValue().AsText();
        EXPECT_EQ(name, f.genre);
        EXPECT_EQ(key < 256, f.standard);
    }
    // Besides Eurodisco and Remix, no new genre was made, so none of the joined texts became a
    // genre.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblID3Genres WHERE GenreID >= 256 AND Genre NOT IN ('Eurodisco', 'Remix')"), 0);
}

// A version 2.3 tag of 240 compressed comments of 1 MB each and 20 MB of compressed private data
// (some 350 KB stored): the scan takes the title and the first comment at no more memory than
// the stored tag, the bound of what one tag may inflate (16 MB) and 32 MB (more only under the
// address sanitizer, whose quarantine keeps freed blocks). Inflating the whole tag would cost
// 260 MB.
TEST_F(Scannen, ManyCompressedFramesCostNoMoreThanTheTagBound)
{
    const std::string pfad = (musik / "viele.mp3").string();
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/libs/frametide/stored_frames.py";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' make-v23 '" + pfad + "'").c_str()), 0)
        << "the file needs python3-mutagen";
    // The scan runs in a child process, so ru_maxrss measures only its own peak, untouched by
    // earlier tests. _Exit ends the child without running destructors and reports the verdict as
    // its exit code.
    EXPECT_EXIT(
        {
            rusage vorher{};
            rusage nachher{};
            ::getrusage(RUSAGE_SELF, &vorher);
            Scan({pfad});
            ::getrusage(RUSAGE_SELF, &nachher);
            const long mehrKB = nachher.ru_maxrss - vorher.ru_maxrss;
            auto zeile = Titel(pfad);
            const bool ok = !zeile.empty() && zeile["TagTitel"].AsText() == "Old title" &&
                            zeile["TagKommentar"].AsText().size() >= (1u << 20) - 16 &&
                            Zahl("SELECT COUNT(*) FROM tblInterpreten WHERE Interpret = 'Band'") == 1;
            std::fprintf(stderr, "row %d, %ld KB more\n", ok, mehrKB);
            std::_Exit(ok && mehrKB < (16 << 10) + testsupport::kSpeicherspielraumKB + 400 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ratings come from the tag only when the run is asked for them and the frame is there. Either one
// missing leaves all five at 5.
TEST_F(Scannen, RatingsOnlyWhenAskedAndFound)
{
    struct Fall {
        bool rahmen, mitZQ;
        std::vector<std::int64_t> werte;
    };
    const Fall faelle[] = {{true, true, {7, 3, 4, 0, 10}}, {true, false, {5, 5, 5, 5, 5}}, {false, true, {5, 5, 5, 5, 5}}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(n);
        std::vector<std::pair<eID3FrameIDs, std::string>> felder = {{eTitle, "T"}};
        if (f.rahmen)
            felder.push_back({eQuilvaren, kRatings});
        const std::string pfad = Mp3("r" + std::to_string(n++) + ".mp3", felder);
        Scan({pfad}, f.mitZQ);
        auto t = Titel(pfad);
        EXPECT_EQ((std::vector<std::int64_t>{t["Vorrang"].AsInt(), t["Def2"].AsInt(), t["Def3"].AsInt(),
                                             t["Def4"].AsInt(), t["Def5"].AsInt()}),
                  f.werte);
    }
}

// A known file is written only when its stored modification time differs from the file's. The
// stamp then covers only the time columns, never the size or the tag data.
TEST_F(Scannen, KnownFilesAreStampedOnlyWhenTheirTimeDiffers)
{
    std::vector<std::string> dateien;
    for (int i = 0; i < 5; ++i)
        dateien.push_back(Mp3("k" + std::to_string(i) + ".mp3", {{eArtist, "X" + std::to_string(i)}}));
    // A batch size of 2 makes the five files span three batches.
    Scan(dateien, false, 2);
    const auto vorher = Auszug();

    // The same file twice in one list and an unchanged folder: nothing is written.
    auto s = Scan({dateien[0], dateien[0], dateien[1], dateien[2], dateien[3], dateien[4]}, false, 2);
    // Six list entries counted at index 0, nothing else counted, and the dump is identical byte
    // for byte.
    EXPECT_EQ(s->ScanZaehler(), (clsScannen::Zaehler{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Auszug(), vorher);

    // One second later and one second earlier both count as changed; the new size is not taken.
    const auto zeit1 = fs::last_write_time(dateien[1]);
    // The appended bytes change the size, which the run must leave as stored; only the time
    // columns move.
    std::ofstream(dateien[1], std::ios::app) << "mehr";
    // One second later on one file and one second earlier on another; both count as changed,
    // giving 2 at index 3.
    fs::last_write_time(dateien[1], zeit1 + std::chrono::seconds(1));
    fs::last_write_time(dateien[3], fs::last_write_time(dateien[3]) - std::chrono::seconds(1));
    // The clock moves, so GeändertAm shows the new run's time and not that of the first.
    jetzt = QStringLiteral("2026-12-12 08:00:00");
    s = Scan(dateien, false, 2);
    EXPECT_EQ(s->ScanZaehler(), (clsScannen::Zaehler{5, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    const auto nachher = Auszug();
    ASSERT_EQ(nachher.size(), vorher.size());
    for (int i : {1, 3}) {
        auto t = Titel(dateien[i]);
        EXPECT_EQ(t["LetzteAenderung"].AsText(), Iso(fs::last_write_time(dateien[i])));
        EXPECT_EQ(t["GeändertAm"].AsText(), "2026-12-12 08:00:00");
        EXPECT_TRUE(t["GeändertVon"].IsNull());
    }
    // Nothing else changed: the rows differ only in those two columns.
    for (std::size_t i = 0; i < vorher.size(); ++i) {
        // Cuts each stamp column out of a dumped row, from its name up to the next separator, so
        // the remaining text must match exactly.
        auto ohneStempel = [](std::string z) {
            for (const std::string spalte : {"LetzteAenderung=", "GeändertAm="}) {
                const auto a = z.find(spalte);
                z.erase(a, z.find('|', a) - a);
            }
            return z;
        };
        EXPECT_EQ(ohneStempel(nachher[i]), ohneStempel(vorher[i]));
        EXPECT_EQ(nachher[i] != vorher[i], i == 1 || i == 3) << i;
    }
}

// A file the database refuses leaves no row behind, not even the interpreter or genre made for it.
// The run goes on and ends with Alle. The refused file and a missing one are listed in the order
// they came.
TEST_F(Scannen, AFileThatFailsLeavesNoTraceAndIsReported)
{
    // The title row of "boom" is refused after its new interpreter went in.
    db.Execute("CREATE TRIGGER boom BEFORE INSERT ON tblTitel WHEN NEW.TagTitel = 'boom' "
               "BEGIN SELECT RAISE(ABORT, 'boom refused'); END");
    const std::string a = Mp3("a.mp3", {{eArtist, "Anna"}});
    const std::string boom = Mp3("b.mp3", {{eTitle, "boom"}, {eArtist, "Nur Boom"}, {eGenre, "Boomgenre"}});
    const std::string c = Mp3("c.mp3", {{eArtist, "Carl"}});
    const std::string weg = Mp3("d.mp3");
    // The file is written and then deleted, so its path names nothing when the run reaches it.
    fs::remove(weg);
    const auto s = Scan({a, boom, c, weg}, false, 2);
    EXPECT_EQ(s->Ergebnis(), clsScannen::Alle);
    EXPECT_EQ(s->ScanZaehler(), (clsScannen::Zaehler{4, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Titel(a).empty());
    EXPECT_FALSE(Titel(c).empty());
    EXPECT_TRUE(Titel(boom).empty());
    EXPECT_EQ(Schluessel("tblInterpreten", "InterpretID", "Interpret", "Nur Boom"), -1);
    EXPECT_EQ(Schluessel("tblID3Genres", "GenreID", "Genre", "Boomgenre"), -1);
    ASSERT_EQ(s->Fehlschlaege().size(), 2);
    EXPECT_EQ(s->Fehlschlaege()[0].pfad.toStdString(), boom);
    EXPECT_TRUE(s->Fehlschlaege()[0].grund.contains("boom refused"));
    EXPECT_EQ(s->Fehlschlaege()[1].pfad.toStdString(), weg);
    // Four file signals plus the closing one.
    EXPECT_EQ(ereignisse.size(), 5u);
}

TEST_F(Scannen, EveryFileNotTakenNamesItsReason)
{
    // The test returns without checking anything unless LaeuftOhneDac holds.
    if (!testsupport::LaeuftOhneDac())
        return;
    const std::string ok = Mp3("ok.mp3", {{eTitle, "Ok"}});
    // A named pipe right after a new file: nothing may wait for a writer on it.
    const std::string rohr = (musik / "rohr.mp3").string();
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
    // Removing every permission makes the file fail to open; its reason is Permission denied.
    const std::string gesperrt = Mp3("gesperrt.mp3", {{eTitle, "Gesperrt"}});
    fs::permissions(gesperrt, fs::perms::none);
    const std::string ordner = (musik / "ordner.mp3").string();
    fs::create_directory(ordner);
    const std::string ersatz = Mp3("ersatz\xEF\xBF\xBD.mp3", {{eTitle, "Ersatzzeichen"}});
    const std::string weg = (musik / "weg.mp3").string();
    // Only ok and the file with the unusual name are entered (index 2 is 2). The pipe, the folder,
    // the locked file and the missing path are each reported, in list order, with their own
    // reason.
    const auto s = Scan({ok, rohr, gesperrt, ordner, ersatz, weg});
    EXPECT_EQ(s->Ergebnis(), clsScannen::Alle);
    QStringList gruende;
    for (const auto& f : s->Fehlschlaege())
        gruende.append(f.pfad + QStringLiteral(": ") + f.grund);
    EXPECT_EQ(gruende, (QStringList{QString::fromStdString(rohr) + ": not a regular file",
                                    QString::fromStdString(gesperrt) + ": Permission denied",
                                    QString::fromStdString(ordner) + ": not a regular file",
                                    QString::fromStdString(weg) + ": No such file or directory"}));
    EXPECT_TRUE(Titel(gesperrt).empty());
    EXPECT_EQ(Titel(ok)["TagTitel"].AsText(), "Ok");
    EXPECT_EQ(Titel(ersatz)["TagTitel"].AsText(), "Ersatzzeichen");
    EXPECT_EQ(s->ScanZaehler()[2], 2);
}

// The hook stops the run at the signal whose counter at index 0 reads 2. The file at hand is
// finished and entered, and the closing signal carries Gestoppt with that same count.
TEST_F(Scannen, StopEndsAfterTheFileAtHand)
{
    std::vector<std::string> dateien;
    for (int i = 0; i < 5; ++i)
        dateien.push_back(Mp3("s" + std::to_string(i) + ".mp3"));
    const auto s = Scan(dateien, false, 250, [](clsScannen& scan, const Ereignis& e) {
        if (e.zaehler[0] == 2)
            scan.SetzeAbbruch(true);
    });
    EXPECT_EQ(s->Ergebnis(), clsScannen::Gestoppt);
    ASSERT_EQ(ereignisse.size(), 3u);
    EXPECT_EQ(ereignisse.back().status, clsScannen::Gestoppt);
    EXPECT_EQ(ereignisse.back().zaehler[0], 2);
    // Two titles went in, matching the two files handled before the stop.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), 2);
}

// Thirty files, each with its own interpreter and a 200-character album name, so they use enough
// pages to fill the limit set later.
TEST_F(Scannen, ADatabaseThatRefusesWritesOrIsFullEndsTheRunWithItsReason)
{
    std::vector<std::string> dateien;
    for (int i = 0; i < 30; ++i)
        dateien.push_back(Mp3("f" + std::to_string(i) + ".mp3", {{eArtist, "Band " + std::to_string(i)},
                                                                 {eAlbum, std::string(200, 'a' + i % 26)}}));
    // With query_only on, every write fails. The run ends as Fehlgeschlagen with a reason, and no
    // title is entered.
    db.Execute("PRAGMA query_only = 1");
    auto s = Scan(dateien);
    EXPECT_EQ(s->Ergebnis(), clsScannen::Fehlgeschlagen);
    EXPECT_FALSE(s->Grund().isEmpty());
    EXPECT_EQ(ereignisse.back().status, clsScannen::Fehlgeschlagen);
    db.Execute("PRAGMA query_only = 0");
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), 0);

    // Full after a few titles: what was committed stays, the batch in work goes, the reason shows.
    Scan({dateien[0], dateien[1]});
    // The limit is set two pages above the current size, after two titles were committed. A later
    // batch of three then runs out of room partway.
    const std::int64_t seiten = Zahl("PRAGMA page_count");
    db.Execute("PRAGMA max_page_count = " + std::to_string(seiten + 2));
    s = Scan(dateien, false, 3);
    EXPECT_EQ(s->Ergebnis(), clsScannen::Fehlgeschlagen);
    EXPECT_FALSE(s->Grund().isEmpty());
    const std::int64_t titel = Zahl("SELECT COUNT(*) FROM tblTitel");
    EXPECT_LT(titel, 30);
    // The failed batch is rolled back and its titles are not counted: the rows are the two from
    // before plus index 2. Every title still points at an existing interpreter, and the file
    // passes the integrity check.
    EXPECT_EQ(titel, 2 + s->ScanZaehler()[2]);   // the counters hold only what stayed
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel WHERE InterpretID NOT IN (SELECT InterpretID FROM tblInterpreten)"), 0);
    EXPECT_EQ(db.OpenRecordset("PRAGMA integrity_check").Fields(0).GetValue().AsText(), "ok");
}

} // namespace

namespace {

TEST_F(Scannen, AConnectionClosedMidRunEndsTheRunAndCountsNothingUncommitted)
{
    std::vector<std::string> dateien;
    for (int i = 0; i < 4; ++i)
        dateien.push_back(Mp3("z" + std::to_string(i) + ".mp3"));
    const std::string pfad = db.DataSource();
    // With batch size 2 the hook closes the connection at the second file's signal, before the
    // first batch was committed.
    const auto s = Scan(dateien, false, 2, [this](clsScannen&, const Ereignis& e) {
        if (e.zaehler[0] == 2)
            db.Close();   // as when the program releases its data environment
    });
    EXPECT_EQ(s->Ergebnis(), clsScannen::Fehlgeschlagen);
    EXPECT_FALSE(s->Grund().isEmpty());
    EXPECT_EQ(ereignisse.back().status, clsScannen::Fehlgeschlagen);
    // The database is opened again only to count what stayed on disk.
    db.Open("Data Source=" + pfad);
    // The close came before the batch's commit: neither of its titles stayed, and none is counted.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), 0);
    EXPECT_EQ(s->ScanZaehler()[2], 0);
}

// Pictures in an Ogg file's comment header are fields like any other, but no comment: the title's
// comment holds the file's other fields as mutagen reads them, and no picture.
TEST_F(Scannen, OggPicturesStayOutOfTheComment)
{
    // The script first makes an Ogg file with three picture fields. It is called again to print
    // the comment mutagen builds from the non-picture fields on one line and the number of
    // pictures on the next.
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/app/import/scan_folder.py";
    const std::string datei = (musik / "bilder.ogg").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' ogg-pictures '" + datei + "'").c_str()), 0)
        << "the file needs ffmpeg, vorbis-tools and python3-mutagen (scripts/install-deps.sh)";
    std::string zeilen;
    FILE* p = ::popen(("/usr/bin/python3 '" + script + "' comment '" + datei + "'").c_str(), "r");
    ASSERT_TRUE(p);
    char puffer[4096];
    while (std::fgets(puffer, sizeof puffer, p))
        zeilen += puffer;
    ASSERT_EQ(::pclose(p), 0);
    std::istringstream in(zeilen);
    std::string kommentar, bilder;
    std::getline(in, kommentar);
    std::getline(in, bilder);
    ASSERT_EQ(bilder, "3") << "mutagen reads the three picture fields from the file";
    ASSERT_FALSE(kommentar.empty());

    Scan({datei});
    const auto zeile = Titel(datei);
    ASSERT_FALSE(zeile.empty());
    EXPECT_EQ(zeile.at("TagTitel").AsText(), "Bilder");
    // The stored comment equals the script's line exactly, so no picture field got into it.
    EXPECT_EQ(zeile.at("TagKommentar").AsText(), kommentar);
}

// A folder made by lame, ffmpeg, oggenc and mutagen, gathered and scanned as the scan dialog
// does: every title row says what mutagen reads from its file.
TEST_F(Scannen, AFolderOfEncodedFilesReadsAsMutagenReadsIt)
{
    // The script makes the folder. GibFiles collects it with the extension list the dialog uses
    // and sets aside one file whose name is not valid UTF-8.
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/app/import/scan_folder.py";
    const std::string ordner = (dir.path / "encoded").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' make '" + ordner + "'").c_str()), 0)
        << "the folder needs ffmpeg, lame, vorbis-tools and python3-mutagen (scripts/install-deps.sh)";

    einlesen::clsHoleDateien holer;
    const QStringList dateien = holer.GibFiles(QString::fromStdString(ordner), "MP3;OGG;WMA;WAV", false);
    ASSERT_EQ(holer.NichtLesbareDateien().size(), 1);
    // The expected path holds a backslash escape as plain text in the C++ string.
    EXPECT_EQ(holer.NichtLesbareDateien()[0].pfad, QString::fromStdString(ordner) + "/bad\\xFF.mp3");
    EXPECT_EQ(holer.NichtLesbareDateien()[0].grund,
              "the name is not valid UTF-8 (the program cannot open it by that name)");
    std::vector<std::string> pfade;
    for (const QString& d : dateien)
        pfade.push_back(d.toStdString());
    const auto s = Scan(pfade);
    EXPECT_EQ(s->Ergebnis(), clsScannen::Alle);
    EXPECT_TRUE(s->Fehlschlaege().isEmpty());

    // The script prints one line of eight tab-separated fields per file: file name, title,
    // interpreter, album, composer, year, genre and seconds. An asterisk in the year or genre
    // field means that field is not compared.
    std::string zeilen;
    FILE* p = ::popen(("/usr/bin/python3 '" + script + "' rows '" + ordner + "'").c_str(), "r");
    ASSERT_TRUE(p);
    char puffer[1024];
    while (std::fgets(puffer, sizeof puffer, p))
        zeilen += puffer;
    ASSERT_EQ(::pclose(p), 0);

    std::istringstream in(zeilen);
    std::string zeile;
    int verglichen = 0;
    while (std::getline(in, zeile)) {
        std::vector<std::string> soll;
        std::istringstream felder(zeile);
        for (std::string f; std::getline(felder, f, '\t');)
            soll.push_back(f);
        ASSERT_EQ(soll.size(), 8u) << zeile;
        SCOPED_TRACE(soll[0]);
        jet::Recordset rs = db.OpenRecordset(
            "SELECT t.TagTitel, i.Interpret, a.AlbumName, k.Komponist, t.TagJahr, g.Genre, t.DauerInSeks "
            "FROM tblTitel t LEFT JOIN tblInterpreten i ON i.InterpretID = t.InterpretID "
            "LEFT JOIN tblAlben a ON a.AlbumID = t.AlbumID LEFT JOIN tblKomponisten k ON k.KomponistID = t.KomponistID "
            "LEFT JOIN tblID3Genres g ON g.GenreID = t.GenreID WHERE t.VollerPfad = ?",
            {ordner + "/" + soll[0]});
        ASSERT_FALSE(rs.Eof()) << "no title for " << soll[0];
        // A NULL from a left join that found no row is compared as empty text.
        auto text = [&](int i) { return rs.Fields(i).IsNull() ? std::string() : rs.Fields(i).GetValue().AsText(); };
        EXPECT_EQ(text(0), soll[1]) << "title";
        EXPECT_EQ(text(1), soll[2]) << "interpreter";
        EXPECT_EQ(text(2), soll[3]) << "album";
        EXPECT_EQ(text(3), soll[4]) << "composer";
        if (soll[5] != "*") {
            EXPECT_EQ(text(4), soll[5]) << "year";
        }
        if (soll[6] != "*") {
            EXPECT_EQ(text(5), soll[6]) << "genre";
        }
        // The duration may differ by up to one second from the one mutagen reports.
        EXPECT_NEAR(static_cast<double>(rs.Fields(6).GetValue().AsInt()), std::stod(soll[7]), 1.0) << "seconds";
        ++verglichen;
    }
    // Nine rows compared, and tblTitel holds exactly those nine, so no file went in twice and no
    // other file went in.
    EXPECT_EQ(verglichen, 9);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), verglichen) << "a title for every file, and no other";
}

} // namespace
