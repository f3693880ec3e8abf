#pragma once
// Calendar dates and times as the database keeps them: a plain clock (no time zone, no daylight
// saving) written as the text "YYYY-MM-DD HH:MM:SS".
#include <cstdint>
#include <string>

namespace jet {

// The years the engine takes in a date: 100 to 9999, as Jet did. A date outside them is no date
// for the condition translator or the date functions.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

struct DateTime {
    int year = 1899, month = 12, day = 30;   // Jet's day zero, the date of a time alone
    int hour = 0, minute = 0, second = 0;
};

// "YYYY-MM-DD HH:MM:SS".
std::string FormatIso(const DateTime& dt);

std::int64_t DaysFromCivil(int year, int month, int day);   // days since 1970-01-01
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
std::int64_t ToSeconds(const DateTime& dt);                 // seconds since 1970-01-01 00:00:00
DateTime FromSeconds(std::int64_t seconds);                 // the inverse, also before 1970

} // namespace jet
