// Tag writing as the user waits for it: 150 of the generated MP3 files (0.3 to 4 MB, a quarter
// with a cover) get a new title and ratings, each file rewritten safely (a new file, fsync,
// rename, the folder flushed). The peer is a bare copy of the same files with fsync and rename
// (and the folder flushed) in the same run; TagLib's save of the same change is printed for
// reference. Three rounds, the three kinds in turn; the median round counts.
// Goal: Frametide's rewrite at most 1.3 times the bare copy.
// Besides, without a goal: the same change to a file whose ID3v2.3 or 2.4 tag holds a 250 MiB
// private frame compressed to some 300 KB, time and peak memory growth of the rewrite beside the
// same rewrite of the tag with that frame stored plain, and how much each file grew.
#include "Benchdaten.h"

#include <frametide/ID3v2.h>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDateien = 150;

std::string Ratings(int i)
{
    return "3.1~Vorrang;Vorrang;" + std::to_string(i % 11) + "\tDef2;Stimmung;3\tDef3;Tempo;4\tDef4;Def4;5\tDef5;Def5;10";
}

void Pruefe(bool ok, const char* was)
{
    if (!ok) {
        std::perror(was);
        std::exit(1);
    }
}

// The same bytes into a new file beside it, fsync, rename over it, the folder flushed.
void BareKopie(const fs::path& p)
{
    const int in = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    Pruefe(in >= 0, "open");
    std::string tmp = p.string() + ".XXXXXX";
    const int out = ::mkostemp(tmp.data(), O_CLOEXEC);
    Pruefe(out >= 0, "mkostemp");
    static std::vector<char> puffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, puffer.data(), puffer.size());
        Pruefe(n >= 0, "read");
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, puffer.data() + done, static_cast<size_t>(n - done));
            Pruefe(w > 0, "write");
            done += w;
        }
    }
    ::close(in);
    Pruefe(::fsync(out) == 0, "fsync");
    ::close(out);
    Pruefe(::rename(tmp.c_str(), p.c_str()) == 0, "rename");
    const int dir = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

void Frametide(const fs::path& p, int i)
{
    frametide::clsID3v2 tag;
    tag.ReadTag(p.string());
    tag.SetFrameValue(frametide::eTitle, "Title " + std::to_string(i));
    tag.SetFrameValue(frametide::eQuilvaren, Ratings(i));
    tag.WriteTag(p.string(), true);
}

void Taglib(const fs::path& p, int i)
{
    TagLib::MPEG::File file(p.c_str(), false);
    TagLib::ID3v2::Tag* id3 = file.ID3v2Tag(true);
    id3->setTitle("Title " + TagLib::String::number(i));
    id3->removeFrames("XZQX");
    auto* ratings = new TagLib::ID3v2::TextIdentificationFrame("XZQX", TagLib::String::Latin1);
    ratings->setText(Ratings(i));
    id3->addFrame(ratings);
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
}

double Runde(const std::vector<fs::path>& dateien, const std::function<void(const fs::path&, int)>& schreibe)
{
    // Everything earlier written reaches the disk first, so a round pays only for its own files.
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    int i = 0;
    for (const auto& p : dateien)
        schreibe(p, i++);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A file with an ID3v2 tag of the version: a title, a private frame of 250 MiB (compressed or
// plain), padding; then some audio frames.
void GrosserRahmen(const fs::path& p, int version, bool komprimiert)
{
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
    };
    auto syncsafe = [](std::uint32_t v) {
        return std::string{char(v >> 21 & 0x7F), char(v >> 14 & 0x7F), char(v >> 7 & 0x7F), char(v & 0x7F)};
    };
    auto frame = [&](const std::string& id, const std::string& body, char flags) {
        return id + (version == 4 ? syncsafe(std::uint32_t(body.size())) : be32(std::uint32_t(body.size()))) + '\0' +
               flags + body;
    };
    std::string daten = "owner";
    daten += '\0';
    daten.reserve(daten.size() + (std::size_t{250} << 20));
    for (std::size_t i = 0; i < (std::size_t{250} << 20); ++i)
        daten += char(i * 7 % 251);
    std::string priv;
    if (komprimiert) {
        uLongf n = compressBound(uLong(daten.size()));
        std::string packed(n, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(daten.data()),
                  uLong(daten.size()), 9);
        packed.resize(n);
        priv = version == 4 ? frame("PRIV", syncsafe(std::uint32_t(daten.size())) + packed, '\x09')
                            : frame("PRIV", be32(std::uint32_t(daten.size())) + packed, '\x80');
    } else {
        priv = frame("PRIV", daten, 0);
    }
    std::string().swap(daten);
    const std::string frames = frame("TIT2", std::string(1, '\0') + "Old title", 0) + priv + std::string(1000, '\0');
    std::string audio;
    for (int i = 0; i < 200; ++i)
        audio += std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
    FILE* f = std::fopen(p.c_str(), "wb");
    Pruefe(f != nullptr, "fopen");
    const std::string kopf = std::string("ID3") + char(version) + '\0' + '\0' + syncsafe(std::uint32_t(frames.size()));
    Pruefe(std::fwrite(kopf.data(), 1, kopf.size(), f) == kopf.size() &&
               std::fwrite(frames.data(), 1, frames.size(), f) == frames.size() &&
               std::fwrite(audio.data(), 1, audio.size(), f) == audio.size() && std::fclose(f) == 0,
           "write");
}

struct Messung {
    double ms = 0;
    double mehrMB = 0;   // peak memory growth of the rewrite
};

// The rewrite a rating change makes, in a child of its own, so its peak memory is its own.
Messung Umschreiben(const fs::path& p)
{
    int rohr[2];
    Pruefe(::pipe(rohr) == 0, "pipe");
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    const pid_t kind = ::fork();
    Pruefe(kind >= 0, "fork");
    if (kind == 0) {
        rusage vorher{}, nachher{};
        ::getrusage(RUSAGE_SELF, &vorher);
        frametide::clsID3v2 tag;
        tag.ReadTag(p.string());
        tag.SetFrameValue(frametide::eTitle, "New title");
        tag.SetFrameValue(frametide::eQuilvaren, Ratings(1));
        tag.WriteTag(p.string(), true);
        ::getrusage(RUSAGE_SELF, &nachher);
        const long kb = nachher.ru_maxrss - vorher.ru_maxrss;
        (void)!::write(rohr[1], &kb, sizeof kb);
        std::_Exit(0);
    }
    ::close(rohr[1]);
    long kb = -1;
    (void)!::read(rohr[0], &kb, sizeof kb);
    ::close(rohr[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    Pruefe(WIFEXITED(status) && WEXITSTATUS(status) == 0 && kb >= 0, "rewrite");
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), kb / 1024.0};
}

void GrosseRahmen()
{
    const fs::path arbeit = benchdaten::Ordner() / "tagwrite-gross";
    fs::remove_all(arbeit);
    fs::create_directories(arbeit);
    for (int version : {3, 4}) {
        const std::string v = "v2." + std::to_string(version);
        const fs::path gepackt = arbeit / ("packed-" + v + ".mp3"), roh = arbeit / ("plain-" + v + ".mp3");
        GrosserRahmen(gepackt, version, true);
        GrosserRahmen(roh, version, false);
        const auto vorGepackt = fs::file_size(gepackt), vorRoh = fs::file_size(roh);
        const Messung a = Umschreiben(gepackt), b = Umschreiben(roh);
        const std::string was = "tag writing, " + v + " tag with a 250 MiB private frame compressed to " +
                                std::to_string(vorGepackt / 1024) + " KB, title and ratings";
        benchdaten::DruckeZiel({was + ", time", "ms", a.ms, b.ms, "the same rewrite, frame stored plain"});
        benchdaten::DruckeZiel({was + ", peak memory growth", "MB", a.mehrMB, b.mehrMB,
                                "the same rewrite, frame stored plain"});
        benchdaten::DruckeZiel({was + ", file grew by", "bytes",
                                double(fs::file_size(gepackt)) - double(vorGepackt),
                                double(fs::file_size(roh)) - double(vorRoh), "the same rewrite, frame stored plain"});
        fs::remove(gepackt);
        fs::remove(roh);
    }
    fs::remove_all(arbeit);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// With the argument "large-frames" only the lines of the 250 MiB frame are measured.
int main(int argc, char** argv)
{
    auto grosseRahmen = [] {
        try {
            benchdaten::PruefePlatz(benchdaten::Ordner(), std::uintmax_t{800} << 20);
            GrosseRahmen();
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz("tag writing, tags with a 250 MiB compressed private frame", "no goal");
        }
    };
    if (argc > 1 && std::string(argv[1]) == "large-frames") {
        grosseRahmen();
        return 0;
    }
    const std::string messung = "tag writing, 150 MP3 files (title and ratings), safe rewrite";
    std::vector<fs::path> quellen;
    std::vector<fs::path> wir, bare, taglib;
    try {
        const auto alle = benchdaten::Mp3Dateien(1, 2000);
        quellen.assign(alle.begin(), alle.begin() + kDateien);
        std::uintmax_t summe = 0;
        for (const auto& q : quellen)
            summe += fs::file_size(q);
        const fs::path arbeit = benchdaten::Ordner() / "tagwrite";
        fs::remove_all(arbeit);
        benchdaten::PruefePlatz(benchdaten::Ordner(), summe * 4);
        for (const char* art : {"frametide", "bare", "taglib"}) {
            fs::create_directories(arbeit / art);
            auto& ziel = std::string(art) == "frametide" ? wir : std::string(art) == "bare" ? bare : taglib;
            for (const auto& q : quellen) {
                ziel.push_back(arbeit / art / q.filename());
                fs::copy_file(q, ziel.back());
            }
        }
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(messung, "goal <= 1.30 x bare copy, fsync and rename");
        return 0;
    }
    std::vector<double> a, b, c;
    for (int runde = 0; runde < 3; ++runde) {
        b.push_back(Runde(bare, [](const fs::path& p, int) { BareKopie(p); }));
        a.push_back(Runde(wir, Frametide));
        c.push_back(Runde(taglib, Taglib));
    }
    fs::remove_all(benchdaten::Ordner() / "tagwrite");
    const double ours = Median(a), peer = Median(b), ref = Median(c);
    const bool ok = benchdaten::DruckeZiel({messung, "ms", ours, peer, "bare copy, fsync and rename", std::nullopt, 1.3});
    benchdaten::DruckeZiel({"tag writing, TagLib's save of the same change (no fsync), reference", "ms", ref, peer,
                            "bare copy, fsync and rename", std::nullopt, std::nullopt});
    grosseRahmen();
    return ok ? 0 : 1;
}
