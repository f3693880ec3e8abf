#pragma once
// One database value: Null, a whole number, a floating number, UTF-8 text or a blob. Dates and
// times are text, exactly "YYYY-MM-DD HH:MM:SS"; booleans are 0/1.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace jet {

enum class ValueType { Null, Integer, Float, Text, Blob };

struct Blob {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Blob&) const = default;
};

class Value {
public:
    Value() = default;                       // Null
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) { if (v) v_ = std::string(v); }
    Value(Blob v) : v_(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }
    bool IsNumber() const { return Type() == ValueType::Integer || Type() == ValueType::Float; }

    // Conversions as the engine makes them: text that reads as a number gives that number,
    // anything else 0; Null gives 0 or the empty text.
    std::int64_t AsInt() const;
    double AsDouble() const;
    std::string AsText() const;              // numbers in their shortest exact text form
    const Blob* AsBlob() const { return std::get_if<Blob>(&v_); }
    // The stored text without conversion (empty unless the value is text).
    std::string_view TextView() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> v_;
};

// Number parsing shared by the comparisons: the whole text (blanks around allowed) must be a number.
bool ParseNumber(std::string_view text, double& out);
bool ParseInteger(std::string_view text, std::int64_t& out);
std::string FormatDouble(double d);

} // namespace jet
