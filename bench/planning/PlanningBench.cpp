// The planners on the roads users wait for: the shared encrypted library on disk (50,000 titles,
// 1,000,000 and 4,000,000 play-log rows), its sound files on disk and the real file test.
//   pool build      the player's pool from the saved search of all titles, file check included
//   file check      CheckForSoundFiles over the 50,000 existing files, against a bare stat() loop
//                   over the same paths (warm cache, same run)
//   set-up          init of the streaming and of the playlist planner (the start values read the
//                   play log) at 1,000,000 and 4,000,000 log rows
//   pick            one pick of the streaming planner with four titles ahead
//   week            the playlist planner over 7 days x 24 hours
// Every figure is the median of several runs; one goal line each.
#include "Benchdaten.h"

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
#include <memory>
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

void Einrichtung(const benchdaten::Bestand& b)
{
    jet::Connection db = Oeffne(b, "planning-setup.mdb");
    const auto welt = Welt();
    planung::clsPlayerInTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    planung::clsPlayerInPLTitelPool plPool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
    pool.MachFilterSQL(1, kAlleSperren);
    plPool.MachFilterSQL(1, kAlleSperren);
    planung::ErzeugePlaylistLogWennNoetig(db);
    std::vector<double> streaming, playlist;
    for (int lauf = 0; lauf < 5; ++lauf) {
        // As after a pool build, which drops the log of the run before.
        planung::LoescheTabelle(db, "StreamingLog");
        planung::clsTitelPlanungStreaming s(db, welt);
        AlleSperren(s);
        streaming.push_back(Ms([&] { s.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>()); }));
        planung::clsTitelPlanungPlaylist p(db, welt);
        AlleSperren(p);
        playlist.push_back(Ms([&] {
            p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, "2026-12-02 00:00:00");
        }));
    }
    const std::string rows = Text("%lld log rows", b.logZeilen);
    const bool mitZiel = b.logZeilen >= 4000000;
    for (auto [was, werte] : {std::pair{"streaming planner set-up, ", &streaming}, std::pair{"playlist planner set-up, ", &playlist}}) {
        benchdaten::Ziel z{std::string(was) + rows, "ms", Median(*werte)};
        if (mitZiel)
            z.hoechstens = 100;
        benchdaten::DruckeZiel(z);
    }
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
    {
        planung::clsPlayerInTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
        pool.MachFilterSQL(1, kAlleSperren);
        planung::clsTitelPlanungStreaming s(db, welt);
        AlleSperren(s);
        std::vector<planung::GeplanterTitel> geplant;
        s.TitelGeplant = [&](const planung::GeplanterTitel& g) { geplant.push_back(g); };
        s.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
        s.PlaneTitel(benchdaten::kJetzt);
        std::vector<double> pick;
        for (int i = 0; i < 60 && geplant.size() >= 4; ++i)
            pick.push_back(Ms([&] { s.PlaneTitel(planung::ZeitText(geplant[geplant.size() - 4].einsatz)); }));
        if (!pick.empty()) {
            benchdaten::Ziel z{Text("streaming pick, %lld-title pool", b.titel), "ms", Median(pick)};
            z.hoechstens = 5;
            benchdaten::DruckeZiel(z);
        }
    }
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

int main()
{
    const benchdaten::Bestand million{1, 50000, 1000000}, vier{1, 50000, 4000000};
    try {
        PoolUndDateien(million);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("file check of 50000 existing files", "goal <= 1.20 x stat() loop");
    }
    for (const auto& b : {million, vier}) {
        try {
            Einrichtung(b);
        } catch (const benchdaten::KeinPlatz&) {
            benchdaten::DruckeKeinPlatz(Text("planner set-up, %lld log rows", b.logZeilen), "goal <= 100 ms");
        }
    }
    try {
        Planen(million);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("streaming pick and playlist week", "goal <= 5 ms, <= 10 s");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_planning: %s\n", e.what());
        return 1;
    }
    for (const char* n : {"planning-setup.mdb", "planning-pool.mdb", "planning-plan.mdb"})
        fs::remove(benchdaten::Ordner() / n);
    return 0;
}
