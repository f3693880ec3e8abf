#pragma once
// One title of a pool table (TitelPool or PLTitelPool) as the planners hold it.
#include "jet/Connection.h"
#include "planning/Zeit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace planung {

struct PoolTitel {
    std::int64_t titelID = 0;
    std::optional<std::string> tagTitel;
    std::optional<std::int64_t> dauer;           // DauerInSeks
    std::string pfad;                            // VollerPfad
    std::optional<int> bpm;
    int vorrang = 0;
    std::int64_t interpretID = 0;
    std::optional<std::int64_t> komponistID;
    std::optional<Zeitpunkt> letztesAbspiel;
};

// The rows of a pool table in their stored order. A Vorrang outside 0..10 (or none), a missing
// InterpretID or an unreadable LetztesAbspiel is a PlanungsFehler of "basPlanung".
// `nurIsoZeiten`, when given, tells whether every LetztesAbspiel was stored exactly as
// "YYYY-MM-DD HH:MM:SS" (or not at all), so that comparing the times read compares the texts.
std::vector<PoolTitel> LadePool(const jet::Connection& db, const std::string& tabelle, bool* nurIsoZeiten = nullptr);
// The same into `pool`, whose memory is used again: a window that loads its pool after every
// change does not ask the system for a whole library's worth of fresh memory each time.
void LadePool(const jet::Connection& db, const std::string& tabelle, std::vector<PoolTitel>& pool,
              bool* nurIsoZeiten = nullptr);

} // namespace planung
