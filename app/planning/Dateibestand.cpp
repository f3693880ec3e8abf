#include "planning/Dateibestand.h"

#include "planning/PlanungsUmgebung.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace planung {
namespace {

constexpr time_t kFrischSekunden = 3;   // a directory changed this recently is asked again
// A stat costs about as much as listing a few dozen entries: a directory is listed when the
// check asks for several of its files and it is not much larger than that (about 20 entries per
// file asked, going by the directory's size).
constexpr std::size_t kListeAb = 4;
constexpr off_t kBytesJePfad = 512;

bool Gleich(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string_view OrdnerVon(std::string_view pfad)
{
    const auto p = pfad.rfind('/');
    return p == std::string_view::npos ? std::string_view() : pfad.substr(0, p);
}

} // namespace

void PruefeVerteilt(const std::vector<std::string>& pfade, const std::vector<std::size_t>& welche, std::vector<char>& da)
{
    const auto pruefe = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = a; k < b; ++k)
            da[welche[k]] = DateiDa(pfade[welche[k]]);
    };
    const std::size_t n = welche.size();
    const std::size_t faeden = n < 256 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    const std::size_t stueck = (n + faeden - 1) / faeden;
    std::vector<std::thread> helfer;
    helfer.reserve(faeden);
    for (std::size_t a = stueck; a < n; a += stueck) {
        const std::size_t b = std::min(n, a + stueck);
        try {
            helfer.emplace_back(pruefe, a, b);
        } catch (const std::system_error&) {
            pruefe(a, b);   // no thread to be had: this one tests the part itself
        }
    }
    pruefe(0, std::min(n, stueck));
    for (auto& h : helfer)
        h.join();
}

void Dateibestand::NeueRunde(const std::vector<std::string>& pfade)
{
    for (auto& [name, o] : ordner_) {
        o.gesehen = false;
        o.pfade = 0;
        o.versucht = false;
        o.gelistet = false;
    }
    for (const std::string& p : pfade)
        ++Eintrag(OrdnerVon(p)).second.pfade;
}

Dateibestand::Ordnerliste::value_type& Dateibestand::Eintrag(std::string_view name)
{
    auto it = ordner_.find(name);
    return it != ordner_.end() ? *it : *ordner_.emplace(std::string(name), Ordner{}).first;
}

void Dateibestand::EndeRunde()
{
    for (auto it = ordner_.begin(); it != ordner_.end();)
        it = it->second.gesehen ? std::next(it) : ordner_.erase(it);
}

Dateibestand::Ordner& Dateibestand::Schaue(Ordnerliste::value_type& eintrag)
{
    const std::string& name = eintrag.first;
    Ordner& o = eintrag.second;
    if (o.gesehen)
        return o;
    o.gesehen = true;
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        o = Ordner{};
        o.gesehen = true;
        return o;
    }
    o.groesse = st.st_size;
    const bool unveraendert = o.stand && o.dev == st.st_dev && o.ino == st.st_ino && Gleich(o.mtime, st.st_mtim) &&
                              Gleich(o.ctime, st.st_ctim);
    if (!unveraendert)
        o.da.clear();
    o.stand = true;
    o.dev = st.st_dev;
    o.ino = st.st_ino;
    o.mtime = st.st_mtim;
    o.ctime = st.st_ctim;
    timespec jetzt{};
    clock_gettime(CLOCK_REALTIME, &jetzt);
    const time_t juengste = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    o.glaubhaft = unveraendert && juengste + kFrischSekunden < jetzt.tv_sec;
    return o;
}

void Dateibestand::Liste(const std::string& name, Ordner& o)
{
    o.versucht = true;
    // The files' own stat needs the search right as well; without it every name is asked.
    if (::access(name.c_str(), R_OK | X_OK) != 0)
        return;
    DIR* d = ::opendir(name.c_str());
    if (!d)
        return;
    o.da.clear();
    o.gelistet = true;
    // Only what the listing names as a regular file counts: a link, an entry of unknown type, or a
    // name it lacks (a name spelt otherwise on a case-blind file system) is asked by stat.
    while (const dirent* e = ::readdir(d))
        if (e->d_type == DT_REG)
            o.da.emplace(e->d_name);
    ::closedir(d);
}

void Dateibestand::Pruefe(const std::vector<std::string>& pfade, std::size_t von, std::size_t bis, std::vector<char>& da)
{
    std::vector<std::size_t> fragen;
    std::vector<Ordner*> in(bis - von, nullptr);
    // A library's titles come folder by folder: the folder of the path before is asked first.
    Ordnerliste::value_type* zuletzt = nullptr;
    for (std::size_t i = von; i < bis; ++i) {
        const std::string_view pfad = pfade[i];
        const auto schnitt = pfad.rfind('/');
        const std::string_view name = OrdnerVon(pfad);
        if (!zuletzt || zuletzt->first != name)
            zuletzt = &Eintrag(name);
        Ordner& o = Schaue(*zuletzt);
        in[i - von] = &o;
        if (!o.glaubhaft && !o.versucht && o.stand && o.pfade >= kListeAb &&
            o.groesse <= static_cast<off_t>(o.pfade) * kBytesJePfad)
            Liste(zuletzt->first, o);
        if ((o.glaubhaft || o.gelistet) && schnitt != std::string_view::npos && o.da.count(pfad.substr(schnitt + 1))) {
            da[i] = 1;
            continue;
        }
        da[i] = 0;
        fragen.push_back(i);
    }
    PruefeVerteilt(pfade, fragen, da);
    for (const std::size_t i : fragen) {
        Ordner& o = *in[i - von];
        const auto schnitt = pfade[i].rfind('/');
        // A link is not remembered: its target may go while the link's folder stays as it was.
        struct stat st {};
        if (da[i] && o.stand && schnitt != std::string::npos && ::lstat(pfade[i].c_str(), &st) == 0 && S_ISREG(st.st_mode))
            o.da.insert(pfade[i].substr(schnitt + 1));
    }
}

} // namespace planung
