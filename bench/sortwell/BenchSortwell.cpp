// The library's quick sort against std::sort on the same data, in the same run.
#include "sortwell/clsArrayOPs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::int64_t>& Numbers()
{
    static const std::vector<std::int64_t> data = [] {
        std::mt19937_64 rng(1);
        std::vector<std::int64_t> v(1'000'000);
        for (auto& x : v)
            x = static_cast<std::int64_t>(rng());
        return v;
    }();
    return data;
}

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> data = [] {
        std::mt19937_64 rng(2);
        std::uniform_int_distribution<int> length(4, 24);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::vector<std::string> v(200'000);
        for (auto& s : v)
            for (int n = length(rng); n > 0; --n)
                s += static_cast<char>(letter(rng));
        return v;
    }();
    return data;
}

template <class T>
void LibraryQuickSort(benchmark::State& state, const std::vector<T>& data)
{
    const sortwell::clsArrayOPs ops;
    for (auto _ : state) {
        state.PauseTiming();
        sortwell::Array<T> arr(data);
        state.ResumeTiming();
        ops.QuickSort(arr);
        benchmark::DoNotOptimize(arr.Items().data());
    }
}

template <class T>
void StdSort(benchmark::State& state, const std::vector<T>& data)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> v(data);
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
}

void QuickSortNumbers(benchmark::State& s) { LibraryQuickSort(s, Numbers()); }
void StdSortNumbers(benchmark::State& s) { StdSort(s, Numbers()); }
void QuickSortTexts(benchmark::State& s) { LibraryQuickSort(s, Texts()); }
void StdSortTexts(benchmark::State& s) { StdSort(s, Texts()); }

BENCHMARK(QuickSortNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(QuickSortTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortTexts)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                timePerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> timePerIteration;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& t = reporter.timePerIteration;
    const struct {
        const char* what;
        const char* ours;
        const char* reference;
        double goal;
    } ratios[] = {
        {"1,000,000 random 64-bit numbers", "QuickSortNumbers", "StdSortNumbers", 1.3},
        {"200,000 random texts", "QuickSortTexts", "StdSortTexts", 1.5},
    };
    for (const auto& r : ratios)
        if (t.count(r.ours) && t.count(r.reference))
            std::printf("QuickSort / std::sort, %s: %.2f (goal at most %.1f)\n", r.what,
                        t.at(r.ours) / t.at(r.reference), r.goal);
    return 0;
}
