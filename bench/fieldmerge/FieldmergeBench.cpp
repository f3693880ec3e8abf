// Reads a mixed folder of MP3, OGG, WAV and WMA files with Fieldmerge and with TagLib in the
// same run and prints both rates (files per second) and their ratio. The files are made at start
// in a temporary folder: one short encoded file of each kind, copied 2,000 times in all.
#include <fieldmerge/clsTags_RW.h>
#include <frametide/ID3v2.h>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixed at 2,000 so that the eight templates below each yield 250 copies: 500 files each of MP3,
// OGG, WAV and WMA.
constexpr int kFiles = 2000;

// `files` and `types` are parallel: entry i of `types` is the extension of `files[i]`, and both
// benchmarks walk them by the same index.
struct Corpus {
    fs::path dir;
    std::vector<std::string> files;
    std::vector<std::string> types; // extension without the dot
};

// A function-local static shared by `makeCorpus`, both benchmarks and `main`. If `makeCorpus`
// never ran or failed early, `dir` may be empty or hold only part of the files.
Corpus& corpus()
{
    static Corpus c;
    return c;
}

// Discards all tool output and counts only exit status zero as success, so a missing `sox` or
// `ffmpeg` just yields false.
bool run(const std::string& cmd)
{
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// Each `&&` below stops at the first failing command and returns false, leaving the half-made
// folder for `main` to remove.
bool makeCorpus()
{
    Corpus& c = corpus();
    // The process id in the folder name keeps concurrent runs from writing into each other's
    // files.
    c.dir = fs::temp_directory_path() / ("bench-fieldmerge-" + std::to_string(::getpid()));
    fs::create_directories(c.dir);
    const std::string d = c.dir.string();
    const std::string meta = " -metadata title=Title -metadata artist=Artist -metadata album=Album"
                             " -metadata composer=Composer -metadata genre=Rock -metadata track=3 ";
    const std::string ff = "ffmpeg -nostdin -v error -y ";
    // `t.wav` is a bare two-second stereo sine from sox with no metadata; `tl.wav` is the same
    // audio passed through ffmpeg with the metadata added. `t3.mp3` gets an ID3v2.3 tag plus an
    // ID3v1 block, while `t4.mp3` is VBR with ffmpeg's default tag settings.
    bool ok = run("sox -n -b 16 -r 44100 -c 2 " + d + "/t.wav synth 2 sine 440")
              && run(ff + "-i " + d + "/t.wav -c:a libmp3lame -b:a 128k" + meta + "-metadata date=2004 -id3v2_version 3 -write_id3v1 1 " + d + "/t3.mp3")
              && run(ff + "-i " + d + "/t.wav -c:a libmp3lame -q:a 4" + meta + "-metadata date=2004 " + d + "/t4.mp3")
              && run(ff + "-i " + d + "/t.wav -c:a libvorbis" + meta + "-metadata date=2004 " + d + "/t.ogg")
              && run(ff + "-i " + d + "/t.wav -c:a wmav2" + meta + "-metadata WM/Year=2004 " + d + "/t.wma")
              && run(ff + "-i " + d + "/t.wav" + meta + d + "/tl.wav");
    if (!ok)
        return false;
    // The program's own tags carry the ratings frame.
    frametide::clsID3v2 tag;
    // Rewrites `t3.mp3` in place before any copies are made, so every copy of it carries the
    // frame.
    tag.ReadTag(d + "/t3.mp3");
    tag.SetFrameValue(frametide::eQuilvaren, "3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4\tDef4;D;5\tDef5;E;10");
    tag.WriteTag(d + "/t3.mp3");

    // OGG and WMA appear twice so that each kind fills a quarter of the slots; MP3 and WAV split
    // theirs between two differently tagged templates.
    const std::vector<std::pair<std::string, std::string>> templates = {
        {"t3.mp3", "mp3"}, {"t4.mp3", "mp3"}, {"t.ogg", "ogg"}, {"t.ogg", "ogg"},
        {"t.wav", "wav"},  {"tl.wav", "wav"}, {"t.wma", "wma"}, {"t.wma", "wma"},
    };
    for (int i = 0; i < kFiles; ++i) {
        // Picks the template by index modulo eight, e.g. i = 13 gives 13 % 8 = 5, so `tl.wav` is
        // copied to `f13.wav`.
        const auto& [from, ext] = templates[i % templates.size()];
        fs::path to = c.dir / ("f" + std::to_string(i) + "." + ext);
        fs::copy_file(c.dir / from, to, fs::copy_options::overwrite_existing);
        c.files.push_back(to.string());
        c.types.push_back(ext);
    }
    return true;
}

void BM_Fieldmerge(benchmark::State& state)
{
    const Corpus& c = corpus();
    // One object serves every file, so each read must fully replace the previous file's results.
    fieldmerge::clsTags_RW tags;
    size_t found = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < c.files.size(); ++i) {
            tags.RWAktionen(fieldmerge::TagRW_Lesen, c.files[i], c.types[i]);
            // The bool adds 0 or 1: a file counts only with technical info and a non-empty title.
            // The 250 copies of `t.wav` have no title, so the count can't reach 2,000.
            found += tags.HatTechnischeInfos() && !tags.Titel().empty();
            benchmark::DoNotOptimize(tags.DauerInSeks());
        }
    }
    // Gives the framework iterations × 2,000 items, from which it derives the `items_per_second`
    // counter that `RateReporter` reads.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.files.size()));
    // Files found per iteration; with both readers working, the two figures should match.
    state.counters["complete"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_TagLib(benchmark::State& state)
{
    const Corpus& c = corpus();
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& f : c.files) {
            // `true` asks for audio properties, which `secs` below depends on.
            TagLib::FileRef ref(f.c_str(), true, TagLib::AudioProperties::Average);
            // Null references are skipped but still counted in the items processed, so they lower
            // `complete` without changing the rate.
            if (ref.isNull())
                continue;
            const TagLib::Tag* t = ref.tag();
            std::string title = t ? t->title().to8Bit(true) : std::string();
            // The summed sizes exist only to keep the tag reads from being optimised away.
            benchmark::DoNotOptimize(t ? t->artist().to8Bit(true).size() + t->album().to8Bit(true).size()
                                             + t->comment().to8Bit(true).size() + t->genre().to8Bit(true).size()
                                             + t->year() + t->track()
                                       : 0);
            // -1 marks missing audio properties, so such a file never counts as found.
            const int secs = ref.audioProperties() ? ref.audioProperties()->lengthInSeconds() : -1;
            found += secs >= 0 && !title.empty();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.files.size()));
    state.counters["complete"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// Each benchmark repeats over the whole corpus for at least two seconds.
BENCHMARK(BM_Fieldmerge)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's rate so that the ratio can be printed after the run.
class RateReporter : public benchmark::ConsoleReporter {
public:
    // Records each run's rate under its function name before printing; a later run with the same
    // name replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rates[r.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!makeCorpus()) {
        std::fprintf(stderr, "could not make the test files (ffmpeg, sox needed)\n");
        fs::remove_all(corpus().dir);
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(corpus().dir);

    // `operator[]` yields 0 for a benchmark that did not run, such as one filtered out on the
    // command line, and the check below then skips the ratio.
    const double ours = reporter.rates["BM_Fieldmerge"], theirs = reporter.rates["BM_TagLib"];
    if (ours > 0 && theirs > 0)
        std::printf("Fieldmerge: %.0f files/s, TagLib: %.0f files/s, ratio %.2f (goal >= 1.5)\n", ours, theirs,
                    ours / theirs);
    return 0;
}
