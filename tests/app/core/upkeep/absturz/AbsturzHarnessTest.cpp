// A real kill (SIGKILL of a child process) at every fault point of the operations that replace
// database files, and at random moments from a printed seed; then the program's own start runs
// on what the kill left. It must start, the database must be exactly the one before or the one
// after the operation, no temporary file may stay, and every database file is the user's alone.
//
// Size and random kills by environment (the defaults are the test command's):
//   QUILVAREN_ABSTURZ_TITEL (2000), QUILVAREN_ABSTURZ_LOGS (20000), QUILVAREN_ABSTURZ_ZUFALL (5),
//   QUILVAREN_ABSTURZ_SEED (the time), QUILVAREN_ABSTURZ_ORDNER (a temporary folder).
#include "Kind.h"
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/start/Startablauf.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/db/Datenbankdatei.h"
#include "core/upkeep/Komprimierung.h"
#include "core/upkeep/Migration.h"
#include "core/db/Ordner.h"
#include "core/upkeep/Sicherung.h"
#include "core/db/Zugangsdaten.h"
#include "core/db/basDB_Ops.h"
#include "core/basTools.h"
#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"

#include "QuilvarenCredentials.h"
#include "jet/FileSwap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads a whole number from the environment, or the default when the variable is unset or empty; a
// value that is not a number gives 0.
long long Zahl(const char* name, long long vorgabe)
{
    const QByteArray wert = qgetenv(name);
    return wert.isEmpty() ? vorgabe : wert.toLongLong();
}

// Writes straight to file descriptor 1 with the system call, so the text reaches the parent
// without stdio buffering; the child may be killed right after writing.
void Melde(const char* text)
{
    ::write(1, text, std::strlen(text));
}

// --- the child: one operation, killed at its k-th fault point ---------------------------------

int punkte = 0;
// The point at which the child dies. 0 means a counting run that is never killed, since punkte is
// at least 1 whenever it is compared.
int punktZiel = 0;

// Called at every fault point of the operation: it counts the point and kills the process at the
// punktZiel-th one. With punktZiel 3, the first two calls return and the third never does.
void Punkt()
{
    if (++punkte == punktZiel)
        kind::Stirb();
}

// The child role "operation" reads the operation name, kill point and target from the environment.
// It sets up the user folder, installs the fault hooks, prints LOS, runs the operation and prints
// PUNKTE with the count of points passed. Exit code 3 marks a failed open and 4 a failed
// operation.
const bool rolleOperation = kind::Registriere("operation", [] {
    kind::MeldungenNachAusgabe();
    const QByteArray op = qgetenv("QUILVAREN_ABSTURZ_OP");
    punktZiel = static_cast<int>(Zahl("QUILVAREN_ABSTURZ_PUNKT", 0));
    const QString ziel = qEnvironmentVariable("QUILVAREN_ABSTURZ_ZIEL");
    Ordner::RichteBenutzerordnerEin();
    auto haken = [] {
        // Every swap step and every migration step counts as one fault point; the hook itself only
        // counts and returns 0.
        jet::SetSwapFaultHook([](jet::SwapStep) {
            Punkt();
            return 0;
        });
        Migration::SetzeSchrittFehler([](const std::string&) { Punkt(); });
    };
    // For rekey, opening the database is the operation under test, so the hooks and LOS come
    // before the open. Every other operation opens first, so that only its own steps are counted
    // and timed.
    if (op == "rekey") {
        haken();
        Melde("LOS\n");
        if (!basDB_Ops::OeffneDB())
            return 3;
    } else {
        if (!basDB_Ops::OeffneDB())
            return 3;
        haken();
        Melde("LOS\n");
        if (op == "compaction") {
            if (!Komprimierung::KomprimiereDB(false))
                return 4;
        } else if (op == "backup") {
            Sicherung::SichereNach(ziel);
        } else if (op == "restore") {
            Sicherung::StelleWiederHer(ziel);
        } else if (op == "migration") {
            if (!Migration::Updaten().erfolg)
                return 4;
        } else if (op == "tag" || op == "copy") {
            // The tag and copy roads act on all titles of the library, in TitelID order.
            QVector<qint64> titel;
            for (jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel ORDER BY TitelID"); !rs.Eof();
                 rs.MoveNext())
                titel << rs.GetValue("TitelID").AsInt();
            if (op == "tag") {
                einlesen::clsTagAktionen schreiber;
                schreiber.TagDGSels(titel);
                // A tag run counts as done only when every title was written.
                if (schreiber.Ergebnis().geschrieben != titel.size())
                    return 4;
            } else {
                basTools::SetzeOption(19, ziel);
                einlesen::clsSoundFileCopy kopierer;
                int ende = -1;
                // A message of kind 1 or 2 ends the run, and only 2 counts as success. Kind 1 is
                // also printed as MELDUNG, which the parent rejects in a run through.
                QObject::connect(&kopierer, &einlesen::clsSoundFileCopy::Meldung, [&](int was, const QString& text) {
                    if (was == 1 || was == 2)
                        ende = was;
                    if (was == 1)
                        Melde(("MELDUNG " + text.toStdString() + "\n").c_str());
                });
                kopierer.SongsCopy(titel);
                if (ende != 2)
                    return 4;
            }
        }
    }
    // The parent reads this count from a run with point 0 to learn how many points to kill at.
    const std::string ende = "PUNKTE " + std::to_string(punkte) + "\n";
    Melde(ende.c_str());
    GibDBFrei();
    return 0;
});

// The start without ZQ.mdb, answered "start with an empty database" and "yes"; with
// QUILVAREN_ABSTURZ_MIKROS it is killed that many microseconds after the "yes".
const bool rolleStartLeer = kind::Registriere("start-leer", [] {
    kind::MeldungenNachAusgabe();
    const long long nach = Zahl("QUILVAREN_ABSTURZ_MIKROS", -1);
    int frage = 0;
    // Every message box of the start is answered by this function instead of by a user.
    basTools::SetzeMsgBoxZiel([&](const QString&, const QString&, int, const std::optional<QStringList>& k, int) {
        if (++frage == 1)
            return static_cast<int>(k.value_or(QStringList()).size()) - 2;
        // Every later question gets 0, the "yes". When a kill time is given, a detached thread
        // sleeps that long and then kills the process, somewhere inside the work the yes started.
        if (nach >= 0)
            std::thread([nach] {
                std::this_thread::sleep_for(std::chrono::microseconds(nach));
                kind::Stirb();
            }).detach();
        return 0;
    });
    Einzelinstanz instanz;
    // Main returns an exit code when the start ends early. No value means the main window is up,
    // which GESTARTET reports.
    const std::optional<int> ende = Startablauf::Main(instanz);
    if (ende)
        return *ende;
    Melde("GESTARTET\n");
    delete frmMain::Instanz();
    GibDBFrei();
    return 0;
});

// --- the parent ---------------------------------------------------------------------------------

// Row count and a checksum of each table the user's work lives in (the columns every schema
// version has, in a stable order).
using Stand = std::map<std::string, std::pair<long long, std::uint64_t>>;

// Reads each table's listed columns ordered by those same columns, so the checksum does not depend
// on the order in which rows are stored, for example after a compaction.
Stand LeseStand(const fs::path& datei, const std::string& schluessel)
{
    static const std::pair<const char*, const char*> tabellen[] = {
        {"tblTitel", "TitelID, Dateiname, VollerPfad, TagTitel"},
        {"tblListenTitel", "ListenID, TitelID"},
        {"tblCrossquery", "CrossqueryID, SuchName, SuchDaten"},
        {"tblTitelLog", "TitLogID, TitelID, Einsatz"},
    };
    Stand stand;
    Datenbankdatei::Handle db = Datenbankdatei::Oeffne(datei.string(), schluessel, true);
    for (const auto& [t, spalten] : tabellen) {
        const std::string sql = std::string("SELECT ") + spalten + " FROM " + t + " ORDER BY " + spalten;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        long long zeilen = 0;
        // The hash starts from a fixed basis and folds in each byte by xor and multiply. After
        // each column it folds in a separator byte 0x1f, so the values "ab","c" and "a","bc"
        // differ. A NULL column gives a null pointer and so hashes like an empty text.
        std::uint64_t h = 1469598103934665603ull;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++zeilen;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* p = sqlite3_column_text(st, i);
                for (const unsigned char* c = p; c && *c; ++c)
                    h = (h ^ *c) * 1099511628211ull;
                h = (h ^ 0x1f) * 1099511628211ull;
            }
        }
        sqlite3_finalize(st);
        stand[t] = {zeilen, h};
    }
    return stand;
}

// Runs SQL on a database file opened with the given key.
void Sql(const fs::path& datei, const std::string& schluessel, const std::string& sql)
{
    Datenbankdatei::Fuehre(Datenbankdatei::Oeffne(datei.string(), schluessel, false).get(), sql);
}

// An empty file with the mode of a database, for the engine's copy to fill.
void LegePrivat(const fs::path& datei)
{
    // O_TRUNC empties a file that already exists; the mode 0600 applies only when the file is
    // created, and the umask can only reduce it.
    const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::close(fd);
}

class Absturz : public ::testing::Test {
protected:
    // Sizes come from the environment. The seed defaults to the current time and is printed, so a
    // failing random run can be repeated with QUILVAREN_ABSTURZ_SEED.
    void SetUp() override
    {
        testumgebung::SichereApp();
        titel_ = Zahl("QUILVAREN_ABSTURZ_TITEL", 2000);
        logs_ = Zahl("QUILVAREN_ABSTURZ_LOGS", 20000);
        zufall_ = static_cast<int>(Zahl("QUILVAREN_ABSTURZ_ZUFALL", 5));
        seed_ = static_cast<unsigned>(Zahl("QUILVAREN_ABSTURZ_SEED", static_cast<long long>(::time(nullptr))));
        const QString basis = qEnvironmentVariable("QUILVAREN_ABSTURZ_ORDNER");
        // Without QUILVAREN_ABSTURZ_ORDNER the test's temporary folder is used. With it, a
        // subfolder named after the test is used, emptied first and kept afterwards.
        basis_ = basis.isEmpty() ? fs::path(tmp_.path().toStdString()) : fs::path(basis.toStdString()) /
                                                                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(basis_);
        fs::create_directories(basis_);
        vorlage_ = basis_ / "vorlage";
        fs::create_directories(basis_ / "lauf");
        // The runtime folder is the owner's alone, mode 0700, as XDG_RUNTIME_DIR requires.
        fs::permissions(basis_ / "lauf", fs::perms::owner_all);
        heim_ = basis_ / "heim";
        schluessel_ = quilvaren::credentials::kDBPasswort;
        std::printf("seed %u, %lld titles, %lld log rows, %d random kills\n", seed_, titel_, logs_, zufall_);
        std::fflush(stdout);
    }
    void TearDown() override
    {
        // A folder given by environment is kept for inspection.
        if (qEnvironmentVariableIsEmpty("QUILVAREN_ABSTURZ_ORDNER"))
            fs::remove_all(basis_);
    }

    std::vector<std::string> Umgebung(const fs::path& heim) const
    {
        // A runtime folder of its own: the program's single-instance socket lives there.
        std::vector<std::string> u{"QUILVAREN_HOME=" + heim.string(), "XDG_RUNTIME_DIR=" + (basis_ / "lauf").string()};
        // The share folder is set only when a test has made one of its own.
        if (!liefer_.empty())
            u.push_back("QUILVAREN_SHARE_DIR=" + liefer_.string());
        return u;
    }

    // A user folder as a user leaves it: a first start, the library, a second start. It is made
    // where the runs take place, since the options name its folders, and kept as the template.
    void MacheVorlage()
    {
        // The first start creates ZQ.mdb, the SQL then fills it, and the second start runs on the
        // filled library.
        ASSERT_EQ(kind::Laufe("start", Umgebung(heim_)), 0);
        const fs::path db = heim_ / "ZQ.mdb";
        // Recursive CTEs generate the rows: titel_ titles with IDs from 1, and 20 lists. Every
        // even title goes into list 1 + TitelID % 20, so title 2 goes to list 3. There are 10
        // searches whose SuchDaten contain CR LF, and logs_ log rows spread over the titles and
        // the last 40 days. With 2000 titles there are 1000 list rows.
        Sql(db, schluessel_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(titel_) + ") "
            "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, Vorrang) "
            "SELECT i, 't' || i || '.mp3', '/musik/a' || (i % 97) || '/t' || i || '.mp3', 'Titel ' || i, i % 6 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
            "INSERT INTO tblListen (ListenID, ListenTitel) SELECT i, 'Liste ' || i FROM n;"
            "INSERT INTO tblListenTitel (ListenID, TitelID) SELECT 1 + TitelID % 20, TitelID FROM tblTitel WHERE TitelID % 2 = 0;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
            "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) SELECT 'Suche ' || i, 'x' || char(13, 10) || 'WHERE Vorrang > ' || (i % 5), 2 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(logs_) + ") "
            "INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT 1 + i % " + std::to_string(titel_) +
            ", datetime('now', 'localtime', '-' || (i % 40) || ' days', '-' || (i % 86400) || ' seconds') FROM n;");
        ASSERT_EQ(kind::Laufe("start", Umgebung(heim_)), 0);
        // Renaming moves the whole folder, so heim_ is free for the copy each run makes.
        fs::rename(heim_, vorlage_);
    }

    void Kopiere()
    {
        // Every run starts from an exact copy of the template, so each kill meets the same state.
        fs::remove_all(heim_);
        fs::copy(vorlage_, heim_, fs::copy_options::recursive);
    }

    // Everything a start must leave: it runs, the database is `alt` or `neu`, no leftover, 0600.
    void PruefeNachStart(const std::string& wo, const Stand& alt, const Stand& neu)
    {
        QByteArray ausgabe;
        // A normal start runs first, so the check judges what the program makes of the leftovers,
        // not the raw files.
        const int rc = kind::Laufe("start", Umgebung(heim_), &ausgabe);
        ASSERT_EQ(rc, 0) << wo << ": the program did not start: " << ausgabe.toStdString();
        ASSERT_TRUE(ausgabe.contains("GESTARTET")) << wo << ": " << ausgabe.toStdString();
        const fs::path db = heim_ / "ZQ.mdb";
        ASSERT_TRUE(fs::exists(db)) << wo << ": ZQ.mdb is missing";
        const Stand jetzt = LeseStand(db, schluessel_);
        EXPECT_TRUE(jetzt == alt || jetzt == neu) << wo << ": the database is neither the old nor the new one";
        for (const auto& e : fs::recursive_directory_iterator(heim_)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file())
                continue;
            // Temporary files, journals, the update database and .crp files must all be gone after
            // the start.
            EXPECT_TRUE(name.find(jet::kTempMarker) == std::string::npos && !name.ends_with("-journal") &&
                        !name.starts_with("_ZQUpdt.mdb") && !name.ends_with(".crp"))
                << wo << ": left over: " << e.path();
            // Each .mdb and .mdw file must have exactly mode 0600.
            if (name.ends_with(".mdb") || name.ends_with(".mdw")) {
                struct stat st {};
                ::stat(e.path().c_str(), &st);
                EXPECT_EQ(st.st_mode & 0777, 0600u) << wo << ": " << e.path();
            }
        }
        // A test can add checks of its own here, such as the backup's state.
        if (zusatz_)
            zusatz_(wo);
    }

    // Runs `op` once through (counting its fault points and timing it), killed at each point,
    // then killed at random moments.
    void JederPunkt(const std::string& op, const fs::path& ziel, const Stand& alt, const Stand& neu,
                    const std::function<void()>& vorbereiten = {})
    {
        // Point 0 never kills; any other number kills at that fault point.
        auto umgebung = [&](int punkt) {
            std::vector<std::string> u = Umgebung(heim_);
            u.push_back("QUILVAREN_ABSTURZ_OP=" + op);
            u.push_back("QUILVAREN_ABSTURZ_PUNKT=" + std::to_string(punkt));
            u.push_back("QUILVAREN_ABSTURZ_ZIEL=" + ziel.string());
            return u;
        };
        // Before each run comes a fresh copy of the template, then the test's own preparation if
        // it gave one.
        auto bereit = [&] {
            Kopiere();
            if (vorbereiten)
                vorbereiten();
        };
        bereit();
        kind::Prozess p = kind::Starte("operation", umgebung(0));
        // Timing starts only at LOS, so the time of the open and setup is not counted and the
        // random kills fall inside the operation.
        ASSERT_TRUE(kind::Lies(p, "LOS").endsWith("LOS\n"));
        const auto beginn = std::chrono::steady_clock::now();
        const QByteArray rest = kind::Lies(p);
        const auto dauer = std::chrono::steady_clock::now() - beginn;
        ASSERT_EQ(kind::Warte(p), 0) << op << " does not run through: " << rest.toStdString();
        // "PUNKTE " has 7 characters, and the number after it is the count of fault points the run
        // passed; for example "PUNKTE 12\n" gives 12.
        const int anzahl = rest.mid(rest.indexOf("PUNKTE ") + 7).trimmed().toInt();
        ASSERT_GT(anzahl, 0) << op << ": no fault point reached";
        // A completed run must leave the new state.
        ASSERT_NO_FATAL_FAILURE(PruefeNachStart(op + " run through", neu, neu));

        // Each point from 1 to the count gets one kill, and the start afterwards must find the old
        // or the new state.
        for (int k = 1; k <= anzahl; ++k) {
            bereit();
            const int rc = kind::Laufe("operation", umgebung(k));
            EXPECT_EQ(rc, -SIGKILL) << op << " point " << k;
            ASSERT_NO_FATAL_FAILURE(PruefeNachStart(op + " killed at point " + std::to_string(k), alt, neu));
        }
        // The same seed gives the same sequence of waits.
        std::mt19937 zufall(seed_);
        const auto mikros = std::chrono::duration_cast<std::chrono::microseconds>(dauer).count();
        for (int r = 0; r < zufall_; ++r) {
            bereit();
            // The wait stays below the run through's duration. The max with 1 keeps the modulus
            // above 0 when the run took less than a microsecond.
            const auto warte = std::chrono::microseconds(zufall() % std::max<long long>(mikros, 1));
            kind::Prozess q = kind::Starte("operation", umgebung(0));
            ASSERT_TRUE(kind::Lies(q, "LOS").endsWith("LOS\n"));
            std::this_thread::sleep_for(warte);
            ::kill(q.pid, SIGKILL);
            kind::Warte(q);
            ASSERT_NO_FATAL_FAILURE(PruefeNachStart(op + " killed after " + std::to_string(warte.count()) + " us", alt, neu));
        }
        std::printf("%s: %d fault points and %d random kills of %lld ms each survived\n", op.c_str(), anzahl, zufall_,
                    static_cast<long long>(mikros / 1000));
        std::fflush(stdout);
    }

    // An optional extra check, called at the end of PruefeNachStart with the description of the
    // run.
    std::function<void(const std::string& wo)> zusatz_;
    QTemporaryDir tmp_;
    // liefer_ stays empty unless a test ships its own share folder.
    fs::path basis_, vorlage_, heim_, liefer_;
    std::string schluessel_;
    long long titel_ = 0, logs_ = 0;
    int zufall_ = 0;
    unsigned seed_ = 0;
};

// Compaction keeps the content, so the old and the new state are the same.
TEST_F(Absturz, Compaction)
{
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    const Stand stand = LeseStand(vorlage_ / "ZQ.mdb", schluessel_);
    JederPunkt("compaction", {}, stand, stand);
}

TEST_F(Absturz, Backup)
{
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    // The backup that the kill may leave or replace holds fewer titles than the database.
    const fs::path sicherung = vorlage_ / "Sicherung" / "_ZQBkup.mdb";
    fs::create_directories(sicherung.parent_path());
    LegePrivat(sicherung);
    // The online copy writes the full library into the prepared 0600 file. Afterwards the database
    // keeps only titles 1 to 10, so the backup before and after the operation differ.
    Datenbankdatei::KopiereOnline((vorlage_ / "ZQ.mdb").string(), schluessel_, sicherung.string());
    Sql(vorlage_ / "ZQ.mdb", schluessel_, "DELETE FROM tblTitel WHERE TitelID > 10");
    const Stand alt = LeseStand(sicherung, schluessel_);
    const Stand neu = LeseStand(vorlage_ / "ZQ.mdb", schluessel_);
    ASSERT_NE(alt, neu);
    // The backup itself is the old or the new one after every kill.
    zusatz_ = [&](const std::string& wo) {
        // The lambda captures alt and neu by reference; both live until the test returns, which is
        // after JederPunkt.
        const Stand danach = LeseStand(heim_ / "Sicherung" / "_ZQBkup.mdb", schluessel_);
        EXPECT_TRUE(danach == alt || danach == neu) << wo << ": the backup is neither the old nor the new one";
    };
    // A backup only reads the database, so the database must keep its own state, neu, after every
    // kill.
    JederPunkt("backup", heim_ / "Sicherung" / "_ZQBkup.mdb", neu, neu);
}

TEST_F(Absturz, Restore)
{
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    const fs::path sicherung = vorlage_ / "_ZQBkup.mdb";
    LegePrivat(sicherung);
    Datenbankdatei::KopiereOnline((vorlage_ / "ZQ.mdb").string(), schluessel_, sicherung.string());
    // After the backup is taken, the database gains a title and loses every seventh log row; a
    // restore must leave either that state or the backup's.
    Sql(vorlage_ / "ZQ.mdb", schluessel_,
        "INSERT INTO tblTitel (Dateiname, VollerPfad, TagTitel) VALUES ('neu.mp3', '/musik/neu.mp3', 'Neu');"
        "DELETE FROM tblTitelLog WHERE TitLogID % 7 = 0");
    const Stand alt = LeseStand(vorlage_ / "ZQ.mdb", schluessel_);
    const Stand neu = LeseStand(sicherung, schluessel_);
    ASSERT_NE(alt, neu);
    JederPunkt("restore", heim_ / "_ZQBkup.mdb", alt, neu);
}

TEST_F(Absturz, FirstStartKeying)
{
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    // The database as a first start finds it: with the key of a shipped database.
    Sql(vorlage_ / "ZQ.mdb", schluessel_,
        std::string("PRAGMA rekey = '") + quilvaren::credentials::kDBPasswortAlt + "'");
    // The content stays the same. After any kill, the start must leave a database that opens with
    // the current key, since PruefeNachStart reads it with schluessel_.
    const Stand stand = LeseStand(vorlage_ / "ZQ.mdb", quilvaren::credentials::kDBPasswortAlt);
    JederPunkt("rekey", {}, stand, stand);
}

// "Start with an empty database" killed between its steps: the old library lies whole under
// ZQ_old.mdb or its dated name, never under neither, and the next start runs on the empty
// database or asks again.
TEST_F(Absturz, StartEmpty)
{
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    // With ZQ.mdb gone and ZQ_old.mdb already present, the start's question comes up and the old
    // name is taken. After the run through, the library must lie under a dated name.
    fs::rename(vorlage_ / "ZQ.mdb", vorlage_ / "ZQ_old.mdb");
    const Stand alt = LeseStand(vorlage_ / "ZQ_old.mdb", schluessel_);
    int leer = 0, datiert = 0;
    const auto pruefe = [&](const std::string& wo) {
        std::vector<fs::path> alte;
        for (const auto& e : fs::directory_iterator(heim_)) {
            const std::string name = e.path().filename().string();
            // Both the plain and the dated name count, and exactly one of them must exist.
            if (name == "ZQ_old.mdb" || (name.starts_with("ZQ_old-") && name.ends_with(".mdb")))
                alte.push_back(e.path());
        }
        ASSERT_EQ(alte.size(), 1u) << wo << ": the old library is not in one place";
        datiert += alte[0].filename() != "ZQ_old.mdb";
        EXPECT_TRUE(LeseStand(alte[0], schluessel_) == alt) << wo << ": the old library changed";
        QByteArray ausgabe;
        // With ZQ.mdb in place, the start must run on an empty library. Without it, the start must
        // stop with exit code 1 after printing its question.
        const bool neu = fs::exists(heim_ / "ZQ.mdb");
        leer += neu;
        const int rc = kind::Laufe("start", Umgebung(heim_), &ausgabe);
        if (neu) {
            EXPECT_EQ(rc, 0) << wo << ": " << ausgabe.toStdString();
            EXPECT_EQ(LeseStand(heim_ / "ZQ.mdb", schluessel_).at("tblTitel").first, 0) << wo;
        } else {
            EXPECT_EQ(rc, 1) << wo << ": " << ausgabe.toStdString();
            EXPECT_TRUE(ausgabe.startsWith("FRAGE ")) << wo << ": " << ausgabe.toStdString();
        }
        for (const auto& e : fs::recursive_directory_iterator(heim_))
            EXPECT_EQ(e.path().filename().string().find(jet::kTempMarker), std::string::npos) << wo << ": left over: " << e.path();
    };
    Kopiere();
    QByteArray ausgabe;
    ASSERT_EQ(kind::Laufe("start-leer", Umgebung(heim_), &ausgabe), 0) << ausgabe.toStdString();
    ASSERT_FALSE(fs::exists(heim_ / "ZQ_old.mdb"));
    ASSERT_NO_FATAL_FAILURE(pruefe("run through"));
    int gestorben = 0;
    // The kill times grow roughly by doubling from 0 to 32 ms, so some kills land early in the
    // work and some after it. A child that finishes first exits normally.
    for (long long mikros : {0, 20, 50, 100, 200, 400, 700, 1000, 2000, 4000, 8000, 16000, 32000}) {
        Kopiere();
        std::vector<std::string> u = Umgebung(heim_);
        u.push_back("QUILVAREN_ABSTURZ_MIKROS=" + std::to_string(mikros));
        gestorben += kind::Laufe("start-leer", u) == -SIGKILL;
        ASSERT_NO_FATAL_FAILURE(pruefe("killed " + std::to_string(mikros) + " us after the yes"));
    }
    // At least one kill must have landed before the child finished.
    EXPECT_GT(gestorben, 0);
    std::printf("start empty: %d kills survived; the old library under its dated name %d times, the empty database in "
                "place %d times (the run through included)\n",
                gestorben, datiert, leer);
}

TEST_F(Absturz, Migration)
{
    // A release that ships an update database of a newer schema.
    liefer_ = basis_ / "liefer";
    fs::create_directories(liefer_);
    // The shipped files are copied into a share folder of the test's own.
    for (const auto& e : fs::directory_iterator(Ordner::Lieferordner().toStdString()))
        if (e.is_regular_file())
            fs::copy_file(e.path(), liefer_ / e.path().filename());
    const fs::path update = liefer_ / "_ZQUpdt.mdb";
    fs::copy_file(liefer_ / "ZQ.mdb", update);
    // The update database is the shipped one with one more column and a higher user_version,
    // opened with the shipped database's key.
    Sql(update, quilvaren::credentials::kDBPasswortAlt,
        "ALTER TABLE tblTitel ADD COLUMN Neu INTEGER DEFAULT 7; PRAGMA user_version = 1000;");
    const fs::path echtesUpdate = basis_ / "_ZQUpdt.mdb";
    // It is moved out while the template is made, so the template's starts run without it. It is
    // put back afterwards for the operation to find.
    fs::rename(update, echtesUpdate);
    ASSERT_NO_FATAL_FAILURE(MacheVorlage());
    fs::rename(echtesUpdate, update);
    // The checked columns exist in every schema version, so the state is the same before and after
    // migrating.
    const Stand stand = LeseStand(vorlage_ / "ZQ.mdb", schluessel_);
    JederPunkt("migration", {}, stand, stand);
}

// --- tag writing and copying on real MP3 files ---------------------------------------------------
//
// A kill at a random moment of a tag run over the library, and of a copy run into a copy folder
// that holds files of the user's own; then the program's start. Every music file must be its old
// or its new form with the audio unchanged, no marked file may stay in the run's folders, no
// file of the user's may be replaced, no row may be lost.
// Sizes by environment: QUILVAREN_ABSTURZ_DATEIEN (20 files), QUILVAREN_ABSTURZ_SEKUNDEN (6 s of
// audio, about 100 KB), QUILVAREN_ABSTURZ_KILLS (10 per road).

std::string LiesDatei(const fs::path& p)
{
    // Reads a whole file as bytes; a missing file gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The MPEG audio between an ID3v2 tag and an ID3v1 block.
std::string Audio(const std::string& d)
{
    // An ID3v2 tag begins with "ID3" and carries its size in bytes 6 to 9, seven bits each, and
    // the tag takes 10 header bytes plus that size. For example, size bytes 0 0 2 1 give 2·128 + 1
    // = 257, so the audio starts at 267.
    std::size_t anfang = 0;
    if (d.size() >= 10 && d.compare(0, 3, "ID3") == 0)
        anfang = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
    std::size_t ende = d.size();
    // An ID3v1 block is the last 128 bytes of the file and begins with "TAG".
    if (d.size() >= 128 && d.compare(d.size() - 128, 3, "TAG") == 0)
        ende -= 128;
    // A tag that claims more than the file holds yields an empty string, which never equals the
    // audio.
    return anfang <= ende ? d.substr(anfang, ende - anfang) : std::string();
}

class AbsturzDateien : public Absturz {
protected:
    void SetUp() override
    {
        Absturz::SetUp();
        dateien_ = static_cast<int>(Zahl("QUILVAREN_ABSTURZ_DATEIEN", 20));
        sekunden_ = static_cast<int>(Zahl("QUILVAREN_ABSTURZ_SEKUNDEN", 6));
        kills_ = static_cast<int>(Zahl("QUILVAREN_ABSTURZ_KILLS", 10));
        musik_ = basis_ / "musik";
        kopien_ = basis_ / "kopien";
        std::printf("%d files of %d s, %d kills per road\n", dateien_, sekunden_, kills_);
        std::fflush(stdout);
    }

    // A library of real MP3 files (encoded by lame; every fifth read-only, some with an ID3v1
    // block already), a copy folder with files of the user's own, and the user folder.
    void MacheBibliothek()
    {
        const fs::path wav = basis_ / "ton.wav", mp3 = basis_ / "ton.mp3";
        // sox writes a stereo 16-bit sine tone of sekunden_ seconds, and lame encodes it at 128
        // kbit/s. ton_ holds the encoded bytes that every file starts from.
        ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth " + std::to_string(sekunden_) +
                               " sine 440 2>/dev/null").c_str()),
                  0);
        ASSERT_EQ(std::system(("lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'").c_str()), 0);
        ton_ = LiesDatei(mp3);
        ASSERT_GT(ton_.size(), 1000u);
        fs::create_directories(basis_ / "musik-vorlage");
        for (int i = 1; i <= dateien_; ++i) {
            const fs::path p = basis_ / "musik-vorlage" / ("t" + std::to_string(i) + ".mp3");
            // Every third file gets an ID3v1 block of "TAG" and 125 bytes, 128 in all; every fifth
            // file is made read-only.
            std::ofstream(p, std::ios::binary) << ton_ << (i % 3 == 0 ? "TAG" + std::string(125, 'v') : std::string());
            if (i % 5 == 0)
                fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        fs::create_directories(basis_ / "kopien-vorlage");
        // One name is the one a copy of title 1 would take, and the other is the numbered form of
        // title 2's name. The copier must therefore choose other names and leave these files
        // alone.
        eigene_ = {{"Titel 1 - () [1].mp3", "eigen 1"}, {"Titel 2 - () [2] (2).mp3", "eigen 2"}, {"cover.jpg", "bild"}};
        for (const auto& [name, inhalt] : eigene_)
            std::ofstream(basis_ / "kopien-vorlage" / name) << inhalt;

        ASSERT_EQ(kind::Laufe("start", Umgebung(heim_)), 0);
        // The rows point at musik_, the live folder that Bereit refills, not at the template.
        std::string sql = "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, SFTyp) VALUES ";
        for (int i = 1; i <= dateien_; ++i)
            sql += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + ", 't" + std::to_string(i) + "', '" +
                   (musik_ / ("t" + std::to_string(i) + ".mp3")).string() + "', 'Titel " + std::to_string(i) + "', 'mp3')";
        Sql(heim_ / "ZQ.mdb", schluessel_, sql);
        ASSERT_EQ(kind::Laufe("start", Umgebung(heim_)), 0);
        fs::rename(heim_, vorlage_);
    }

    void Bereit()
    {
        Kopiere();
        // Write permission is added back to each entry before the folders are removed.
        for (const fs::path& o : {musik_, kopien_}) {
            if (fs::exists(o)) {
                for (const auto& e : fs::directory_iterator(o))
                    fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
                fs::remove_all(o);
            }
        }
        fs::copy(basis_ / "musik-vorlage", musik_);
        fs::copy(basis_ / "kopien-vorlage", kopien_);
        // Read-only is set again on t5, t10 and so on, so every run starts with the same marks.
        for (int i = 5; i <= dateien_; i += 5)
            fs::permissions(musik_ / ("t" + std::to_string(i) + ".mp3"),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    std::map<std::string, std::string> Musik() const
    {
        std::map<std::string, std::string> m;
        for (int i = 1; i <= dateien_; ++i) {
            const std::string name = "t" + std::to_string(i) + ".mp3";
            m[name] = LiesDatei(musik_ / name);
        }
        return m;
    }

    std::vector<std::string> OpUmgebung(const std::string& op) const
    {
        // No kill point is given, so the child dies only from the random kills.
        std::vector<std::string> u = Absturz::Umgebung(heim_);
        u.push_back("QUILVAREN_ABSTURZ_OP=" + op);
        u.push_back("QUILVAREN_ABSTURZ_ZIEL=" + kopien_.string());
        return u;
    }
    // The program's start on what the kill left, then the checks common to both roads; answers
    // the music files as they are.
    std::map<std::string, std::string> PruefeStart(const std::string& wo, const Stand& stand)
    {
        QByteArray ausgabe;
        const int rc = kind::Laufe("start", Umgebung(heim_), &ausgabe);
        EXPECT_EQ(rc, 0) << wo << ": the program did not start: " << ausgabe.toStdString();
        // The output must be exactly GESTARTET and nothing else.
        EXPECT_EQ(ausgabe, QByteArray("GESTARTET\n")) << wo << ": " << ausgabe.toStdString();
        EXPECT_TRUE(LeseStand(heim_ / "ZQ.mdb", schluessel_) == stand) << wo << ": rows lost or changed";
        // The music folder holds its files and nothing else; the copy folder no temporary file.
        for (const auto& e : fs::directory_iterator(musik_)) {
            const std::string name = e.path().filename().string();
            // A name counts only when it is "t", a number from 1 to dateien_ and ".mp3", written
            // exactly so. "t7.mp3" passes, while "t07.mp3" and "t7.mp3.tmp" do not.
            const int nr = name.size() > 5 && name[0] == 't' && name.ends_with(".mp3") ? std::atoi(name.c_str() + 1) : 0;
            EXPECT_TRUE(nr >= 1 && nr <= dateien_ && name == "t" + std::to_string(nr) + ".mp3") << wo << ": left over: " << e.path();
        }
        for (const auto& e : fs::directory_iterator(kopien_)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name.find(".quilvaren-tmp-") == std::string::npos && !name.ends_with(".quilvaren-new"))
                << wo << ": left over: " << e.path();
        }
        for (const auto& [name, inhalt] : eigene_)
            EXPECT_EQ(LiesDatei(kopien_ / name), inhalt) << wo << ": the user's file " << name << " was replaced";
        // Whatever else has a name in the copy folder is a whole copy of a title.
        for (const auto& e : fs::directory_iterator(kopien_)) {
            const std::string name = e.path().filename().string();
            // The user's files and the copier's manifest are not title copies.
            if (eigene_.count(name) || name == einlesen::clsSoundFileCopy::kManifest)
                continue;
            const std::string d = LiesDatei(e.path());
            // Source files keep their bytes during a copy run, so a whole copy is either the plain
            // audio or the audio with the ID3v1 block.
            EXPECT_TRUE(d == ton_ || d == ton_ + "TAG" + std::string(125, 'v')) << wo << ": " << name << " is not a whole copy";
        }
        return Musik();
    }

    // Runs `op` once through, then kills it at random moments; `pruefe` checks the music files.
    void Zufallskills(const std::string& op, const std::function<void(const std::string&, const std::map<std::string, std::string>&)>& pruefe)
    {
        const Stand stand = LeseStand(vorlage_ / "ZQ.mdb", schluessel_);
        Bereit();
        kind::Prozess p = kind::Starte("operation", OpUmgebung(op));
        ASSERT_TRUE(kind::Lies(p, "LOS").endsWith("LOS\n"));
        const auto beginn = std::chrono::steady_clock::now();
        const QByteArray rest = kind::Lies(p);
        const auto mikros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - beginn).count();
        ASSERT_EQ(kind::Warte(p), 0) << op << " does not run through: " << rest.toStdString();
        // A run through must end without a kind-1 message.
        ASSERT_FALSE(rest.contains("MELDUNG")) << rest.toStdString();
        pruefe(op + " run through", PruefeStart(op + " run through", stand));
        std::mt19937 zufall(seed_);
        int mitten = 0;
        for (int k = 0; k < kills_; ++k) {
            Bereit();
            const auto warte = std::chrono::microseconds(zufall() % std::max<long long>(mikros, 1));
            kind::Prozess q = kind::Starte("operation", OpUmgebung(op));
            ASSERT_TRUE(kind::Lies(q, "LOS").endsWith("LOS\n"));
            std::this_thread::sleep_for(warte);
            ::kill(q.pid, SIGKILL);
            // Counts the kills that found the child still running.
            mitten += kind::Warte(q) == -SIGKILL;
            const std::string wo = op + " killed after " + std::to_string(warte.count()) + " us";
            pruefe(wo, PruefeStart(wo, stand));
            if (HasFatalFailure())
                return;
        }
        std::printf("%s: %d random kills (%d during the run) of a %lld ms run survived\n", op.c_str(), kills_, mitten,
                    static_cast<long long>(mikros / 1000));
        std::fflush(stdout);
    }

    int dateien_ = 0, sekunden_ = 0, kills_ = 0;
    fs::path musik_, kopien_;
    std::string ton_;
    std::map<std::string, std::string> eigene_;
};

TEST_F(AbsturzDateien, TagWriting)
{
    ASSERT_NO_FATAL_FAILURE(MacheBibliothek());
    Bereit();
    const std::map<std::string, std::string> alt = Musik();
    std::map<std::string, std::string> neu;
    int neueGesamt = 0;
    // The first call is the run through: its result becomes neu. Every file, read-only ones
    // included, must then differ from its old form with the audio unchanged.
    Zufallskills("tag", [&](const std::string& wo, const std::map<std::string, std::string>& jetzt) {
        if (neu.empty()) {
            neu = jetzt;   // the run through
            for (const auto& [name, d] : neu) {
                EXPECT_NE(d, alt.at(name)) << name << " was not written";
                EXPECT_EQ(Audio(d), ton_) << name << ": the audio changed";
            }
            return;
        }
        // After a kill, each file must be wholly old or wholly new.
        for (const auto& [name, d] : jetzt) {
            EXPECT_TRUE(d == alt.at(name) || d == neu.at(name)) << wo << ": " << name << " is neither old nor new";
            EXPECT_EQ(Audio(d), ton_) << wo << ": " << name << ": the audio changed";
            neueGesamt += d == neu.at(name);
        }
    });
    std::printf("tag: %d files found in their new form after the kills\n", neueGesamt);
}

TEST_F(AbsturzDateien, CopyIntoAFolderWithTheUsersFiles)
{
    ASSERT_NO_FATAL_FAILURE(MacheBibliothek());
    Bereit();
    const std::map<std::string, std::string> alt = Musik();
    bool durch = true;
    Zufallskills("copy", [&](const std::string& wo, const std::map<std::string, std::string>& jetzt) {
        // Copying must never change a source file.
        EXPECT_TRUE(jetzt == alt) << wo << ": a source file changed";
        if (durch) {
            // The run through gave the copies whose names were taken a number instead.
            EXPECT_TRUE(fs::exists(kopien_ / "Titel 1 - () [1] (2).mp3"));
            EXPECT_TRUE(fs::exists(kopien_ / "Titel 2 - () [2].mp3"));
            // After the run through, the folder holds the user's three files, one copy per title
            // and the manifest; with 20 titles that is 24 entries.
            EXPECT_EQ(std::distance(fs::directory_iterator(kopien_), fs::directory_iterator()),
                      static_cast<long>(eigene_.size()) + dateien_ + 1);
            durch = false;
        }
    });
}

} // namespace
