/*
 * Implements Value's typed accessors, its text form and its order across kinds. Each accessor
 * checks the variant alternative and raises type mismatch on any other. TextForm and operator<=>
 * dispatch on GetKind and reach the data only through those accessors. The order compares Rank
 * first, so Booleans, whole numbers and floating numbers form one numeric group. Within that
 * group, CompareWholeFloating compares exactly instead of converting an int64 to double.
 */
#include "sortwell/Value.h"

#include "sortwell/SortwellError.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sortwell {
namespace {

[[noreturn]] void TypeMismatch()
{
    throw SortwellError(errTypeMismatch, "Type mismatch");
}

// Where a kind sorts against values of other kinds.
int Rank(Value::Kind k)
{
    switch (k) {
    case Value::Kind::Empty: return 0;
    case Value::Kind::Boolean:
    case Value::Kind::Whole:
    case Value::Kind::Floating: return 1;
    case Value::Kind::Date: return 2;
    case Value::Kind::Text: return 3;
    }
    return 3;
}

// Exact, without the rounding that a conversion of a large whole number to double brings.
std::weak_ordering CompareWholeFloating(std::int64_t w, double f)
{
    if (std::isnan(f))
        TypeMismatch();
    constexpr double twoTo63 = 9223372036854775808.0;
    // Every int64 is below 2^63 and at least -2^63, so floating values beyond that decide at once.
    // -2^63 itself passes and converts exactly.
    if (f >= twoTo63)
        return std::weak_ordering::less;
    if (f < -twoTo63)
        return std::weak_ordering::greater;
    // Whole parts are compared first, then the fraction. For w = 2^53 + 1 and f = 2^53, converting
    // w would give 2^53 and a false tie, but here fw = 2^53 and w is greater. For w = 3 and f =
    // 3.5, the fraction 0.5 makes w less.
    const double whole = std::trunc(f);
    const auto fw = static_cast<std::int64_t>(whole);
    if (w != fw)
        return w <=> fw;
    return 0.0 < f - whole ? std::weak_ordering::less
         : f - whole < 0.0 ? std::weak_ordering::greater
                           : std::weak_ordering::equivalent;
}

std::weak_ordering CompareFloating(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        TypeMismatch();
    return a < b ? std::weak_ordering::less : b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace

bool Value::AsBoolean() const
{
    if (auto p = std::get_if<bool>(&data_))
        return *p;
    TypeMismatch();
}

std::int64_t Value::AsWhole() const
{
    if (auto p = std::get_if<std::int64_t>(&data_))
        return *p;
    TypeMismatch();
}

double Value::AsFloating() const
{
    if (auto p = std::get_if<double>(&data_))
        return *p;
    TypeMismatch();
}

Date Value::AsDate() const
{
    if (auto p = std::get_if<Date>(&data_))
        return *p;
    TypeMismatch();
}

const std::string& Value::AsText() const
{
    if (auto p = std::get_if<std::string>(&data_))
        return *p;
    TypeMismatch();
}

std::string Value::TextForm() const
{
    switch (GetKind()) {
    case Kind::Empty: return {};
    case Kind::Boolean: return AsBoolean() ? "True" : "False";
    case Kind::Whole: return std::to_string(AsWhole());
    case Kind::Floating: {
        const double f = AsFloating();
        if (f == 0.0)
            return "0"; // also for -0
        char buf[40];
        // Uses the general format with 15 significant digits: 1e20 gives "1E+20" and 0.1 gives
        // "0.1".
        const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 15);
        std::string text(buf, res.ptr);
        for (char& c : text)
            if (c == 'e')
                c = 'E';
        return text;
    }
    case Kind::Date: {
        using namespace std::chrono;
        const Date d = AsDate();
        // Uses floor, not truncation, so times before 1970 still get a time of day between
        // 00:00:00 and 23:59:59.
        const local_days day = floor<days>(d);
        const year_month_day ymd{day};
        const hh_mm_ss<seconds> time{d - day};
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                      static_cast<long long>(time.seconds().count()));
        return buf;
    }
    case Kind::Text: return AsText();
    }
    return {};
}

std::weak_ordering operator<=>(const Value& a, const Value& b)
{
    using Kind = Value::Kind;
    const Kind ka = a.GetKind();
    const Kind kb = b.GetKind();
    if (Rank(ka) != Rank(kb))
        return Rank(ka) <=> Rank(kb);
    switch (ka) {
    case Kind::Empty: return std::weak_ordering::equivalent;
    case Kind::Date: return a.AsDate() <=> b.AsDate();
    // compare works on chars as unsigned values, so UTF-8 texts order by code point.
    case Kind::Text: return a.AsText().compare(b.AsText()) <=> 0;
    default: break;
    }
    // Numbers: a Boolean counts -1 for True, as in the program's flags.
    auto whole = [](const Value& v) { return v.GetKind() == Kind::Boolean ? (v.AsBoolean() ? -1 : 0) : v.AsWhole(); };
    const bool fa = ka == Kind::Floating;
    const bool fb = kb == Kind::Floating;
    if (fa && fb)
        return CompareFloating(a.AsFloating(), b.AsFloating());
    // When only one side is floating, the result for a floating a is reversed so one helper serves
    // both cases. For a = 2.5 and b = 2, the helper gives less and this returns greater.
    if (fb)
        return CompareWholeFloating(whole(a), b.AsFloating());
    if (fa)
        return 0 <=> CompareWholeFloating(whole(b), a.AsFloating());
    return whole(a) <=> whole(b);
}

} // namespace sortwell
