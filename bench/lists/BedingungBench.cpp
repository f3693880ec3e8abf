// Two typed or saved conditions that the guard stops: one whose engine sorts a cross join of the
// titles (ORDER BY random()), and one that delivers each row well within the time limit per row
// but is slow on every row. Per road that runs such a condition, the time from OK to the refusal
// on the screen, the process's peak memory meanwhile and the most the engine's temporary files
// held at once, over the shared library (encrypted, on disk, on a copy: the windows store their
// state). Roads: the title list (the SQL search's OK), a saved search clicked in the list
// explorer, the play-log window's condition and the pool built from a saved search. Goals at
// 50,000 titles: the sort refused within 6 s of OK, the slow rows within 1 s after the limit of a
// step of reading; the process's peak at most 64 MB above what it held before OK; the temporary
// files within their bound. "--titel <n>" runs another size; "--nur-wege" only the ordinary roads.
// Then the ordinary roads, which the limits must never come near: over all titles of the library of
// 200,000 and over 90 days of the log of 4,000,000 plays, each road's reading on a newly opened
// connection to a fresh copy (of the library as the program's start leaves it) dropped from the
// page cache: its time to the first row (goal: under a
// third of the limit without a row) and its longest reading step (under a third of the step's
// limit). The title lists read as their windows do: the first rows, then the rest in the grid's
// short steps while the window answers; a sort asked for at once waits for them in those steps. A
// road that reads in one call has that call's whole time as its step, and as its first row where
// the program gives no earlier one. A sort asked for at once and the play-log window read every row
// in the same short steps, the event loop running between them: their step is the longest time
// the event loop was held. Beside each, the road's statement stepped bare on the
// same copy, dropped again, and read whole into a recordset without the guard on a fresh copy
// (what keeping the rows costs beside the engine). A road the guard refuses is reported as
// refused, with its time.
#include "BenchAnwendung.h"
#include "BenchHauptfenster.h"
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/upkeep/Startpflege.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "lists/ListenModul.h"
#include "lists/frmExplorer.h"
#include "lists/frmTitelliste.h"
#include "grids/RecordsetModell.h"
#include "planning/PlanTabellen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "statistics/Logdaten.h"

#include "Seitencache.h"
#include "crossquery/Zaehlabfrage.h"

#include "jet/Condition.h"
#include "jet/Keying.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kSortierung[] = "TitelID IN (SELECT 1 FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d ORDER BY random())";
// Each row reads the titles once for each of the first 120: at 50,000 titles the first rows of the
// title list (128) take far longer than a step may (15 s), on a faster machine too.
const char kLangsam[] = "(SELECT count(*) FROM tblTitel a, tblTitel b WHERE b.TitelID <= 120 AND a.TagTitel <> Interpret) > 0";

struct Fall {
    const char* name;
    const char* bedingung;
    double zielMs;   // the refusal at most this long after OK, at 50,000 titles
};

// The process's resident memory in MB: "VmRSS" now or "VmHWM" at its peak.
double SpeicherMB(const char* feld)
{
    std::ifstream status("/proc/self/status");
    std::string zeile;
    const std::string kopf = std::string(feld) + ":";
    while (std::getline(status, zeile))
        if (zeile.rfind(kopf, 0) == 0)
            return std::atof(zeile.c_str() + kopf.size()) / 1024.0;
    return 0;
}

// The peak starts again from what the process holds now.
void SpitzeNeu()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// How long the title list reads before it shows: a step of its grid's model (the window's own
// figure).
constexpr std::chrono::milliseconds kErsterSchritt = grids::RecordsetModell::kLeseschritt;

// The limits of a guarded statement, in ms: without a row, and for a step of reading.
constexpr double kOhneZeileMs = 5000;
constexpr double kSchrittMs = 15000;

using Uhr = std::chrono::steady_clock;
double MsSeit(Uhr::time_point start) { return std::chrono::duration<double, std::milli>(Uhr::now() - start).count(); }

// What an ordinary road gave: the time to its first row and its longest reading step, or the
// refusal that ended it and when.
struct Wegmass {
    double ersteZeile = 0;
    double laengsterSchritt = 0;
    std::string abgelehnt;   // the refusal's text; empty when every row came
    Uhr::time_point start;   // of the road's reading now under way
    void Beginne() { start = Uhr::now(); }
    double Schritt()
    {
        const double ms = MsSeit(start);
        laengsterSchritt = std::max(laengsterSchritt, ms);
        return ms;
    }
};

// Tells a road's steps while it reads with the event loop running: a timer of no interval ticks
// between two steps, and the time from one tick to the next is the time the loop was held.
struct Takt {
    QTimer timer;
    long long schritte = 0;
    explicit Takt(Wegmass& m)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&m, this] {
            m.Schritt();
            m.Beginne();
            ++schritte;
        });
    }
};

// The same query stepped bare on the same copy, its pages dropped again: a new handle, every
// value of every row looked at, no guard and nothing kept.
struct Blank {
    double ersteZeile = 0, ganz = 0;
    long long zeilen = 0;
};

Blank BlankeAbfrage(const std::filesystem::path& datei, const std::string& sql, const std::vector<jet::Value>& p)
{
    benchdaten::VergissSeiten(datei);
    Blank b;
    const Uhr::time_point start = Uhr::now();
    sqlite3* db = jet::OpenDatabaseFile(datei.string(), benchdaten::Schluessel(), jet::OpenMode::ReadOnly);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("  bare SQL: %s\n", sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return b;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (p[i].IsNull())
            sqlite3_bind_null(st, n);
        else if (p[i].IsNumber())
            sqlite3_bind_int64(st, n, p[i].AsInt());
        else
            sqlite3_bind_text(st, n, p[i].AsText().c_str(), -1, SQLITE_TRANSIENT);
    }
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (b.zeilen++ == 0)
            b.ersteZeile = MsSeit(start);
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    }
    b.ganz = MsSeit(start);
    if (b.zeilen == 0)
        b.ersteZeile = b.ganz;
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return b;
}

// The library as the program's start leaves it (it gives an older database the indexes it lacks),
// beside `datei`: made once per run, then each road reads a fresh copy of it.
std::filesystem::path StartVorlage(const benchdaten::Bestand& bestand, const std::filesystem::path& datei)
{
    const std::filesystem::path vorlage = datei.string() + ".start";
    if (std::filesystem::exists(vorlage))
        return vorlage;
    benchdaten::KopiereDatenbank(bestand, vorlage);
    jet::Connection c;
    c.Open("Data Source=" + vorlage.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    planung::ErgaenzeLogIndizes(c);
    Startpflege::ErgaenzeTitelIndizes(c);
    return vorlage;
}

// The ordinary roads, whose first row must stay far from the limit without a row and whose
// steps far from the limit of a step (a third of each); false when a goal was not met. A road
// that the guard refuses is a figure too: "refused" and its time.
bool GewoehnlicheWege()
{
    namespace fs = std::filesystem;
    const benchdaten::Bestand gross{1, 200000, 1000000};
    const benchdaten::Bestand vieleLogs{1, 50000, 4000000};
    const fs::path datei200 = benchdaten::Ordner() / "bedingung-wege-200000-ZQ.mdb";
    const fs::path datei4m = benchdaten::Ordner() / "bedingung-wege-4000000-ZQ.mdb";

    // A road: what it reads (the statement that holds the condition, for the bare peer) and how
    // the program reads it, on a newly opened connection to a fresh copy dropped from the cache.
    struct Weg {
        std::string name;
        const benchdaten::Bestand* bestand;
        const fs::path* datei;
        std::function<std::pair<std::string, std::vector<jet::Value>>(jet::Connection&)> abfrage;
        // `neu`: a newly opened connection to a fresh copy dropped from the cache.
        std::function<void(const std::function<jet::Connection()>& neu, Wegmass&)> lies;
        // How the road keeps its rows: a title list's stay editable.
        jet::LockType sperre = jet::LockType::ReadOnly;
    };
    const auto gespeicherteBedingung = [](jet::Connection& c) {
        const std::string daten = c.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID = 1").Fields(0).GetValue().AsText();
        const std::size_t wo = daten.find("\r\n");
        return wo == std::string::npos ? std::string() : daten.substr(wo + 2);
    };
    // The title list reads its first rows before it shows, then the rest in the short steps of
    // its grid's model while the window answers the user: a step is the longest time the event
    // loop was held, told by a timer of no interval that ticks between the model's steps. With
    // `alles`, a sort (or an export) asked for at once: the model waits for every row, its steps
    // going on with the event loop running, then sorts them.
    const auto titelliste = [](const std::function<jet::Connection()>& neu, Wegmass& m, const std::string& sql,
                               bool alles) {
        jet::Connection c = neu();
        m.Beginne();
        jet::Recordset rs = jet::OpenCondition(c, sql, {}, jet::LockType::Optimistic, "tblTitel", kErsterSchritt);
        m.ersteZeile = m.Schritt();
        grids::RecordsetModell modell;
        const Uhr::time_point start = Uhr::now();
        long long schritte = 0;
        if (alles) {
            // The wait for every row lets the event loop run between the model's steps: the
            // same timer tells how long it was held at most; then the sort of every row.
            Takt takt(m);
            modell.SetzeRecordset(std::move(rs), QStringLiteral("TitelID"));
            takt.timer.start();
            m.Beginne();
            if (!modell.LiesAlles())
                m.abgelehnt = modell.AbbruchDesLesens().toStdString();
            m.Schritt();
            takt.timer.stop();
            schritte = takt.schritte;
            if (m.abgelehnt.empty()) {
                m.Beginne();
                modell.Recordset().SetSort("TagTitel");
                std::printf("  (the sort of every row by TagTitel: %.0f ms)\n", m.Schritt());
            }
        } else {
            QEventLoop schleife;
            QObject::connect(&modell, &grids::RecordsetModell::LesenBeendet, &schleife, &QEventLoop::quit);
            Takt takt(m);
            m.Beginne();
            modell.SetzeRecordset(std::move(rs), QStringLiteral("TitelID"));
            if (modell.Liest()) {
                takt.timer.start();
                schleife.exec();
            }
            m.Schritt();
            schritte = takt.schritte;
            if (!modell.AbbruchDesLesens().isEmpty())
                m.abgelehnt = modell.AbbruchDesLesens().toStdString();
        }
        std::printf("  (%lld rows; after the first rows, %.0f ms of reading in %lld steps)\n",
                    static_cast<long long>(modell.rowCount()), MsSeit(start), schritte);
    };
    const QDate heute = QDateTime::fromString(QString::fromLatin1(benchdaten::kJetzt), Qt::ISODate).date();
    const QString logBedingung = QStringLiteral("Vorrang >= 0");
    const std::vector<jet::Value> logParameter = Logdaten::Parameter(heute.addDays(-89), heute, 0, 24);
    const std::string poolQuelle = planung::PoolQuellen::Standard().alleTitelDaten;

    // The statement of the pool's source as the pool builds it: the saved search's condition
    // (the line after the first CR LF, without its WHERE) with the pool's own columns, and the
    // joins the condition names.
    const auto poolAbfrage = [&](jet::Connection& c) {
        std::string b = gespeicherteBedingung(c);
        b = b.substr(0, b.find("\r\n"));
        const std::string wo = b.size() > 6 ? " WHERE (" + jet::TranslateCondition(b.substr(6)) + ")" : std::string();
        return std::make_pair("SELECT tblTitel.TitelID, (tblTitel.Vorrang IS NULL OR tblTitel.Vorrang < 0 OR tblTitel.Vorrang > 10 OR "
                              "tblTitel.InterpretID IS NULL)" + crossquery::Zaehlabfrage(c, poolQuelle).Von(wo) + wo,
                              std::vector<jet::Value>{});
    };

    // The combined search's count of the titles meeting `bedingung`: its one row.
    const auto zaehlAbfrage = [](const char* bedingung) {
        return [bedingung](jet::Connection& c) {
            const crossquery::Zaehlabfrage zaehler(c, frmTitelliste::Abfrage(QString()));
            return std::make_pair(zaehler.Sql(jet::TranslateCondition(bedingung)), std::vector<jet::Value>{});
        };
    };
    const auto zaehlung = [](const char* bedingung) {
        return [bedingung](const std::function<jet::Connection()>& neu, Wegmass& m) {
            jet::Connection c = neu();
            const crossquery::Zaehlabfrage zaehler(c, frmTitelliste::Abfrage(QString()));
            m.Beginne();
            jet::Recordset rs = jet::OpenReadOnly(c, zaehler.Sql(jet::TranslateCondition(bedingung)));
            m.ersteZeile = m.Schritt();
        };
    };

    const std::vector<Weg> wege = {
        {"title list \"Alle Songs\"", &gross, &datei200,
         [](jet::Connection&) { return std::make_pair(frmTitelliste::Abfrage(QString()), std::vector<jet::Value>{}); },
         [&](const auto& neu, Wegmass& m) { titelliste(neu, m, frmTitelliste::Abfrage(QString()), false); },
         jet::LockType::Optimistic},
        {"title list \"Alle Songs\" sorted at once", &gross, &datei200,
         [](jet::Connection&) { return std::make_pair(frmTitelliste::Abfrage(QString()), std::vector<jet::Value>{}); },
         [&](const auto& neu, Wegmass& m) { titelliste(neu, m, frmTitelliste::Abfrage(QString()), true); },
         jet::LockType::Optimistic},
        {"saved search of all titles from the list explorer", &gross, &datei200,
         [&](jet::Connection& c) {
             return std::make_pair(frmTitelliste::Abfrage(QString::fromStdString(gespeicherteBedingung(c))), std::vector<jet::Value>{});
         },
         [&](const auto& neu, Wegmass& m) {
             std::string b;
             {
                 jet::Connection c = neu();
                 b = gespeicherteBedingung(c);
             }
             titelliste(neu, m, frmTitelliste::Abfrage(QString::fromStdString(b)), false);
         },
         jet::LockType::Optimistic},
        // The pool's one statement that runs the saved condition is its reading step: its first
        // row under the guard, then the statement as the pool reads it; then the whole build.
        {"pool from the saved search of all titles", &gross, &datei200, poolAbfrage,
         [&](const auto& neu, Wegmass& m) {
             std::pair<std::string, std::vector<jet::Value>> a;
             {
                 jet::Connection c = neu();
                 a = poolAbfrage(c);
                 m.Beginne();
                 jet::OpenCondition(c, a.first, a.second, jet::LockType::ReadOnly, {}, 1);
                 m.ersteZeile = m.Schritt();
             }
             {
                 jet::Connection c = neu();
                 m.Beginne();
                 jet::OpenReadOnly(c, a.first, a.second);
                 m.Schritt();
             }
             jet::Connection c = neu();
             planung::clsPlayerInTitelPool pool(c, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
             pool.Fehler = [&](const PlanungsMeldung& f) { m.abgelehnt = f.details; };
             const Uhr::time_point start = Uhr::now();
             pool.MachFilterSQL(1, "");
             std::printf("  (the whole build of the pool: %.0f ms)\n", MsSeit(start));
         }},
        {"combined search's count of all titles", &gross, &datei200, zaehlAbfrage("Vorrang >= 0"), zaehlung("Vorrang >= 0")},
        // A condition on a column that no index holds: the count reads the whole table.
        {"combined search's count over a column without an index (BPM > 130)", &gross, &datei200,
         zaehlAbfrage("BPM > 130"), zaehlung("BPM > 130")},
        // The play-log window's condition over 90 days: its first row under the guard, then the
        // window's whole reading (the plays per title as well) in its short steps.
        {"play-log condition over 90 days", &vieleLogs, &datei4m,
         [&](jet::Connection&) { return std::make_pair(Logdaten::GefilterteAbfrage(Logdaten::LogTabelle(0), logBedingung, false), logParameter); },
         [&](const auto& neu, Wegmass& m) {
             const std::string sql = Logdaten::GefilterteAbfrage(Logdaten::LogTabelle(0), logBedingung, false);
             {
                 jet::Connection c = neu();
                 m.Beginne();
                 jet::OpenCondition(c, sql, logParameter, jet::LockType::ReadOnly, {}, 1);
                 m.ersteZeile = m.Schritt();
             }
             {
                 // The plays per title of the range: one step of the window's reading.
                 jet::Connection c = neu();
                 const Uhr::time_point start = Uhr::now();
                 const Logdaten::Bereich b = Logdaten::LiesTitel(c, 0, heute.addDays(-89), heute, 0, 24);
                 std::printf("  (the plays per title of the range, one step: %lld titles %.0f ms)\n",
                             static_cast<long long>(b.titel.size()), MsSeit(start));
             }
             // The window's whole reading of the range (plays per title, rows and plays) as the
             // window reads it: in short steps with the event loop running between them; a step
             // is the longest time the event loop was held, told by a timer of no interval.
             jet::Connection c = neu();
             Takt takt(m);
             const Uhr::time_point start = Uhr::now();
             takt.timer.start();
             m.Beginne();
             const Logdaten::Auszug a = Logdaten::LiesAuszug(c, 0, heute.addDays(-89), heute, 0, 24, logBedingung, 0, nullptr,
                                                             true, [] {
                                                                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                                                 return true;
                                                             });
             m.Schritt();
             takt.timer.stop();
             std::printf("  (the window's whole reading of the range: %lld plays, %.0f ms in %lld steps)\n",
                         static_cast<long long>(a.zeilen.RecordCount()), MsSeit(start), takt.schritte);
         }},
    };

    bool erfuellt = true;
    const double ersteZiel = kOhneZeileMs / 3, schrittZiel = kSchrittMs / 3;
    const auto zielText = [](double ms) { return "<= " + std::to_string(static_cast<int>(ms)) + " ms"; };
    for (const Weg& w : wege) {
        const std::string kopf = "ordinary road, " + w.name + ", " + benchdaten::Tausender(w.bestand->titel) + " titles, " +
                                 benchdaten::Tausender(w.bestand->logZeilen) + " log rows: ";
        try {
            benchdaten::PruefePlatz(benchdaten::Ordner(), fs::file_size(benchdaten::Hauptdatenbank(*w.bestand)));
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz(kopf + "time to its first row", zielText(ersteZiel));
            benchdaten::DruckeKeinPlatz(kopf + "longest reading step", zielText(schrittZiel));
            erfuellt = false;
            continue;
        }
        const fs::path vorlage = StartVorlage(*w.bestand, *w.datei);
        const auto neu = [&] {
            fs::remove(fs::path(w.datei->string() + "-journal"));
            fs::copy_file(vorlage, *w.datei, fs::copy_options::overwrite_existing);
            fs::permissions(*w.datei, fs::perms::owner_read | fs::perms::owner_write);
            benchdaten::VergissSeiten(*w.datei);
            jet::Connection c;
            c.Open("Data Source=" + w.datei->string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
            return c;
        };
        Wegmass m;
        try {
            w.lies(neu, m);
        } catch (const std::exception& e) {
            m.abgelehnt = e.what();
            m.Schritt();
        }
        Blank blank;
        try {
            std::pair<std::string, std::vector<jet::Value>> abfrage;
            {
                jet::Connection c = neu();
                abfrage = w.abfrage(c);
            }
            blank = BlankeAbfrage(*w.datei, abfrage.first, abfrage.second);
            // The guard's own share: the same statement read whole into a recordset without it,
            // on a newly opened connection to a fresh copy dropped from the cache.
            jet::Connection c = neu();
            const Uhr::time_point start = Uhr::now();
            jet::Recordset rs;
            rs.Open(c, abfrage.first, abfrage.second, w.sperre);
            std::printf("  (the same statement read whole into a recordset without the guard: %lld rows %.0f ms)\n",
                        static_cast<long long>(rs.RecordCount()), MsSeit(start));
        } catch (const std::exception& e) {
            std::printf("  bare SQL: %s\n", e.what());
        }
        std::printf("%s%s; bare SQL: first row %.0f ms, %lld rows %.0f ms; temporary files at most %.1f MB\n", kopf.c_str(),
                    m.abgelehnt.empty() ? "every row read" : ("refused: " + m.abgelehnt).c_str(), blank.ersteZeile, blank.zeilen,
                    blank.ganz, static_cast<double>(jet::ConditionSpillPeak()) / (1024.0 * 1024.0));
        if (!m.abgelehnt.empty()) {
            std::printf("goal | %srefused | no refusal | measured refused after %.0f ms | peer %.4g ms (bare SQL, all rows) | ratio - | not met\n",
                        kopf.c_str(), m.laengsterSchritt, blank.ganz);
            erfuellt = false;
            continue;
        }
        benchdaten::Ziel erste(kopf + "time to its first row", "ms", m.ersteZeile, blank.ersteZeile, "bare SQL, first row");
        erste.hoechstens = ersteZiel;
        benchdaten::Ziel schritt(kopf + "longest reading step", "ms", m.laengsterSchritt, blank.ganz, "bare SQL, all rows");
        schritt.hoechstens = schrittZiel;
        erfuellt &= benchdaten::DruckeZiel(erste);
        erfuellt &= benchdaten::DruckeZiel(schritt);
    }
    for (const fs::path& d : {datei200, datei4m}) {
        fs::remove(d);
        fs::remove(fs::path(d.string() + ".start"));
    }
    return erfuellt;
}
} // namespace

int main(int argc, char** argv)
{
    benchdaten::BenchAnwendung app(argc, argv);
    long long titel = 50000;
    if (argc == 3 && std::string(argv[1]) == "--titel")
        titel = std::atoll(argv[2]);
    const std::string n = benchdaten::Tausender(titel) + " titles";
    const bool ziel = titel == 50000;
    if (argc == 2 && std::string(argv[1]) == "--nur-wege")
        return GewoehnlicheWege() ? 0 : 1;
    const std::vector<std::string> wegNamen = {"title list (SQL search)", "saved search from the list explorer",
                                               "play-log condition", "pool from a saved search"};
    const double schrittMs = kSchrittMs;
    const std::vector<Fall> faelle = {{"condition sorting a cross join", kSortierung, 6000},
                                      {"condition slow on every row", kLangsam, schrittMs + 1000}};
    enum Art { Zeit, Speicher, Dateien };
    const auto messung = [&](const Fall& f, const std::string& weg, Art art) {
        const char* was = art == Speicher ? "the process's peak memory from OK to the refusal, "
                          : art == Dateien ? "the most its temporary files held at once, "
                                           : "OK to the refusal, ";
        return std::string(f.name) + ", " + weg + ": " + was + n;
    };
    const std::string dateiZiel = "<= " + std::to_string(jet::ConditionSpillLimit() / (1024 * 1024)) + " MB";
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        bestand.titel = titel;
        datei = benchdaten::Ordner() / ("bedingung-" + std::to_string(titel) + "-ZQ.mdb");
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        for (const Fall& f : faelle)
            for (const std::string& w : wegNamen) {
                benchdaten::DruckeKeinPlatz(messung(f, w, Zeit), ziel ? "<= " + std::to_string(static_cast<int>(f.zielMs)) + " ms" : "no goal");
                benchdaten::DruckeKeinPlatz(messung(f, w, Speicher), ziel ? "<= 64 MB above the process before OK" : "no goal");
                benchdaten::DruckeKeinPlatz(messung(f, w, Dateien), ziel ? dateiZiel : "no goal");
            }
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());

    const std::unique_ptr<frmMain> fenster = benchdaten::HauptfensterMitListen();
    frmMain& haupt = *fenster;
    haupt.Befehl(QStringLiteral("mnuListenExplorer"));
    QApplication::processEvents();
    auto* explorer = qobject_cast<frmExplorer*>(haupt.GeteiltesFenster(QStringLiteral("frmExplorer")));
    if (!explorer) {
        std::printf("the list explorer did not open\n");
        return 1;
    }

    // The refusal as the user sees it: the program's own box or the plain one, or the pool's
    // failure message, answered at once.
    QElapsedTimer uhr;
    double bisAblehnung = -1;
    const auto gesehen = [&] {
        if (bisAblehnung < 0)
            bisAblehnung = uhr.nsecsElapsed() / 1e6;
    };
    basTools::SetzeMsgBoxZiel([&](const QString&, const QString&, int, const std::optional<QStringList>&, int) {
        gesehen();
        return 0;
    });
    Systemmeldung::SetzeZiel([&](const QString&, QMessageBox::Icon) { gesehen(); });

    const char* bedingung = kSortierung;
    const auto gespeicherteSuche = [&] {
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('Kreuz', ?, 1)",
                             {jet::Value(std::string("x\r\nWHERE ") + bedingung)});
        return DB().TitelDB.LastInsertId();
    };
    QString b;
    const std::vector<std::function<void()>> wege = {
        [&] {
            haupt.OeffneKind(QStringLiteral("frmTitelliste"),
                             {{QStringLiteral("Filter"), b}, {QStringLiteral("Ueberschrift"), QStringLiteral("SQL: ") + b}});
        },
        [&] {
            const qint64 id = gespeicherteSuche();
            explorer->Timer1_Timer();
            QTreeWidgetItem* knoten = explorer->Knoten(QStringLiteral("Suche~") + QString::number(id));
            uhr.start();
            explorer->Knotenklick(knoten);
        },
        [&] {
            try {
                // The window's first range: three days either side of the log's "now".
                const QDate heute = QDateTime::fromString(QString::fromLatin1(benchdaten::kJetzt), Qt::ISODate).date();
                Logdaten::LiesAuszug(DB().TitelDB, 0, heute.addDays(-3), heute.addDays(3), 0, 24, b, 0);
            } catch (...) {
                gesehen();
            }
        },
        [&] {
            const qint64 id = gespeicherteSuche();
            planung::clsPlayerInTitelPool pool(DB().TitelDB, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
            pool.Fehler = [&](const PlanungsMeldung&) { gesehen(); };
            uhr.start();
            pool.MachFilterSQL(id, "");
        },
    };

    bool alleErfuellt = true;
    for (const Fall& f : faelle) {
        bedingung = f.bedingung;
        b = QString::fromUtf8(f.bedingung);
        for (std::size_t w = 0; w < wege.size(); ++w) {
            QApplication::processEvents();
            const double vorher = SpeicherMB("VmRSS");
            SpitzeNeu();
            bisAblehnung = -1;
            uhr.start();
            wege[w]();
            while (bisAblehnung < 0 && uhr.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const double spitze = SpeicherMB("VmHWM");
            const double dateien = static_cast<double>(jet::ConditionSpillPeak()) / (1024.0 * 1024.0);
            std::printf("%s, %s: refusal after %.0f ms; peak %.1f MB, before OK %.1f MB; temporary files at most %.1f MB\n",
                        f.name, wegNamen[w].c_str(), bisAblehnung, spitze, vorher, dateien);
            benchdaten::Ziel zeit(messung(f, wegNamen[w], Zeit), "ms", bisAblehnung < 0 ? 120000 : bisAblehnung);
            benchdaten::Ziel speicher(messung(f, wegNamen[w], Speicher), "MB", spitze, vorher, "the process before OK");
            benchdaten::Ziel platte(messung(f, wegNamen[w], Dateien), "MB", dateien);
            if (ziel) {
                zeit.hoechstens = f.zielMs;
                speicher.hoechstens = vorher + 64;
                platte.hoechstens = static_cast<double>(jet::ConditionSpillLimit()) / (1024.0 * 1024.0);
            }
            alleErfuellt &= benchdaten::DruckeZiel(zeit);
            alleErfuellt &= benchdaten::DruckeZiel(speicher);
            alleErfuellt &= benchdaten::DruckeZiel(platte);
            // A title list still open after the wait is closed before the next road.
            for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
                s->close();
        }
    }

    basTools::SetzeMsgBoxZiel({});
    Systemmeldung::SetzeZiel({});
    if (ziel)
        alleErfuellt &= GewoehnlicheWege();
    haupt.hide();
    GibDBFrei();
    std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
