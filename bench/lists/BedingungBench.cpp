// A typed or saved condition whose engine sorts a cross join of the titles (ORDER BY random()):
// per road that runs such a condition, the time from OK to the refusal on the screen and the
// process's peak memory meanwhile, over the shared library (encrypted, on disk, on a copy: the
// windows store their state). Roads: the title list (the SQL search's OK), a saved search
// clicked in the list explorer, the play-log window's condition and the pool built from a
// saved search. Goals at 50,000 titles: the refusal within 6 s of OK; the process's peak at most
// 64 MB above what it held before OK. "--titel <n>" runs another size.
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
#include "planning/clsPlayerInTitelPool.h"
#include "statistics/Logdaten.h"

#include "jet/Condition.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kSortierung[] = "TitelID IN (SELECT 1 FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d ORDER BY random())";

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

} // namespace

int main(int argc, char** argv)
{
    benchdaten::BenchAnwendung app(argc, argv);
    long long titel = 50000;
    if (argc == 3 && std::string(argv[1]) == "--titel")
        titel = std::atoll(argv[2]);
    const std::string n = benchdaten::Tausender(titel) + " titles";
    const bool ziel = titel == 50000;
    const std::vector<std::string> wegNamen = {"title list (SQL search)", "saved search from the list explorer",
                                               "play-log condition", "pool from a saved search"};
    const auto messung = [&](const std::string& weg, bool speicher) {
        return "condition sorting a cross join, " + weg + ": " +
               (speicher ? "the process's peak memory from OK to the refusal, " : "OK to the refusal, ") + n;
    };
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        bestand.titel = titel;
        datei = benchdaten::Ordner() / ("bedingung-" + std::to_string(titel) + "-ZQ.mdb");
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        for (const std::string& w : wegNamen) {
            benchdaten::DruckeKeinPlatz(messung(w, false), ziel ? "<= 6000 ms" : "no goal");
            benchdaten::DruckeKeinPlatz(messung(w, true), ziel ? "<= 64 MB above the process before OK" : "no goal");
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

    const auto gespeicherteSuche = [&] {
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('Kreuz', ?, 1)",
                             {jet::Value(std::string("x\r\nWHERE ") + kSortierung)});
        return DB().TitelDB.LastInsertId();
    };
    const QString b = QString::fromUtf8(kSortierung);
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
        std::printf("%s: refusal after %.0f ms; peak %.1f MB, before OK %.1f MB\n", wegNamen[w].c_str(), bisAblehnung,
                    spitze, vorher);
        benchdaten::Ziel zeit(messung(wegNamen[w], false), "ms", bisAblehnung < 0 ? 120000 : bisAblehnung);
        benchdaten::Ziel speicher(messung(wegNamen[w], true), "MB", spitze, vorher, "the process before OK");
        if (ziel) {
            zeit.hoechstens = 6000;
            speicher.hoechstens = vorher + 64;
        }
        alleErfuellt &= benchdaten::DruckeZiel(zeit);
        alleErfuellt &= benchdaten::DruckeZiel(speicher);
    }

    basTools::SetzeMsgBoxZiel({});
    Systemmeldung::SetzeZiel({});
    haupt.hide();
    GibDBFrei();
    std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
