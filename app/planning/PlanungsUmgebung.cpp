/*
 * Builds the planners' world from the real system. System combines a 64-bit Mersenne Twister
 * seeded from the steady clock and random_device, the local calendar time and DateiDa. Zufall lets
 * a caller fix the seed instead. DateiProbe puts a per-instance cache in front of any file test.
 */
#include "planning/PlanungsUmgebung.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

namespace planung {

std::function<double()> PlanungsUmgebung::Zufall(unsigned long long seed)
{
    // Shared, so every copy of the returned function draws from one sequence and none restarts it.
    auto gen = std::make_shared<std::mt19937_64>(seed);
    return [gen] { return std::uniform_real_distribution<double>(0.0, 1.0)(*gen); };
}

PlanungsUmgebung PlanungsUmgebung::System()
{
    PlanungsUmgebung u;
    u.zufall = Zufall(static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      std::random_device{}());
    u.jetzt = [] {
        const std::time_t now = std::time(nullptr);
        std::tm lt{};
        // localtime_r fills a local tm; tm_year counts from 1900 and tm_mon from 0, hence the
        // offsets.
        localtime_r(&now, &lt);
        return Kalenderzeit(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    };
    u.dateiDa = &DateiDa;
    return u;
}

bool DateiDa(const std::string& pfad)
{
    // One stat(2), nothing more: the file check runs this for every title of a pool.
    struct stat st {};
    return !pfad.empty() && ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DateiProbe::operator()(const std::string& pfad)
{
    // The first answer for a path, true or false, is reused. An empty test counts as false and is
    // cached as well.
    auto it = bekannt_.find(pfad);
    if (it != bekannt_.end())
        return it->second;
    const bool da = test_ && test_(pfad);
    bekannt_.emplace(pfad, da);
    return da;
}

} // namespace planung
