#include "PlanungsFixture.h"

#include "planning/Auswahlkette.h"
#include "planning/PlanungsFehler.h"

#include <cmath>

using namespace planungtest;
using planung::Auswahlkette;
using planung::KettenEinstellungen;
using planung::PoolTitel;

namespace {

PoolTitel T(long long id, int vorrang, long long interpret, std::optional<int> bpm = 120, int abspielMinute = 0)
{
    PoolTitel t;
    t.titelID = id;
    t.tagTitel = "T" + std::to_string(id);
    t.pfad = "/m/" + std::to_string(id) + ".mp3";
    t.vorrang = vorrang;
    t.interpretID = interpret;
    t.bpm = bpm;
    t.dauer = 180;
    t.letztesAbspiel = Um("2024-03-01 00:00:00") + abspielMinute * 60;
    return t;
}

const Zeitpunkt kT = Um("2024-03-10 12:00:00");

struct Kette {
    ZufallsSkript zufall;
    std::set<std::string> fehlend;
    planung::clsAuswahlBerechnen ab;
    std::unique_ptr<Auswahlkette> kette;

    Kette(Auswahlkette::Art art, std::vector<PoolTitel> pool, KettenEinstellungen e, long long vor = 0,
          long long vorInt = 0, int vorBpm = 0)
    {
        planung::PlanungsUmgebung u;
        u.zufall = zufall.Funktion();
        u.jetzt = [] { return kT; };
        u.dateiDa = [this](const std::string& p) { return !fehlend.count(p); };
        ab.init(pool, "");
        kette = std::make_unique<Auswahlkette>(art, u);
        kette->Starte(std::move(pool), ab, e);
        kette->SetzeVorgaenger(vor, vorInt, vorBpm);
    }
    Auswahlkette::Wahl Waehle(const Auswahlkette::VortagQuelle& q = {})
    {
        return kette->Waehle(kT, q ? q : [](Zeitpunkt, Zeitpunkt) { return std::unordered_set<std::int64_t>{}; });
    }
    long long Titel(const Auswahlkette::Wahl& w) const { return kette->Pool()[w.index].titelID; }
};

} // namespace

TEST(Auswahlkette, TheDueClassChoicePrefersTheMostOverdue)
{
    std::array<float, 11> z{};
    z[8] = -0.5f;
    z[5] = -2.0f;
    z[3] = -2.0f;
    struct Fall {
        std::vector<int> faellig;
        double u;
        int klasse;
    } faelle[] = {
        {{8, 5, 3}, 0.0, 5},    // ordered 5, 3, 8: equal counters keep the higher class first
        {{8, 5, 3}, 0.83, 5},   // floor(0.83 * 3 / 2.5) = 0: chance 5/6
        {{8, 5, 3}, 0.84, 3},
        {{8, 5}, 0.999, 5},     // two due classes: always the lower counter
        {{5, 3}, 0.999, 5},     // equal counters: the higher class
        {{8}, 0.999, 8},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(planung::WaehleFaelligenVorrang(f.faellig, z, f.u), f.klasse) << f.u;

    // The chance of the most overdue class is the share of u with floor(u * n / 2.5) = 0.
    const std::pair<int, double> chancen[] = {{2, 1.0}, {3, 5.0 / 6}, {4, 5.0 / 8}, {5, 0.5}, {6, 5.0 / 12},
                                              {7, 5.0 / 14}, {8, 5.0 / 16}, {9, 5.0 / 18}, {10, 0.25}, {11, 5.0 / 22}};
    for (const auto& [n, chance] : chancen) {
        std::array<float, 11> zn{};
        std::vector<int> faellig;
        for (int v = 10; v > 10 - n; --v) {
            faellig.push_back(v);
            zn[v] = -1.0f - static_cast<float>(v);   // class 10 is the most overdue
        }
        EXPECT_EQ(planung::WaehleFaelligenVorrang(faellig, zn, chance - 1e-9), 10) << n;
        if (chance < 1.0) {
            EXPECT_NE(planung::WaehleFaelligenVorrang(faellig, zn, chance + 1e-9), 10) << n;
        }
    }
}

TEST(Auswahlkette, StartValuesOfTheClassCounters)
{
    // Classes 5 (two titles) and 8 (one): S = 18, VRot(5) = 1.8, VRot(8) = 2.25, CDFaktor 1.8.
    Kette k(Auswahlkette::Art::Playlist, {T(1, 5, 1), T(2, 5, 2), T(3, 8, 3)}, {});
    k.kette->VorrangStartwerte({8, 5, 5});
    const auto& z = k.kette->Zaehler();
    EXPECT_FLOAT_EQ(z[8], 2.25f - 1.8f);      // played just before the start
    EXPECT_FLOAT_EQ(z[5], 1.8f - 1.8f * 2);
    EXPECT_FLOAT_EQ(z[6], 18.0f);              // no titles: its rotation value
    EXPECT_FLOAT_EQ(z[2], 0.0f);               // outside the pool's classes
    k.kette->VorrangStartwerte({});
    EXPECT_FLOAT_EQ(k.kette->Zaehler()[8], 0.0f);   // never played: due at the first countdown
}

TEST(Auswahlkette, OneTitleIsTakenAtOnce)
{
    KettenEinstellungen alle{true, true, true, true, 5, 2, 30};
    Kette k(Auswahlkette::Art::Streaming, {T(1, 5, 1)}, alle, 1, 1, 120);
    k.fehlend.insert("/m/1.mp3");
    const auto vorher = k.kette->Zaehler();
    const auto w = k.Waehle();
    EXPECT_EQ(k.Titel(w), 1);
    EXPECT_EQ(w.r, 0);
    EXPECT_EQ(k.kette->Zaehler(), vorher);   // no countdown, no file test
}

TEST(Auswahlkette, TempoWindowGrowsWithEachRelaxation)
{
    // Predecessor tempo 0 with tempos from 80 to 160: centred on 40, not on the middle.
    KettenEinstellungen tempo{false, false, true, false, 5, 2, 0};
    Kette k(Auswahlkette::Art::Playlist, {T(1, 5, 1, 80), T(2, 5, 2, 160)}, tempo);
    EXPECT_EQ(k.kette->VorgaengerBPM(), 40);
    // 35..45 at r = 0, 33..47 at r = 1, ...: 80 comes in at 40 + 5 + 2r >= 80, r = 18.
    const auto w = k.Waehle();
    EXPECT_EQ(k.Titel(w), 1);
    EXPECT_EQ(w.r, 18);

    // A title of the chosen class without a known tempo fills an empty window at once.
    Kette mitNull(Auswahlkette::Art::Playlist, {T(1, 5, 1, 80), T(2, 5, 2, 160), T(3, 5, 3, 0)}, tempo);
    EXPECT_EQ(mitNull.Titel(mitNull.Waehle()), 3);

    // A taken title without a tempo is written back with 0, and the next pick skips the window.
    Kette ohne(Auswahlkette::Art::Playlist, {T(1, 5, 1, std::nullopt), T(2, 5, 2, 160), T(3, 5, 3, 90, 1)}, tempo, 0,
               0, 160);
    ohne.kette->Nimm(0, kT);
    EXPECT_EQ(ohne.kette->Pool()[0].bpm, 0);
    EXPECT_EQ(ohne.kette->VorgaengerBPM(), 0);
    EXPECT_EQ(ohne.Waehle().r, 0);
}

TEST(Auswahlkette, LocksEndAtTheirThresholds)
{
    // Two titles of one interpreter, the predecessor among them: the interpreter lock leaves
    // nothing, so the pick relaxes until the lock ends.
    struct Fall {
        Auswahlkette::Art art;
        KettenEinstellungen e;
        int r;
    } faelle[] = {
        {Auswahlkette::Art::Streaming, {false, true, false, false, 0, 0, 0}, 16},
        {Auswahlkette::Art::Playlist, {false, true, false, false, 0, 0, 0}, 20},
        {Auswahlkette::Art::Playlist, {true, true, false, false, 0, 0, 0}, 0},   // the title lock leaves one: taken
    };
    for (const auto& f : faelle) {
        Kette k(f.art, {T(1, 5, 7), T(2, 5, 7), T(3, 5, 8)}, f.e, 1, 7);
        k.kette->ErsetzePool({T(1, 5, 7), T(2, 5, 7)});
        const auto w = k.Waehle();
        EXPECT_EQ(w.r, f.r);
        if (f.r == 0) {
            EXPECT_EQ(k.Titel(w), 2);
        }
    }
    // A title never follows itself while the title lock holds.
    Kette k(Auswahlkette::Art::Playlist, {T(1, 5, 1), T(2, 5, 2), T(3, 5, 3)}, {true, false, false, false, 0, 0, 0}, 1, 1);
    for (int i = 0; i < 20; ++i) {
        k.zufall += {0.0, 0.0};
        const auto w = k.Waehle();
        const long long vor = k.kette->VorgaengerTitel();
        EXPECT_NE(k.Titel(w), vor);
        k.kette->Nimm(w.index, kT + i * 180);
    }
}

TEST(Auswahlkette, PreviousDayWindowNarrowsUntilItLetsEverythingPass)
{
    // AvgSeks 180 and VTDelta 30: +-30 minutes at r = 0, +-27 at r = 1, nothing from r = 10 on.
    Kette k(Auswahlkette::Art::Playlist, {T(1, 5, 1), T(2, 5, 2)}, {false, false, false, true, 0, 0, 30});
    std::vector<std::pair<long long, long long>> fenster;
    const auto w = k.Waehle([&](Zeitpunkt u, Zeitpunkt o) {
        fenster.emplace_back((u - (kT - planung::kTag)) / 60, (o - (kT - planung::kTag)) / 60);
        return std::unordered_set<std::int64_t>{1, 2};   // every candidate is locked
    });
    EXPECT_EQ(w.r, 10);
    ASSERT_EQ(fenster.size(), 10u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(fenster[r], std::make_pair(-30LL + 3 * r, 30LL - 3 * r)) << r;

    // The playlist planner takes the first free candidate; the streaming planner one of up to
    // three free ones at random.
    struct Fall {
        Auswahlkette::Art art;
        double u;
        long long titel;
    } faelle[] = {{Auswahlkette::Art::Playlist, 0.99, 2},
                  {Auswahlkette::Art::Streaming, 0.0, 2},
                  {Auswahlkette::Art::Streaming, 0.99, 5}};
    for (const auto& f : faelle) {
        Kette z(f.art, {T(1, 5, 1, 120, 0), T(2, 5, 2, 120, 1), T(3, 5, 3, 120, 2), T(4, 5, 4, 120, 3), T(5, 5, 5, 120, 4)},
                {false, false, false, true, 0, 0, 30});
        z.zufall += {f.u};
        EXPECT_EQ(z.Titel(z.Waehle([](Zeitpunkt, Zeitpunkt) { return std::unordered_set<std::int64_t>{1, 3}; })), f.titel);
    }
}

TEST(Auswahlkette, FinalChoiceAmongTheFirstThree)
{
    // Oldest last play first: 1, 2, 3, 4. The file of title 2 is missing.
    struct Fall {
        Auswahlkette::Art art;
        double u;
        long long titel;
    } faelle[] = {
        {Auswahlkette::Art::Playlist, 0.0, 1},
        {Auswahlkette::Art::Playlist, 0.5, 2},     // the playlist planner does not test files
        {Auswahlkette::Art::Playlist, 0.99, 3},
        {Auswahlkette::Art::Streaming, 0.5, 3},    // among 1, 3, 4: the second
        {Auswahlkette::Art::Streaming, 0.99, 4},
    };
    for (const auto& f : faelle) {
        Kette k(f.art, {T(1, 5, 1, 120, 0), T(2, 5, 2, 120, 1), T(3, 5, 3, 120, 2), T(4, 5, 4, 120, 3)}, {});
        k.fehlend.insert("/m/2.mp3");
        k.zufall += {f.u};
        EXPECT_EQ(k.Titel(k.Waehle()), f.titel) << f.u;
    }
}

TEST(Auswahlkette, GivesUpClearlyWhenNothingCanBePlanned)
{
    Kette k(Auswahlkette::Art::Streaming, {T(1, 5, 1), T(2, 6, 2)}, {true, true, true, true, 10, 5, 30});
    k.fehlend = {"/m/1.mp3", "/m/2.mp3"};
    try {
        k.Waehle();
        FAIL() << "no title has a sound file";
    } catch (const PlanungsFehler& f) {
        EXPECT_EQ(f.Meldung().modul, "clsTitelPlanungStreaming");
        EXPECT_EQ(f.Meldung().nummer, 1);
    }
}
