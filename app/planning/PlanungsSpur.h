#pragma once
// The planners' trace file of the developer mode: the pool's figures, then the lines of every
// class choice. Written as UTF-8; an existing file is replaced. Failures to write are ignored:
// a trace must never stop planning.
#include "planning/clsAuswahlBerechnen.h"

#include <fstream>
#include <string>

namespace planung {

class PlanungsSpur {
public:
    void Oeffne(const std::string& datei);
    void Zeile(const std::string& text);
    void Schliesse();
    bool Offen() const { return datei_.is_open(); }
    // The header: titles, total and mean duration, CDFaktor and the titles and rotation value of
    // every class, between two lines of dashes.
    void PoolStatistik(std::size_t titel, const clsAuswahlBerechnen& ab);

private:
    std::ofstream datei_;
};

} // namespace planung
