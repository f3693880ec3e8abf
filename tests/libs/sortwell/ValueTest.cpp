/*
 * Tests Value's ordering across kinds, its text forms and typed access, and Array's bound checks.
 * Each ordering case is checked in both directions, so the swapped comparison must give the
 * opposite sign. Failures are read as error numbers through ErrorOf.
 */
#include "TestSupport.h"

#include <cmath>
#include <limits>

using namespace sortwell;
using namespace std::chrono;

namespace {

// Builds a Date from a local calendar date; the time of day defaults to midnight.
Date At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0)
{
    return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

struct OrderCase {
    const char* what;
    Value a, b;
    int expected; // sign of a <=> b
};

// Largest 64-bit whole number; it cannot be held exactly as a double.
const std::int64_t big = std::numeric_limits<std::int64_t>::max();

// Kinds order as Empty, then numbers (True as -1, False as 0), then dates, then texts. Numbers
// compare by exact value across whole and floating forms, and texts compare by byte value.
TEST(ValueOrder, ComparesByValueAndKind)
{
    const OrderCase cases[] = {
        {"whole equals floating", 1, 1.0, 0},
        {"fraction", 1, 1.5, -1},
        {"negative fraction", -1, -1.5, 1},
        {"True counts -1", true, 0, -1},
        {"True equals -1", true, -1, 0},
        {"False equals 0.0", false, 0.0, 0},
        // 2^63 - 1 becomes 2^63 as a double; the comparison must still see it smaller
        {"large whole vs double", big, 9223372036854775808.0, -1},
        {"large whole vs nearby double", big - 1000, 9223372036854774784.0, 1},
        {"Empty before numbers", Value(), -5, -1},
        {"Empty equals Empty", Value(), Value(), 0},
        {"Empty before texts", Value(), "", -1},
        {"numbers before texts", 5, "0", -1},
        {"numbers before dates", 1e300, At(1900, 1, 1), -1},
        {"dates before texts", At(2100, 1, 1), "", -1},
        {"dates by time", At(2024, 3, 1, 13, 5), At(2024, 3, 1, 13, 4, 59), 1},
        {"texts by character code", "B", "a", -1},
        {"texts case-sensitive", "a", "A", 1},
        {"prefix first", "ab", "abc", -1},
        {"non-ASCII after ASCII", "\xC3\x84rzte", "Zoo", 1},
    };
    // Swapping the operands catches a comparison that is right in only one argument order.
    for (const auto& c : cases) {
        const auto ord = c.a <=> c.b;
        // (ord > 0) - (ord < 0) reduces the ordering to -1, 0 or 1 to match expected.
        EXPECT_EQ((ord > 0) - (ord < 0), c.expected) << c.what;
        const auto back = c.b <=> c.a;
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.what << " reversed";
    }
}

TEST(ValueOrder, NaNCannotBeCompared)
{
    const Value nan = std::numeric_limits<double>::quiet_NaN();
    // Both < and == must raise errTypeMismatch, not just return false.
    EXPECT_EQ(ErrorOf([&] { (void)(nan < Value(1.0)); }), errTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { (void)(Value(1) == nan); }), errTypeMismatch);
}

TEST(ValueTextForm, MatchesTheProgramsTextForms)
{
    // -0.0 prints as 0, 1/3 keeps 15 significant digits, and 1e20 switches to exponent form. Dates
    // always print the seconds, even at midnight.
    const std::pair<Value, std::string> cases[] = {
        {Value(), ""},
        {true, "True"},
        {false, "False"},
        {-42, "-42"},
        {std::int64_t{1} << 40, "1099511627776"},
        {1.0, "1"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {1.0 / 3, "0.333333333333333"},
        {1e20, "1E+20"},
        {At(2024, 3, 1, 13, 5), "2024-03-01 13:05:00"},
        {At(2024, 3, 1), "2024-03-01 00:00:00"},
        {"Abc", "Abc"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(v.TextForm(), text);
}

TEST(ValueAccess, ReadsBackWhatWasPutAndRefusesOtherKinds)
{
    EXPECT_EQ(Value(std::int32_t{7}).AsWhole(), 7);
    EXPECT_EQ(Value("x").AsText(), "x");
    EXPECT_EQ(Value(At(2000, 1, 2)).AsDate(), At(2000, 1, 2));
    // Asking for a kind other than the stored one raises errTypeMismatch instead of converting.
    EXPECT_EQ(ErrorOf([] { (void)Value(7).AsText(); }), errTypeMismatch);
    EXPECT_EQ(ErrorOf([] { (void)Value().AsWhole(); }), errTypeMismatch);
}

TEST(ArrayBounds, IndexesFromTheLowerBound)
{
    Array<std::int32_t> a({10, 20, 30}, 1);
    EXPECT_EQ(a.LBound(), 1);
    EXPECT_EQ(a.UBound(), 3);
    EXPECT_EQ(a(3), 30);
    EXPECT_EQ(ErrorOf([&] { (void)a(0); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { (void)a(4); }), errSubscriptOutOfRange);
    // An empty array from lower bound 5 has upper bound 4, one below its lower bound.
    EXPECT_EQ(Array<Value>({}, 5).UBound(), 4);
    // Two elements starting at the largest Index would need an upper bound past it, so
    // construction raises errOverflow.
    EXPECT_EQ(ErrorOf([] { Array<std::int32_t>({1, 2}, std::numeric_limits<Index>::max()); }), errOverflow);
}

} // namespace
