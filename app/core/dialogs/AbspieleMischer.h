#pragma once
// Gives every title a new random last-play time within the last n minutes (n = the number of
// titles), so that the order by last play is mixed anew. Works in batches, each in one
// transaction, so the caller can show progress and take a cancel between batches.
#include "jet/Connection.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class AbspieleMischer {
public:
    explicit AbspieleMischer(jet::Connection verbindung, std::int64_t stapel = 1000);

    // Reads the titles; returns their number.
    std::int64_t Beginne();
    // Writes the next batch; false once every title (or, after a cancel, the last one) has its
    // new time. A database error rolls the batch back and reaches the caller; the batches
    // before it keep their times.
    bool Schritt();
    // The titles not yet reached keep their times; only the last title still gets a new one.
    void Abbrechen() { abbruch_ = true; }

    std::int64_t Anzahl() const { return static_cast<std::int64_t>(ids_.size()); }
    std::int64_t Erledigt() const { return position_; }   // titles passed so far
    bool Fertig() const { return fertig_; }

    // The clock (tests fix it).
    void SetzeUhr(std::function<QDateTime()> uhr) { uhr_ = std::move(uhr); }

private:
    void Schreibe(std::int64_t von, std::int64_t bis);

    jet::Connection db_;
    std::int64_t stapel_;
    std::vector<std::int64_t> ids_;
    std::int64_t position_ = 0;
    bool abbruch_ = false;
    bool fertig_ = false;
    std::mt19937_64 zufall_;
    std::function<QDateTime()> uhr_;
};
