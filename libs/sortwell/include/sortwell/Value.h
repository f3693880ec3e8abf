#pragma once
// Value: one element of an array of any type, as the program passes it.
#include <chrono>
#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace sortwell {

// A date and time of day in local time, to the second.
using Date = std::chrono::local_seconds;

class Value {
public:
    enum class Kind { Empty, Boolean, Whole, Floating, Date, Text };

    Value() noexcept = default;  // Empty
    Value(bool b) noexcept : data_(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I n) noexcept : data_(static_cast<std::int64_t>(n)) {}
    template <std::floating_point F>
    Value(F x) noexcept : data_(static_cast<double>(x)) {}
    Value(Date d) noexcept : data_(d) {}
    Value(std::string s) noexcept : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}

    Kind GetKind() const noexcept { return static_cast<Kind>(data_.index()); }
    bool IsEmpty() const noexcept { return GetKind() == Kind::Empty; }

    // The held value; SortwellError 13 when the value holds another kind.
    bool AsBoolean() const;
    std::int64_t AsWhole() const;
    double AsFloating() const;
    Date AsDate() const;
    const std::string& AsText() const;

    // The text form: "" for Empty, "True"/"False", decimal numbers (15 significant digits for
    // floating ones, "." as separator), dates as "YYYY-MM-DD HH:MM:SS", texts as they are (UTF-8).
    std::string TextForm() const;

    // Value order: Empty first; then numbers by value (a Boolean counts -1 for True, 0 for False;
    // whole and floating numbers compare exactly); then dates in time order; then texts by
    // character codes, case-sensitive. A floating NaN cannot be compared: SortwellError 13.
    friend std::weak_ordering operator<=>(const Value& a, const Value& b);
    friend bool operator==(const Value& a, const Value& b) { return (a <=> b) == 0; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, Date, std::string> data_;
};

} // namespace sortwell
