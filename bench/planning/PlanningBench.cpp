// Speed of the planners on synthetic databases (scratch files under /dev/shm where there is one):
//   StreamingPick/N     one pick of the streaming planner (four titles lie ahead), every lock on
//   PlaneTitelFuenf/N   a PlaneTitel that plans five
//   PlaylistWoche       the playlist planner over 7 days x 24 hours
//   PoolBau             the pool build (saved search over all titles, file check)
// Goals: a pick in a 50,000-title pool under 5 ms (median), at most 10 times the pick at 5,000,
// the week under 10 s, the pool build of 50,000 under 2 s. The run ends with the pick ratio.
#include "SynthDB.h"

#include "planning/PlanTabellen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsTitelPlanungPlaylist.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

const char* const kAlleSperren = "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~1;1~1;1;1;1;0;1;1~30;60;0;10;5";
const char* const kJetzt = "2024-03-10 12:00:00";
std::map<long long, double> pickMittel;   // mean seconds per pick, by pool size

std::string Datenbank(long long titel)
{
    const std::string datei = planbench::ArbeitsOrdner() + "/bench_planning_" + std::to_string(titel) + ".db";
    if (!std::filesystem::exists(datei)) {
        planbench::SynthOptionen o;
        o.titel = titel;
        o.seed = 7;
        o.jetzt = kJetzt;
        planbench::ErzeugeSynthDB(datei, std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql", o);
    }
    return datei;
}

planung::PlanungsUmgebung Welt()
{
    planung::PlanungsUmgebung w;
    w.zufall = planung::PlanungsUmgebung::Zufall(3);
    const planung::Zeitpunkt jetzt = *planung::LiesZeit(kJetzt);
    w.jetzt = [jetzt] { return jetzt; };
    w.dateiDa = [](const std::string&) { return true; };
    return w;
}

template <class Planer>
void AlleSperren(Planer& p)
{
    p.TitSperre = p.IntSperre = p.VTSperre = p.BPMSperre = true;
    p.VTDelta = 30;
    p.BPMDelta = 10;
    p.BPMAddWert = 5;
}

struct Streaming {
    jet::Connection db;
    std::unique_ptr<planung::clsPlayerInTitelPool> pool;
    std::unique_ptr<planung::clsTitelPlanungStreaming> planer;
    std::vector<planung::GeplanterTitel> geplant;

    explicit Streaming(long long titel) : db(planbench::OeffneDB(Datenbank(titel)))
    {
        const auto welt = Welt();
        pool = std::make_unique<planung::clsPlayerInTitelPool>(db, planung::PoolQuellen::Standard(), welt.dateiDa);
        pool->MachFilterSQL(1, kAlleSperren);
        planer = std::make_unique<planung::clsTitelPlanungStreaming>(db, welt);
        AlleSperren(*planer);
        planer->TitelGeplant = [this](const planung::GeplanterTitel& g) { geplant.push_back(g); };
        planer->init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
        planer->PlaneTitel(kJetzt);
    }
    // The start at which four planned titles lie ahead: the second of the last five.
    std::string VierVoraus() const { return planung::ZeitText(geplant[geplant.size() - 4].einsatz); }
    std::string NachDemLetzten() const { return planung::ZeitText(geplant.back().einsatz + geplant.back().dauer); }
};

void StreamingPick(benchmark::State& state)
{
    Streaming s(state.range(0));
    for (auto _ : state) {
        const std::size_t vorher = s.geplant.size();
        s.planer->PlaneTitel(s.VierVoraus());
        if (s.geplant.size() != vorher + 1)
            state.SkipWithError("the planner did not plan exactly one title");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StreamingPick)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PlaneTitelFuenf(benchmark::State& state)
{
    Streaming s(state.range(0));
    for (auto _ : state)
        s.planer->PlaneTitel(s.NachDemLetzten());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(PlaneTitelFuenf)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PlaylistWoche(benchmark::State& state)
{
    jet::Connection db = planbench::OeffneDB(Datenbank(state.range(0)));
    const auto welt = Welt();
    planung::clsPlayerInPLTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    planung::ErzeugePlaylistLogWennNoetig(db);
    long long titel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.Execute("DELETE FROM PlaylistLog");
        pool.MachFilterSQL(1, kAlleSperren);
        state.ResumeTiming();
        planung::clsTitelPlanungPlaylist p(db, welt);
        AlleSperren(p);
        p.TitelGeplant = [&](const planung::PlaylistEreignis&) { ++titel; };
        p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, "2024-03-11 00:00:00");
        p.PlaneTitel(0, "2024-03-11", "2024-03-17", 0, 24, "");
    }
    state.counters["titles"] = static_cast<double>(titel) / static_cast<double>(state.iterations());
}
BENCHMARK(PlaylistWoche)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void PoolBau(benchmark::State& state)
{
    jet::Connection db = planbench::OeffneDB(Datenbank(state.range(0)));
    const auto welt = Welt();
    planung::clsPlayerInTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    for (auto _ : state)
        if (!pool.MachFilterSQL(1, kAlleSperren))
            state.SkipWithError("the pool was not built");
    state.counters["titles"] = static_cast<double>(pool.TitelMitSoundFile());
}
BENCHMARK(PoolBau)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// Collects the median pick times to print their ratio.
class Bericht : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.aggregate_name == "median" && r.benchmark_name().rfind("StreamingPick/", 0) == 0)
                pickMittel[std::stoll(r.benchmark_name().substr(14))] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Bericht bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    if (pickMittel.count(5000) && pickMittel.count(50000) && pickMittel[5000] > 0)
        std::printf("pick median 50,000 / 5,000 titles: %.2f (goal: at most 10)\n", pickMittel[50000] / pickMittel[5000]);
    benchmark::Shutdown();
    return 0;
}
