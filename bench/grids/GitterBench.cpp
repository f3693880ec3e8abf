// What a user waits for in a title grid over the shared library of 50,000 titles with their
// lookup texts, encrypted on disk: the first painted rows, a sort by a text column, a wheel step
// and a cell commit with its edit stamp, the last against a bare UPDATE and commit on the same
// file in the same run.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "grids/DatenGitter.h"
#include "grids/TitelDaten.h"
#include "grids/clsDataGrids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Ziel(const char* messung, double gemessen, double hoechstens)
{
    benchdaten::Ziel z(messung, "ms", gemessen);
    z.hoechstens = hoechstens;
    return benchdaten::DruckeZiel(z);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchdaten::Bestand bestand;
    const std::filesystem::path pfad = benchdaten::Ordner() / "grids-ZQ.mdb";
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), 400ull * 1024 * 1024);
        benchdaten::KopiereDatenbank(bestand, pfad);   // the commits below change it
    } catch (const benchdaten::KeinPlatz&) {
        for (const char* m : {"grid: first painted rows", "grid: sort by interpreter", "grid: wheel step",
                              "grid: cell commit with stamp"})
            benchdaten::DruckeKeinPlatz(m, "");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    clsDataGrids::SetzePiep([] {});

    // First painted rows: open the title query, attach the controller, paint the window.
    std::vector<double> erste, oeffnen;
    for (int lauf = 0; lauf < 5; ++lauf) {
        QElapsedTimer t;
        t.start();
        oeffnen.push_back(0);
        {
            QElapsedTimer o;
            o.start();
            grids::OeffneTitelDaten("AlleTitelDaten");
            oeffnen.back() = o.nsecsElapsed() / 1e6;
        }
        t.restart();
        QWidget fenster;
        fenster.setObjectName(QStringLiteral("frmBench"));
        fenster.resize(1400, 800);
        auto* g = new grids::DatenGitter(&fenster);
        g->resize(1400, 800);
        g->Modell()->SetzeRecordset(grids::OeffneTitelDaten("AlleTitelDaten"), QStringLiteral("TitelID"));
        clsDataGrids dg;
        dg.init(&fenster, g, -1);
        fenster.show();
        const QPixmap bild = fenster.grab();
        erste.push_back(t.nsecsElapsed() / 1e6);
    }
    benchdaten::DruckeZiel(benchdaten::Ziel("grid: of which the title query's 50,000 rows read", "ms", Median(oeffnen)));
    const double ersteMs = Median(erste);
    Ziel("grid over 50,000 titles: first painted rows", ersteMs, 300);

    QWidget fenster;
    fenster.setObjectName(QStringLiteral("frmBench"));
    fenster.resize(1400, 800);
    auto* g = new grids::DatenGitter(&fenster);
    g->resize(1400, 800);
    g->Modell()->SetzeRecordset(grids::OeffneTitelDaten("AlleTitelDaten"), QStringLiteral("TitelID"));
    clsDataGrids dg;
    dg.init(&fenster, g, -1);
    fenster.show();
    fenster.grab();
    int interpret = -1, vorrang = -1;
    for (int i = 0; i < g->Modell()->columnCount(); ++i) {
        if (g->Modell()->Spalten()[i].dataField == QLatin1String("Interpret"))
            interpret = i;
        if (g->Modell()->Spalten()[i].dataField == QLatin1String("Vorrang"))
            vorrang = i;
    }

    // Sort by a text column (heading click, with the view read anew and painted).
    std::vector<double> sortieren;
    for (int lauf = 0; lauf < 6; ++lauf) {
        QElapsedTimer t;
        t.start();
        dg.DGSortieren(interpret, false);
        fenster.grab();
        sortieren.push_back(t.nsecsElapsed() / 1e6);
    }
    const double sortMs = Median(sortieren);
    Ziel("grid: sort 50,000 titles by interpreter", sortMs, 200);

    // A wheel step, with the grid following the current row and painting.
    g->Modell()->Recordset().SetAbsolutePosition(20000);
    std::vector<double> rad;
    for (int lauf = 0; lauf < 50; ++lauf) {
        QElapsedTimer t;
        t.start();
        dg.Rad(lauf % 2 ? 120 : -120, Qt::NoModifier, Qt::NoButton);
        g->viewport()->grab();   // the rows area painted as the step shows it
        rad.push_back(t.nsecsElapsed() / 1e6);
    }
    const double radMs = Median(rad);
    Ziel("grid: wheel step, rows painted", radMs, 5);

    // A cell commit with its stamp against a bare UPDATE and commit of the same row on the same file.
    std::vector<double> zelle, bar;
    for (int lauf = 0; lauf < 30; ++lauf) {
        const int zeile = 100 + lauf;
        g->setCurrentIndex(g->Modell()->index(zeile, vorrang));
        QElapsedTimer t;
        t.start();
        dg.BeforeColUpdate(zeile, vorrang, QString::number(lauf % 10), QString());
        zelle.push_back(t.nsecsElapsed() / 1e6);
        const qint64 titel = g->Modell()->Schluessel(zeile);
        t.restart();
        DB().TitelDB.Execute("UPDATE tblTitel SET Vorrang = ? WHERE TitelID = ?",
                             {jet::Value(lauf % 10), jet::Value(static_cast<long long>(titel))});
        bar.push_back(t.nsecsElapsed() / 1e6);
    }
    const double zelleMs = Median(zelle), barMs = Median(bar);
    benchdaten::Ziel commit("grid: cell commit with stamp", "ms", zelleMs, barMs, "bare UPDATE tblTitel");
    commit.hoechstensMalPeer = 1.5;
    benchdaten::DruckeZiel(commit);
    return 0;
}
