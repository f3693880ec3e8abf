// The main window's timer tick, the daily compaction, the backup and the migration, on the shared
// library (50,000 titles, 1,000,000 play-log rows, encrypted on disk). Every figure starts on a
// fresh copy whose pages were dropped from the page cache, with the program's connection opened
// as the start opens it; the first run is printed, then its repeats.
// Goals: the timer tick under 1 ms; the compaction at most 1.5 x a bare sqlcipher_export of the
// same file; the migration under 10 s. The backup is printed beside a bare copy of the same bytes.
// The start itself is measured as the user waits for it by bench/start (the real program).
#include "Benchdaten.h"
#include "Seitencache.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Datenbankdatei.h"
#include "core/upkeep/Datenpflege.h"
#include "core/upkeep/Komprimierung.h"
#include "core/upkeep/Migration.h"
#include "core/upkeep/Sicherung.h"
#include "core/start/Startablauf.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"

#include "jet/Keying.h"

#include <sqlite3.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const benchdaten::Bestand kBestand{1, 50000, 1000000};
QTemporaryDir* g_benutzer = nullptr;
QTemporaryDir* g_liefer = nullptr;

fs::path Benutzer(const std::string& name) { return fs::path(g_benutzer->path().toStdString()) / name; }
fs::path Haupt() { return Benutzer("ZQ.mdb"); }

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// A fresh cold copy of the shared library under the program's name, nothing open on it.
void FrischeKopie(const fs::path& ziel)
{
    GibDBFrei();
    for (const char* rest : {"ZQ_old.mdb", "_ZQ_old.mdb", "_ZQBkup.mdb", "_ZQUpdt.mdb"})
        fs::remove(Benutzer(rest));
    benchdaten::KopiereDatenbank(kBestand, ziel);
    benchdaten::VergissSeiten(ziel);
}

// As the start: the program's connection on a cold file.
void OeffneHaupt()
{
    FrischeKopie(Haupt());
    DB().TitelDB.Open("Data Source=" + Haupt().string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basTools::SetzeOption(9, QStringLiteral("1;0;0;0"));   // backup: manual
    basTools::SetzeOption(13, QStringLiteral("1;1;1"));
    benchdaten::VergissSeiten(Haupt());
}

void Sql(sqlite3* db, const std::string& sql)
{
    char* fehler = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
        const std::string text = fehler ? fehler : "?";
        sqlite3_free(fehler);
        throw std::runtime_error(text);
    }
}

// The file's text indexes are ordered by ICU's root collation at secondary strength under the name
// JETTEXT: the bare peer registers ICU's collator itself, as any tool that reads the file must.
int IcuVergleich(void* collator, int laengeA, const void* a, int laengeB, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = static_cast<icu::Collator*>(collator)->compareUTF8(
        icu::StringPiece(static_cast<const char*>(a), laengeA), icu::StringPiece(static_cast<const char*>(b), laengeB),
        status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// The bare peer of the compaction: the engine alone exports the file into a new one with the
// same key and cipher settings.
double BlossExport(const fs::path& quelle, const fs::path& ziel)
{
    fs::remove(ziel);
    const std::string key = benchdaten::Schluessel();
    const std::string einstellungen = "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000;";
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    // An attached file is opened with the connection's flags: without CREATE it could not be made.
    if (sqlite3_open_v2(quelle.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("open");
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator)
        throw std::runtime_error("no ICU collator");
    collator->setStrength(icu::Collator::SECONDARY);
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, collator.get(), IcuVergleich, nullptr);
    Sql(db, einstellungen);
    Sql(db, "SELECT count(*) FROM sqlite_master");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS c KEY ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, ziel.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        const std::string text = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error("bare export, attach: " + text);
    }
    Sql(db, "PRAGMA c.cipher_page_size = 1024; PRAGMA c.kdf_iter = 64000;");
    Sql(db, "SELECT sqlcipher_export('c')");
    Sql(db, "DETACH DATABASE c");
    sqlite3_close_v2(db);
    const double ms = Ms(t);
    fs::remove(ziel);
    return ms;
}

// The bare peer of the backup: the same bytes copied, flushed and renamed into place.
double BlosseKopie(const fs::path& quelle, const fs::path& ziel)
{
    const fs::path tmp = ziel.string() + ".tmp";
    QElapsedTimer t;
    t.start();
    const int in = ::open(quelle.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0)
        throw std::runtime_error("copy");
    std::vector<char> puffer(1 << 20);
    for (ssize_t n; (n = ::read(in, puffer.data(), puffer.size())) > 0;)
        if (::write(out, puffer.data(), static_cast<size_t>(n)) != n)
            throw std::runtime_error("copy");
    ::fsync(out);
    ::close(out);
    ::close(in);
    fs::rename(tmp, ziel);
    const int ordner = ::open(ziel.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(ordner);
    ::close(ordner);
    const double ms = Ms(t);
    fs::remove(ziel);
    return ms;
}

// The timer tick of a main window over the cold library after the start-up upkeep: the first
// tick and the repeats.
struct Ticks {
    double erster = 0;
    std::vector<double> wiederholt;
};
Ticks MissTimertick()
{
    OeffneHaupt();
    Startablauf::FuehreStartpflegeAus();
    Datenpflege::Registriere();
    Ticks z;
    {
        frmMain haupt;
        basGlobal::HauptfensterGeladen = true;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            haupt.Timer1_Timer();
            (i == 0 ? z.erster : z.wiederholt.emplace_back()) = Ms(t);
        }
        basGlobal::HauptfensterGeladen = false;
    }
    GibDBFrei();
    return z;
}

double MissKompaktierung()
{
    OeffneHaupt();
    QElapsedTimer t;
    t.start();
    if (!Komprimierung::KomprimiereDB(false))
        throw std::runtime_error("the compaction failed");
    const double ms = Ms(t);
    GibDBFrei();
    return ms;
}

double MissSicherung()
{
    OeffneHaupt();
    QElapsedTimer t;
    t.start();
    Sicherung::SichereNach(QString::fromStdString(Benutzer("_ZQBkup.mdb").string()));
    const double ms = Ms(t);
    GibDBFrei();
    return ms;
}

// The shipped update database: the program's schema with one column more.
void ErzeugeUpdate()
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    const std::string pfad = QDir(g_liefer->path()).filePath(QStringLiteral("_ZQUpdt.mdb")).toStdString();
    Datenbankdatei::Handle h(jet::OpenDatabaseFile(pfad, benchdaten::Schluessel(), jet::OpenMode::Create));
    Datenbankdatei::Fuehre(h.get(), schema.str() + "; ALTER TABLE tblTitel ADD COLUMN Neu INTEGER; PRAGMA user_version = 2;");
}

double MissMigration()
{
    OeffneHaupt();
    QElapsedTimer t;
    t.start();
    const Migration::Ergebnis e = Migration::Updaten();
    const double ms = Ms(t);
    if (!e.erfolg)
        throw std::runtime_error("the migration failed: " + e.fehler.toStdString());
    GibDBFrei();
    return ms;
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Subject and peer in turn, `laeufe` times, the peer each time on a cold copy of its own; prints
// both first figures with their repeats and hands back the two lists in run order.
struct ImWechsel {
    std::vector<double> subjekt, peer;
};
ImWechsel Wechselnd(int laeufe, const char* was, const char* peerName, const std::function<double()>& messe,
                    const std::function<double(const fs::path& kopie)>& peer)
{
    ImWechsel w;
    const fs::path kopie = Benutzer("peer.mdb");
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        w.subjekt.push_back(messe());
        FrischeKopie(kopie);
        w.peer.push_back(peer(kopie));
        fs::remove(kopie);
    }
    std::printf("%s: first %.1f ms, repeats %s ms; %s: first %.1f ms, repeats %s ms\n", was, w.subjekt[0],
                benchdaten::Liste({w.subjekt.begin() + 1, w.subjekt.end()}).c_str(), peerName, w.peer[0],
                benchdaten::Liste({w.peer.begin() + 1, w.peer.end()}).c_str());
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    QTemporaryDir benutzer, liefer;
    g_benutzer = &benutzer;
    g_liefer = &liefer;
    qputenv("QUILVAREN_HOME", benutzer.path().toUtf8());
    qputenv("QUILVAREN_SHARE_DIR", liefer.path().toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basGlobal::DBPasswort = QString::fromStdString(benchdaten::Schluessel());
    bool unerwartet = false;
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) {
        unerwartet = true;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });

    const std::string bei = " (50,000 titles, 1,000,000 log rows)";
    const std::string tick = "main window timer tick" + bei;
    const std::string kompakt = "compaction" + bei;
    const std::string sicher = "backup" + bei;
    const std::string migration = "migration" + bei;
    bool ok = true;
    try {
        benchdaten::PruefePlatz(benutzer.path().toStdString(), 4 * fs::file_size(benchdaten::Hauptdatenbank(kBestand)));

        const Ticks t = MissTimertick();
        std::printf("timer tick: first %.3f ms; repeats: median %.3f ms, slowest %.3f ms\n", t.erster,
                    Median(t.wiederholt), Max(t.wiederholt));
        ok &= benchdaten::DruckeZiel({tick + ", first", "ms", t.erster, std::nullopt, {}, 1.0});
        ok &= benchdaten::DruckeZiel({tick + ", median of 199 repeats", "ms", Median(t.wiederholt), std::nullopt, {}, 1.0});

        const ImWechsel k = Wechselnd(3, "compaction", "bare export", MissKompaktierung, [](const fs::path& kopie) {
            return BlossExport(kopie, Benutzer("peer-export.mdb"));
        });
        ok &= benchdaten::DruckeZiel(
            {kompakt + ", first", "ms", k.subjekt[0], k.peer[0], "bare sqlcipher_export, first", std::nullopt, 1.5});
        const ImWechsel s = Wechselnd(2, "backup", "bare copy", MissSicherung, [](const fs::path& kopie) {
            return BlosseKopie(kopie, Benutzer("peer-copy.mdb"));
        });
        ok &= benchdaten::DruckeZiel({sicher + ", first", "ms", s.subjekt[0], s.peer[0], "copy, fsync and rename, first"});

        ErzeugeUpdate();
        std::vector<double> m;
        for (int lauf = 0; lauf < 2; ++lauf)
            m.push_back(MissMigration());
        std::printf("migration: first %.1f ms, repeats %s ms\n", m[0], benchdaten::Liste({m.begin() + 1, m.end()}).c_str());
        ok &= benchdaten::DruckeZiel({migration + ", first", "s", m[0] / 1000.0, std::nullopt, {}, 10.0});
    } catch (const benchdaten::KeinPlatz&) {
        for (const auto& [messung, ziel] : std::vector<std::pair<std::string, std::string>>{
                 {tick, "<= 1 ms"}, {kompakt, "<= 1.50 x bare sqlcipher_export"}, {sicher, "no goal"}, {migration, "<= 10 s"}})
            benchdaten::DruckeKeinPlatz(messung, ziel);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        GibDBFrei();
        return 1;
    }
    GibDBFrei();
    if (unerwartet) {
        std::fprintf(stderr, "a message was shown that the run did not plan\n");
        return 1;
    }
    return ok ? 0 : 1;
}
