#pragma once
// Planning times: seconds on a plain calendar clock (no time zone, no daylight saving), read from
// and written as the stored text "YYYY-MM-DD HH:MM:SS".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace planung {

using Zeitpunkt = std::int64_t;

// "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD HH:MM", "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS"; nothing else.
std::optional<Zeitpunkt> LiesZeit(std::string_view text);
// As LiesZeit, but an unreadable text is a PlanungsFehler naming `was`.
Zeitpunkt ZeitAus(std::string_view text, std::string_view was);
std::string ZeitText(Zeitpunkt t);
Zeitpunkt Kalenderzeit(int jahr, int monat, int tag, int stunde = 0, int minute = 0, int sekunde = 0);

Zeitpunkt Tagesbeginn(Zeitpunkt t);                 // midnight of t's day
std::int64_t TagNummer(Zeitpunkt t);                // days since 1970-01-01 (floor)
int Stunde(Zeitpunkt t);                            // 0..23
// Date boundaries (midnights) crossed from a to b, as the date difference in days.
std::int64_t Tagesgrenzen(Zeitpunkt a, Zeitpunkt b);
// Hour boundaries crossed from a to b.
std::int64_t Stundengrenzen(Zeitpunkt a, Zeitpunkt b);

constexpr Zeitpunkt kMinute = 60;
constexpr Zeitpunkt kStunde = 3600;
constexpr Zeitpunkt kTag = 86400;

} // namespace planung
