// How long the planning dialog takes from the release of a rating slider until its pool figures
// are shown again (pool query, pool table, file check, statistics, labels), over the saved search
// of all titles of the shared library (encrypted on disk, its sound files on disk, the real file
// check), at 5,000, 50,000 and 200,000 titles. The clock starts on a newly opened connection to a
// library dropped from the page cache: the dialog's first pool (choosing the saved search) is the
// first figure, then the first release and its repeats (1..10 and 2..10 in turn, so that every
// release changes the pool). Goals: a release under 300 ms at 50,000 titles; growth from 50,000 to
// 200,000 titles at most 4.5x.
#include "BenchAnwendung.h"
#include "Benchdaten.h"
#include "Seitencache.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "planning/Bereichsregler.h"
#include "planning/frmAuswahlAuto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ziehen.h"

namespace {

struct Zahlen {
    double ersterPool = 0;
    double ersteFreigabe = 0;
    std::vector<double> wiederholt;
    long long pool = 0;
};

Zahlen Dialog(const benchdaten::Bestand& b)
{
    benchdaten::TitelDateien(b);
    const std::filesystem::path datei = benchdaten::Ordner() / "plandialog-ZQ.mdb";
    benchdaten::KopiereDatenbank(b, datei);
    benchdaten::VergissSeiten(datei);
    DB().TitelDB.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    Zahlen z;
    {
        frmAuswahlAuto::Welt welt;
        welt.planung = planung::PlanungsUmgebung::System();   // the real file check
        auto dialog = std::make_unique<frmAuswahlAuto>(nullptr, welt);
        dialog->resize(760, 620);
        dialog->show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        dialog->WaehleQuelle(QStringLiteral("1Such"));
        dialog->FuehreAusstehendenAufbauAus();
        QApplication::processEvents();
        z.ersterPool = t.nsecsElapsed() / 1e6;
        bool schmal = false;
        for (int lauf = 0; lauf < 6; ++lauf) {
            schmal = !schmal;
            t.restart();
            Ziehe(dialog->sldFeature(0), schmal ? 2 : 1, 10);
            dialog->FuehreAusstehendenAufbauAus();
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            if (lauf == 0)
                z.ersteFreigabe = ms;
            else
                z.wiederholt.push_back(ms);
        }
        z.pool = dialog->PoolGroesse();
    }
    GibDBFrei();
    std::filesystem::remove(datei);
    return z;
}
using benchdaten::Liste;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QUILVAREN_SHARE_DIR"))
        qputenv("QUILVAREN_SHARE_DIR", QUILVAREN_SHARE_DIR);
    benchdaten::BenchAnwendung app(argc, argv);
    QTemporaryDir ordner;
    qputenv("QUILVAREN_HOME", ordner.path().toUtf8());
    const std::string kMessung = "planning dialog: pool figures after a slider release";
    std::map<long long, Zahlen> zahlen;
    bool erfuellt = true;
    for (const long long titel : {5000LL, 50000LL, 200000LL}) {
        const benchdaten::Bestand b{1, titel, 1000000};
        const std::string bei = " (" + std::to_string(titel) + " titles)";
        try {
            const Zahlen z = Dialog(b);
            zahlen[titel] = z;
            std::printf("planning dialog%s: first pool %.1f ms; release: first %.1f ms, repeats %s ms; pool %lld\n",
                        bei.c_str(), z.ersterPool, z.ersteFreigabe, Liste(z.wiederholt).c_str(), z.pool);
            benchdaten::DruckeZiel(benchdaten::Ziel("planning dialog: first pool on choosing the saved search" + bei, "ms",
                                                    z.ersterPool));
            benchdaten::Ziel g(kMessung + bei + ", first release", "ms", z.ersteFreigabe);
            if (titel == 50000)
                g.hoechstens = 300;
            erfuellt &= benchdaten::DruckeZiel(g);
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz(kMessung + bei, titel == 50000 ? "<= 300 ms" : "no goal");
        }
    }
    if (zahlen.count(50000) && zahlen.count(200000)) {
        benchdaten::Ziel w(kMessung + ", growth from 50,000 to 200,000 titles (first releases)", "ms",
                           zahlen[200000].ersteFreigabe, zahlen[50000].ersteFreigabe, "the same at 50,000 titles");
        w.hoechstensMalPeer = 4.5;
        erfuellt &= benchdaten::DruckeZiel(w);
    }
    return erfuellt ? 0 : 1;
}
