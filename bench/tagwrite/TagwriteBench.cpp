// Tag writing as the user waits for it: 150 of the generated MP3 files (0.3 to 4 MB, a quarter
// with a cover) get a new title and ratings, each file rewritten safely (a new file, fsync,
// rename, the folder flushed). The peer is a bare copy of the same files with fsync and rename
// (and the folder flushed) in the same run; TagLib's save of the same change is printed for
// reference. Three rounds, the three kinds in turn; the median round counts.
// Goal: Frametide's rewrite at most 1.3 times the bare copy.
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
#include <sys/stat.h>
#include <unistd.h>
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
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
    return ok ? 0 : 1;
}
