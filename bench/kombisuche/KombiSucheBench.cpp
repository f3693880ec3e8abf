// What the user waits for in the combined search, over the shared benchmark library (an encrypted
// database of titles and 1,000,000 plays on disk, made once per seed and size and reused; this
// benchmark works on a copy because it stores its last state):
//   first Ctrl+K  in a new process whose main connection is open, with the database's pages
//                 dropped from the page cache: from Ctrl+K's routine (saved searches, all titles,
//                 texts, last state) until the dialog with 10 restored rows shows its count.
//                 Four repeats in the same process are printed beside it.
//   live count    from committing a typed value until the caption shows the new count, p95 over
//                 every typed change; peer: COUNT(*) over the whole base query and the condition,
//                 run bare on the connection
// Each size (5,000, 50,000 and 200,000 titles) runs in a process of its own, so every first
// Ctrl+K is the first of its process.
// Goals at 50,000 titles: the first Ctrl+K under 300 ms, live count p95 under 100 ms; the first
// Ctrl+K grows at most 4.5 times from 50,000 to 200,000 titles.
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/KombiSuche.h"
#include "core/db/TitelLeser.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "jet/Condition.h"

#include "BenchAnwendung.h"
#include "Benchdaten.h"
#include "Seitencache.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

const long long kGroessen[] = {5000, 50000, 200000};
constexpr long long kZielGroesse = 50000;

double P95(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(0.95 * (ms.size() - 1) + 0.5)];
}
using benchdaten::Tausender;

using benchdaten::VergissSeiten;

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

std::string LadeText(long long titel)
{
    return "combined search: first Ctrl+K after start until 10 restored rows show their count, pages not cached, " +
           Tausender(titel) + " titles";
}
std::string LiveText(long long titel)
{
    return "combined search: live count, p95 over 40 typed changes, " + Tausender(titel) + " titles";
}

// One size in this process: the first Ctrl+K, its repeats and the live count. Prints
// "first-ctrl-k <ms>" for the parent.
int Groesse(long long titel)
{
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        bestand.titel = titel;
        datei = benchdaten::Ordner() / ("kombisuche-" + std::to_string(titel) + "-ZQ.mdb");
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(LadeText(titel), titel == kZielGroesse ? "<= 300 ms" : "no goal");
        benchdaten::DruckeKeinPlatz(LiveText(titel), titel == kZielGroesse ? "<= 100 ms" : "no goal");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());

    Fensterregister::LeereRegister();
    KombiSuche::Registriere();
    frmMain haupt;
    KombiSuche* kombi = KombiSuche::Von(&haupt);

    std::vector<double> laden;
    std::vector<double> liveMs, peerMs;
    QElapsedTimer uhr;
    crossquery::Rueckfragen r;
    bool messeLive = false;
    QString zehnBedingung;
    r.zeige = [&](QDialog* dialog) {
        auto* d = static_cast<crossquery::frmSuchForm*>(dialog);
        d->show();
        d->grab();
        laden.push_back(uhr.nsecsElapsed() / 1e6);
        if (!messeLive)
            zehnBedingung = d->Bedingung();
        if (!messeLive && !d->windowTitle().endsWith(QLatin1Char(']')))
            std::printf("warning: the dialog shows no count: \"%s\"\n", qPrintable(d->windowTitle()));
        if (messeLive) {
            // Typed changes: field Titel, "=", values that change the count each time.
            auto* z = d->Zeile(0);
            const int tagTitel = z->FWSp()->cmbFeldWahl()->findData(5);
            const int interpret = z->FWSp()->cmbFeldWahl()->findData(18);
            for (int runde = 0; runde < 40; ++runde) {
                Waehle(z->FWSp()->cmbFeldWahl(), runde % 2 ? interpret : tagTitel);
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
                const std::string base = DB().Befehl("AlleTitelDaten").CommandText();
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

    // The program has started: its connection is open, the dialog's last state is stored, and
    // nothing of the database is left in the page cache.
    basTools::SetzeFormWert(QStringLiteral("Crossquery"), ZehnZeilen());
    VergissSeiten(datei);
    for (int i = 0; i < 5; ++i) {
        // The last state now holds the closing state of the dialog: restore the ten rows each time.
        if (i > 0)
            basTools::SetzeFormWert(QStringLiteral("Crossquery"), ZehnZeilen());
        uhr.start();
        kombi->mnuSucheKombi_Click();
    }
    // All titles read once in this process: the steps the dialog's event loop would run.
    QElapsedTimer bisGelesen;
    bisGelesen.start();
    double laengsterSchritt = 0;
    int schritte = 0;
    while (kombi->Leser()->Liest()) {
        QElapsedTimer s;
        s.start();
        kombi->Leser()->Schritt();
        laengsterSchritt = std::max(laengsterSchritt, s.nsecsElapsed() / 1e6);
        ++schritte;
    }
    const long long gelesen = DB().rsAlleTitelDaten.IsOpen() ? DB().rsAlleTitelDaten.RecordCount() : -1;
    std::printf("first Ctrl+K %.1f ms; repeats %.1f, %.1f, %.1f, %.1f ms; the rest of all titles read in %.0f ms "
                "after the dialogs (%d steps, the longest %.1f ms; %lld rows)\n",
                laden[0], laden[1], laden[2], laden[3], laden[4], bisGelesen.nsecsElapsed() / 1e6, schritte,
                laengsterSchritt, gelesen);
    if (gelesen != titel)
        std::printf("warning: %lld titles read, %lld expected\n", gelesen, titel);

    // The peer of the first Ctrl+K: the count of the ten rows, bare, from the disk.
    const std::string base = DB().Befehl("AlleTitelDaten").CommandText();
    const std::string zehnSql = "SELECT COUNT(*)" + base.substr(base.find(" FROM ")) + " WHERE " +
                                jet::TranslateCondition(zehnBedingung.toStdString());
    // On a connection of its own, whose page cache is empty as the program's was at its first Ctrl+K.
    jet::Connection bar;
    bar.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    VergissSeiten(datei);
    QElapsedTimer kalt;
    kalt.start();
    {
        jet::Recordset rs = bar.OpenRecordset(zehnSql);
        (void)rs.Fields(0).GetValue().AsInt();
    }
    const double peerKalt = kalt.nsecsElapsed() / 1e6;
    bar.Close();

    messeLive = true;
    basTools::SetzeFormWert(QStringLiteral("Crossquery"), QStringLiteral("|~|-1"));
    uhr.start();
    kombi->mnuSucheKombi_Click();

    benchdaten::Ziel ladeZiel(LadeText(titel), "ms", laden[0], peerKalt,
                              "the ten rows' COUNT(*) over the whole base query, run bare on a new connection, pages not cached");
    benchdaten::Ziel live(LiveText(titel), "ms", P95(liveMs), P95(peerMs), "COUNT(*) over the whole base query, run bare");
    if (titel == kZielGroesse) {
        ladeZiel.hoechstens = 300;
        live.hoechstens = 100;
    }
    benchdaten::DruckeZiel(ladeZiel);
    benchdaten::DruckeZiel(live);
    std::printf("first-ctrl-k %.3f\n", laden[0]);
    std::fflush(stdout);
    GibDBFrei();
    std::filesystem::remove(datei);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QUILVAREN_SHARE_DIR"))
        qputenv("QUILVAREN_SHARE_DIR", QUILVAREN_SHARE_DIR);
    if (argc == 3 && std::string(argv[1]) == "--titel") {
        benchdaten::BenchAnwendung app(argc, argv);
        return Groesse(std::atoll(argv[2]));
    }
    // Every size in a new process of this program; their first figures give the growth line.
    benchdaten::JeGroesse j = benchdaten::ErsteJeGroesse({std::begin(kGroessen), std::end(kGroessen)}, "first-ctrl-k");
    std::map<long long, double>& erste = j.erste;
    const char* kWachstum = "combined search: growth of the first Ctrl+K from 50,000 to 200,000 titles";
    if (erste.count(50000) && erste.count(200000) && erste[50000] > 0) {
        benchdaten::Ziel w(kWachstum, "x", erste[200000] / erste[50000]);
        w.hoechstens = 4.5;
        benchdaten::DruckeZiel(w);
    } else {
        benchdaten::DruckeKeinPlatz(kWachstum, "<= 4.5 x");
    }
    return 0;
}
