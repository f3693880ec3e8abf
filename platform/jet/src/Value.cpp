/*
 * Converts a Value between its integer, floating, text and blob forms. Text converts to a number
 * only when all of it, past the blanks and one '+' that NumberText drops, parses; anything else
 * gives 0. FormatDouble writes floats as the shortest text that reads back exactly.
 */
#include "jet/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace jet {

namespace {

// The digits of a number text: blanks (spaces, tabs) around and one leading '+' dropped.
std::string_view NumberText(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return s;
}

} // namespace

bool ParseInteger(std::string_view text, std::int64_t& out)
{
    text = NumberText(text);
    if (text.empty())
        return false;
    // from_chars refuses a leading '+' or blank, which is why NumberText runs first, and p must
    // reach the end, so "12abc" fails.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseNumber(std::string_view text, double& out)
{
    text = NumberText(text);
    if (text.empty())
        return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Out-of-range text such as "1e400" sets ec, and any non-finite result is refused as well.
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

std::string FormatDouble(double d)
{
    char buf[40];
    // Shortest text that reads back to the same double.
    for (int prec = 15; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        // 0.1 already reads back at 15 digits as "0.1"; when no precision from 15 to 17 reads
        // back, buf keeps the 17-digit text.
        if (std::strtod(buf, nullptr) == d)
            break;
    }
    return buf;
}

std::int64_t Value::AsInt() const
{
    switch (Type()) {
    case ValueType::Integer: return std::get<std::int64_t>(v_);
    // The cast truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
    case ValueType::Float: return static_cast<std::int64_t>(std::get<double>(v_));
    case ValueType::Text: {
        std::int64_t i = 0;
        // "42" parses as an integer; "3.7" fails there because p stops at '.', so ParseNumber
        // gives 3.7, which is cast to 3; "abc" gives 0.
        if (ParseInteger(std::get<std::string>(v_), i))
            return i;
        double d = 0;
        return ParseNumber(std::get<std::string>(v_), d) ? static_cast<std::int64_t>(d) : 0;
    }
    default: return 0;
    }
}

double Value::AsDouble() const
{
    switch (Type()) {
    case ValueType::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case ValueType::Float: return std::get<double>(v_);
    case ValueType::Text: {
        double d = 0;
        return ParseNumber(std::get<std::string>(v_), d) ? d : 0.0;
    }
    default: return 0.0;
    }
}

std::string Value::AsText() const
{
    switch (Type()) {
    case ValueType::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case ValueType::Float: return FormatDouble(std::get<double>(v_));
    case ValueType::Text: return std::get<std::string>(v_);
    case ValueType::Blob: {
        const auto& b = std::get<Blob>(v_).bytes;
        // The blob's bytes are copied into the string as they are.
        return std::string(b.begin(), b.end());
    }
    default: return std::string();
    }
}

std::string_view Value::TextView() const
{
    const std::string* s = std::get_if<std::string>(&v_);
    // Empty for every value that is not text; the view points into v_, so it is valid only while
    // the value lives unchanged.
    return s ? std::string_view(*s) : std::string_view();
}

} // namespace jet
