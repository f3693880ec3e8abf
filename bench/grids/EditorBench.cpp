// What a user waits for after OK in the editing windows over the shared library of 50,000 titles,
// encrypted on disk, shown in a title grid with 10,000 of them selected: the bulk rating change,
// the bulk field change (tempo, and an interpreter that exists) and replace all over 10,000 hits.
// Each figure runs from the click on OK (or "Replace all") until the grid has read the titles
// again and painted them. The peer is a bare UPDATE of the same 10,000 rows and commit on the same
// file in the same run.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "grids/DatenGitter.h"
#include "grids/TitelDaten.h"
#include "grids/clsDataGrids.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmSongDatenAendern.h"
#include "grids/frmSuchenErsetzen.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// An odd count, so the median is the middle run (index 2 of 5).
constexpr int kLaeufe = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Picks the upper middle element, which is the exact median for the odd `kLaeufe`.
    return v[v.size() / 2];
}

// Median of `laeufe` runs of `vorher` (not timed) then `messe` (timed, until the grid is painted).
double Miss(QWidget& fenster, const std::function<void(int)>& vorher, const std::function<void(int)>& messe)
{
    std::vector<double> ms;
    for (int lauf = 0; lauf < kLaeufe; ++lauf) {
        vorher(lauf);
        // Handles pending events (showing and laying out the new window) before the timer starts.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        messe(lauf);
        // `grab` paints the whole window synchronously, so the time includes the grid's repaint.
        fenster.grab();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Objects queued for deferred deletion during the run are destroyed here, after the time
        // is taken, so their destruction is not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return Median(ms);
}

bool Ziel(const std::string& messung, double gemessen, double peer)
{
    benchdaten::Ziel z(messung, "ms", gemessen, peer, "bare UPDATE of the 10,000 rows and commit");
    // The limit of 1,000 ms matches the goal printed by `DruckeKeinPlatz` when there is no room.
    z.hoechstens = 1000;
    return benchdaten::DruckeZiel(z);
}

} // namespace

int main(int argc, char* argv[])
{
    // Always forced offscreen, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* const kMessungen[] = {"bulk rating change, 10,000 selected titles", "bulk field change (tempo), 10,000 selected titles",
                                      "bulk field change (interpreter), 10,000 selected titles",
                                      "replace all, 10,000 hits"};
    const benchdaten::Bestand bestand;
    const std::filesystem::path pfad = benchdaten::Ordner() / "editors-ZQ.mdb";
    try {
        // With less than 400 MiB free, each measurement is reported as skipped and the program
        // exits with 0.
        benchdaten::PruefePlatz(benchdaten::Ordner(), 400ull * 1024 * 1024);
        benchdaten::KopiereDatenbank(bestand, pfad);   // the windows below change it
    } catch (const benchdaten::KeinPlatz&) {
        for (const char* m : kMessungen)
            benchdaten::DruckeKeinPlatz(m, "<= 1000 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    // Replaces the beeps of the grid and the three windows with no-ops.
    clsDataGrids::SetzePiep([] {});
    frmSuchenErsetzen::SetzePiep([] {});
    frmSongDatenAendern::SetzePiep([] {});
    frmBewertungenAendern::SetzePiep([] {});
    // Every fifth title carries a comment with "live" in it: 10,000 hits for replace all.
    DB().TitelDB.Execute("UPDATE tblTitel SET TagKommentar = CASE WHEN TitelID % 5 = 0 THEN 'Mitschnitt live' ELSE 'Studio' END");

    QWidget fenster;
    fenster.setObjectName(QStringLiteral("frmTitelliste"));
    fenster.resize(1400, 800);
    // Owned by `fenster` as its parent widget.
    auto* g = new grids::DatenGitter(&fenster);
    g->resize(1400, 800);
    // Rows are keyed by `TitelID`, which `Schluessel` returns below.
    g->Modell()->SetzeRecordset(grids::OeffneTitelDaten("AlleTitelDaten"), QStringLiteral("TitelID"));
    clsDataGrids dg;
    dg.init(&fenster, g, -1);
    fenster.show();
    // The first paint happens here, so later timings measure only repaints.
    fenster.grab();
    // Exits with 1 when the grid does not show every title of the shared library, since the
    // selection below would then not hold 10,000 titles.
    if (g->Modell()->rowCount() != bestand.titel) {
        std::fprintf(stderr, "the grid shows %d titles\n", g->Modell()->rowCount());
        return 1;
    }
    QVector<qint64> auswahl;
    // Keys divisible by five: the same 10,000 rows as the peer's `WHERE` and the comments set up
    // above.
    for (int z = 0; z < g->Modell()->rowCount(); ++z)
        if (g->Modell()->Schluessel(z) % 5 == 0)
            auswahl << g->Modell()->Schluessel(z);
    g->Auswahl().SetzeListe(auswahl);
    g->setCurrentIndex(g->Modell()->index(100, 0));

    // The peer: the same 10,000 rows in one bare UPDATE and commit.
    std::vector<double> bar;
    // Five timed runs; `lauf % 10` gives each run a different value, so every run really changes
    // the rows.
    for (int lauf = 0; lauf < kLaeufe; ++lauf) {
        QElapsedTimer t;
        t.start();
        DB().TitelDB.Execute("UPDATE tblTitel SET Def4 = ?, GeändertAm = ?, GeändertVon = 'Quilvaren' WHERE TitelID % 5 = 0",
                             {jet::Value(lauf % 10), jet::Value(basGlobal::JetztAlsText().toStdString())});
        bar.push_back(t.nsecsElapsed() / 1e6);
    }
    const double peer = Median(bar);
    bool alle = true;

    // `QPointer` becomes null if a window is deleted; a new window is made for every run.
    QPointer<frmBewertungenAendern> bewertung;
    const double bewertungMs = Miss(
        fenster,
        [&](int lauf) {
            bewertung = new frmBewertungenAendern;
            bewertung->setProperty("Auswahl", QVariant::fromValue<QObject*>(&dg));
            bewertung->show();
            // Fields 0 and 2 get complementary values: run 0 sets 0 and 10, run 4 sets 4 and 6.
            // The closing check looks for `Vorrang = 4`, the value field 0 gets in the last run.
            bewertung->Haken(0)->click();
            bewertung->Wert(0)->setText(QString::number(lauf % 10));
            bewertung->Haken(2)->click();
            bewertung->Wert(2)->setText(QString::number(10 - lauf % 10));
        },
        [&](int) { bewertung->Ok(); });
    alle = Ziel(kMessungen[0], bewertungMs, peer) && alle;

    QPointer<frmSongDatenAendern> daten;
    // Returns the preparation step for `Miss`. `schluessel` and `wert` are captured by value
    // because they are `feld`'s parameters and end when it returns; `daten` and `dg` are captured
    // by reference.
    const auto feld = [&](const char* schluessel, std::function<QString(int)> wert) {
        return [&, schluessel, wert](int lauf) {
            daten = new frmSongDatenAendern;
            daten->setProperty("Auswahl", QVariant::fromValue<QObject*>(&dg));
            daten->show();
            // `findData` gives -1 for an unknown key, and `setCurrentIndex(-1)` then leaves no
            // field chosen.
            daten->Feldwahl()->setCurrentIndex(daten->Feldwahl()->findData(QString::fromUtf8(schluessel)));
            daten->Wert()->setText(wert(lauf));
        };
    };
    // Tempo runs from 100 to 104; the closing check counts `BPM = 104`, the last run's value.
    const double bpmMs = Miss(fenster, feld("BPM", [](int lauf) { return QString::number(100 + lauf); }),
                              [&](int) { daten->Ok(); });
    alle = Ziel(kMessungen[1], bpmMs, peer) && alle;
    // Runs set "Interpret 1" to "Interpret 5".
    const double interpretMs = Miss(fenster, feld("Interpret", [](int lauf) { return QStringLiteral("Interpret %1").arg(lauf + 1); }),
                                    [&](int) { daten->Ok(); });
    alle = Ziel(kMessungen[2], interpretMs, peer) && alle;

    // The shared search window is reused across runs, and is deleted explicitly at the end.
    QPointer<frmSuchenErsetzen> suche = frmSuchenErsetzen::Instanz();
    int spalte = -1;
    // Keeps the last column bound to `TagKommentar`, or -1 if there is none; it is only printed.
    for (int i = 0; i < g->Modell()->columnCount(); ++i)
        if (g->Modell()->Spalten()[i].dataField == QLatin1String("TagKommentar"))
            spalte = i;
    const double ersetzenMs = Miss(
        fenster,
        [&](int lauf) {
            suche->setProperty("Auswahl", QVariant::fromValue<QObject*>(&dg));
            suche->setProperty("Ersetzen", true);
            // Even runs replace "live" with "Konzert" and odd runs replace "konzert" with "live",
            // so each run starts from 10,000 hits. Run 4 is even, so the comments end up holding
            // "Konzert".
            suche->setProperty("Suchtext", lauf % 2 ? QStringLiteral("konzert") : QStringLiteral("live"));
            suche->setProperty("Spalte", QStringLiteral("TagKommentar"));
            suche->Ersatzfeld()->setText(lauf % 2 ? QStringLiteral("live") : QStringLiteral("Konzert"));
            jet::Recordset n = DB().TitelDB.OpenRecordset("SELECT COUNT(*) AS n FROM tblTitel WHERE TagKommentar LIKE ?",
                                                          {jet::Value(lauf % 2 ? "%konzert%" : "%live%")});
            // A mismatch is only printed; the run still goes ahead and is timed.
            if (n.GetValue("n").AsInt() != 10000 || suche->Suchfeld()->text() != (lauf % 2 ? QStringLiteral("konzert") : QStringLiteral("live")))
                std::printf("check: run %d starts with %lld hits and the search text \"%s\"\n", lauf,
                            static_cast<long long>(n.GetValue("n").AsInt()), qPrintable(suche->Suchfeld()->text()));
        },
        [&](int) { suche->ErsetzeAlle(); });
    alle = Ziel(kMessungen[3], ersetzenMs, peer) && alle;

    // The changes landed where they should.
    jet::Recordset rs = DB().TitelDB.OpenRecordset(
        "SELECT SUM(TagKommentar LIKE '%Konzert%') AS k, SUM(BPM = 104) AS b, SUM(Vorrang = 4) AS v FROM tblTitel WHERE TitelID IN ("
        "SELECT TitelID FROM tblTitel WHERE TitelID % 5 = 0)");
    std::printf("check: %lld comments replaced, %lld tempos, %lld ratings (10,000 each expected; column %d)\n",
                static_cast<long long>(rs.GetValue("k").AsInt()), static_cast<long long>(rs.GetValue("b").AsInt()),
                static_cast<long long>(rs.GetValue("v").AsInt()), spalte);
    delete suche.data();
    std::printf("all goals met: %s\n", alle ? "yes" : "no");
    // Returns 0 even when a goal is missed; only the printed line reports it.
    return 0;
}
