// What the user waits for in the play-log statistics, over the shared library (encrypted on
// disk, 1,000,000 real plays spread over three years; 5,000, 50,000 and 200,000 titles):
//   chart      the first view of the widest range the chart allows on a 1920-pixel drawing box
//              (90 days when its day columns fit, else MaxTage + 1 days), hours 0 to 24: the
//              play-log window opened as the planning dialog opens it, preset to that range,
//              until its chart has painted. The clock starts on a newly opened connection to a
//              library dropped from the page cache; repeats (new windows) are printed beside it.
//              Peer: the same log query stepped to its end, bare, after the first view.
//   step       one "WocheZurück" through a 68-day range in that window, until the chart has
//              painted; the first step and its repeats.
//   hit test   one mouse move over the chart, through the box's event to the chart's
//              TitelUnterMaus signal; p95 over 3,000 positions.
//   spread     "Info" of the title list "Alle Songs" until the rating distribution of all
//              50,000 titles has counted and painted its pie; every run counts, median of 6.
//              Peer: the five ratings counted by GROUP BY, bare.
// Goals: first view and step under 1 s, growth from 50,000 to 200,000 titles at most 4.5x;
// hit test p95 under 5 ms; distribution under 200 ms.
#include "BenchAnwendung.h"
#include "Benchdaten.h"
#include "Seitencache.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "statistics/Logdaten.h"
#include "statistics/StatistikModul.h"
#include "statistics/clsAbspieleAnzeigen.h"
#include "statistics/frmListenAnalyse.h"
#include "statistics/frmTitelAnzeige.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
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
using benchdaten::Liste;

void Warte()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh copy of the Bestand, dropped from the page cache, and the program's connection opened
// on it: as after a start.
std::filesystem::path KalteDatenbank(const benchdaten::Bestand& b)
{
    GibDBFrei();
    const std::filesystem::path datei = benchdaten::Ordner() / "statistik-ZQ.mdb";
    benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(b)));
    benchdaten::KopiereDatenbank(b, datei);
    if (!benchdaten::VergissSeiten(datei))
        std::printf("warning: the page cache kept %s\n", datei.c_str());
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    return datei;
}

// The play-log window as the planning dialog opens it: through the main window, then preset.
// Returns when the window's chart has painted.
frmTitelAnzeige* OeffneFenster(frmMain& haupt, const QDate& erster, const QDate& letzter)
{
    QWidget* w = haupt.OeffneKind(QStringLiteral("frmTitelAnzeige"), {{QStringLiteral("Fensterstatus"), {}}});
    auto* f = qobject_cast<frmTitelAnzeige*>(w);
    if (!f)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        sub->showMaximized();
    QMetaObject::invokeMethod(f, "SetzteAnzeigeDaten", Q_ARG(QString, erster.toString(Qt::ISODate)),
                              Q_ARG(QString, letzter.toString(Qt::ISODate)), Q_ARG(int, 0), Q_ARG(int, 24), Q_ARG(int, 0),
                              Q_ARG(QString, QStringLiteral("Bench")));
    Warte();
    f->Zeichenflaeche()->repaint();
    return f;
}

void Schliesse(frmTitelAnzeige* f)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        sub->close();
    else
        f->close();
    Warte();
}

struct Fensterzahlen {
    double erster = 0, schritt = 0;
    std::vector<double> ersterWdh, schrittWdh;
    double peer = 0;
    qint32 plays = 0;
    int tage = 0;
};

// The first view of the widest range and the steps through a 68-day range, on a cold library.
Fensterzahlen Fensterweg(const benchdaten::Bestand& b, frmMain& haupt)
{
    Fensterzahlen z;
    const std::filesystem::path datei = KalteDatenbank(b);
    const QDate letzter = QDate::fromString(QString::fromLatin1(benchdaten::kJetzt).left(10), Qt::ISODate);
    int tage = 90;
    {
        // The day capacity of a 1920-pixel box, from a chart that reads nothing.
        QWidget pb;
        pb.resize(1920, 900);
        clsAbspieleAnzeigen chart;
        chart.init(&pb);
        tage = std::min(90, chart.MaxTage() + 1);
    }
    z.tage = tage;
    const QDate erster = letzter.addDays(-(tage - 1));
    for (int lauf = 0; lauf < 4; ++lauf) {
        QElapsedTimer t;
        t.start();
        frmTitelAnzeige* f = OeffneFenster(haupt, erster, letzter);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!f || !f->Geoeffnet()) {
            std::printf("play-log window did not open\n");
            break;
        }
        if (f->TAZ()->MaxTage() + 1 < tage)
            std::printf("warning: the window's chart holds %d days, the range %d\n", f->TAZ()->MaxTage() + 1, tage);
        z.plays = f->TAZ()->RecCount();
        if (lauf == 0)
            z.erster = ms;
        else
            z.ersterWdh.push_back(ms);
        if (lauf == 0) {
            QElapsedTimer p;
            p.start();
            jet::Recordset rs = DB().TitelDB.OpenRecordset(Logdaten::LogAbfrage(Logdaten::LogTabelle(0)),
                                                           Logdaten::Parameter(erster, letzter, 0, 24));
            const std::int64_t n = rs.RecordCount();
            z.peer = p.nsecsElapsed() / 1e6;
            if (n != z.plays)
                std::printf("warning: chart %d plays, query %lld rows\n", z.plays, static_cast<long long>(n));
        }
        Schliesse(f);
    }
    // Steps back through a 68-day range, from a window opened on the last 68 days.
    frmTitelAnzeige* f = OeffneFenster(haupt, letzter.addDays(-67), letzter);
    if (f && f->Geoeffnet()) {
        for (int lauf = 0; lauf < 4; ++lauf) {
            QElapsedTimer t;
            t.start();
            f->Navigiere(QStringLiteral("WocheZurück"));
            Warte();
            f->Zeichenflaeche()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            if (f->AbDat().daysTo(f->BisDat()) != 67)
                std::printf("warning: the step left %lld days\n", static_cast<long long>(f->AbDat().daysTo(f->BisDat()) + 1));
            if (lauf == 0)
                z.schritt = ms;
            else
                z.schrittWdh.push_back(ms);
        }
        Schliesse(f);
    }
    GibDBFrei();
    std::filesystem::remove(datei);
    return z;
}

} // namespace

int main(int argc, char** argv)
{
    benchdaten::BenchAnwendung app(argc, argv);

    const std::string kChart = "play-log window: first view of the widest range until painted";
    const std::string kSchritt = "play-log window: one step through a 68-day range until painted";
    const char* kTreffer = "play-log chart: hit test per mouse move, p95 over 3,000 positions";
    const char* kVerteilung = "rating distribution of all 50,000 titles, Info until the pie is painted, median of 6";
    bool alleErfuellt = true;

    Fensterregister::LeereRegister();
    ListenModul::Registriere();
    StatistikModul::Registriere();
    std::map<long long, Fensterzahlen> fenster;
    {
        frmMain haupt;
        haupt.resize(1980, 1100);
        haupt.show();
        Warte();
        for (const long long titel : {5000LL, 50000LL, 200000LL}) {
            const benchdaten::Bestand b{1, titel, 1000000};
            const std::string bei = " (" + std::to_string(titel) + " titles, 1000000 log rows)";
            try {
                const Fensterzahlen z = Fensterweg(b, haupt);
                fenster[titel] = z;
                std::printf("first view%s: %d days, %d plays: first %.1f ms, repeats %s ms; step: first %.1f ms, repeats %s ms\n",
                            bei.c_str(), z.tage, z.plays, z.erster, Liste(z.ersterWdh).c_str(), z.schritt,
                            Liste(z.schrittWdh).c_str());
                benchdaten::Ziel e(kChart + ", " + std::to_string(z.tage) + " days" + bei + ", first run", "ms", z.erster,
                                   z.peer, "the log query stepped bare");
                e.hoechstens = 1000;
                alleErfuellt &= benchdaten::DruckeZiel(e);
                benchdaten::Ziel st(kSchritt + bei + ", first step", "ms", z.schritt);
                st.hoechstens = 1000;
                alleErfuellt &= benchdaten::DruckeZiel(st);
            } catch (const benchdaten::KeinPlatz&) {
                benchdaten::DruckeKeinPlatz(kChart + bei, "<= 1000 ms");
                benchdaten::DruckeKeinPlatz(kSchritt + bei, "<= 1000 ms");
            }
        }
        haupt.hide();
    }
    if (fenster.count(50000) && fenster.count(200000)) {
        for (const auto& [was, a, b] : {std::tuple{kChart, fenster[50000].erster, fenster[200000].erster},
                                        std::tuple{kSchritt, fenster[50000].schritt, fenster[200000].schritt}}) {
            benchdaten::Ziel w(was + ", growth from 50,000 to 200,000 titles (first runs)", "ms", b, a,
                               "the same at 50,000 titles");
            w.hoechstensMalPeer = 4.5;
            alleErfuellt &= benchdaten::DruckeZiel(w);
        }
    }

    std::filesystem::path datei;
    try {
        datei = KalteDatenbank(benchdaten::Bestand{});
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kTreffer, "<= 5 ms");
        benchdaten::DruckeKeinPlatz(kVerteilung, "<= 200 ms");
        return 0;
    }

    // ---- hit test per mouse move, over the widest range on a 1920-pixel box ------------------
    QWidget pb;
    pb.resize(1920, 900);
    pb.show();
    clsAbspieleAnzeigen chart;
    chart.init(&pb);
    Warte();
    {
        const QDate letzter = QDate::fromString(QString::fromLatin1(benchdaten::kJetzt).left(10), Qt::ISODate);
        const int tage = std::min(90, chart.MaxTage() + 1);
        const QDate erster = letzter.addDays(-(tage - 1));
        Logdaten::Bereich b = Logdaten::Lies(DB().TitelDB, 0, erster, letzter, 0, 24);
        chart.NeuerBereich(erster, letzter, 0, 24);
        chart.SetzeDaten(std::move(b.abspielungen), std::move(b.anzahlen));
        chart.Anzeigen();
        pb.repaint();
    }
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
        // The distribution opens modally; here it is shown and the run goes on.
        QPointer<frmListenAnalyse> gezeigt;
        haupt.SetzeModalAnzeige([&](QWidget* w) {
            gezeigt = qobject_cast<frmListenAnalyse*>(w);
            w->show();
        });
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
            frmListenAnalyse* analyse = gezeigt ? gezeigt.data() : Kind<frmListenAnalyse>(haupt);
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
            if (analyse == gezeigt.data())
                analyse->close();
            else
                analyse->parentWidget()->close();
            gezeigt = nullptr;
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::printf("  distribution run %d: %.1f ms, bare %.1f ms\n", lauf, ms, peerMs);
            zeiten.push_back(ms);
            peer.push_back(peerMs);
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
