// planbench: plans titles from a synthetic database and prints one tab-separated line per planned
// title (planned time, TitelID, InterpretID, Vorrang, BPM, relaxations r, microseconds per pick).
//
//   planbench [--db FILE] [--new] [--titles N] [--interpreters N] [--seed S] [--now TIME]
//             [--mode stream|playlist] [--picks K] [--from DAY] [--to DAY] [--von H] [--bis H]
//             [--control TEXT] [--set GROUP.ITEM=VALUE]...
//
// The control string (default: every lock on, the sliders off) sets the pool's conditions and the
// planner's locks; --set replaces one item of it, e.g. --set 2.5=0 switches the tempo check off.
#include "SynthDB.h"

#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"
#include "planning/SteuerString.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsTitelPlanungPlaylist.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

// Splits control text at '~' into groups and each group at ';' into items, keeping empty pieces so
// that positions match: "1;2~~3" gives {"1","2"}, {""}, {"3"}, and empty text gives one group with
// one empty item.
std::vector<std::vector<std::string>> Zerlege(const std::string& text)
{
    std::vector<std::vector<std::string>> gruppen;
    std::size_t a = 0;
    for (;;) {
        const auto e = text.find('~', a);
        const std::string g = text.substr(a, e == std::string::npos ? std::string::npos : e - a);
        std::vector<std::string> items;
        std::size_t b = 0;
        for (;;) {
            const auto f = g.find(';', b);
            items.push_back(g.substr(b, f == std::string::npos ? std::string::npos : f - b));
            if (f == std::string::npos)
                break;
            b = f + 1;
        }
        gruppen.push_back(items);
        if (e == std::string::npos)
            return gruppen;
        a = e + 1;
    }
}

// Replaces one item and rejoins the groups in their order, leaving every other item untouched.
// With the default text, "2.5=0" picks group 2 "1;1;1;1;0;1;1" and sets its item 5 from 1 to 0.
std::string Setze(const std::string& text, const std::string& zuweisung)
{
    auto gruppen = Zerlege(text);
    const auto punkt = zuweisung.find('.'), gleich = zuweisung.find('=');
    // The dot must come before the '='. Non-numeric indices make stoul throw, and main's catch
    // reports that.
    if (punkt == std::string::npos || gleich == std::string::npos || gleich < punkt)
        throw std::runtime_error("--set wants GROUP.ITEM=VALUE: " + zuweisung);
    const auto g = std::stoul(zuweisung.substr(0, punkt));
    const auto i = std::stoul(zuweisung.substr(punkt + 1, gleich - punkt - 1));
    // Only existing items can be replaced; the text never grows.
    if (g >= gruppen.size() || i >= gruppen[g].size())
        throw std::runtime_error("no such item: " + zuweisung);
    gruppen[g][i] = zuweisung.substr(gleich + 1);
    std::string out;
    for (std::size_t x = 0; x < gruppen.size(); ++x) {
        if (x)
            out += '~';
        for (std::size_t y = 0; y < gruppen[x].size(); ++y)
            out += (y ? ";" : "") + gruppen[x][y];
    }
    return out;
}

// Prints one row in the column order of the header printed before planning.
void Zeile(const planung::GeplanterTitel& g, double mikro)
{
    std::printf("%s\t%lld\t%lld\t%d\t%d\t%d\t%.1f\n", planung::ZeitText(g.einsatz).c_str(),
                static_cast<long long>(g.titelID), static_cast<long long>(g.interpretID), g.vorrang, g.bpm, g.r, mikro);
}

} // namespace

int main(int argc, char** argv)
{
    // Each key of this map is a valid option taking one value; --new and --set are handled apart
    // from it.
    std::map<std::string, std::string> a = {
        {"--db", planbench::ArbeitsOrdner() + "/planbench.db"}, {"--titles", "2000"}, {"--interpreters", "0"},
        {"--seed", "1"}, {"--now", "2024-03-10 12:00:00"}, {"--mode", "stream"}, {"--picks", "100"},
        {"--from", "2024-03-11"}, {"--to", "2024-03-17"}, {"--von", "0"}, {"--bis", "24"},
        {"--control", "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~1;1~1;1;1;1;0;1;1~30;60;0;10;5"}};
    bool neu = false;
    std::vector<std::string> setzen;
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        if (k == "--new") {
            neu = true;
        } else if (k == "--help" || (!a.count(k) && k != "--set")) {
            std::cerr << "usage: planbench [--db FILE] [--new] [--titles N] [--interpreters N] [--seed S] [--now TIME]\n"
                         "                 [--mode stream|playlist] [--picks K] [--from DAY] [--to DAY] [--von H] [--bis H]\n"
                         "                 [--control TEXT] [--set GROUP.ITEM=VALUE]...\n";
            return k == "--help" ? 0 : 2;
        } else if (i + 1 >= argc) {
            std::cerr << "planbench: " << k << " wants a value\n";
            return 2;
        } else if (k == "--set") {
            // Repeated --set options are kept in order and applied one after another, so a later
            // one on the same item wins.
            setzen.push_back(argv[++i]);
        } else {
            a[k] = argv[++i];
        }
    }
    try {
        std::string steuerText = a["--control"];
        for (const auto& z : setzen)
            steuerText = Setze(steuerText, z);
        // Parsed after all --set edits, so the planner's values and the pool's conditions come
        // from the same text.
        const auto steuer = planung::SteuerString::Lies(steuerText);
        const unsigned seed = static_cast<unsigned>(std::stoul(a["--seed"]));
        // An existing file is reused, in which case --titles, --interpreters and --now do not
        // reshape it unless --new is given.
        if (neu || !std::filesystem::exists(a["--db"])) {
            planbench::SynthOptionen o;
            o.titel = std::stoll(a["--titles"]);
            o.interpreten = std::stoll(a["--interpreters"]);
            o.seed = seed;
            o.jetzt = a["--now"];
            planbench::ErzeugeSynthDB(a["--db"], std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql", o);
        }
        jet::Connection db = planbench::OeffneDB(a["--db"]);
        planung::PlanungsUmgebung welt;
        // The same seed drives both the synthetic data and the planner's random draws.
        welt.zufall = planung::PlanungsUmgebung::Zufall(seed);
        const planung::Zeitpunkt jetzt = planung::ZeitAus(a["--now"], "--now");
        welt.jetzt = [jetzt] { return jetzt; };
        // The synthetic paths do not exist on disk, so every file is reported as present.
        welt.dateiDa = [](const std::string&) { return true; };   // synthetic files
        std::string fehler;
        // Keeps only the latest message. A non-empty message stops the stream loop and ends in
        // exit code 1.
        const auto melde = [&](const PlanungsMeldung& m) { fehler = m.modul + " " + std::to_string(m.nummer) + ": " + m.details; };
        std::printf("Einsatz\tTitelID\tInterpretID\tVorrang\tBPM\tr\tus_per_pick\n");

        if (a["--mode"] == "stream") {
            planung::clsPlayerInTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
            pool.Fehler = melde;
            if (!pool.MachFilterSQL(1, steuerText))
                throw std::runtime_error(fehler);
            planung::clsTitelPlanungStreaming p(db, welt);
            planung::SetzePlanerWerte(p, steuer);
            std::vector<planung::GeplanterTitel> runde;
            p.TitelGeplant = [&](const planung::GeplanterTitel& g) { runde.push_back(g); };
            p.Fehler = melde;
            p.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
            planung::Zeitpunkt start = jetzt;
            long long geplant = 0;
            const long long k = std::stoll(a["--picks"]);
            // Each round plans from the end of the previous one, and its time is split over the
            // titles it planned: 800 us for 4 titles prints 200.0 per row.
            while (geplant < k && fehler.empty()) {
                runde.clear();
                const auto t0 = Uhr::now();
                p.PlaneTitel(planung::ZeitText(start));
                const double us = std::chrono::duration<double, std::micro>(Uhr::now() - t0).count();
                // A round that plans nothing ends the run, which prevents an endless loop.
                if (runde.empty())
                    break;
                for (const auto& g : runde)
                    if (geplant++ < k)
                        Zeile(g, us / static_cast<double>(runde.size()));
                start = runde.back().einsatz + runde.back().dauer;
            }
        } else if (a["--mode"] == "playlist") {
            planung::clsPlayerInPLTitelPool pool(db, planung::PoolQuellen::Standard(), welt.dateiDa);
            pool.Fehler = melde;
            if (!pool.MachFilterSQL(1, steuerText))
                throw std::runtime_error(fehler);
            planung::ErzeugePlaylistLogWennNoetig(db);
            planung::clsTitelPlanungPlaylist p(db, welt);
            planung::SetzePlanerWerte(p, steuer);
            auto t0 = Uhr::now();
            // The playlist planner reports titles one by one, so each row shows the time since the
            // previous report.
            p.TitelGeplant = [&](const planung::PlaylistEreignis& e) {
                const auto t1 = Uhr::now();
                Zeile(e.details, std::chrono::duration<double, std::micro>(t1 - t0).count());
                t0 = t1;
            };
            p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, a["--from"] + " 00:00:00");
            // Restarted after init so that set-up time does not land on the first title.
            t0 = Uhr::now();
            p.PlaneTitel(0, a["--from"], a["--to"], std::stoi(a["--von"]), std::stoi(a["--bis"]), "");
        } else {
            throw std::runtime_error("--mode is stream or playlist");
        }
        // An error that the planner only reported, without throwing, still ends with exit code 1.
        if (!fehler.empty())
            throw std::runtime_error(fehler);
    } catch (const std::exception& e) {
        std::cerr << "planbench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
