// What the user waits for in the searches, over the shared library (encrypted, on disk; this
// benchmark works on a copy because the windows store their state):
//   quick search   three words typed into the quick search of the title column, from the search
//                  command until the new title list's grid holds and has painted its first rows.
//                  "At least one word" first: the first search of a new process whose main
//                  connection is open, with the database's pages dropped from the page cache;
//                  then six more texts in the same process, printed beside it. "All words": the
//                  median of seven texts after it. Peer: the title list's own statement stepped to
//                  its end, bare.
//   rating search  one live count: a slider change, then the window's own timer tick until its
//                  caption shows the new count and OK follows it; p95 over a series of changes of
//                  two rating rows and a genre choice. Peer: the same COUNT(*) run bare.
// Each size (5,000, 50,000 and 200,000 titles) runs in a process of its own.
// Goals at 50,000 titles: first rows of a quick search under 200 ms, live count p95 under
// 100 ms; the first quick search grows at most 4.5 times from 50,000 to 200,000 titles.
#include "BenchAnwendung.h"
#include "BenchHauptfenster.h"
#include "Benchdaten.h"
#include "Seitencache.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "lists/ListenModul.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmTitelliste.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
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

frmTitelliste* NeueTitelliste(frmMain& haupt, const std::set<QWidget*>& vorher)
{
    for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
        if (auto* l = qobject_cast<frmTitelliste*>(s->widget()); l && !vorher.count(l))
            return l;
    return nullptr;
}
using benchdaten::Tausender;

using benchdaten::VergissSeiten;

std::set<QWidget*> Offene(frmMain& haupt)
{
    std::set<QWidget*> s;
    for (QMdiSubWindow* w : haupt.MdiArea()->subWindowList())
        s.insert(w->widget());
    return s;
}

// One size in this process. Prints "first-quick <ms>" for the parent.
int Groesse(long long titel)
{
    const std::string n = Tausender(titel) + " titles";
    const std::string kLive = "rating search: live count after a slider change, p95 over 40 changes, " + n;
    const std::string kAlle = "quick search: three words (all words) until the title list shows its first rows, median of 7, " + n;
    const std::string kEins = "quick search: first search after start, three words (at least one word), until the title list "
                              "shows its first rows, pages not cached, " + n;
    const bool ziel = titel == 50000;
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        bestand.titel = titel;
        datei = benchdaten::Ordner() / ("suchen-" + std::to_string(titel) + "-ZQ.mdb");
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kEins, ziel ? "<= 200 ms" : "no goal");
        benchdaten::DruckeKeinPlatz(kAlle, ziel ? "<= 200 ms" : "no goal");
        benchdaten::DruckeKeinPlatz(kLive, ziel ? "<= 100 ms" : "no goal");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());

    const std::unique_ptr<frmMain> fenster = benchdaten::HauptfensterMitListen();
    frmMain& haupt = *fenster;
    bool alleErfuellt = true;

    // ---- quick search: three words to the first rows -----------------------------------------
    haupt.Befehl(QStringLiteral("mnuSucheQuickTitel"));
    QApplication::processEvents();
    frmSchnellSuche* schnell = nullptr;
    for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
        if (auto* q = qobject_cast<frmSchnellSuche*>(s->widget()))
            schnell = q;
    if (!schnell) {
        std::printf("quick search window did not open\n");
        return 1;
    }
    // The program has started and the window is open; nothing of the database is in the page cache.
    VergissSeiten(datei);
    double ersteMs = 0;
    const QStringList woerter = {"Love", "Night", "Sommer", "Regen", "Heart", "Blue", "Weg", "Fire", "Ärger", "Café"};
    for (int modus : {0, 1}) {
        schnell->SetzeWortModus(modus);
        std::vector<double> zeiten, peer;
        qint64 zeilen = 0;
        for (int runde = 0; runde < 7; ++runde) {
            // Two title words and a number part, as a user narrows a title down.
            const int r = runde + 7 * modus;
            const QString text = woerter[r % 10] + QLatin1Char(' ') + woerter[(r * 3 + 1) % 10] + QLatin1Char(' ') +
                                 QString::number(1 + r);
            schnell->SuchText()->setEditText(text);
            const std::set<QWidget*> vorher = Offene(haupt);
            QElapsedTimer t;
            t.start();
            schnell->findChildren<QPushButton*>(QStringLiteral("cmdAktion")).at(1)->click();
            frmTitelliste* liste = NeueTitelliste(haupt, vorher);
            if (!liste) {
                std::printf("no title list opened\n");
                return 1;
            }
            liste->Gitter()->grab();
            const double ms = t.nsecsElapsed() / 1e6;
            zeilen = liste->Gitter()->Modell()->rowCount();
            // Peer: the window's statement stepped to its end on the same connection, from the
            // disk as well for the first search.
            const std::string sql = frmTitelliste::Abfrage(liste->Filter());
            if (zeiten.empty() && modus == 0)
                VergissSeiten(datei);
            QElapsedTimer p;
            p.start();
            jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
            const qint64 n = rs.RecordCount();
            const double peerMs = p.nsecsElapsed() / 1e6;
            if (n != zeilen)
                std::printf("warning: %lld rows shown, %lld found\n", static_cast<long long>(zeilen), static_cast<long long>(n));
            zeiten.push_back(ms);
            peer.push_back(peerMs);
            std::printf("  \"%s\": %lld rows, %.1f ms (bare %.1f ms)\n", qPrintable(text), static_cast<long long>(zeilen), ms,
                        peerMs);
            liste->parentWidget()->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (modus == 0) {
            std::printf("first quick search %.1f ms; repeats %.1f, %.1f, %.1f, %.1f, %.1f, %.1f ms\n", zeiten[0], zeiten[1],
                        zeiten[2], zeiten[3], zeiten[4], zeiten[5], zeiten[6]);
            ersteMs = zeiten[0];
        }
        benchdaten::Ziel z(modus == 1 ? kAlle : kEins, "ms", modus == 1 ? Median(zeiten) : zeiten[0],
                           modus == 1 ? Median(peer) : peer[0], "the title list's statement read bare");
        if (ziel)
            z.hoechstens = 200;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }

    // ---- rating search: the live count ----------------------------------------------------
    {
        const std::set<QWidget*> vorher = Offene(haupt);
        haupt.Befehl(QStringLiteral("mnuSucheBewertungen"));
        QApplication::processEvents();
        frmBewertungenSuchen* w = nullptr;
        for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
            if (auto* b = qobject_cast<frmBewertungenSuchen*>(s->widget()); b && !vorher.count(b))
                w = b;
        if (!w) {
            std::printf("rating search window did not open\n");
            return 1;
        }
        w->Bewertung(0)->click();
        w->Bewertung(1)->click();
        w->Genre()->click();
        for (int i = 0; i < w->GenreListe()->count(); ++i)
            w->GenreListe()->item(i)->setSelected(i % 9 == 0);
        std::vector<double> live, peer;
        for (int runde = 0; runde < 40; ++runde) {
            // Alternately drag Vorrang and Def2 to a new range; every change alters the condition.
            const int von = runde % 5, bis = 5 + (runde * 3) % 6;
            w->Ziehe(runde % 2, bis, von);
            QElapsedTimer t;
            t.start();
            w->Timer1_Timer();
            const double ms = t.nsecsElapsed() / 1e6;
            const QString where = w->MachWhereString();
            QElapsedTimer p;
            p.start();
            jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitel " + where.toStdString());
            const qint64 n = rs.Fields(0).GetValue().AsInt();
            const double peerMs = p.nsecsElapsed() / 1e6;
            if (!w->windowTitle().endsWith(QString::number(n) + QLatin1Char(']')))
                std::printf("warning: caption \"%s\", count %lld\n", qPrintable(w->windowTitle()), static_cast<long long>(n));
            live.push_back(ms);
            peer.push_back(peerMs);
        }
        benchdaten::Ziel z(kLive, "ms", P95(live), P95(peer), "the same COUNT(*) run bare");
        if (ziel)
            z.hoechstens = 100;
        alleErfuellt &= benchdaten::DruckeZiel(z);
        if (QWidget* rahmen = w->parentWidget())
            rahmen->close();
        QApplication::processEvents();
    }

    // Closing the main window could ask about a backup; the window just goes.
    haupt.hide();
    GibDBFrei();
    std::filesystem::remove(datei);
    std::printf("first-quick %.3f\n", ersteMs);
    std::fflush(stdout);
    return alleErfuellt ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--titel") {
        benchdaten::BenchAnwendung app(argc, argv);
        return Groesse(std::atoll(argv[2]));
    }
    // Every size in a new process of this program; their first figures give the growth line.
    int status = 0;
    benchdaten::JeGroesse j = benchdaten::ErsteJeGroesse({5000, 50000, 200000}, "first-quick");
    std::map<long long, double>& erste = j.erste;
    if (j.fehlgeschlagen.count(50000))
        status = 1;
    const char* kWachstum = "quick search: growth of the first search (at least one word) from 50,000 to 200,000 titles";
    if (erste.count(50000) && erste.count(200000) && erste[50000] > 0) {
        benchdaten::Ziel w(kWachstum, "x", erste[200000] / erste[50000]);
        w.hoechstens = 4.5;
        if (!benchdaten::DruckeZiel(w))
            status = 1;
    } else {
        benchdaten::DruckeKeinPlatz(kWachstum, "<= 4.5 x");
    }
    return status;
}
