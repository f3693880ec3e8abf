// What the user waits for in the searches, over the shared library of 50,000 titles (encrypted,
// on disk; this benchmark works on a copy because the windows store their state):
//   rating search  one live count: a slider change, then the window's own timer tick until its
//                  caption shows the new count and OK follows it; p95 over a series of changes of
//                  two rating rows and a genre choice. Peer: the same COUNT(*) run bare.
//   quick search   three words typed into the quick search of the title column, from the search
//                  command until the new title list's grid holds and has painted its first rows;
//                  median over different word triples, once with "all words" and once with "at
//                  least one word". Peer: the title list's own statement stepped to its end, bare.
// Goals: live count p95 under 100 ms; first rows of a quick search under 200 ms.
#include "Benchdaten.h"

#include "core/DataEnvironment.h"
#include "core/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/frmMain.h"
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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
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

std::set<QWidget*> Offene(frmMain& haupt)
{
    std::set<QWidget*> s;
    for (QMdiSubWindow* w : haupt.MdiArea()->subWindowList())
        s.insert(w->widget());
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    const char* kLive = "rating search: live count after a slider change, p95 over 40 changes, 50,000 titles";
    const char* kAlle = "quick search: three words (all words) until the title list shows its first rows, median of 7";
    const char* kEins = "quick search: three words (at least one word) until the title list shows its first rows, median of 7";
    std::filesystem::path datei;
    try {
        benchdaten::Bestand bestand;
        datei = benchdaten::Ordner() / "suchen-ZQ.mdb";
        benchdaten::PruefePlatz(benchdaten::Ordner(), std::filesystem::file_size(benchdaten::Hauptdatenbank(bestand)));
        benchdaten::KopiereDatenbank(bestand, datei);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(kLive, "<= 100 ms");
        benchdaten::DruckeKeinPlatz(kAlle, "<= 200 ms");
        benchdaten::DruckeKeinPlatz(kEins, "<= 200 ms");
        return 0;
    }
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());

    Fensterregister::LeereRegister();
    ListenModul::Registriere();
    frmMain haupt;
    haupt.resize(1600, 1000);
    haupt.show();
    QApplication::processEvents();
    bool alleErfuellt = true;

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
        for (int runde = 0; runde < 44; ++runde) {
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
            if (runde >= 4) {   // the first ticks warm the page cache
                live.push_back(ms);
                peer.push_back(peerMs);
            }
        }
        benchdaten::Ziel z(kLive, "ms", P95(live), P95(peer), "the same COUNT(*) run bare");
        z.hoechstens = 100;
        alleErfuellt &= benchdaten::DruckeZiel(z);
        if (QWidget* rahmen = w->parentWidget())
            rahmen->close();
        QApplication::processEvents();
    }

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
    const QStringList woerter = {"Love", "Night", "Sommer", "Regen", "Heart", "Blue", "Weg", "Fire", "Ärger", "Café"};
    for (int modus : {1, 0}) {
        schnell->SetzeWortModus(modus);
        std::vector<double> zeiten, peer;
        qint64 zeilen = 0;
        for (int runde = 0; runde < 9; ++runde) {
            // Two title words and a number part, as a user narrows a title down.
            const QString text = woerter[runde % 10] + QLatin1Char(' ') + woerter[(runde * 3 + 1) % 10] + QLatin1Char(' ') +
                                 QString::number(1 + runde);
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
            // Peer: the window's statement stepped to its end on the same connection.
            const std::string sql = frmTitelliste::Abfrage(liste->Filter());
            QElapsedTimer p;
            p.start();
            jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
            const qint64 n = rs.RecordCount();
            const double peerMs = p.nsecsElapsed() / 1e6;
            if (n != zeilen)
                std::printf("warning: %lld rows shown, %lld found\n", static_cast<long long>(zeilen), static_cast<long long>(n));
            if (runde >= 2) {
                zeiten.push_back(ms);
                peer.push_back(peerMs);
            }
            std::printf("  \"%s\": %lld rows, %.1f ms (bare %.1f ms)\n", qPrintable(text), static_cast<long long>(zeilen), ms,
                        peerMs);
            liste->parentWidget()->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        benchdaten::Ziel z(modus == 1 ? kAlle : kEins, "ms", Median(zeiten), Median(peer),
                           "the title list's statement read bare");
        z.hoechstens = 200;
        alleErfuellt &= benchdaten::DruckeZiel(z);
    }
    // Closing the main window could ask about a backup; the window just goes.
    haupt.hide();
    GibDBFrei();
    std::filesystem::remove(datei);
    return alleErfuellt ? 0 : 1;
}
