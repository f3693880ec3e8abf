/*
 * Turns date and time text into a DateTime, and converts between DateTime, a count of seconds from
 * 1970-01-01, Jet's day serials and weekdays. Tokenize breaks the text into numbers, their digit
 * counts and one separator per gap. ParseDateTime then picks the date order from the first two
 * separators and the first number's digit count, and reads what follows as a time. DaysFromCivil
 * and CivilFromDays map a proleptic Gregorian date to and from a day count with 1970-01-01 as day
 * 0, and the seconds, serial and weekday conversions are built on them.
 */
#include "JetDate.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace jet {

namespace {

// Splits the text into numbers and the separators between them.
struct Scan {
    // The value of each number, taken from its first nine digits only so that it fits an int.
    std::vector<int> nums;
    // How many digits each number had, all of them counted; this tells a four-digit year from a
    // two-digit one.
    std::vector<int> digits;
    std::string seps;        // one separator per gap: '-', '/', '.', ':', ' ', 'T'
    // Set only when AM or PM ends the text.
    bool pm = false, am = false;
    // Cleared at the first character the grammar does not allow; the other fields then hold only
    // what was read before it.
    bool ok = true;
};

// Blanks around a punctuation separator are dropped, and a run of blanks between two numbers
// becomes the separator ' '. Letters are allowed only as a final AM or PM, in any case, with or
// without a blank before them. Any other letter, or a text that starts with anything but a digit,
// fails. For "1/2/2024 3:05 pm": nums are 1, 2, 2024, 3, 5, seps are "// :", and pm is set.
Scan Tokenize(std::string_view s)
{
    Scan r;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        bool any = false;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
            any = true;
        }
        return any;
    };
    skipBlanks();
    while (i < s.size()) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            long v = 0;
            int n = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                if (n < 9)
                    v = v * 10 + (s[i] - '0');
                ++n;
                ++i;
            }
            r.nums.push_back(static_cast<int>(v));
            r.digits.push_back(n);
            const bool blank = skipBlanks();
            // A text that ends right after a number leaves no separator for it, so seps then has
            // one entry fewer than nums.
            if (i >= s.size())
                break;
            const char c = s[i];
            // Only an upper-case 'T' is a separator; a lower-case one reaches the letter branch
            // and fails.
            if (c == '-' || c == '/' || c == '.' || c == ':' || c == 'T') {
                r.seps += c;
                ++i;
                skipBlanks();
            } else if (blank && std::isdigit(static_cast<unsigned char>(c))) {
                r.seps += ' ';
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                std::string w;
                while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
                    w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
                skipBlanks();
                if ((w == "AM" || w == "PM") && i == s.size()) {
                    (w == "PM" ? r.pm : r.am) = true;
                    break;
                }
                r.ok = false;
                return r;
            } else {
                r.ok = false;
                return r;
            }
        } else {
            r.ok = false;
            return r;
        }
    }
    return r;
}

int FullYear(int y, int digits)
{
    // Two digits or fewer pivot at 30: 29 gives 2029, 30 gives 1930, and 5 gives 2005. Three or
    // more digits are taken as written.
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Checks the day against the month's real length, so 2023-02-29 fails while 2024-02-29 passes.
bool ValidDate(int y, int m, int d) { return y >= kMinYear && y <= kMaxYear && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }

} // namespace

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 and 2024 are leap years, 1900 is not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1) % 12];
}

// Returns false and leaves out untouched on any text it cannot read. The text may be a date alone,
// a date followed by a time after a blank or 'T', or a time alone; a single number or an empty
// text is refused.
bool ParseDateTime(std::string_view text, DateTime& out)
{
    Scan s = Tokenize(text);
    if (!s.ok || s.nums.empty())
        return false;
    DateTime dt;
    std::size_t t = 0;   // index of the first time number
    const char sep0 = s.seps.empty() ? '\0' : s.seps[0];
    // A date needs three numbers whose first two separators are the same one of '-', '/' and '.';
    // anything else is read as a time alone.
    if (s.nums.size() >= 3 && (sep0 == '-' || sep0 == '/' || sep0 == '.') && s.seps.size() >= 2 && s.seps[1] == sep0) {
        // A dash always means year first, and so does any separator after a first number of three
        // or more digits. "01-02-2024" is therefore refused rather than read another way.
        if (sep0 == '-' || s.digits[0] >= 3) {            // Y-M-D (also Y/M/D)
            dt.year = s.nums[0];
            dt.month = s.nums[1];
            dt.day = s.nums[2];
            if (s.digits[0] < 3)
                return false;
        } else if (sep0 == '/') {                         // M/D/Y
            // "3/4/25" reads as 4 March 2025.
            dt.month = s.nums[0];
            dt.day = s.nums[1];
            dt.year = FullYear(s.nums[2], s.digits[2]);
        } else {                                          // D.M.Y
            // "4.3.2025" reads as 4 March 2025.
            dt.day = s.nums[0];
            dt.month = s.nums[1];
            dt.year = FullYear(s.nums[2], s.digits[2]);
        }
        if (!ValidDate(dt.year, dt.month, dt.day))
            return false;
        t = 3;
        // Only a blank or 'T' may join the date to a time, so "2024-01-02/10:00" fails.
        if (t < s.nums.size()) {
            const char gap = s.seps[2];
            if (gap != ' ' && gap != 'T')
                return false;
        }
    }
    // Two or three numbers joined by ':' make a time: "10:05" gives 10:05:00, while one number or
    // four are refused.
    const std::size_t timeCount = s.nums.size() - t;
    if (timeCount > 0) {
        if (timeCount < 2 || timeCount > 3)
            return false;
        for (std::size_t k = t; k + 1 < s.nums.size(); ++k)
            if (s.seps[k] != ':')
                return false;
        dt.hour = s.nums[t];
        dt.minute = s.nums[t + 1];
        dt.second = timeCount == 3 ? s.nums[t + 2] : 0;
        if (s.am || s.pm) {
            if (dt.hour < 1 || dt.hour > 12)
                return false;
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15; hours outside 1..12 with a
            // marker were refused just above.
            dt.hour = dt.hour % 12 + (s.pm ? 12 : 0);
        }
        if (dt.hour > 23 || dt.minute > 59 || dt.second > 59)
            return false;
    } else if (s.am || s.pm || t == 0) {
        // A date followed by AM or PM but no time is refused.
        return false;
    }
    out = dt;
    return true;
}

std::string FormatIso(const DateTime& dt)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                  dt.second);
    return buf;
}

// Howard Hinnant's civil-date algorithms.
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // Years start on 1 March here, so January and February count with the previous year and the
    // leap day falls last in the year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // doy counts days from 1 March: for 1 January, m becomes 10 and doy is (153*10+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The subtraction puts 1970-01-01 at day 0: for that date y is 1969, era 4, yoe 369 and doe
    // 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // The inverse of DaysFromCivil: day 0 gives 1970-01-01, and negative counts give earlier
    // dates.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t ToSeconds(const DateTime& dt)
{
    return DaysFromCivil(dt.year, dt.month, dt.day) * 86400 + dt.hour * 3600 + dt.minute * 60 + dt.second;
}

DateTime FromSeconds(std::int64_t s)
{
    // Division truncates toward zero, so a negative remainder is moved into the previous day: -1
    // gives day -1 with 86399 seconds, which is 1969-12-31 23:59:59.
    std::int64_t days = s / 86400;
    std::int64_t rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt;
    CivilFromDays(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest % 3600 / 60);
    dt.second = static_cast<int>(rest % 60);
    return dt;
}

DateTime FromSerial(double serial)
{
    // Jet's negative serials count the days back but the time forward.
    const double whole = std::trunc(serial);
    // -1.25 gives 1899-12-29 06:00:00 and 1.5 gives 1899-12-31 12:00:00; a fraction that rounds up
    // to a whole day carries into the next day.
    const double frac = std::fabs(serial - whole);
    const std::int64_t days = DaysFromCivil(1899, 12, 30) + static_cast<std::int64_t>(whole);
    return FromSeconds(days * 86400 + static_cast<std::int64_t>(std::llround(frac * 86400.0)));
}

int Weekday(const DateTime& dt)
{
    const std::int64_t days = DaysFromCivil(dt.year, dt.month, dt.day);   // 1970-01-01 was a Thursday
    // The +4 lines day 0, a Thursday, up with 5, and the outer +7 keeps negative day counts in
    // range, so 1969-12-31 gives 4, Wednesday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

DateTime LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    // localtime_r fills tm in the process's time zone; tm_year counts from 1900 and tm_mon from 0.
    localtime_r(&now, &tm);
    DateTime dt;
    dt.year = tm.tm_year + 1900;
    dt.month = tm.tm_mon + 1;
    dt.day = tm.tm_mday;
    dt.hour = tm.tm_hour;
    dt.minute = tm.tm_min;
    dt.second = tm.tm_sec;
    return dt;
}

} // namespace jet
