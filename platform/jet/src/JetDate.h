#pragma once
// Dates and times as the database keeps them: text "YYYY-MM-DD HH:MM:SS". Reads that form and the
// older forms users and saved texts still carry (M/D/YYYY as in Jet's #...# literals, D.M.YYYY,
// a time alone). Internal.
#include <cstdint>
#include <string>
#include <string_view>

namespace jet {

struct DateTime {
    int year = 1899, month = 12, day = 30;   // Jet's day zero, the date of a time alone
    int hour = 0, minute = 0, second = 0;
};

bool ParseDateTime(std::string_view text, DateTime& out);
std::string FormatIso(const DateTime& dt);

std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
int DaysInMonth(int year, int month);
std::int64_t ToSeconds(const DateTime& dt);           // seconds since 1970-01-01 00:00:00
DateTime FromSeconds(std::int64_t seconds);
DateTime FromSerial(double serial);                   // Jet's number form: days since 1899-12-30
int Weekday(const DateTime& dt);                      // 1 = Sunday ... 7 = Saturday
DateTime LocalNow();

} // namespace jet
