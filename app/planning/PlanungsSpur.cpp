/*
 * Writes the trace through one output stream. Oeffne closes any earlier file and truncates the new
 * one. Zeile appends a line ending in "\r\n" only while a file is open, so every line after a
 * failed open is dropped without a word.
 */
#include "planning/PlanungsSpur.h"

#include <cstdio>
#include <sstream>

namespace planung {

void PlanungsSpur::Oeffne(const std::string& datei)
{
    Schliesse();
    datei_.open(datei, std::ios::binary | std::ios::trunc);
}

void PlanungsSpur::Zeile(const std::string& text)
{
    if (datei_.is_open())
        datei_ << text << "\r\n";
}

void PlanungsSpur::Schliesse()
{
    if (datei_.is_open())
        datei_.close();
}

void PlanungsSpur::PoolStatistik(std::size_t titel, const clsAuswahlBerechnen& ab)
{
    const std::string striche(62, '-');
    std::ostringstream s;
    Zeile(striche);
    Zeile("Titel gesamt: " + std::to_string(titel));
    Zeile("Gesamtdauer: " + std::to_string(ab.SumSeks()));
    s << ab.AvgSeks();
    Zeile("Durchsnittsdauer: " + s.str());
    // The stream is emptied before each figure, so each line carries only its own number.
    s.str("");
    s << ab.CDFaktor();
    Zeile("CDFaktor: " + s.str());
    // Classes 0 to 10 give eleven lines, with the number padded to two digits, as in "Vorrang03".
    for (int v = 0; v <= 10; ++v) {
        char nr[8];
        std::snprintf(nr, sizeof nr, "%02d", v);
        s.str("");
        s << ab.VorrangRotation(v);
        Zeile(std::string("\tVorrang") + nr + ": " + std::to_string(ab.VorrangAnzahl(v)) + ", Rot: " + s.str());
    }
    Zeile(striche);
}

} // namespace planung
