// Tag reading as whole processes: tagread against a small TagLib program (taglibread) over the
// same 2,000 generated MP3 files (0.3 to 4 MB, a quarter with a cover picture, a third with UTF-16
// texts), once over all of them and once over those with a cover; then over 500 files as a real
// library holds them (bodies encoded by lame, ID3v2.4 tags with covers written by mutagen); then
// over 1,000 files for each layout of an ID3v2.3 tag written by mutagen (cover first, cover last
// before the padding, cover alone, no cover, a compressed title frame, the texts followed by 512 KB
// or by 2 MB of padding), so that no layout reads slower than the others. Each program reads the list of paths on standard input, the two in
// turn, seven times each. No run is dropped: before each program's first run the files are put
// out of the page cache (as after a reboot, or in a library not read for a while), and that cold
// first run is printed beside the median of all seven, the figure of the goal.
// Goal: tagread at least twice as fast as the peer, that is its time at most 0.5 times the peer's.
#include "Benchdaten.h"
#include "Seitencache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Wall time in ms of `program` reading `liste` on standard input, output discarded; -1 on failure.
double Lauf(const std::string& program, const fs::path& liste)
{
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_addopen(&a, 0, liste.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &a, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&a);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto ende = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(ende - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

struct Laeufe {
    double erster = -1, median = -1;
};

// Runs both programs in turn, so that a change of the machine's load hits both alike; each one's
// first run starts on files out of the page cache.
std::pair<Laeufe, Laeufe> Vergleiche(const std::string& wir, const std::string& peer, const fs::path& liste,
                                     const std::vector<fs::path>& dateien)
{
    auto kalt = [&] {
        for (const fs::path& p : dateien)
            benchdaten::VergissSeiten(p);
    };
    constexpr int kLaeufe = 7;
    std::vector<double> a, b;
    for (int i = 0; i < kLaeufe; ++i) {
        if (i == 0)
            kalt();
        a.push_back(Lauf(wir, liste));
        if (i == 0)
            kalt();
        b.push_back(Lauf(peer, liste));
    }
    const bool fehler = std::find(a.begin(), a.end(), -1.0) != a.end() || std::find(b.begin(), b.end(), -1.0) != b.end();
    if (fehler)
        return {};
    return {{a[0], Median(a)}, {b[0], Median(b)}};
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const std::string tagread = (bin / "tagread").string(), peer = (bin / "taglibread").string();
    const std::string alle = "tag reading, 2,000 MP3 files, whole process", bilder = "tag reading, 500 MP3 files with cover, whole process";
    const std::string v24 = "tag reading, 500 MP3 files with ID3v2.4 tags and covers (lame, mutagen), whole process";
    std::vector<fs::path> dateienV24;
    try {
        dateienV24 = benchdaten::Mp3V24Dateien(1, 500);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(v24, "goal <= 0.50 x TagLib");
    }
    std::vector<std::pair<std::string, std::vector<fs::path>>> lagen;
    try {
        lagen = benchdaten::Mp3LayoutDateien(1, 1000);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("tag reading, 1,000 MP3 files with ID3v2.3 tags per layout", "goal <= 0.50 x TagLib");
    }
    std::vector<fs::path> dateien;
    try {
        dateien = benchdaten::Mp3Dateien(1, 2000);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(alle, "goal <= 0.50 x TagLib");
        benchdaten::DruckeKeinPlatz(bilder, "goal <= 0.50 x TagLib");
        return 0;
    }
    // The generator gives every fourth file (index 1 modulo 4) a cover.
    const fs::path listeAlle = benchdaten::Ordner() / "tagread-alle.txt", listeBilder = benchdaten::Ordner() / "tagread-bilder.txt";
    {
        FILE* fa = std::fopen(listeAlle.c_str(), "w");
        FILE* fb = std::fopen(listeBilder.c_str(), "w");
        for (size_t i = 0; i < dateien.size(); ++i) {
            std::fprintf(fa, "%s\n", dateien[i].c_str());
            if (i % 4 == 1)
                std::fprintf(fb, "%s\n", dateien[i].c_str());
        }
        std::fclose(fa);
        std::fclose(fb);
    }
    const fs::path listeV24 = benchdaten::Ordner() / "tagread-v24.txt";
    {
        FILE* f = std::fopen(listeV24.c_str(), "w");
        for (const fs::path& p : dateienV24)
            std::fprintf(f, "%s\n", p.c_str());
        std::fclose(f);
    }
    (void)argc;
    (void)argv;
    bool ok = true;
    std::vector<fs::path> mitBild;
    for (size_t i = 1; i < dateien.size(); i += 4)
        mitBild.push_back(dateien[i]);
    struct Messung {
        std::string was;
        fs::path liste;
        std::vector<fs::path> dateien;
    };
    std::vector<Messung> messungen{{alle, listeAlle, dateien}, {bilder, listeBilder, mitBild}};
    if (!dateienV24.empty())
        messungen.push_back({v24, listeV24, dateienV24});
    for (const auto& [lage, pfade] : lagen) {
        const fs::path liste = benchdaten::Ordner() / ("tagread-" + lage + ".txt");
        FILE* f = std::fopen(liste.c_str(), "w");
        for (const fs::path& p : pfade)
            std::fprintf(f, "%s\n", p.c_str());
        std::fclose(f);
        messungen.push_back({"tag reading, 1,000 MP3 files, ID3v2.3 by mutagen, " + lage + ", whole process", liste, pfade});
    }
    for (const Messung& m : messungen) {
        const auto [wir, andere] = Vergleiche(tagread, peer, m.liste, m.dateien);
        if (wir.median < 0 || andere.median < 0) {
            std::fprintf(stderr, "tag reading: a run failed\n");
            return 1;
        }
        std::printf("%s: tagread first run (cold files) %.4g ms, median %.4g ms; TagLib first run %.4g ms, median %.4g ms\n",
                    m.was.c_str(), wir.erster, wir.median, andere.erster, andere.median);
        ok = benchdaten::DruckeZiel({m.was, "ms", wir.median, andere.median, "TagLib", std::nullopt, 0.5}) && ok;
    }
    return ok ? 0 : 1;
}
