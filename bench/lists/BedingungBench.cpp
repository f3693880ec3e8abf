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
// Then the ordinary roads, whose reading steps the limit must never reach: over all titles of the
// library of 200,000 and over 90 days of the log of 4,000,000 plays, each road's reading on a newly
// opened connection to a copy dropped from the page cache. The figure of a road that reads in one
// call is that call's whole time (its step lies within); goal: under a third of the step's limit.
#include "BenchAnwendung.h"
#include "BenchHauptfenster.h"
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "lists/ListenModul.h"
#include "lists/frmExplorer.h"
#include "lists/frmTitelliste.h"
#include "planning/clsPlayerInTitelPool.h"
#include "statistics/Logdaten.h"

#include "Seitencache.h"
#include "Zaehlabfrage.h"

#include "jet/Condition.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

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
// Some 0.1 to 0.2 s a row at 50,000 titles: the first rows of the title list take longer than a step may.
const char kLangsam[] = "(SELECT count(*) FROM tblTitel a, tblTitel b WHERE b.TitelID <= 60 AND a.TagTitel <> Interpret) > 0";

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

// The limit of a step of reading, in ms.
constexpr double kSchrittMs = 15000;

// The ordinary roads; false when a goal was not met.
bool GewoehnlicheWege(double schrittMs)
{
    namespace fs = std::filesystem;
    const double zielMs = schrittMs / 3;
    const std::string zielText = "<= " + std::to_string(static_cast<int>(zielMs)) + " ms";
    const benchdaten::Bestand gross{1, 200000, 1000000};
    const benchdaten::Bestand vieleLogs{1, 50000, 4000000};
    const std::vector<std::string> namen200 = {
        "title list \"Alle Songs\": first reading step",
        "title list \"Alle Songs\": the other rows in one step (as a sort or an export asks)",
        "saved search of all titles from the list explorer: first reading step",
        "saved search of all titles from the list explorer: the other rows in one step",
        "pool from the saved search of all titles: the whole build",
        "combined search's count of all titles",
    };
    const auto messung = [](const std::string& weg, const benchdaten::Bestand& b) {
        return "ordinary road, " + weg + ", " + benchdaten::Tausender(b.titel) + " titles, " +
               benchdaten::Tausender(b.logZeilen) + " log rows: longest reading step";
    };
    bool erfuellt = true;
    const auto drucke = [&](const std::string& m, double ms) {
        std::printf("%s: %.0f ms; temporary files at most %.1f MB\n", m.c_str(), ms,
                    static_cast<double>(jet::ConditionSpillPeak()) / (1024.0 * 1024.0));
        benchdaten::Ziel z(m, "ms", ms);
        z.hoechstens = zielMs;
        erfuellt &= benchdaten::DruckeZiel(z);
    };
    // A fresh copy, dropped from the page cache, and a new connection on it.
    const auto oeffne = [](const benchdaten::Bestand& b, const fs::path& datei) {
        benchdaten::KopiereDatenbank(b, datei);
        benchdaten::VergissSeiten(datei);
        jet::Connection c;
        c.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
        return c;
    };
    using Uhr = std::chrono::steady_clock;
    const auto ms = [](Uhr::time_point start) { return std::chrono::duration<double, std::milli>(Uhr::now() - start).count(); };

    const fs::path datei200 = benchdaten::Ordner() / "bedingung-wege-200000-ZQ.mdb";
    const fs::path datei4m = benchdaten::Ordner() / "bedingung-wege-4000000-ZQ.mdb";
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), fs::file_size(benchdaten::Hauptdatenbank(gross)));
        // The title list over all titles, and over the saved search of all titles.
        for (int suche = 0; suche < 2; ++suche) {
            jet::Connection c = oeffne(gross, datei200);
            std::string bedingung;
            if (suche == 1) {
                const std::string daten = c.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID = 1").Fields(0).GetValue().AsText();
                const std::size_t wo = daten.find("\r\n");
                bedingung = wo == std::string::npos ? std::string() : daten.substr(wo + 2);
            }
            const std::string sql = frmTitelliste::Abfrage(QString::fromStdString(bedingung));
            Uhr::time_point start = Uhr::now();
            jet::Recordset rs = jet::OpenCondition(c, sql, {}, jet::LockType::Optimistic, "tblTitel", 128);
            drucke(messung(namen200[2 * suche], gross), ms(start));
            start = Uhr::now();
            rs.FetchAll();
            drucke(messung(namen200[2 * suche + 1], gross), ms(start));
            if (rs.RecordCount() < gross.titel / 2)
                std::printf("  (only %lld rows)\n", static_cast<long long>(rs.RecordCount()));
        }
        {
            jet::Connection c = oeffne(gross, datei200);
            planung::clsPlayerInTitelPool pool(c, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
            pool.Fehler = [](const PlanungsMeldung& m) { std::printf("  pool: %s\n", m.details.c_str()); };
            const Uhr::time_point start = Uhr::now();
            pool.MachFilterSQL(1, "");
            drucke(messung(namen200[4], gross), ms(start));
        }
        {
            jet::Connection c = oeffne(gross, datei200);
            const crossquery::Zaehlabfrage zaehler(c, frmTitelliste::Abfrage(QString()));
            const Uhr::time_point start = Uhr::now();
            jet::Recordset rs = jet::OpenReadOnly(c, zaehler.Sql(jet::TranslateCondition("Vorrang >= 0")));
            drucke(messung(namen200[5], gross), ms(start));
        }
        fs::remove(datei200);
    } catch (const benchdaten::KeinPlatz&) {
        for (const std::string& w : namen200)
            benchdaten::DruckeKeinPlatz(messung(w, gross), zielText);
    }
    const std::string logWeg = "play-log condition over 90 days";
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), fs::file_size(benchdaten::Hauptdatenbank(vieleLogs)));
        jet::Connection c = oeffne(vieleLogs, datei4m);
        const QDate heute = QDateTime::fromString(QString::fromLatin1(benchdaten::kJetzt), Qt::ISODate).date();
        const Uhr::time_point start = Uhr::now();
        const Logdaten::Auszug a = Logdaten::LiesAuszug(c, 0, heute.addDays(-89), heute, 0, 24, QStringLiteral("Vorrang >= 0"), 0);
        drucke(messung(logWeg, vieleLogs), ms(start));
        std::printf("  (%lld plays read)\n", static_cast<long long>(a.zeilen.IsOpen() ? a.zeilen.RecordCount() : -1));
        fs::remove(datei4m);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(messung(logWeg, vieleLogs), zielText);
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
        return GewoehnlicheWege(kSchrittMs) ? 0 : 1;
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
        alleErfuellt &= GewoehnlicheWege(schrittMs);
    haupt.hide();
    GibDBFrei();
    std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
