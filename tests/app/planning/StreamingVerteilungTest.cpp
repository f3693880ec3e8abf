#include "PlanungsFixture.h"

#include "planning/clsTitelPlanungStreaming.h"

#include <cmath>
#include <random>

using namespace planungtest;

// 10,000 streamed picks from 2,000 titles with every lock on, checked pick by pick against the
// rules of the chain and, over the whole run, against the rotation of the priority classes.
class StreamingVerteilung : public PlanungsDB {};

TEST_F(StreamingVerteilung, TenThousandPicksKeepTheRules)
{
    std::mt19937 gen(4711);
    auto zahl = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    db.BeginTrans();
    for (long long id = 1; id <= 2000; ++id) {
        // Classes weighted towards the middle, a few titles of priority 0.
        const int v = std::min(10, std::max(0, static_cast<int>(std::lround(std::normal_distribution<>(5.5, 2.5)(gen)))));
        const std::string abspiel = planung::ZeitText(jetzt - zahl(1, 60 * 24 * 60) * 60LL);
        Fuege(Titel(id, v, zahl(1, 300), zahl(70, 170), zahl(120, 400), abspiel));
    }
    db.CommitTrans();
    MachPool("TitelPool");
    zufall.werte.reset();
    planung::PlanungsUmgebung welt = Welt();
    welt.zufall = planung::PlanungsUmgebung::Zufall(17);

    planung::clsTitelPlanungStreaming p(db, welt);
    p.TitSperre = p.IntSperre = p.VTSperre = p.BPMSperre = true;
    p.VTDelta = 30;
    p.BPMDelta = 10;
    p.BPMAddWert = 5;
    std::vector<planung::GeplanterTitel> picks;
    std::vector<PlanungsMeldung> fehler;
    p.TitelGeplant = [&](const planung::GeplanterTitel& g) { picks.push_back(g); };
    p.Fehler = [&](const PlanungsMeldung& m) { fehler.push_back(m); };
    auto ab = std::make_shared<planung::clsAuswahlBerechnen>();
    p.init("TitelPool", ab);

    Zeitpunkt start = jetzt;
    while (picks.size() < 10000 && fehler.empty()) {
        p.PlaneTitel(planung::ZeitText(start));
        start = picks.back().einsatz + picks.back().dauer;
    }
    ASSERT_TRUE(fehler.empty()) << fehler[0].details;

    std::array<long long, 11> jeKlasse{};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const auto& g = picks[i];
        ++jeKlasse[g.vorrang];
        if (i == 0)
            continue;
        const auto& vor = picks[i - 1];
        if (g.titelID == vor.titelID) {
            EXPECT_GE(g.r, 20) << "pick " << i;
        }
        if (g.interpretID == vor.interpretID) {
            EXPECT_GE(g.r, 16) << "pick " << i;
        }
        // The tempo moves at most by the window of that relaxation (a title without a known
        // tempo may always follow).
        if (g.bpm != 0 && vor.bpm != 0) {
            EXPECT_LE(std::abs(g.bpm - vor.bpm), 10 + 5 * g.r) << "pick " << i;
        }
    }
    // The share each class's rotation value gives. Every pick counts every counter down by
    // CDFaktor (once, plus once per relaxation), and a class is taken when its counter has fallen
    // lowest; a class is due again VRot(v) / CDFaktor picks after it was taken. Since CDFaktor is
    // the smallest VRot, the classes together ask for more picks than there are, so each class
    // waits until its counter reaches a common level -L:
    //     share(v) = CDFaktor / (VRot(v) + L),   L >= 0 such that the shares of all classes with
    //                                            titles add up to 1.
    // (With one class holding nearly every title, L is 0 and share(v) = CDFaktor / VRot(v).)
    const auto anteile = [&](double l) {
        double s = 0;
        for (int v = 0; v <= 10; ++v)
            if (ab->VorrangAnzahl(v) > 0)
                s += ab->CDFaktor() / (ab->VRot(v) + l);
        return s;
    };
    double unten = 0, oben = 1e7;
    for (int i = 0; i < 200; ++i)
        (anteile((unten + oben) / 2) > 1 ? unten : oben) = (unten + oben) / 2;
    for (int v = 0; v <= 10; ++v) {
        if (ab->VorrangAnzahl(v) == 0)
            continue;
        const double erwartet = ab->CDFaktor() / (ab->VRot(v) + unten);
        const double ist = static_cast<double>(jeKlasse[v]) / static_cast<double>(picks.size());
        EXPECT_NEAR(ist, erwartet, 0.05) << "class " << v << ": " << ab->VorrangAnzahl(v) << " titles, VRot "
                                         << ab->VRot(v) << ", L " << unten;
    }
}
