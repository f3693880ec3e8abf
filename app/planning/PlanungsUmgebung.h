#pragma once
// What the planners take from the world: random numbers, the clock and the file test. Tests and
// the benchmark hand in their own, so that every run can be repeated.
#include "planning/Zeit.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace planung {

struct PlanungsUmgebung {
    std::function<double()> zufall;                        // uniform in [0, 1)
    std::function<Zeitpunkt()> jetzt;                      // the present local time
    std::function<bool(const std::string&)> dateiDa;       // does a sound file exist

    // The real clock, a generator seeded once from the clock, and the file system (DateiDa).
    static PlanungsUmgebung System();
    // A generator with a fixed seed; clock and file test as given.
    static std::function<double()> Zufall(unsigned long long seed);
};

// The file system's answer: a regular file exists at the path. Safe to call on several threads
// at once, so a pool's file check may spread its tests.
bool DateiDa(const std::string& pfad);

// Remembers each answer of a file test for the length of one run.
class DateiProbe {
public:
    explicit DateiProbe(std::function<bool(const std::string&)> test) : test_(std::move(test)) {}
    bool operator()(const std::string& pfad);

private:
    std::function<bool(const std::string&)> test_;
    std::unordered_map<std::string, bool> bekannt_;
};

} // namespace planung
