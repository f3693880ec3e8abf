/*
 * Tests clsAuswahlBerechnen: init takes a title pool and a start time, and the checks then read
 * back its rotation figures, duration sums, tempo statistics and per-interpreter data. The Pool
 * helper builds synthetic pools in which every title has its own interpreter. The database test
 * checks that only an init with a non-empty start rewrites interpreter last-play times.
 */
#include "PlanungsFixture.h"

#include "planning/PlanungsFehler.h"
#include "planning/clsAuswahlBerechnen.h"

using namespace planungtest;
using planung::PoolTitel;

namespace {

// Titles are numbered from 1 across all groups, and each title gets its id as its interpreter and
// lasts 200 s. For example, Pool({{0,5},{10,2}}) gives ids 1..5 in class 0 and ids 6..7 in class
// 10.
std::vector<PoolTitel> Pool(std::initializer_list<std::pair<int, int>> klassen)   // (Vorrang, count)
{
    std::vector<PoolTitel> pool;
    long long id = 1;
    for (const auto& [v, n] : klassen)
        for (int i = 0; i < n; ++i) {
            PoolTitel t;
            t.titelID = id;
            t.interpretID = id++;
            t.vorrang = v;
            t.dauer = 200;
            pool.push_back(t);
        }
    return pool;
}

} // namespace

TEST(AuswahlBerechnen, RotationFigures)
{
    struct Fall {
        const char* was;
        std::vector<PoolTitel> pool;
        long long s;
        std::vector<std::pair<int, float>> vrot;   // classes to check; every other holds S
        float cdFaktor;
    } faelle[] = {
        {"ten titles in class 5", Pool({{5, 10}}), 50, {{5, 1.0f}}, 1.0f},
        {"five in class 0, two in class 10", Pool({{0, 5}, {10, 2}}), 22, {{0, 22.0f / 1.5f}, {10, 1.1f}}, 1.1f},
        {"fifteen in class 0 round to the even 4", Pool({{0, 15}}), 4, {{0, 4.0f / 4.5f}}, 4.0f / 4.5f},
        {"one title in class 0", Pool({{0, 1}}), 0, {{0, 0.0f}}, 1000000.0f},
    };
    for (auto& f : faelle) {
        planung::clsAuswahlBerechnen ab;
        ASSERT_TRUE(ab.init(f.pool, ""));
        EXPECT_EQ(ab.S(), f.s) << f.was;
        // Walks the whole valid class range 0..10; class 11 is checked below and must throw.
        for (int v = 0; v <= 10; ++v) {
            float erwartet = static_cast<float>(f.s);
            for (const auto& [k, w] : f.vrot)
                if (k == v)
                    erwartet = w;
            EXPECT_FLOAT_EQ(ab.VRot(v), erwartet) << f.was << " class " << v;
        }
        EXPECT_FLOAT_EQ(ab.CDFaktor(), f.cdFaktor) << f.was;
    }
    planung::clsAuswahlBerechnen ab;
    ab.init(Pool({{0, 5}, {10, 2}}), "");
    // This is the second case again, checked against a rounded decimal: 22 / 1.5 is about 14.667.
    EXPECT_NEAR(ab.VRot(0), 14.667, 0.001);
    // Out-of-range classes behave differently: the count and rotation lookups return -1, while
    // VRot throws.
    EXPECT_EQ(ab.VorrangAnzahl(11), -1);
    EXPECT_EQ(ab.VorrangRotation(-1), -1.0f);
    EXPECT_THROW(ab.VRot(11), PlanungsFehler);
    EXPECT_EQ(ab.MinVorrang(), 0);
    EXPECT_EQ(ab.MaxVorrang(), 10);
}

TEST(AuswahlBerechnen, DurationsTemposAndInterpreters)
{
    auto pool = Pool({{5, 4}});
    const int bpm[] = {120, 100, 104, 100};
    for (int i = 0; i < 4; ++i)
        pool[i].bpm = bpm[i];
    pool[1].interpretID = pool[0].interpretID;
    pool[2].dauer.reset();   // counts 0
    planung::clsAuswahlBerechnen ab;
    // Calling init twice on one object must give the same sums, so figures from an earlier init
    // must not pile up.
    for (int mal = 0; mal < 2; ++mal) {
        ASSERT_TRUE(ab.init(pool, "2024-03-10 12:00:00"));
        // The sum is 200 + 200 + 0 + 200 = 600, and 600 / 4 = 150, so the title without a duration
        // still counts in the average.
        EXPECT_EQ(ab.SumSeks(), 600);
        EXPECT_DOUBLE_EQ(ab.AvgSeks(), 150.0);
    }
    EXPECT_EQ(ab.BPMMin(), 100);
    EXPECT_EQ(ab.BPMMax(), 120);
    // The expected mean is (120 + 100 + 104 + 100) / 4 = 106; the smallest gap between distinct
    // tempos is 100 to 104, and 16 is the step from 104 to 120.
    EXPECT_EQ(ab.BPMMittelWert, 106);
    EXPECT_EQ(ab.BPMMinDiff(), 4);
    EXPECT_EQ(ab.BPMDelta(), 16);
    EXPECT_EQ(ab.AnzahlInterpreten(), 3);
    EXPECT_EQ(ab.Interpreten(0), 1);
    EXPECT_EQ(ab.Interpreten(3), 0);
    // For interpreter 1 the reference time lies exactly seven days before the start.
    EXPECT_EQ(ab.IData(1).bezug, "2024-03-03 12:00:00");
    EXPECT_EQ(ab.IData(1).intervall, 300);   // 600 s over its 2 titles
    ab.AbspielNeu(1, "2024-03-10 13:00:00");
    EXPECT_EQ(ab.IData(1).bezug, "2024-03-10 13:00:00");
    EXPECT_THROW(ab.IData(99), PlanungsFehler);

    // A single known tempo gives no tempo statistics; the earlier ones stay.
    auto einer = Pool({{5, 2}});
    einer[0].bpm = 90;
    ab.init(einer, "");
    EXPECT_EQ(ab.BPMMax(), 120);
    // An empty pool makes init report failure rather than throw.
    EXPECT_FALSE(ab.init({}, ""));
    einer[1].vorrang = 11;
    EXPECT_THROW(ab.init(einer, ""), PlanungsFehler);
}

class InterpretZeiten : public PlanungsDB {};

TEST_F(InterpretZeiten, OnlyARealStartMovesInterpreterTimesBeforeIt)
{
    Fuege({{1, 5, 1}, {2, 5, 2}, {3, 5, 3}});
    Exec("UPDATE tblInterpreten SET LetztesAbspiel = CASE InterpretID WHEN 1 THEN '2024-03-10 12:00:00' "
         "WHEN 2 THEN '2024-03-11 08:00:00' ELSE '2024-03-10 11:59:59' END");
    auto pool = Pool({{5, 3}});
    // Queues the random values that the two init calls below may draw.
    zufall += {0.0, 0.5};
    planung::clsAuswahlBerechnen ab;
    // The preview (empty start) only looks.
    ab.init(pool, "", &db, zufall.Funktion());
    EXPECT_EQ(Rows("SELECT LetztesAbspiel FROM tblInterpreten ORDER BY InterpretID"),
              (std::vector<std::string>{"2024-03-10 12:00:00", "2024-03-11 08:00:00", "2024-03-10 11:59:59"}));
    // With a real start, interpreters whose last play is at or after the start are moved before
    // it, while interpreter 3, already earlier, stays as it was.
    ab.init(pool, "2024-03-10 12:00:00", &db, zufall.Funktion());
    EXPECT_EQ(Rows("SELECT LetztesAbspiel FROM tblInterpreten ORDER BY InterpretID"),
              (std::vector<std::string>{"2024-03-10 07:00:00", "2024-03-10 04:30:00", "2024-03-10 11:59:59"}));
}
