/*
 * Turns a count or index given as any Value into an Index. Floating numbers are rounded and
 * numeric texts are parsed, and both pass one range check.
 */
#include "IndexArgument.h"

#include <charconv>
#include <cmath>

namespace sortwell {
namespace {

Index FromFloating(double f)
{
    const double r = std::nearbyint(f); // the default rounding mode: half to even
    // Written negated so that NaN, which fails both comparisons, also counts as Overflow. The
    // range is -2^63 up to but not including 2^63; 2.5 gives 2 and 3.5 gives 4.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw SortwellError(errOverflow, "Overflow");
    return static_cast<Index>(r);
}

Index FromText(const std::string& text)
{
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    // from_chars takes no leading '+', so it is removed here: " +7 " gives 7.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double f = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), f);
    // Anything after the number, or "nan", is a type mismatch; "inf" parses and then fails as
    // Overflow.
    if (s.empty() || res.ec == std::errc::invalid_argument || res.ptr != s.data() + s.size() || std::isnan(f))
        throw SortwellError(errTypeMismatch, "Type mismatch");
    if (res.ec == std::errc::result_out_of_range)
        throw SortwellError(errOverflow, "Overflow");
    return FromFloating(f);
}

} // namespace

Index ToIndex(const Value& v)
{
    switch (v.GetKind()) {
    case Value::Kind::Empty: return 0;
    case Value::Kind::Boolean: return v.AsBoolean() ? -1 : 0;
    case Value::Kind::Whole: return v.AsWhole();
    case Value::Kind::Floating: return FromFloating(v.AsFloating());
    case Value::Kind::Text: return FromText(v.AsText());
    case Value::Kind::Date: break;
    }
    throw SortwellError(errTypeMismatch, "Type mismatch");
}

} // namespace sortwell
