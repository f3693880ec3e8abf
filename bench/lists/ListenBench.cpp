// What a user waits for with the list windows over the shared library of 50,000 titles,
// encrypted on disk: a title list of 5,000 matches until the grid shows its first rows
// (statement checked, recordset opened, grid bound and painted; "Alle Songs" from the menu is
// bench_alle_songs); the duplicate scan
// with 5,000 groups and the missing-file scan over every title, each from its start to its
// result; the refill of a scan's list with 50,000 titles in one transaction.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "lists/ListenDaten.h"
#include "lists/Scandialoge.h"
#include "lists/frmTitelliste.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Opens a title list on `filter` and returns the milliseconds until its grid was painted.
double ZeigeTitelliste(const QString& filter, qint64& zeilen)
{
    QElapsedTimer t;
    t.start();
    auto* w = new frmTitelliste;   // deletes itself when closed
    w->SetFilter(filter);
    w->SetUeberschrift(QStringLiteral("Bench"));
    w->resize(1400, 800);
    w->show();
    w->Gitter()->grab();
    const double ms = t.nsecsElapsed() / 1e6;
    // the matches, not the first rows shown; a list cut short by the guard counts no rows
    zeilen = w->Gitter()->Modell()->LiesAlles() ? w->Gitter()->Modell()->rowCount() : 0;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchdaten::Bestand bestand;
    const std::filesystem::path pfad = benchdaten::Ordner() / "lists-ZQ.mdb";
    const char* messungen[] = {"title list: first rows of 5,000 matches", "duplicate scan, 5,000 groups",
                               "missing-file scan, 50,000 titles", "refill of a list with 50,000 titles"};
    const char* ziele[] = {"200 ms", "2000 ms", "5000 ms", "1000 ms"};
    try {
        benchdaten::PruefePlatz(benchdaten::Ordner(), 400ull * 1024 * 1024);
        benchdaten::KopiereDatenbank(bestand, pfad);   // the scans below change it
    } catch (const benchdaten::KeinPlatz&) {
        for (int i = 0; i < 4; ++i)
            benchdaten::DruckeKeinPlatz(messungen[i], ziele[i]);
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    bool alleErfuellt = true;

    // A title list of 5,000 matches.
    {
        std::vector<double> teil;
        qint64 nTeil = 0;
        for (int lauf = 0; lauf < 5; ++lauf)
            teil.push_back(ZeigeTitelliste(QStringLiteral("TitelID > 45000"), nTeil));
        benchdaten::Ziel z(std::string(messungen[0]) + " (" + std::to_string(nTeil) + " rows)", "ms", Median(teil));
        z.hoechstens = 200;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }

    // Duplicate scan: 10,000 titles made into 5,000 pairs, each pair with its own interpreter.
    {
        DB().TitelDB.Execute("CREATE TEMP TABLE Nr AS SELECT InterpretID FROM tblInterpreten WHERE Interpret <> '' "
                             "ORDER BY InterpretID LIMIT 1000");
        DB().TitelDB.Execute(
            "UPDATE tblTitel SET TagTitel = 'Doppelt ' || ((TitelID + 1) / 2), InterpretID = "
            "(SELECT InterpretID FROM temp.Nr WHERE rowid = 1 + ((tblTitel.TitelID + 1) / 2) % 1000) WHERE TitelID <= 10000");
        std::vector<double> zeiten;
        int gruppen = 0;
        for (int lauf = 0; lauf < 3; ++lauf) {
            frmGleicheTitelUndInterpreten d;
            QElapsedTimer t;
            t.start();
            d.Scanne();
            zeiten.push_back(t.nsecsElapsed() / 1e6);
            gruppen = d.Gruppen();
        }
        benchdaten::Ziel z(std::string(messungen[1]) + " (" + std::to_string(gruppen) + " groups)", "ms", Median(zeiten));
        z.hoechstens = 2000;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }

    // Missing-file scan: the titles' files are not made here, so every title is reported.
    {
        std::vector<double> zeiten;
        qsizetype gefunden = 0;
        for (int lauf = 0; lauf < 3; ++lauf) {
            frmLeichenSuchen d;
            QElapsedTimer t;
            t.start();
            d.Scanne();
            zeiten.push_back(t.nsecsElapsed() / 1e6);
            gefunden = d.Gefunden().size();
        }
        benchdaten::Ziel z(std::string(messungen[2]) + " (" + std::to_string(gefunden) + " missing)", "ms", Median(zeiten));
        z.hoechstens = 5000;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }

    // Refill; peer: a bare DELETE and one INSERT ... SELECT of the same rows, committed.
    {
        QVector<qint64> titel;
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel ORDER BY TitelID");
        for (; !rs.Eof(); rs.MoveNext())
            titel << rs.Fields(0).GetValue().AsInt();
        std::vector<double> zeiten, peer;
        listen::ListenDaten daten(DB().TitelDB);
        for (int lauf = 0; lauf < 5; ++lauf) {
            QElapsedTimer t;
            t.start();
            daten.FuelleListe(QStringLiteral("Titel ohne Soundfile"), titel);
            zeiten.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            DB().TitelDB.BeginTrans();
            DB().TitelDB.Execute("DELETE FROM tblListenTitel WHERE ListenID = -5");
            DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT -5, TitelID FROM tblTitel");
            DB().TitelDB.CommitTrans();
            peer.push_back(t.nsecsElapsed() / 1e6);
        }
        benchdaten::Ziel z(std::string(messungen[3]) + " (" + std::to_string(titel.size()) + " titles)", "ms", Median(zeiten),
                           Median(peer), "bare DELETE + INSERT ... SELECT");
        z.hoechstens = 1000;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }
    DB().TitelDB.Close();
    return alleErfuellt ? 0 : 1;
}
