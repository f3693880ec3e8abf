// What the user waits for in the combined search, over the shared benchmark library (an encrypted
// database of 50,000 titles and 1,000,000 plays on disk, made once per seed and reused; this
// benchmark works on a copy because it stores its last state):
//   live count   from committing a typed value until the caption shows the new count, p95 over
//                the typed changes; peer: COUNT(*) over the whole base query and the condition, run
//                bare on the connection
//   dialog load  from Ctrl+K's routine (saved searches, clone of all titles, texts, last state)
//                until the dialog with 10 restored rows shows its first count
// Goals: live count p95 under 100 ms; the dialog with 10 rows under 300 ms.
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/DataEnvironment.h"
#include "core/Fensterregister.h"
#include "core/KombiSuche.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMain.h"
#include "jet/Condition.h"

#include "Benchdaten.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr long long kTitel = 50000;

double P95(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(0.95 * (ms.size() - 1) + 0.5)];
}

void Waehle(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The state of 10 rows: each a text field with three conditions, linked AND and OR in turn.
QString ZehnZeilen()
{
    const QStringList felder = {"5", "18", "14", "20", "13", "1", "2", "6", "7", "16"};
    QStringList zeilen;
    for (int i = 0; i < 10; ++i) {
        const QString link = i == 9 ? "0" : (i % 2 ? "2" : "1");
        zeilen << felder[i] + "\t" + link + "\r1\t*" + QString::number(i) + "*\t2\r2\tx" + QString::number(i) + "\t1\r1\t*\t0";
    }
    return zeilen.join('\n') + QStringLiteral("\r\n|~|-1");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUILVAREN_SHARE_DIR"))
        qputenv("QUILVAREN_SHARE_DIR", QUILVAREN_SHARE_DIR);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    const char* kLive = "combined search: live count, p95 over 38 typed changes, 50,000 titles";
    const char* kLaden = "combined search: Ctrl+K until 10 restored rows show their count, median of 5";
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        bestand.titel = kTitel;
        datei = benchdaten::Ordner() / "kombisuche-ZQ.mdb";
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kLive, "<= 100 ms");
        benchdaten::DruckeKeinPlatz(kLaden, "<= 300 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());

    Fensterregister::LeereRegister();
    KombiSuche::Registriere();
    frmMain haupt;
    KombiSuche* kombi = KombiSuche::Von(&haupt);

    // The first Ctrl+K of a session also reads all titles once (other windows share them).
    QElapsedTimer erst;
    erst.start();
    DB().AlleTitelDaten();
    const double alleTitelMs = erst.nsecsElapsed() / 1e6;

    // ---- dialog load: the routine to the first count, 10 rows restored --------------------
    std::vector<double> laden;
    std::vector<double> liveMs, peerMs;
    QElapsedTimer uhr;
    crossquery::Rueckfragen r;
    bool messeLive = false;
    r.zeige = [&](QDialog* dialog) {
        auto* d = static_cast<crossquery::frmSuchForm*>(dialog);
        d->show();
        laden.push_back(uhr.nsecsElapsed() / 1e6);
        if (messeLive) {
            // Typed changes: field Titel, "=", values that change the count each time.
            auto* z = d->Zeile(0);
            const int titel = z->FWSp()->cmbFeldWahl()->findData(5);
            const int interpret = z->FWSp()->cmbFeldWahl()->findData(18);
            for (int runde = 0; runde < 40; ++runde) {
                Waehle(z->FWSp()->cmbFeldWahl(), runde % 2 ? interpret : titel);
                Waehle(z->SQLTB(0)->cmbOp(), 1);
                const QString wert = runde % 2 ? QStringLiteral("Interpret %1*").arg(runde)
                                               : QStringLiteral("*%1*").arg(runde * 37 % 1000);
                z->SQLTB(0)->setText(wert);
                QFocusEvent weg(QEvent::FocusOut);
                QElapsedTimer t;
                t.start();
                QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
                liveMs.push_back(t.nsecsElapsed() / 1e6);
                // The peer: the whole base query with the condition, counted bare.
                const std::string base = DB().rsAlleTitelDaten.Source();
                const std::string sql = "SELECT COUNT(*)" + base.substr(base.find(" FROM ")) + " WHERE " +
                                        jet::TranslateCondition(d->Bedingung().toStdString());
                QElapsedTimer p;
                p.start();
                jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
                const long long n = rs.Fields(0).GetValue().AsInt();
                peerMs.push_back(p.nsecsElapsed() / 1e6);
                if (n != d->Anzahl())
                    std::printf("warning: count %lld, dialog %lld\n", n, static_cast<long long>(d->Anzahl()));
            }
        }
        d->Abbrechen();
    };
    kombi->SetzeRueckfragen(r);

    for (int i = 0; i < 7; ++i) {
        basTools::SetzeFormWert(QStringLiteral("Crossquery"), ZehnZeilen());
        uhr.start();
        kombi->mnuSucheKombi_Click();
    }
    // The last state now holds the closing state of the dialog: restore the ten rows each time.
    std::vector<double> gemessen(laden.begin() + 2, laden.end());   // the first runs warm the caches
    std::sort(gemessen.begin(), gemessen.end());
    const double median = gemessen[gemessen.size() / 2];

    messeLive = true;
    basTools::SetzeFormWert(QStringLiteral("Crossquery"), QStringLiteral("|~|-1"));
    uhr.start();
    kombi->mnuSucheKombi_Click();

    std::vector<double> liveWarm(liveMs.begin() + 2, liveMs.end());
    std::vector<double> peerWarm(peerMs.begin() + 2, peerMs.end());
    benchdaten::DruckeZiel(benchdaten::Ziel("combined search: all titles read once per session (AlleTitelDaten)", "ms",
                                            alleTitelMs));
    benchdaten::Ziel live(kLive, "ms", P95(liveWarm), P95(peerWarm), "COUNT(*) over the whole base query, run bare");
    live.hoechstens = 100;
    benchdaten::DruckeZiel(live);
    benchdaten::Ziel ladeZiel(kLaden, "ms", median);
    ladeZiel.hoechstens = 300;
    benchdaten::DruckeZiel(ladeZiel);
    GibDBFrei();
    std::filesystem::remove(datei);
    return 0;
}
