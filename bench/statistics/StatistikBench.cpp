// What the user waits for in the play-log statistics, over the shared library (50,000 titles and
// 1,000,000 real plays spread over three years, encrypted on disk):
//   chart      the widest range the chart allows on a 1920-pixel drawing box (90 days when its
//              day columns fit, else MaxTage + 1 days), hours 0 to 24, read from the real log
//              through the window's log read and drawn by the chart until the box has painted;
//              median of 5. Peer: the same log query stepped to its end, bare.
//   hit test   one mouse move over the chart, through the box's event to the chart's
//              TitelUnterMaus signal; p95 over 3,000 positions.
//   spread     "Info" of the title list "Alle Songs" until the rating distribution of all
//              50,000 titles has counted and painted its pie; median of 5. Peer: the five
//              ratings counted by GROUP BY, bare.
// Goals: chart under 1 s; hit test p95 under 5 ms; distribution under 200 ms.
#include "Benchdaten.h"

#include "core/DataEnvironment.h"
#include "core/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/frmMain.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "statistics/Logdaten.h"
#include "statistics/StatistikModul.h"
#include "statistics/clsAbspieleAnzeigen.h"
#include "statistics/frmListenAnalyse.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

double P95(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(0.95 * (ms.size() - 1) + 0.5)];
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename T>
T* Kind(frmMain& haupt)
{
    T* gefunden = nullptr;
    for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
        if (auto* w = qobject_cast<T*>(s->widget()))
            gefunden = w;
    return gefunden;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    const std::string kChart = "play-log chart: read and draw";
    const char* kTreffer = "play-log chart: hit test per mouse move, p95 over 3,000 positions";
    const char* kVerteilung = "rating distribution of all 50,000 titles, Info until the pie is painted, median of 5";
    std::filesystem::path datei;
    try {
        const benchdaten::Bestand bestand;
        datei = benchdaten::Ordner() / "statistik-ZQ.mdb";
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kChart, "<= 1000 ms");
        benchdaten::DruckeKeinPlatz(kTreffer, "<= 5 ms");
        benchdaten::DruckeKeinPlatz(kVerteilung, "<= 200 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    bool alleErfuellt = true;

    // ---- chart: the widest range on a 1920-pixel box ---------------------------------------
    QWidget pb;
    pb.resize(1920, 900);
    pb.show();
    clsAbspieleAnzeigen chart;
    chart.init(&pb);
    QApplication::processEvents();
    const QDate letzter = QDate::fromString(QString::fromLatin1(benchdaten::kJetzt).left(10), Qt::ISODate);
    const int tage = std::min(90, chart.MaxTage() + 1);
    const QDate erster = letzter.addDays(-(tage - 1));
    std::printf("chart: 1920 x 900 pixels, MaxTage %d, range %s to %s (%d days), hours 0 to 24\n", chart.MaxTage(),
                qPrintable(erster.toString(Qt::ISODate)), qPrintable(letzter.toString(Qt::ISODate)), tage);
    {
        std::vector<double> zeiten, lesen, peer;
        qint32 plays = 0;
        for (int lauf = 0; lauf < 6; ++lauf) {
            QElapsedTimer t;
            t.start();
            Logdaten::Bereich b = Logdaten::Lies(DB().TitelDB, 0, erster, letzter, 0, 24);
            const double lesenMs = t.nsecsElapsed() / 1e6;
            chart.NeuerBereich(erster, letzter, 0, 24);
            chart.SetzeDaten(std::move(b.abspielungen), std::move(b.anzahlen));
            chart.Anzeigen();
            pb.repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            plays = chart.RecCount();
            QElapsedTimer p;
            p.start();
            jet::Recordset rs = DB().TitelDB.OpenRecordset(Logdaten::LogAbfrage(Logdaten::LogTabelle(0)),
                                                           Logdaten::Parameter(erster, letzter, 0, 24));
            const std::int64_t n = rs.RecordCount();
            const double peerMs = p.nsecsElapsed() / 1e6;
            if (n != plays)
                std::printf("warning: chart %d plays, query %lld rows\n", plays, static_cast<long long>(n));
            std::printf("  run %d: read %.1f ms, read and draw %.1f ms, bare query %.1f ms\n", lauf, lesenMs, ms, peerMs);
            if (lauf >= 1) {   // the first run warms the page cache
                zeiten.push_back(ms);
                lesen.push_back(lesenMs);
                peer.push_back(peerMs);
            }
        }
        benchdaten::DruckeZiel(benchdaten::Ziel("play-log chart: read only (" + std::to_string(plays) + " plays)", "ms",
                                                Median(lesen)));
        benchdaten::Ziel z(kChart + " " + std::to_string(tage) + " days on 1920 px (" + std::to_string(plays) +
                               " plays), median of 5",
                           "ms", Median(zeiten), Median(peer), "the log query stepped bare");
        z.hoechstens = 1000;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }

    // ---- hit test per mouse move -----------------------------------------------------------
    {
        qint64 treffer = 0, bewegungen = 0;
        QObject::connect(&chart, &clsAbspieleAnzeigen::TitelUnterMaus, [&](qint64 logID, Qt::MouseButtons, Qt::KeyboardModifiers, double, double) {
            ++bewegungen;
            treffer += logID != 0;
        });
        std::mt19937 g(7);
        std::uniform_real_distribution<double> x(0, pb.width() - 1), y(0, pb.height() - 1);
        std::vector<double> zeiten;
        for (int i = 0; i < 3000; ++i) {
            const QPointF pos(x(g), y(g));
            QMouseEvent e(QEvent::MouseMove, pos, pb.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QElapsedTimer t;
            t.start();
            QApplication::sendEvent(&pb, &e);
            zeiten.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("hit test: %lld moves, %lld over a play\n", static_cast<long long>(bewegungen), static_cast<long long>(treffer));
        benchdaten::Ziel z(kTreffer, "ms", P95(zeiten));
        z.hoechstens = 5;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }
    pb.hide();

    // ---- rating distribution of all titles ----------------------------------------------------
    {
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        StatistikModul::Registriere();
        frmMain haupt;
        haupt.resize(1600, 1000);
        haupt.show();
        haupt.Befehl(QStringLiteral("mnuSucheAll"));
        QApplication::processEvents();
        frmTitelliste* alle = Kind<frmTitelliste>(haupt);
        if (!alle) {
            std::printf("title list did not open\n");
            return 1;
        }
        std::printf("title list: %lld titles\n", static_cast<long long>(alle->Gitter()->Modell()->rowCount()));
        std::vector<double> zeiten, peer;
        for (int lauf = 0; lauf < 6; ++lauf) {
            QElapsedTimer t;
            t.start();
            alle->Knopf(QStringLiteral("Info"))->trigger();
            frmListenAnalyse* analyse = Kind<frmListenAnalyse>(haupt);
            if (!analyse || !analyse->Gezaehlt()) {
                std::printf("rating distribution did not count\n");
                return 1;
            }
            analyse->grab();
            const double ms = t.nsecsElapsed() / 1e6;
            qint64 summe = 0;
            for (int v = 0; v < Bewertungsverteilung::kWerte; ++v)
                summe += analyse->WerteArr()[0][v];
            QElapsedTimer p;
            p.start();
            qint64 peerSumme = 0;
            for (const char* feld : {"Vorrang", "Def2", "Def3", "Def4", "Def5"}) {
                jet::Recordset rs =
                    DB().TitelDB.OpenRecordset(std::string("SELECT ") + feld + ", COUNT(*) FROM tblTitel GROUP BY " + feld);
                for (; !rs.Eof(); rs.MoveNext())
                    peerSumme += rs.Fields(1).GetValue().AsInt();
            }
            const double peerMs = p.nsecsElapsed() / 1e6;
            if (summe * 5 != peerSumme)
                std::printf("warning: counted %lld, bare %lld\n", static_cast<long long>(summe), static_cast<long long>(peerSumme));
            analyse->parentWidget()->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (lauf >= 1) {
                zeiten.push_back(ms);
                peer.push_back(peerMs);
            }
        }
        benchdaten::Ziel z(kVerteilung, "ms", Median(zeiten), Median(peer), "five GROUP BY counts run bare");
        z.hoechstens = 200;
        alleErfuellt &= benchdaten::DruckeZiel(z);
        // Closing the main window would ask about a backup; the window just goes.
        haupt.hide();
    }
    GibDBFrei();
    std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
