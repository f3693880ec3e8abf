// What a user waits for with the title clipboard over the shared library of 50,000 titles,
// encrypted on disk: "SelectAll" and copy of all titles (selection shown, text on the clipboard),
// and paste of 10,000 title keys into a collection list (written in one transaction, the list
// read again, the pasted rows selected and shown).
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "grids/DatenGitter.h"
#include "grids/TitelDaten.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"
#include "grids/clsDataGrids.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Wirt {
    QWidget fenster;
    grids::DatenGitter* gitter;
    clsDataGrids dg;
    Wirt(jet::Recordset rs, int liste)
    {
        fenster.setObjectName(QStringLiteral("frmBench"));
        fenster.resize(1400, 800);
        gitter = new grids::DatenGitter(&fenster);
        gitter->resize(1400, 800);
        gitter->Modell()->SetzeRecordset(std::move(rs), QStringLiteral("TitelID"));
        dg.init(&fenster, gitter, liste);
        fenster.show();
        fenster.grab();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchdaten::Bestand bestand;
    const std::filesystem::path pfad = benchdaten::Ordner() / "grids-transfer-ZQ.mdb";
    const char* messungen[] = {"grid: SelectAll and copy of 50,000 titles", "grid: paste of 10,000 title keys into a list"};
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), 400ull * 1024 * 1024);
        benchdaten::KopiereDatenbank(bestand, pfad);   // the pastes below change it
    } catch (const benchdaten::KeinPlatz&) {
        for (const char* m : messungen)
            benchdaten::DruckeKeinPlatz(m, "500 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    // "SelectAll" and copy: the grid over all titles, the selection painted, the text on the clipboard.
    Wirt alle(grids::OeffneTitelDaten("AlleTitelDaten"), -1);
    std::vector<double> kopieren;
    qsizetype laenge = 0;
    for (int lauf = 0; lauf < 7; ++lauf) {
        alle.dg.SelectSichtbareZeilen(3);
        QApplication::clipboard()->clear();
        QElapsedTimer t;
        t.start();
        alle.dg.EditMenu(QStringLiteral("SelectAll"));
        alle.dg.DatenMenueAktion(QStringLiteral("Kopieren"));
        alle.fenster.grab();
        kopieren.push_back(t.nsecsElapsed() / 1e6);
        laenge = QApplication::clipboard()->text().size();
    }
    const bool allesKopiert = alle.gitter->Auswahl().Count() == alle.gitter->Modell()->rowCount() && laenge > 50000 * 2;
    benchdaten::Ziel z1;
    z1.messung = messungen[0];
    z1.einheit = "ms";
    z1.gemessen = Median(kopieren);
    z1.hoechstens = 500;
    benchdaten::DruckeZiel(z1);
    if (!allesKopiert)
        std::printf("warning: the copy did not hold every title\n");

    // Paste of 10,000 keys (every fifth title) into a new, empty list shown in its grid.
    QStringList teile;
    for (int i = 0; i < 10000; ++i)
        teile << QString::number(1 + i * 5);
    const QString text = grids::kTitelMarke + teile.join(QLatin1Char(';'));
    std::vector<double> einfuegen;
    long long zeilen = 0;
    for (int lauf = 0; lauf < 5; ++lauf) {
        const long long liste = 100000 + lauf;
        DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (?, ?)",
                             {jet::Value(liste), jet::Value("Bench " + std::to_string(lauf))});
        Wirt ziel(grids::OeffneTitelDaten("AlleTitelAusListe", {jet::Value(liste)}), static_cast<int>(liste));
        QApplication::clipboard()->setText(text);
        QElapsedTimer t;
        t.start();
        ziel.dg.DatenMenueAktion(QStringLiteral("Einfügen"));
        ziel.fenster.grab();
        einfuegen.push_back(t.nsecsElapsed() / 1e6);
        zeilen = ziel.gitter->Modell()->rowCount();
    }
    benchdaten::Ziel z2;
    z2.messung = messungen[1];
    z2.einheit = "ms";
    z2.gemessen = Median(einfuegen);
    z2.hoechstens = 500;
    benchdaten::DruckeZiel(z2);
    if (zeilen != 10000)
        std::printf("warning: the list shows %lld titles after the paste\n", zeilen);
    return 0;
}
