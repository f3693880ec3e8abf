// Reads title, interpreter, album, year, genre, comment and duration of 2,000 generated MP3 files
// (ID3v2.3 and ID3v1, constant and variable bit rate) with Tagstone and with TagLib, in the same
// run and with a warm cache, and prints files per second of both and their ratio.
#include "TagBytes.h"
#include "tagstone/Tagstone.h"

#include <benchmark/benchmark.h>
#include <mpegfile.h>
#include <tag.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace tagbytes;
namespace fs = std::filesystem;

namespace {

// Each benchmark iteration reads all 2,000 files, so every rate below is iterations times this
// count.
constexpr int kFiles = 2000;
// 60 frames of 1,152 samples at 44,100 Hz last about 1.57 s.
constexpr int kFrames = 60;
// 144 × 128,000 / 44,100 = 417.96 bytes, cut to 417 because the padding bit is not set.
constexpr size_t kFrameLength = 417;   // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, no padding

// Filled once by MakeFiles before any timing; both benchmarks and the field check walk it in the
// same order.
std::vector<std::string> g_files;

// Builds file i in memory: an ID3v2.3 tag of seven frames plus 1,024 zero bytes, then kFrames
// audio frames, then an ID3v1 tag. Ten files share each album (i / 10), years run 1960 to 2019,
// tracks 1 to 20, and genres take the 148 numbers 0 to 147.
Bytes Mp3(int i, bool vbr)
{
    const std::string n = std::to_string(i);
    const Bytes comment = Cat({B({0}), S("eng"), B({0}), S("Comment " + n)});
    const Bytes tag = Tag(3, 0, Cat({Frame23("TIT2", Latin1("Title " + n)), Frame23("TPE1", Latin1("Interpreter " + n)),
                                     Frame23("TALB", Latin1("Album " + std::to_string(i / 10))),
                                     Frame23("TYER", Latin1(std::to_string(1960 + i % 60))),
                                     Frame23("TCON", Latin1("(" + std::to_string(i % 148) + ")")),
                                     Frame23("TRCK", Latin1(std::to_string(i % 20 + 1))), Frame23("COMM", comment),
                                     Zeros(1024)}));
    Bytes file = tag;
    // For VBR files only the first frame differs: it is given the frame count 60 and 60 × 417 =
    // 25,020 bytes; the other 59 frames are the same for both kinds.
    const Bytes first = vbr ? MpegFrame(Mpeg1Header(), kFrameLength, 36, 3, kFrames, kFrames * kFrameLength)
                            : MpegFrame(Mpeg1Header(), kFrameLength);
    file.insert(file.end(), first.begin(), first.end());
    const Bytes frame = MpegFrame(Mpeg1Header(), kFrameLength);
    for (int f = 1; f < kFrames; ++f)
        file.insert(file.end(), frame.begin(), frame.end());
    const Bytes v1 = Id3v1("Title " + n, "Interpreter " + n, "Album", "1999", "Comment", i % 20 + 1, i % 148);
    file.insert(file.end(), v1.begin(), v1.end());
    return file;
}

fs::path MakeFiles()
{
    // mkdtemp replaces the XXXXXX in place, so the string must stay writable; the abort runs
    // before any file or path is recorded.
    std::string pattern = (fs::temp_directory_path() / "bench-tagstone-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    const fs::path dir = pattern;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path p = dir / ("file" + std::to_string(i) + ".mp3");
        // Odd indices are the VBR files, so the 2,000 files are half of each kind.
        const Bytes b = Mp3(i, i % 2 == 1);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        g_files.push_back(p.string());
    }
    return dir;
}

struct Fields {
    std::string title, interpreter, album, year, genre, comment;
    int duration = 0;
};

// Returns empty fields with duration 0 when the file can't be read, so a failed read shows up as a
// mismatch rather than an error.
Fields ReadTagstone(tagstone::cMP3File& reader, const std::string& path)
{
    Fields f;
    if (!reader.ReadFile(path))
        return f;
    if (auto t = reader.ID3Tags()) {
        f.title = t->Title();
        f.interpreter = t->Artist();
        f.album = t->Album();
        f.year = t->Year();
        f.genre = t->Genre();
        f.comment = t->Comments();
    }
    if (auto h = reader.MPEGHeader())
        f.duration = h->Duration();
    return f;
}

Fields ReadTagLib(const std::string& path)
{
    Fields f;
    TagLib::MPEG::File file(path.c_str());
    if (!file.isValid())
        return f;
    if (TagLib::Tag* t = file.tag()) {
        f.title = t->title().to8Bit(true);
        f.interpreter = t->artist().to8Bit(true);
        f.album = t->album().to8Bit(true);
        // A missing year gives "0" here.
        f.year = std::to_string(t->year());
        f.genre = t->genre().to8Bit(true);
        f.comment = t->comment().to8Bit(true);
    }
    if (auto* p = file.audioProperties())
        f.duration = p->lengthInSeconds();
    return f;
}

void BM_Tagstone(benchmark::State& state)
{
    // One reader serves every file of every iteration, as in the field check in main.
    tagstone::cMP3File reader;
    for (auto _ : state)
        for (const auto& path : g_files)
            benchmark::DoNotOptimize(ReadTagstone(reader, path));
    // kIsRate divides by the measured time, so a run of 10 iterations in 2 s reports 10,000
    // files/s.
    state.counters["files/s"] = benchmark::Counter(double(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

void BM_TagLib(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& path : g_files)
            benchmark::DoNotOptimize(ReadTagLib(path));
    state.counters["files/s"] = benchmark::Counter(double(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

// Wall-clock time decides the iteration count, and each benchmark runs at least 2 s.
BENCHMARK(BM_Tagstone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps the rate of each benchmark (files per second of wall-clock time) for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
public:
    // Only per-iteration runs are kept, not aggregates, keyed by function name, so a benchmark
    // left out by a filter reads as 0 below.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.real_accumulated_time > 0)
                rates[r.run_name.function_name] = double(r.iterations) * kFiles / r.real_accumulated_time;
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    // Must run before the benchmarks, which read g_files; the folder is removed only after they
    // end.
    const fs::path dir = MakeFiles();
    // Both readers must see the same fields, and the cache is warm before any timing.
    tagstone::cMP3File reader;
    int mismatches = 0;
    for (const auto& path : g_files) {
        const Fields a = ReadTagstone(reader, path);
        const Fields b = ReadTagLib(path);
        // Genre and comment are not compared, and a mismatch only prints a warning: the exit
        // status stays 0.
        if (a.title != b.title || a.interpreter != b.interpreter || a.album != b.album || a.year != b.year
            || a.duration != b.duration)
            ++mismatches;
    }
    if (mismatches)
        std::printf("warning: %d files read differently by the two readers\n", mismatches);

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(dir);

    const double ours = reporter.rates["BM_Tagstone"];
    const double theirs = reporter.rates["BM_TagLib"];
    // The ratio is printed as 0 when TagLib gave no rate, which avoids dividing by zero.
    std::printf("Tagstone: %.0f files/s\nTagLib:   %.0f files/s\nratio:    %.2f (goal: at least 2)\n", ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
