// One tick of the player's loop on the fake player: idle (no source, the loop only watches the
// player) and while a saved search streams (the clock moves 50 ms a tick, so title changes and
// planning ahead are part of the average). No goal here: the goals are bench_player_mpv's, with
// the real mpv beside a bare wake-up.
#include "PlayerUmgebung.h"

#include "winamp/FakePlayer.h"

#include <benchmark/benchmark.h>

namespace {

using playerbench::Umgebung;

void Tick(benchmark::State& state, bool streamen)
{
    winamp::FakeClock uhr;
    winamp::FakePlayer player{uhr};
    player.Launch();
    Umgebung u(player, uhr, streamen);
    for (auto _ : state) {
        uhr.Advance(50);
        u.schleife->Tick();
        u.schleife->WarteTick();
    }
    state.counters["titles_logged"] = std::stod(
        [] {
            jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitelLog", {}, jet::LockType::ReadOnly);
            return rs[0].GetValue().AsText();
        }());
}

void BM_PlayerTickIdle(benchmark::State& state) { Tick(state, false); }
void BM_PlayerTickStreaming(benchmark::State& state) { Tick(state, true); }

} // namespace

BENCHMARK(BM_PlayerTickIdle)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_PlayerTickStreaming)->Unit(benchmark::kMicrosecond)->Iterations(20000);

BENCHMARK_MAIN();
