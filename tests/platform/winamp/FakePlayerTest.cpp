// The fake player behaves as the real one where the play loop looks: titles run for their
// scripted time, the list moves on, unloadable entries are skipped, play restarts the cursor.
#include "winamp/FakePlayer.h"

#include <gtest/gtest.h>

using namespace winamp;

namespace {

TEST(FakePlayerTest, ListRunsOnTheClock)
{
    FakeClock uhr;
    FakePlayer p(uhr);
    p.SetDuration("a", 3'000);
    p.SetDuration("b", 2'000);
    p.SetDuration("c", 4'000);
    p.SetLoad("b", FakeLoad::Undecodable);
    ASSERT_NE(p.StartProcess("mpv", {kSwitchAdd, "a", kSwitchAdd, "b", kSwitchAdd, "c"}), 0);
    const Hwnd w = p.FindWindowA(kWindowClass, "");
    ASSERT_NE(w, 0u);

    struct Schritt { std::int64_t nachMs; FakeState zustand; std::size_t aktuell; std::int64_t positionMs; } schritte[] = {
        {0, FakeState::Playing, 0, 0},
        {2'999, FakeState::Playing, 0, 2'999},
        {1, FakeState::Playing, 2, 0},       // "b" cannot be loaded and is skipped
        {3'500, FakeState::Playing, 2, 3'500},
        {500, FakeState::Stopped, 2, -1},    // end of the list
    };
    for (auto& s : schritte) {
        uhr.Advance(s.nachMs);
        SCOPED_TRACE(uhr.NowMs());
        EXPECT_EQ(p.State(), s.zustand);
        EXPECT_EQ(p.Current(), s.aktuell);
        EXPECT_EQ(p.PositionMs(), s.positionMs);
        EXPECT_EQ(p.SendMessageA(w, WM_USER, 0, kOutputTime), s.positionMs);
    }
    // Play starts the entry at the cursor again.
    p.SendMessageA(w, WM_COMMAND, kCmdPlay, 0);
    EXPECT_EQ(p.State(), FakeState::Playing);
    EXPECT_EQ(p.Current(), 2u);
    EXPECT_EQ(p.SendMessageA(w, WM_USER, 1, kOutputTime), 4);
}

TEST(FakePlayerTest, FailuresAsScripted)
{
    FakeClock uhr;
    FakePlayer p(uhr);
    p.SetStartDelay(1'000);
    ASSERT_NE(p.StartProcess("mpv", {}), 0);
    EXPECT_EQ(p.FindWindowA(kWindowClass, ""), 0u);  // not answering yet
    uhr.Advance(1'000);
    const Hwnd w = p.FindWindowA(kWindowClass, "");
    EXPECT_NE(w, 0u);
    EXPECT_EQ(p.FindWindowA("Other", ""), 0u);

    p.SetLoad("kaputt", FakeLoad::Undecodable);
    EXPECT_EQ(p.StartProcess("mpv", {kSwitchAdd, "kaputt"}), 0);
    EXPECT_EQ(p.State(), FakeState::Stopped);

    p.Vanish();
    EXPECT_EQ(p.FindWindowA(kWindowClass, ""), 0u);
    EXPECT_EQ(p.SendMessageA(w, WM_USER, 0, kIsPlaying), 0);
    p.SetStartFails(true);
    EXPECT_EQ(p.StartProcess("mpv", {}), 0);
}

} // namespace
