// Tag rewrite throughput: 500 generated 5 MB files, each read, given new values and rewritten.
// Prints MB/s for Frametide and for TagLib saving the same change, and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"

using namespace tagfixtures;

namespace {

constexpr int kFiles = 500;
// Integer division: 5,242,880 / 417 gives 12,572 frames.
constexpr std::size_t kFileFrames = 5 * 1024 * 1024 / 417; // 5 MB of MPEG frames

// Built on first call and kept for the process, so every rewrite in both benchmarks starts from
// identical bytes.
const Bytes& SoundFile()
{
    static const Bytes bytes = Concat({Tag(3, {Frame("TIT2", Latin1Text("Old title")), Frame("TPE1", Latin1Text("Old artist")),
                                              Frame("APIC", Picture(30000, 1))},
                                          200),
                                      MpegAudio(kFileFrames, 42), Id3v1("v1", "v1")});
    return bytes;
}

// The first value cycles 0 to 10 with `i`, so consecutive rewrites never write the same frame
// twice in a row.
std::string Ratings(int i)
{
    return "3.1~Vorrang;Vorrang;" + std::to_string(i % 11) + "\tDef2;Stimmung;3\tDef3;Tempo;4\tDef4;Def4;5\tDef5;Def5;10";
}

template <typename Rewrite>
void RunRewrites(benchmark::State& state, Rewrite rewrite)
{
    // Each benchmark works on one path in its own temporary folder.
    TempDir dir;
    const std::string path = (dir / "bench.mp3").string();
    int i = 0;
    for (auto _ : state) {
        // Restoring the file is excluded from the time, so only the read, change and write are
        // measured.
        state.PauseTiming();
        // Without the fresh copy each rewrite would start from the previous one's output.
        WriteFile(path, SoundFile()); // a fresh generated file for every rewrite
        state.ResumeTiming();
        rewrite(path, i++);
    }
    // Throughput is based on the size of the generated file, not on the size of the rewritten
    // file.
    const double bytes = static_cast<double>(SoundFile().size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // `kIsRate` divides by the measured time, which `UseRealTime` makes wall-clock time, with the
    // paused restores left out.
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

void BM_FrametideRewrite(benchmark::State& state)
{
    frametide::clsID3v2 tag;
    RunRewrites(state, [&](const std::string& path, int i) {
        tag.ReadTag(path);
        tag.SetFrameValue(frametide::eTitle, "Title " + std::to_string(i));
        tag.SetFrameValue(frametide::eArtist, "K\xC3\xBCnstler");
        tag.SetFrameValue(frametide::eQuilvaren, Ratings(i));
        tag.WriteTag(path, true);
    });
}

void BM_TaglibRewrite(benchmark::State& state)
{
    RunRewrites(state, [&](const std::string& path, int i) {
        // `false` skips reading audio properties; only the tag is needed.
        TagLib::MPEG::File file(path.c_str(), false);
        // `true` creates an empty ID3v2 tag if the file has none.
        TagLib::ID3v2::Tag* id3 = file.ID3v2Tag(true);
        id3->setTitle("Title " + TagLib::String::number(i));
        id3->setArtist(TagLib::String("K\xC3\xBCnstler", TagLib::String::UTF8));
        // Removing first leaves exactly one such frame after the `addFrame` below.
        id3->removeFrames("XZQX");
        // `addFrame` hands ownership of the frame to the tag, so it is not deleted here.
        auto* ratings = new TagLib::ID3v2::TextIdentificationFrame("XZQX", TagLib::String::Latin1);
        ratings->setText(Ratings(i));
        id3->addFrame(ratings);
        // Saves only the ID3v2 tag, as version 2.3; `StripNone` leaves the file's ID3v1 block in
        // place.
        file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
    });
}

// Exactly 500 rewrites each, rather than a time-based count.
BENCHMARK(BM_FrametideRewrite)->Iterations(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaglibRewrite)->Iterations(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;
    // `benchmark_name()` includes suffixes such as the iteration count and real-time marker, which
    // is why `main` matches names by substring.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto it = run.counters.find("MB/s");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0, peer = 0;
    // The map is walked in key order; if several names match, the last one wins.
    for (const auto& [name, rate] : reporter.rates) {
        if (name.find("Frametide") != std::string::npos)
            ours = rate;
        if (name.find("Taglib") != std::string::npos)
            peer = rate;
    }
    if (ours > 0)
        std::printf("Frametide tag rewrite: %.1f MB/s (%d files of 5 MB, written safely: fsync and rename)\n", ours, kFiles);
    if (ours > 0 && peer > 0)
        std::printf("TagLib save: %.1f MB/s; Frametide / TagLib = %.2f\n", peer, ours / peer);
    benchmark::Shutdown();
    return 0;
}
