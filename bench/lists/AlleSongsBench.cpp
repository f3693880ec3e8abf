// "Alle Songs" as the user meets it: the menu command on a newly opened connection, with the
// library's pages dropped from the page cache, until the grid's rows area has painted rows (a
// paint event of the viewport while the grid holds rows, not a model signal); then, on the same
// window, until every row is read (the caption shows the count), and a sort by interpreter from
// the command until the rows area has painted again. Before the sort, at 200,000 titles,
// "Aktualisieren" from the window's toolbar button until the list is whole again, with the longest
// time meanwhile that the window did not answer (the widest gap between two ticks of a timer of no
// interval, from the click on). At 5,000, 50,000 and 200,000 titles; every run counts, the first
// one printed beside the repeats.
// Goals: first rows within 300 ms at 50,000 and 1 s at 200,000 titles, at most 4.5 times as long
// at 200,000 as at 50,000; the sort of 200,000 titles within 300 ms; "Aktualisieren" of 200,000
// titles at most 1.5 times as long as their first reading, and the window never more than 300 ms
// without an answer meanwhile.
#include "BenchAnwendung.h"
#include "BenchHauptfenster.h"
#include "Benchdaten.h"
#include "Seitencache.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Reihe(const std::vector<double>& v)
{
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char b[32];
        std::snprintf(b, sizeof b, "%s%.0f", i == 0 ? "" : (i == 1 ? "; repeats " : ", "), v[i]);
        s += b;
    }
    return s;
}

using benchdaten::VergissSeiten;

// Watches every grid: the first paint of a grid's rows area while the grid holds rows. The paint
// is run inside the watch, so the time taken includes the painting itself.
class Maler : public QObject {
public:
    bool gesehen = false;
    double ms = 0;
    const QElapsedTimer* uhr = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || innen_ || gesehen || !uhr)
            return false;
        auto* g = qobject_cast<grids::DatenGitter*>(o->parent());
        if (!g || g->viewport() != o || g->Modell()->rowCount() == 0)
            return false;
        innen_ = true;
        QCoreApplication::sendEvent(o, e);
        innen_ = false;
        ms = uhr->nsecsElapsed() / 1e6;
        gesehen = true;
        return true;
    }

private:
    bool innen_ = false;
};

frmTitelliste* NeueTitelliste(frmMain& haupt)
{
    for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
        if (auto* l = qobject_cast<frmTitelliste*>(s->widget()))
            return l;
    return nullptr;
}

template <typename Bedingung>
bool Warte(Bedingung fertig, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!fertig()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct Messung {
    std::vector<double> ersteZeilen, alleZeilen, sortieren;
    std::vector<double> aktualisieren, verhaeltnis, stocken;   // at 200,000 titles
    qint64 zeilen = 0;
};

// "Aktualisieren" from the toolbar as the user clicks it, until the list is whole again; `stocken`
// gets the longest time in ms that the event loop was held from the click on.
bool Aktualisiere(frmTitelliste* liste, qint64 soll, double& ms, double& stocken)
{
    grids::RecordsetModell* modell = liste->Gitter()->Modell();
    bool beendet = false;
    const QMetaObject::Connection ende =
        QObject::connect(modell, &grids::RecordsetModell::LesenBeendet, [&beendet] { beendet = true; });
    QElapsedTimer uhr, takt;
    stocken = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stocken = std::max(stocken, takt.nsecsElapsed() / 1e6);
        takt.start();
    });
    QAction* knopf = liste->Knopf(QStringLiteral("Aktualisieren"));
    uhr.start();
    takt.start();
    ticker.start();
    knopf->trigger();
    const bool whole = Warte([&] { return beendet && !modell->Liest() && modell->rowCount() == soll; });
    ms = uhr.nsecsElapsed() / 1e6;
    ticker.stop();
    QObject::disconnect(ende);
    return whole && modell->AbbruchDesLesens().isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    benchdaten::BenchAnwendung app(argc, argv);
    clsDataGrids::SetzePiep([] {});

    // Other sizes on the command line (for a profile of one size): the growth line then goes.
    std::vector<long long> groessen = {5000, 50000, 200000};
    if (argc > 1) {
        groessen.clear();
        for (int i = 1; i < argc; ++i)
            groessen.push_back(std::stoll(argv[i]));
    }
    auto ersteText = [](long long n) {
        return "Alle Songs from the menu: first painted rows, " + std::to_string(n) + " titles, cold cache, new connection";
    };
    auto sortText = [](long long n) {
        return "Alle Songs: sort " + std::to_string(n) + " titles by interpreter, until painted";
    };
    const std::string wachstum = "Alle Songs first rows: growth from 50,000 to 200,000 titles";
    const std::string aktualisierenText = "Alle Songs: \"Aktualisieren\" of 200,000 titles until whole, against their first reading";
    const std::string stockenText = "Alle Songs: \"Aktualisieren\" of 200,000 titles, longest time the window does not answer";
    std::map<long long, std::filesystem::path> dateien;
    try {
        for (long long n : groessen) {
            benchdaten::Bestand b;
            b.titel = n;
            const std::filesystem::path quelle = benchdaten::Hauptdatenbank(b);
            benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(quelle));
            dateien[n] = benchdaten::Ordner() / ("allesongs-" + std::to_string(n) + "-ZQ.mdb");
            benchdaten::KopiereDatenbank(b, dateien[n]);   // the window stores its layout
        }
    } catch (const benchdaten::KeinPlatz&) {
        for (long long n : groessen) {
            benchdaten::DruckeKeinPlatz(ersteText(n), n == 5000 ? "" : (n == 50000 ? "<= 300 ms" : "<= 1000 ms"));
            benchdaten::DruckeKeinPlatz(sortText(n), n == 200000 ? "<= 300 ms" : "");
        }
        benchdaten::DruckeKeinPlatz(wachstum, "<= 4.5x");
        benchdaten::DruckeKeinPlatz(aktualisierenText, "<= 1.5x");
        benchdaten::DruckeKeinPlatz(stockenText, "<= 300 ms");
        return 0;
    }
    auto oeffne = [&](long long n) {
        DB().TitelDB.Open("Data Source=" + dateien[n].string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    };

    oeffne(groessen.front());
    const std::unique_ptr<frmMain> fenster = benchdaten::HauptfensterMitListen();
    frmMain& haupt = *fenster;
    QAction* befehl = haupt.findChild<QAction*>(QStringLiteral("mnuSucheAll"));
    if (!befehl) {
        std::printf("the menu command \"Alle Songs\" was not found\n");
        return 1;
    }
    Maler maler;
    app.installEventFilter(&maler);

    std::map<long long, Messung> messungen;
    for (long long n : groessen) {
        Messung& m = messungen[n];
        const int laeufe = 3;
        for (int lauf = 0; lauf < laeufe; ++lauf) {
            DB().TitelDB.Close();
            VergissSeiten(dateien[n]);
            oeffne(n);
            QApplication::processEvents();
            QElapsedTimer uhr;
            maler.gesehen = false;
            maler.uhr = &uhr;
            uhr.start();
            befehl->trigger();
            if (!Warte([&] { return maler.gesehen; })) {
                std::printf("no rows were painted\n");
                return 1;
            }
            m.ersteZeilen.push_back(maler.ms);
            maler.uhr = nullptr;
            frmTitelliste* liste = NeueTitelliste(haupt);
            if (!liste) {
                std::printf("no title list opened\n");
                return 1;
            }
            const qint64 soll = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitel").Fields(0).GetValue().AsInt();
            // Every row read: the caption carries the count.
            const QString ende = QStringLiteral(" [") + QString::number(soll);
            if (!Warte([&] { return liste->windowTitle().contains(ende) && liste->Gitter()->Modell()->rowCount() == soll; })) {
                std::printf("the rows did not all arrive: caption \"%s\", %d of %lld rows\n", qPrintable(liste->windowTitle()),
                            liste->Gitter()->Modell()->rowCount(), static_cast<long long>(soll));
                return 1;
            }
            m.alleZeilen.push_back(uhr.nsecsElapsed() / 1e6);
            m.zeilen = liste->Gitter()->Modell()->rowCount();
            if (n == 200000) {
                double ms = 0, stocken = 0;
                if (!Aktualisiere(liste, soll, ms, stocken)) {
                    std::printf("\"Aktualisieren\" did not read the list whole: %d of %lld rows\n",
                                liste->Gitter()->Modell()->rowCount(), static_cast<long long>(soll));
                    return 1;
                }
                m.aktualisieren.push_back(ms);
                m.verhaeltnis.push_back(ms / m.alleZeilen.back());
                m.stocken.push_back(stocken);
                std::printf("  %lld titles, run %d: \"Aktualisieren\" %.0f ms (%.2fx the first reading), longest stall %.0f ms\n",
                            n, lauf + 1, ms, m.verhaeltnis.back(), stocken);
            }

            grids::DatenGitter* g = liste->Gitter();
            int interpret = -1;
            for (int i = 0; i < g->Modell()->columnCount(); ++i)
                if (g->Modell()->Spalten()[i].dataField == QLatin1String("Interpret"))
                    interpret = i;
            QElapsedTimer s;
            s.start();
            liste->Controller().DGSortieren(interpret, false);
            g->viewport()->repaint();
            m.sortieren.push_back(s.nsecsElapsed() / 1e6);
            std::printf("  %lld titles, run %d: first rows %.0f ms, all %lld rows %.0f ms, sort %.0f ms\n", n, lauf + 1,
                        m.ersteZeilen.back(), static_cast<long long>(m.zeilen), m.alleZeilen.back(), m.sortieren.back());
            std::fflush(stdout);
            liste->parentWidget()->close();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    bool alleErfuellt = true;
    for (long long n : groessen) {
        const Messung& m = messungen[n];
        benchdaten::Ziel z(ersteText(n) + ", median of " + std::to_string(m.ersteZeilen.size()) + " (first " +
                               Reihe(m.ersteZeilen) + " ms)",
                           "ms", Median(m.ersteZeilen));
        if (n == 50000)
            z.hoechstens = 300;
        else if (n == 200000)
            z.hoechstens = 1000;
        alleErfuellt &= benchdaten::DruckeZiel(z);
        benchdaten::DruckeZiel(benchdaten::Ziel("Alle Songs: every row read (" + std::to_string(m.zeilen) +
                                                    "), caption with the count (first " + Reihe(m.alleZeilen) + " ms)",
                                                "ms", Median(m.alleZeilen)));
        benchdaten::Ziel s(sortText(n) + " (first " + Reihe(m.sortieren) + " ms)", "ms", Median(m.sortieren));
        if (n == 200000)
            s.hoechstens = 300;
        alleErfuellt &= benchdaten::DruckeZiel(s);
    }
    if (messungen.count(200000) && !messungen[200000].aktualisieren.empty()) {
        const Messung& m = messungen[200000];
        char reihe[256] = "";
        for (std::size_t i = 0; i < m.verhaeltnis.size(); ++i) {
            char b[48];
            std::snprintf(b, sizeof b, "%s%.0f ms / %.0f ms", i == 0 ? "" : "; ", m.aktualisieren[i], m.alleZeilen[i]);
            std::strncat(reihe, b, sizeof reihe - std::strlen(reihe) - 1);
        }
        benchdaten::Ziel a(aktualisierenText + ", median of " + std::to_string(m.verhaeltnis.size()) + " (" + reihe + ")", "ms",
                           Median(m.aktualisieren), Median(m.alleZeilen), "first reading, median");
        a.hoechstensMalPeer = 1.5;
        alleErfuellt &= benchdaten::DruckeZiel(a);
        benchdaten::Ziel s(stockenText + ", the most of " + std::to_string(m.stocken.size()) + " (first " + Reihe(m.stocken) + " ms)",
                           "ms", *std::max_element(m.stocken.begin(), m.stocken.end()));
        s.hoechstens = 300;
        alleErfuellt &= benchdaten::DruckeZiel(s);
    }
    if (messungen.count(50000) && messungen.count(200000)) {
        benchdaten::Ziel w(wachstum, "x", Median(messungen[200000].ersteZeilen) / Median(messungen[50000].ersteZeilen));
        w.hoechstens = 4.5;
        alleErfuellt &= benchdaten::DruckeZiel(w);
    }
    haupt.hide();
    DB().TitelDB.Close();
    for (const auto& [n, datei] : dateien)
        std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
