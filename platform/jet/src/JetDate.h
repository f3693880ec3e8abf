#pragma once
// Reads the date text the database keeps, "YYYY-MM-DD HH:MM:SS", and the older forms users and
// saved texts still carry (M/D/YYYY as in Jet's #...# literals, D.M.YYYY, a time alone); the
// rest of Jet's date arithmetic. Internal.
#include "jet/Date.h"

#include <cstdint>
#include <string_view>

namespace jet {

bool ParseDateTime(std::string_view text, DateTime& out);

int DaysInMonth(int year, int month);
DateTime FromSerial(double serial);                   // Jet's number form: days since 1899-12-30
int Weekday(const DateTime& dt);                      // 1 = Sunday ... 7 = Saturday
DateTime LocalNow();

} // namespace jet
