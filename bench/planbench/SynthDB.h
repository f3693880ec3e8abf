#pragma once
// A main database of synthetic titles for the planners' benchmarks: interpreters, priorities,
// ratings, tempos, durations and last plays drawn from a seed, and a saved search of all titles
// (CrossqueryID 1) as the pool's source.
#include "jet/Connection.h"

#include <string>

namespace planbench {

struct SynthOptionen {
    long long titel = 2000;
    long long interpreten = 0;        // 0: one for every seven titles
    unsigned seed = 1;
    std::string jetzt = "2024-03-10 12:00:00";   // last plays lie in the 60 days before
};

// Makes the file anew (an existing one is replaced) with the shipped schema and the titles.
void ErzeugeSynthDB(const std::string& datei, const std::string& schemaDatei, const SynthOptionen& o);
jet::Connection OeffneDB(const std::string& datei);
// A folder for scratch databases: /dev/shm when there is one, so that the figures are the
// planner's and not the disk's; else the temporary folder.
std::string ArbeitsOrdner();

} // namespace planbench
