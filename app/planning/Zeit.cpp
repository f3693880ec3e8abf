/*
 * Converts planning times between their stored text forms and seconds on a plain calendar clock.
 * Seconds are built from a civil date through jet::DaysFromCivil and formatted back through
 * jet::FormatIso. The day and hour helpers round their divisions down, so times before 1970 still
 * fall on the right day and hour.
 */
#include "planning/Zeit.h"

#include "planning/PlanungsFehler.h"

#include "jet/Date.h"

#include <cctype>

namespace planung {
namespace {

// Reads exactly n decimal digits starting at pos. It answers false if s is too short or any of
// those characters is not a digit, and then out may hold a partial value.
bool Ziffern(std::string_view s, std::size_t pos, std::size_t n, int& out)
{
    if (pos + n > s.size())
        return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ. This rounds toward minus infinity: FloorDiv(-1, 86400) is 0 - 1 = -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

Zeitpunkt Kalenderzeit(int jahr, int monat, int tag, int stunde, int minute, int sekunde)
{
    return jet::DaysFromCivil(jahr, monat, tag) * kTag + stunde * kStunde + minute * kMinute + sekunde;
}

std::optional<Zeitpunkt> LiesZeit(std::string_view s)
{
    // Trailing blanks are dropped, so text padded with spaces still reads.
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!Ziffern(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Ziffern(s, 5, 2, mo) || s[7] != '-' ||
        !Ziffern(s, 8, 2, d))
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !Ziffern(s, 11, 2, h) || s.size() < 16 || s[13] != ':' ||
            !Ziffern(s, 14, 2, mi))
            return std::nullopt;
        if (s.size() > 16 && (s.size() != 19 || s[16] != ':' || !Ziffern(s, 17, 2, se)))
            return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    return Kalenderzeit(y, mo, d, h, mi, se);
}

Zeitpunkt ZeitAus(std::string_view text, std::string_view was)
{
    if (auto t = LiesZeit(text))
        return *t;
    throw PlanungsFehler("basPlanung", 1, std::string(was) + ": \"" + std::string(text) + "\"");
}

std::string ZeitText(Zeitpunkt t) { return jet::FormatIso(jet::FromSeconds(t)); }

std::int64_t TagNummer(Zeitpunkt t) { return FloorDiv(t, kTag); }
Zeitpunkt Tagesbeginn(Zeitpunkt t) { return TagNummer(t) * kTag; }
int Stunde(Zeitpunkt t) { return static_cast<int>((t - Tagesbeginn(t)) / kStunde); }
std::int64_t Tagesgrenzen(Zeitpunkt a, Zeitpunkt b) { return TagNummer(b) - TagNummer(a); }
std::int64_t Stundengrenzen(Zeitpunkt a, Zeitpunkt b) { return FloorDiv(b, kStunde) - FloorDiv(a, kStunde); }

} // namespace planung
