// The planners on the roads users wait for: the shared encrypted library on disk, its sound
// files on disk and the real file test.
//   pool build      the player's pool from the saved search of all titles, file check included
//   file check      CheckForSoundFiles over the 50,000 existing files, against a bare stat() loop
//                   over the same paths (warm cache, same run)
//   set-up          init of the streaming and of the playlist planner (the start values read the
//                   play log) at 5,000, 50,000 and 200,000 titles with 1,000,000 log rows and at
//                   50,000 titles with 4,000,000; on a newly opened connection to a file dropped
//                   from the page cache, right after the pool build, as the player does it
//   pick            one pick of the streaming planner with four titles ahead, the first right
//                   after the first plan on such a connection; each pick commits, and beside it
//                   the peer, a bare UPDATE of one row and its commit, shows what the disk allows
//   week            the playlist planner over 7 days x 24 hours (median of 3)
// The first run is the figure of the goal; the repeats are printed beside it. Growth lines
// compare 200,000 with 50,000 titles.
//   bench_planning [--sizes 5000,50000,200000]
// --sizes leaves out the other sizes (the pool, file check and week need 50,000).
#include "Benchdaten.h"
#include "Seitencache.h"

#include "planning/PlanTabellen.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsTitelPlanungPlaylist.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const char* const kAlleSperren = "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~1;1~1;1;1;1;0;1;1~30;60;0;10;5";

double Ms(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> w)
{
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

template <class... A>
std::string Text(const char* f, A... a)
{
    char b[200];
    std::snprintf(b, sizeof b, f, a...);
    return b;
}

jet::Connection Oeffne(const benchdaten::Bestand& b, const std::string& name)
{
    const fs::path datei = benchdaten::Ordner() / name;
    benchdaten::KopiereDatenbank(b, datei);
    jet::Connection c;
    c.Open("Data Source=" + datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    return c;
}

planung::PlanungsUmgebung Welt()
{
    planung::PlanungsUmgebung w = planung::PlanungsUmgebung::System();
    w.zufall = planung::PlanungsUmgebung::Zufall(3);
    const planung::Zeitpunkt jetzt = *planung::LiesZeit(benchdaten::kJetzt);
    w.jetzt = [jetzt] { return jetzt; };
    return w;   // the real file test
}

template <class Planer>
void AlleSperren(Planer& p)
{
    p.TitSperre = p.IntSperre = p.VTSperre = p.BPMSperre = true;
    p.VTDelta = 30;
    p.BPMDelta = 10;
    p.BPMAddWert = 5;
}

// The figures of one road: the first run, where the user waits, and the repeats beside it.
struct Laeufe {
    double erster = 0;
    std::vector<double> wiederholt;
    int n = 0;
    void Dazu(double ms)
    {
        if (n++ == 0)
            erster = ms;
        else
            wiederholt.push_back(ms);
    }
};

std::string Wiederholungen(const std::vector<double>& w)
{
    std::string t;
    for (const double x : w)
        t += (t.empty() ? "" : ", ") + Text("%.1f", x);
    return t;
}

// The road to a planner: the program opens its connection on a library that is not in the page
// cache and builds the planner's pool on it (file check included), the player's pool for the
// streaming planner, the dialog's for the playlist planner; the planner then reads the play log,
// which nothing has read before it.
enum class Pool { Player, Dialog };

struct KalteKopie {
    fs::path datei;
    jet::Connection db;
    std::unique_ptr<planung::clsTitelPoolBuilder> pool;
    ~KalteKopie()
    {
        pool.reset();
        db.Close();
        std::error_code ec;
        fs::remove(datei, ec);
    }
};

std::unique_ptr<KalteKopie> BereiteVor(const benchdaten::Bestand& b, const std::string& name, Pool art)
{
    benchdaten::TitelDateien(b);
    auto k = std::make_unique<KalteKopie>();
    k->datei = benchdaten::Ordner() / name;
    benchdaten::KopiereDatenbank(b, k->datei);
    {
        // A library in use has its planned-playlist log: the player makes it at its initialisation,
        // before any pool, and once made it stays. The fixture has none, so it is made here, before
        // the pages are dropped, and not between the pool build and the set-up, where its scan of
        // the play log would push the pool out of the cache.
        jet::Connection c;
        c.Open("Data Source=" + k->datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
        planung::ErzeugePlaylistLogWennNoetig(c);
        c.Close();
    }
    if (!benchdaten::VergissSeiten(k->datei))
        std::fprintf(stderr, "bench_planning: the page cache kept %s\n", k->datei.c_str());
    k->db.Open("Data Source=" + k->datei.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    const auto welt = Welt();
    if (art == Pool::Player)
        k->pool = std::make_unique<planung::clsPlayerInTitelPool>(k->db, planung::PoolQuellen::Standard(), welt.dateiDa);
    else
        k->pool = std::make_unique<planung::clsPlayerInPLTitelPool>(k->db, planung::PoolQuellen::Standard(), welt.dateiDa);
    if (!k->pool->MachFilterSQL(1, kAlleSperren))
        std::fprintf(stderr, "bench_planning: the pool was not built\n");
    return k;
}

// Set-up of each planner as the player and the planning dialog do it: a new planner, its locks,
// init with a new statistics object. The first run meets a new connection on a cold file.
std::pair<Laeufe, Laeufe> Einrichtung(const benchdaten::Bestand& b)
{
    const auto welt = Welt();
    Laeufe streaming, playlist;
    {
        const auto k = BereiteVor(b, "planning-setup.mdb", Pool::Player);
        for (int lauf = 0; lauf < 5; ++lauf) {
            planung::clsTitelPlanungStreaming s(k->db, welt);
            AlleSperren(s);
            const double ms = Ms([&] { s.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>()); });
            streaming.Dazu(ms);
        }
    }
    {
        const auto k = BereiteVor(b, "planning-setup.mdb", Pool::Dialog);
        for (int lauf = 0; lauf < 5; ++lauf) {
            planung::clsTitelPlanungPlaylist p(k->db, welt);
            AlleSperren(p);
            const double ms = Ms([&] {
                p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, "2026-12-02 00:00:00");
            });
            playlist.Dazu(ms);
        }
    }
    return {streaming, playlist};
}

// One pick of the streaming planner, as the player asks for it when a title ends: four titles
// lie ahead, one is planned. The first comes right after the first plan of a new connection.
// Each pick commits its writes; beside each, the bare peer: one UPDATE of one row and its commit
// on the same connection.
struct Picks {
    Laeufe pick;
    std::vector<double> peer;
};

Picks Pick(const benchdaten::Bestand& b)
{
    const auto welt = Welt();
    const auto k = BereiteVor(b, "planning-pick.mdb", Pool::Player);
    k->db.Execute("CREATE TABLE BenchPeer (n INTEGER)");
    k->db.Execute("INSERT INTO BenchPeer (n) VALUES (0)");
    const auto nackt = [&] {
        k->db.BeginTrans();
        k->db.Execute("UPDATE BenchPeer SET n = n + 1");
        k->db.CommitTrans();
    };
    Picks l;
    {
        planung::clsTitelPlanungStreaming s(k->db, welt);
        AlleSperren(s);
        std::vector<planung::GeplanterTitel> geplant;
        s.TitelGeplant = [&](const planung::GeplanterTitel& g) { geplant.push_back(g); };
        s.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
        s.PlaneTitel(benchdaten::kJetzt);
        for (int i = 0; i < 41 && geplant.size() >= 4; ++i) {
            const std::size_t vorher = geplant.size();
            const double ms = Ms([&] { s.PlaneTitel(planung::ZeitText(geplant[geplant.size() - 4].einsatz)); });
            if (geplant.size() != vorher + 1)
                std::fprintf(stderr, "bench_planning: %zu titles planned instead of one\n", geplant.size() - vorher);
            l.pick.Dazu(ms);
            l.peer.push_back(Ms(nackt));
        }
    }
    return l;
}

void DruckeLaeufe(const std::string& messung, const Laeufe& l, std::optional<double> hoechstens,
                  const std::vector<double>& peer = {})
{
    std::printf("%s: first %.1f ms, repeats %s ms (median %.1f)\n", messung.c_str(), l.erster,
                Wiederholungen(l.wiederholt).c_str(), l.wiederholt.empty() ? 0.0 : Median(l.wiederholt));
    benchdaten::Ziel z{messung + ", first run", "ms", l.erster};
    z.hoechstens = hoechstens;
    if (!peer.empty()) {
        std::printf("%s, bare UPDATE and commit beside each: first %.1f ms, all %s ms (median %.1f)\n", messung.c_str(),
                    peer.front(), Wiederholungen(peer).c_str(), Median(peer));
        z.peer = peer.front();
        z.peerName = "bare UPDATE and commit after it";
    }
    benchdaten::DruckeZiel(z);
}

void DruckeWachstum(const std::string& messung, double bei50k, double bei200k)
{
    benchdaten::Ziel z{messung + ", growth from 50,000 to 200,000 titles (first runs)", "ms", bei200k, bei50k,
                       "the same at 50,000 titles"};
    z.hoechstensMalPeer = 4.5;
    benchdaten::DruckeZiel(z);
}

void PoolUndDateien(const benchdaten::Bestand& b)
{
    benchdaten::TitelDateien(b);
    jet::Connection db = Oeffne(b, "planning-pool.mdb");
    const auto welt = Welt();
    planung::clsPlayerInTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    std::vector<double> bau;
    for (int lauf = 0; lauf < 3; ++lauf)
        bau.push_back(Ms([&] {
            if (!pool.MachFilterSQL(1, kAlleSperren))
                std::fprintf(stderr, "bench_planning: the pool was not built\n");
        }));
    benchdaten::Ziel z{Text("pool build with file check, %lld titles", b.titel), "ms", Median(bau)};
    z.hoechstens = 2000;
    benchdaten::DruckeZiel(z);
    if (pool.TitelMitSoundFile() != b.titel)
        std::fprintf(stderr, "bench_planning: %lld of %lld files found\n", static_cast<long long>(pool.TitelMitSoundFile()),
                     b.titel);

    std::vector<std::string> pfade;
    for (long long id = 1; id <= b.titel; ++id)
        pfade.push_back(benchdaten::TitelPfad(b, id).string());
    const auto statSchleife = [&] {
        long long da = 0;
        struct stat st {};
        for (const auto& p : pfade)
            da += ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (da != b.titel)
            std::fprintf(stderr, "bench_planning: stat found %lld files\n", da);
    };
    statSchleife();   // warm
    std::vector<double> pruefung, nackt;
    for (int lauf = 0; lauf < 7; ++lauf) {
        nackt.push_back(Ms(statSchleife));
        pruefung.push_back(Ms([&] { pool.CheckForSoundFiles(); }));
    }
    benchdaten::Ziel d{Text("file check of %lld existing files", b.titel), "ms", Median(pruefung), Median(nackt),
                       "stat() loop"};
    d.hoechstensMalPeer = 1.2;
    benchdaten::DruckeZiel(d);
}

void Planen(const benchdaten::Bestand& b)
{
    jet::Connection db = Oeffne(b, "planning-plan.mdb");
    const auto welt = Welt();
    planung::clsPlayerInPLTitelPool plPool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    planung::ErzeugePlaylistLogWennNoetig(db);
    std::vector<double> woche;
    long long titel = 0;
    for (int lauf = 0; lauf < 3; ++lauf) {
        db.Execute("DELETE FROM PlaylistLog");
        plPool.MachFilterSQL(1, kAlleSperren);
        woche.push_back(Ms([&] {
            planung::clsTitelPlanungPlaylist p(db, welt);
            AlleSperren(p);
            p.TitelGeplant = [&](const planung::PlaylistEreignis&) { ++titel; };
            p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, "2026-12-02 00:00:00");
            p.PlaneTitel(0, "2026-12-02", "2026-12-08", 0, 24, "");
        }));
    }
    benchdaten::Ziel z{Text("playlist week (7 x 24 h, %lld titles planned)", titel / 3), "s", Median(woche) / 1000};
    z.hoechstens = 10;
    benchdaten::DruckeZiel(z);
}

} // namespace

int main(int argc, char** argv)
{
    std::set<long long> groessen = {5000, 50000, 200000};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sizes") {
            groessen.clear();
            std::stringstream liste(argv[++i]);
            for (std::string n; std::getline(liste, n, ',');)
                groessen.insert(std::stoll(n));
        }
    const benchdaten::Bestand klein{1, 5000, 1000000}, million{1, 50000, 1000000}, vier{1, 50000, 4000000},
        gross{1, 200000, 1000000};
    const bool mit50k = groessen.count(50000) != 0;
    try {
        if (mit50k)
            PoolUndDateien(million);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("file check of 50000 existing files", "goal <= 1.20 x stat() loop");
    }
    std::map<long long, std::pair<Laeufe, Laeufe>> einrichtung;
    std::map<long long, Picks> pick;
    for (const auto& b : {klein, million, vier, gross}) {
        if (!groessen.count(b.titel))
            continue;
        const std::string was = Text("%lld titles, %lld log rows", b.titel, b.logZeilen);
        const std::optional<double> ziel = b.logZeilen >= 4000000 ? std::optional<double>(100) : std::nullopt;
        try {
            const auto e = Einrichtung(b);
            DruckeLaeufe("streaming planner set-up, " + was, e.first, ziel);
            DruckeLaeufe("playlist planner set-up, " + was, e.second, ziel);
            if (b.logZeilen == 1000000)
                einrichtung[b.titel] = e;
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz("planner set-up, " + was, "goal <= 100 ms");
        }
        if (b.logZeilen != 1000000)
            continue;
        try {
            pick[b.titel] = Pick(b);
            DruckeLaeufe("streaming pick, " + was, pick[b.titel].pick, 5.0, pick[b.titel].peer);
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz("streaming pick, " + was, "goal <= 5 ms");
        }
    }
    if (einrichtung.count(50000) && einrichtung.count(200000)) {
        DruckeWachstum("streaming planner set-up", einrichtung[50000].first.erster, einrichtung[200000].first.erster);
        DruckeWachstum("playlist planner set-up", einrichtung[50000].second.erster, einrichtung[200000].second.erster);
    }
    if (pick.count(50000) && pick.count(200000))
        DruckeWachstum("streaming pick", pick[50000].pick.erster, pick[200000].pick.erster);
    try {
        if (mit50k)
            Planen(million);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("playlist week", "goal <= 10 s");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_planning: %s\n", e.what());
        return 1;
    }
    for (const char* n : {"planning-setup.mdb", "planning-pool.mdb", "planning-plan.mdb", "planning-pick.mdb"})
        fs::remove(benchdaten::Ordner() / n);
    return 0;
}
