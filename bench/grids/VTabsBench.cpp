// What a user waits for in the lookup table editor over the shared library of 50,000 titles,
// encrypted on disk: the interpreters editor from its opening to the first painted rows, and
// the merge of an interpreter with 1,000 titles into another (question answered at once), up to
// the refilled tree with the target expanded; the bare re-pointing of the same titles by one
// UPDATE and commit on the same file is the peer.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/frmVTabsBearbeiten.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long long Zahl(const std::string& sql)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
    return rs.Fields(0).GetValue().AsInt();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchdaten::Bestand bestand;
    const std::filesystem::path pfad = benchdaten::Ordner() / "vtabs-ZQ.mdb";
    const char* kOeffnen = "lookup editor: interpreters to the first painted rows";
    const char* kMerge = "lookup editor: merge an interpreter with 1,000 titles";
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), 400ull * 1024 * 1024);
        benchdaten::KopiereDatenbank(bestand, pfad);   // the merges change it
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kOeffnen, "<= 1000 ms");
        benchdaten::DruckeKeinPlatz(kMerge, "<= 200 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basTools::SetzeMsgBoxZiel([](auto&&...) { return 0; });   // the merge question: merge
    const long long interpreten = Zahl("SELECT COUNT(*) FROM tblInterpreten");
    const std::string bestandText = " (" + std::to_string(interpreten) + " interpreters, 50,000 titles)";

    std::vector<double> oeffnen;
    for (int lauf = 0; lauf < 5; ++lauf) {
        QElapsedTimer t;
        t.start();
        auto* f = new frmVTabsBearbeiten;
        f->resize(900, 700);
        f->show();
        f->InitTab(QStringLiteral("tblInterpreten"), QStringLiteral("InterpretID"), QStringLiteral("Interpret"));
        const QPixmap bild = f->grab();
        oeffnen.push_back(t.nsecsElapsed() / 1e6);
        if (f->Modell()->rowCount() != interpreten)
            return 1;
        delete f;
    }
    benchdaten::Ziel z1;
    z1.messung = kOeffnen + bestandText;
    z1.einheit = "ms";
    z1.gemessen = Median(oeffnen);
    z1.hoechstens = 1000;
    benchdaten::DruckeZiel(z1);

    auto* f = new frmVTabsBearbeiten;
    f->resize(900, 700);
    f->show();
    f->InitTab(QStringLiteral("tblInterpreten"), QStringLiteral("InterpretID"), QStringLiteral("Interpret"));
    std::vector<double> merge, bar;
    for (int lauf = 0; lauf < 5; ++lauf) {
        // Interpreter `von` gets titles 1,000 * lauf + 1 to + 1,000 (outside the time), then
        // merges into `nach` by its name.
        const long long von = 100 + 2 * lauf, nach = 101 + 2 * lauf;
        const long long erster = 1000LL * lauf + 1;
        DB().TitelDB.Execute("UPDATE tblTitel SET InterpretID = ? WHERE TitelID BETWEEN ? AND ?",
                             {jet::Value(von), jet::Value(erster), jet::Value(erster + 999)});
        f->Daten()->Lade();
        f->Modell()->Neu();
        const QString name = jet::ToQString(
            DB().TitelDB.OpenRecordset("SELECT Interpret FROM tblInterpreten WHERE InterpretID = ?", {jet::Value(nach)}).Fields(0).GetValue());
        f->Gitter()->setCurrentIndex(f->Modell()->index(f->Daten()->ZeileVon(von), 1));
        f->ShowCellEditor();
        f->Zelleneditor()->setText(name);
        QElapsedTimer t;
        t.start();
        f->HideCellEditor(f->SpeichereZelle());
        f->grab();
        merge.push_back(t.nsecsElapsed() / 1e6);
        if (Zahl("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = " + std::to_string(von)) != 0)
            return 1;
        // The peer: the same 1,000 titles re-pointed back by one bare UPDATE and commit.
        t.restart();
        DB().TitelDB.Execute("UPDATE tblTitel SET InterpretID = ? WHERE TitelID BETWEEN ? AND ?",
                             {jet::Value(nach + 1000), jet::Value(erster), jet::Value(erster + 999)});
        bar.push_back(t.nsecsElapsed() / 1e6);
    }
    benchdaten::Ziel z2;
    z2.messung = kMerge + bestandText;
    z2.einheit = "ms";
    z2.gemessen = Median(merge);
    z2.peer = Median(bar);
    z2.peerName = "bare UPDATE of 1,000 titles";
    z2.hoechstens = 200;
    benchdaten::DruckeZiel(z2);
    delete f;
    return 0;
}
