/*
 * Installs SQLite extensions on one connection: the JETTEXT collation, a like function for the
 * LIKE operator, and Jet-style functions for conditions, dates, text and Null. Functions read
 * their arguments through TextArg, NumberArg and DateArg, which accept either numbers or text, and
 * dates come back as ISO text from FormatIso. Most functions answer Null for a Null or unreadable
 * argument. They raise an SQL error for a negative count, an unknown interval or a date out of
 * range. RegisterJetExtensions must run on each connection before its statements use these names.
 */
#include "jet/Functions.h"

#include "JetDate.h"
#include "JetText.h"
#include "jet/Value.h"

#include <algorithm>
#include <cctype>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace jet {

namespace {

// ---- helpers ----

std::string_view TextArg(sqlite3_value* v)
{
    const unsigned char* p = sqlite3_value_text(v);
    // sqlite3_value_bytes is called after sqlite3_value_text, so it gives the UTF-8 length of the
    // converted text. A Null value gives an empty view.
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void ResultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since s goes away when the call returns.
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A date argument: ISO or older text forms, or Jet's number form. Null or a text that is no
// date gives false (the function then answers Null).
bool DateArg(sqlite3_value* v, DateTime& dt)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    // Numbers are taken as Jet serial dates and converted by FromSerial.
    case SQLITE_FLOAT: dt = FromSerial(sqlite3_value_double(v)); return true;
    case SQLITE_TEXT: return ParseDateTime(TextArg(v), dt);
    default: return false;
    }
}

bool NumberArg(sqlite3_value* v, double& d)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: d = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: return ParseNumber(TextArg(v), d);
    default: return false;
    }
}

std::string Interval(sqlite3_value* v)
{
    // The interval is lower-cased, so "YYYY" and "yyyy" choose the same unit.
    std::string s(TextArg(v));
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// This division rounds toward negative infinity. For example, -7 / 2 gives -3 minus 1, which is
// -4, where plain division gives -3.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int FirstDayArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index, bool& ok)
{
    ok = true;
    // A missing, Null or 0 argument means Sunday, 1. Any value outside 1 to 7 sets an error and
    // clears ok, and the caller must then return without setting a result.
    if (argc <= index || IsNull(argv[index]))
        return 1;
    const int d = sqlite3_value_int(argv[index]);
    if (d == 0)
        return 1;   // "system setting": Sunday, the same everywhere
    if (d < 1 || d > 7) {
        sqlite3_result_error(ctx, "first day of week must be 1 to 7", -1);
        ok = false;
    }
    return d;
}

// ---- collation and LIKE ----

int CollateJetText(void*, int lenA, const void* a, int lenB, const void* b)
{
    return CompareJetText(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lenA)),
                          std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lenB)));
}

// like(pattern, text [, escape]): the engine's argument order for "text LIKE pattern".
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // LIKE reaches this function as like(pattern, text) or like(pattern, text, escape) when there
    // is an ESCAPE clause. A Null anywhere gives Null.
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc == 3 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const std::u32string e = ToUtf32(TextArg(argv[2]));
        // The escape must be exactly one code point after conversion to UTF-32.
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    // The pattern is folded once per statement, not once per row.
    std::u32string lokal;
    // The folded pattern is kept as auxiliary data on argument 0. SQLite owns the copy and frees
    // it with the deleter. This call uses its own local copy, because SQLite may drop the stored
    // one at any time, even at once.
    const auto* muster = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    if (!muster) {
        lokal = FoldCase(TextArg(argv[0]));
        sqlite3_set_auxdata(ctx, 0, new std::u32string(lokal), [](void* p) { delete static_cast<std::u32string*>(p); });
        muster = &lokal;
    }
    const std::string_view text = TextArg(argv[1]);
    // Pure ASCII text skips the UTF-32 folding of the text.
    const bool treffer = IsAscii(text) ? LikeMatchAscii(*muster, text, escape) : LikeMatch(*muster, FoldCase(text), escape);
    sqlite3_result_int(ctx, treffer ? 1 : 0);
}

// ---- Jet functions ----

void Iif(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double d = 0;
    // A nonzero number, or text that parses as one, is true. Null or text that is no number picks
    // the third argument.
    const bool truth = NumberArg(argv[0], d) && d != 0;
    sqlite3_result_value(ctx, truth ? argv[1] : argv[2]);
}

void DateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    DateTime dt;
    if (!DateArg(argv[0], dt))
        return sqlite3_result_null(ctx);
    dt.hour = dt.minute = dt.second = 0;
    ResultText(ctx, FormatIso(dt));
}

void TimeValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    DateTime dt;
    if (!DateArg(argv[0], dt))
        return sqlite3_result_null(ctx);
    DateTime t;   // Jet's day zero with the time
    t.hour = dt.hour;
    t.minute = dt.minute;
    t.second = dt.second;
    ResultText(ctx, FormatIso(t));
}

// The pointer to a member chooses the field, so one body serves hour, year, month and day.
template <int DateTime::*Part>
void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    DateTime dt;
    if (!DateArg(argv[0], dt))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, dt.*Part);
}

void WeekdayFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DateTime dt;
    if (!DateArg(argv[0], dt))
        return sqlite3_result_null(ctx);
    bool ok;
    const int first = FirstDayArg(ctx, argc, argv, 1, ok);
    if (ok)
        sqlite3_result_int(ctx, (Weekday(dt) - first + 7) % 7 + 1);
}

void Now(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, FormatIso(LocalNow())); }

DateTime AddMonths(DateTime dt, std::int64_t months)
{
    // Months are counted from year 0. FloorDiv keeps negative totals right, and the day is clamped
    // to the new month's length, so the 31st can become the last day of a shorter month.
    const std::int64_t total = static_cast<std::int64_t>(dt.year) * 12 + (dt.month - 1) + months;
    dt.year = static_cast<int>(FloorDiv(total, 12));
    dt.month = static_cast<int>(total - static_cast<std::int64_t>(dt.year) * 12) + 1;
    dt.day = std::min(dt.day, DaysInMonth(dt.year, dt.month));
    return dt;
}

void DateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    DateTime dt;
    double n = 0;
    if (IsNull(argv[0]) || !NumberArg(argv[1], n) || !DateArg(argv[2], dt))
        return sqlite3_result_null(ctx);
    // A count that leaves the years 100 to 9999 whatever the date is an error before any
    // arithmetic, which would wrap round and could land on the date unchanged.
    const std::string iv = Interval(argv[0]);
    // This is the longest length one unit can have. An unknown interval uses a day's length here
    // and is rejected further down.
    const double unitSeconds = iv == "yyyy" ? 366.0 * 86400 : iv == "q" ? 92.0 * 86400 : iv == "m" ? 31.0 * 86400
                             : iv == "ww" ? 7.0 * 86400 : iv == "h" ? 3600.0 : iv == "n" ? 60.0 : iv == "s" ? 1.0
                                                                                                            : 86400.0;
    constexpr double kRangeSeconds = 10000.0 * 366 * 86400;
    // For example, n = 20000 with "yyyy" gives 20000 × 366 days, which is over the 10000-year
    // bound, so it is an error.
    if (!std::isfinite(n) || std::fabs(std::trunc(n)) * unitSeconds > kRangeSeconds)
        return sqlite3_result_error(ctx, "DATEADD: date out of range", -1);
    // Fractions are cut toward zero, so 1.9 days adds one day and -1.9 takes one away.
    const std::int64_t k = static_cast<std::int64_t>(std::trunc(n));
    std::int64_t seconds = 0;
    if (iv == "yyyy")
        dt = AddMonths(dt, k * 12);
    else if (iv == "q")
        dt = AddMonths(dt, k * 3);
    else if (iv == "m")
        dt = AddMonths(dt, k);
    else if (iv == "y" || iv == "d" || iv == "w")
        seconds = k * 86400;
    else if (iv == "ww")
        seconds = k * 7 * 86400;
    else if (iv == "h")
        seconds = k * 3600;
    else if (iv == "n")
        seconds = k * 60;
    else if (iv == "s")
        seconds = k;
    else
        return sqlite3_result_error(ctx, "DATEADD: unknown interval", -1);
    // Month-based intervals leave seconds at 0. A count of 0 leaves dt unchanged.
    if (seconds)
        dt = FromSeconds(ToSeconds(dt) + seconds);
    if (dt.year < 100 || dt.year > 9999)
        return sqlite3_result_error(ctx, "DATEADD: date out of range", -1);
    ResultText(ctx, FormatIso(dt));
}

void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DateTime a, b;
    if (IsNull(argv[0]) || !DateArg(argv[1], a) || !DateArg(argv[2], b))
        return sqlite3_result_null(ctx);
    bool ok;
    const int first = FirstDayArg(ctx, argc, argv, 3, ok);
    if (!ok)
        return;
    const std::string iv = Interval(argv[0]);
    const std::int64_t da = DaysFromCivil(a.year, a.month, a.day), db = DaysFromCivil(b.year, b.month, b.day);
    const std::int64_t sa = ToSeconds(a), sb = ToSeconds(b);
    std::int64_t r;
    // These intervals count calendar boundaries crossed, not elapsed time. For example, "yyyy"
    // from 31 December to 1 January is 1.
    if (iv == "yyyy")
        r = b.year - a.year;
    else if (iv == "q")
        r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    else if (iv == "m")
        r = (b.year * 12 + b.month) - (a.year * 12 + a.month);
    else if (iv == "y" || iv == "d")
        r = db - da;
    else if (iv == "w")
        r = (db - da) / 7;
    else if (iv == "ww") {
        // Week boundaries crossed: the starts of the two dates' weeks apart.
        const std::int64_t wa = da - (Weekday(a) - first + 7) % 7, wb = db - (Weekday(b) - first + 7) % 7;
        r = (wb - wa) / 7;
    } else if (iv == "h")
        r = FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
    else if (iv == "n")
        r = FloorDiv(sb, 60) - FloorDiv(sa, 60);
    else if (iv == "s")
        r = sb - sa;
    else
        return sqlite3_result_error(ctx, "DATEDIFF: unknown interval", -1);
    sqlite3_result_int64(ctx, r);
}

void Int(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // An integer passes through unchanged. Other numbers are floored, so -1.5 gives -2. Values
    // outside about ±9.2e18 stay floating point to avoid an out-of-range cast.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double d;
    if (!NumberArg(argv[0], d))
        return sqlite3_result_null(ctx);
    const double f = std::floor(d);
    if (f >= -9.2e18 && f <= 9.2e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(f));
    else
        sqlite3_result_double(ctx, f);
}

void Len(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // The length is counted in code points, not bytes.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(ToUtf32(TextArg(argv[0])).size()));
}

bool CountArg(sqlite3_context* ctx, sqlite3_value* v, std::int64_t& n, const char* what)
{
    double d;
    // Null, text that is no number, or a negative value is an error. A fraction is cut toward
    // zero.
    if (!NumberArg(v, d) || d < 0) {
        sqlite3_result_error(ctx, what, -1);
        return false;
    }
    n = static_cast<std::int64_t>(d);
    return true;
}

void Left(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t n;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!CountArg(ctx, argv[1], n, "LEFT: the length must not be negative"))
        return;
    const std::u32string s = ToUtf32(TextArg(argv[0]));
    // substr clamps, so a count past the end gives the whole text.
    ResultText(ctx, ToUtf8(std::u32string_view(s).substr(0, static_cast<std::size_t>(n))));
}

void Right(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::int64_t n;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!CountArg(ctx, argv[1], n, "RIGHT: the length must not be negative"))
        return;
    const std::u32string s = ToUtf32(TextArg(argv[0]));
    const std::size_t k = std::min<std::size_t>(s.size(), static_cast<std::size_t>(n));
    ResultText(ctx, ToUtf8(std::u32string_view(s).substr(s.size() - k)));
}

void Mid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::int64_t start = 0, n = -1;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!CountArg(ctx, argv[1], start, "MID: the start must be 1 or more"))
        return;
    // A start of 0 passes CountArg and is rejected here.
    if (start < 1)
        return sqlite3_result_error(ctx, "MID: the start must be 1 or more", -1);
    if (argc == 3 && !CountArg(ctx, argv[2], n, "MID: the length must not be negative"))
        return;
    const std::u32string s = ToUtf32(TextArg(argv[0]));
    // A start past the end gives empty text, not Null.
    if (static_cast<std::size_t>(start - 1) >= s.size())
        return ResultText(ctx, std::string());
    const std::u32string_view rest = std::u32string_view(s).substr(static_cast<std::size_t>(start - 1));
    // n stays -1 when there is no length argument, which means the rest of the text.
    ResultText(ctx, ToUtf8(n < 0 ? rest : rest.substr(0, static_cast<std::size_t>(n))));
}

void UCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    ResultText(ctx, UpperCase(TextArg(argv[0])));
}

void LCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    ResultText(ctx, LowerCase(TextArg(argv[0])));
}

void Nz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!IsNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc == 2)
        return sqlite3_result_value(ctx, argv[1]);
    // With no second argument, a Null becomes empty text.
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

struct Fn {
    const char* name;
    int args;
    void (*f)(sqlite3_context*, int, sqlite3_value**);
    // Only now is marked nondeterministic, so SQLite does not treat its result as constant.
    bool deterministic = true;
};

} // namespace

void RegisterJetExtensions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, CollateJetText, nullptr);
    // The same name is listed once for each argument count it takes. SQLite picks the entry by the
    // number of arguments in the call.
    static const Fn fns[] = {
        {"like", 2, Like},
        {"like", 3, Like},
        {"iif", 3, Iif},
        {"datevalue", 1, DateValue},
        {"timevalue", 1, TimeValue},
        {"hour", 1, DatePart<&DateTime::hour>},
        {"year", 1, DatePart<&DateTime::year>},
        {"month", 1, DatePart<&DateTime::month>},
        {"day", 1, DatePart<&DateTime::day>},
        {"weekday", 1, WeekdayFn},
        {"weekday", 2, WeekdayFn},
        {"now", 0, Now, false},
        {"dateadd", 3, DateAdd},
        {"datediff", 3, DateDiff},
        {"datediff", 4, DateDiff},
        {"int", 1, Int},
        {"len", 1, Len},
        {"left", 2, Left},
        {"right", 2, Right},
        {"mid", 2, Mid},
        {"mid", 3, Mid},
        {"ucase", 1, UCase},
        {"lcase", 1, LCase},
        {"nz", 1, Nz},
        {"nz", 2, Nz},
    };
    for (const Fn& fn : fns)
        sqlite3_create_function_v2(db, fn.name, fn.args, SQLITE_UTF8 | (fn.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, fn.f, nullptr, nullptr, nullptr);
}

} // namespace jet
