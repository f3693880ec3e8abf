/*
 * Tests the three array sorts of clsArrayOPs (bubble, comb and quick) through one dispatcher,
 * Sort, so each table of cases runs against every algorithm. Fixed cases pin down the optional
 * numEls argument, the lower bound and the direction. Generated inputs of several sizes and shapes
 * are compared with std::sort on whole numbers, texts and mixed Value elements. Failure cases
 * check the raised error number and that the array keeps its first element. Further tests cover a
 * million-element QuickSort run, input shapes around the pivot choice, and the comb-sort gap
 * sequence.
 */
#include "Sorts.h"
#include "TestSupport.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

using namespace sortwell;

namespace {

// Selects which clsArrayOPs method Sort calls; allAlgos lists all three so the test loops cover
// each one.
enum class Algo { Bubble, Comb, Quick };
const Algo allAlgos[] = {Algo::Bubble, Algo::Comb, Algo::Quick};

// Label for failure messages; any value other than Bubble or Comb is reported as quick.
const char* NameOf(Algo a)
{
    return a == Algo::Bubble ? "bubble" : a == Algo::Comb ? "comb" : "quick";
}

// Maps an Algo onto the matching clsArrayOPs call and passes numEls and the direction through
// unchanged. Bubble and comb use their Any forms, while quick sort has a single form.
template <class T>
void Sort(Algo algo, Array<T>& arr, const std::optional<Value>& numEls = std::nullopt, bool descending = false)
{
    const clsArrayOPs ops;
    switch (algo) {
    case Algo::Bubble: ops.BubbleSortAny(arr, numEls, descending); break;
    case Algo::Comb: ops.CombSortAny(arr, numEls, descending); break;
    case Algo::Quick: ops.QuickSort(arr, numEls, descending); break;
    }
}

// ---- fixed cases: bounds, counts and directions ----

struct FixedCase {
    const char* what;
    std::vector<std::int32_t> input;
    // Index of the first element; the expectation is built with the same bound, so a wrong bound
    // also fails the comparison.
    Index lowerBound;
    // Absent means the whole array. When present, the cases show it is the last index to sort, not
    // a count: with lower bound 1 the value 2 sorts indexes 1 and 2 only.
    std::optional<Value> numEls;
    bool descending;
    std::vector<std::int32_t> expected;
};

// numEls goes through Value conversion: 1.5 and 2.5 both become 2, so indexes 0 to 2 turn {9,8,7}
// into {7,8,9} and 6 stays. True counts as -1 and Empty as 0, and a last index at or below the
// lower bound leaves the array as it was.
const FixedCase fixedCases[] = {
    {"ascending", {3, 1, 2}, 0, std::nullopt, false, {1, 2, 3}},
    {"descending", {3, 1, 2}, 0, std::nullopt, true, {3, 2, 1}},
    {"numEls is the last index", {9, 8, 7, 6}, 0, 1, false, {8, 9, 7, 6}},
    {"numEls as text", {9, 8, 7, 6}, 0, "1", false, {8, 9, 7, 6}},
    {"numEls 1.5 rounds to 2", {9, 8, 7, 6}, 0, 1.5, false, {7, 8, 9, 6}},
    {"numEls 2.5 rounds to even", {9, 8, 7, 6}, 0, 2.5, false, {7, 8, 9, 6}},
    {"numEls True is -1: nothing", {9, 8, 7, 6}, 0, true, false, {9, 8, 7, 6}},
    {"numEls Empty is 0: nothing", {9, 8, 7, 6}, 0, Value(), false, {9, 8, 7, 6}},
    {"numEls far below: nothing", {9, 8, 7, 6}, 0, -1000, false, {9, 8, 7, 6}},
    {"lower bound 1, numEls absolute", {5, 4, 3, 2}, 1, 2, false, {4, 5, 3, 2}},
    {"lower bound 1, whole array", {5, 4, 3, 2}, 1, std::nullopt, false, {2, 3, 4, 5}},
    // A pass whose last exchange is at index 0 does not end the sort while lower indexes remain
    {"negative lower bound", {3, 2, 1, 0}, -2, std::nullopt, false, {0, 1, 2, 3}},
    {"negative lower bound, descending", {0, 1, 2, 3, 4}, -3, std::nullopt, true, {4, 3, 2, 1, 0}},
};

// Each algorithm sorts a fresh Array built from the case input, so one algorithm's result never
// becomes the next one's input.
TEST(Sorts, FixedCasesForEveryAlgorithm)
{
    for (Algo algo : allAlgos) {
        for (const auto& c : fixedCases) {
            Array<std::int32_t> arr(c.input, c.lowerBound);
            Sort(algo, arr, c.numEls, c.descending);
            EXPECT_EQ(arr, Array<std::int32_t>(c.expected, c.lowerBound)) << NameOf(algo) << ": " << c.what;
        }
    }
}

// The Str forms order by byte value: upper-case before lower-case, and the entry whose lead byte
// is above 0x7F after all ASCII. The comb sort runs descending and must give exactly the reverse.
TEST(Sorts, StrFormsCompareByCharacterCode)
{
    const clsArrayOPs ops;
    Array<std::string> bubble{"b", "a", "B", "\xC3\xA4", "A"};
    // Copied before either sort runs, so both sorts start from the same input.
    Array<std::string> comb = bubble;
    ops.BubbleSortStr(bubble);
    ops.CombSortStr(comb, std::nullopt, true);
    EXPECT_EQ(bubble, (Array<std::string>{"A", "B", "a", "b", "\xC3\xA4"}));
    EXPECT_EQ(comb, (Array<std::string>{"\xC3\xA4", "b", "a", "B", "A"}));
}

// ---- every algorithm against std::sort, over sizes, shapes, directions and element types ----

enum class Shape { Random, Sorted, Reversed, AllEqual };

// Calls make once per element; its second argument asks for the fixed value that the AllEqual
// shape uses. Sorted and Reversed sort the draws with operator<, so T needs only that operator.
// Because the caller's rng is shared, successive calls continue one stream: every case gets new
// data, yet the run repeats exactly.
template <class T, class Make>
std::vector<T> Generate(Shape shape, std::size_t n, Make make, std::mt19937& rng)
{
    std::vector<T> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(shape == Shape::AllEqual ? make(rng, true) : make(rng, false));
    if (shape == Shape::Sorted)
        std::sort(v.begin(), v.end());
    if (shape == Shape::Reversed)
        std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return b < a; });
    return v;
}

// Covers every algorithm with sizes 0, 1, 2 and 300, four shapes and both directions, 96 runs in
// all. Each result is compared with std::sort under operator< or its reverse. The fixed seed keeps
// any failure reproducible.
template <class T, class Make>
void CheckAgainstStdSort(Make make)
{
    std::mt19937 rng(12345);
    for (Algo algo : allAlgos)
        for (std::size_t n : {0, 1, 2, 300})
            for (Shape shape : {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::AllEqual})
                for (bool descending : {false, true}) {
                    const auto input = Generate<T>(shape, n, make, rng);
                    auto expected = input;
                    if (descending)
                        std::sort(expected.begin(), expected.end(), [](const T& a, const T& b) { return b < a; });
                    else
                        std::sort(expected.begin(), expected.end());
                    // A lower bound of 7 checks that sorting follows the array's own bounds rather
                    // than assuming 0.
                    Array<T> arr(input, 7);
                    Sort(algo, arr, std::nullopt, descending);
                    EXPECT_EQ(arr, Array<T>(expected, 7))
                        << NameOf(algo) << " n=" << n << " shape=" << int(shape) << " descending=" << descending;
                }
}

TEST(Sorts, AgreeWithStdSortOnWholeNumbers)
{
    // Few distinct values, so random input has many equal neighbours.
    CheckAgainstStdSort<std::int32_t>([](std::mt19937& rng, bool same) {
        // Values in -20..20 give at most 41 distinct numbers across 300 elements; 4 is the
        // AllEqual value.
        return same ? 4 : std::uniform_int_distribution<std::int32_t>(-20, 20)(rng);
    });
}

TEST(Sorts, AgreeWithStdSortOnTexts)
{
    CheckAgainstStdSort<std::string>([](std::mt19937& rng, bool same) {
        if (same)
            return std::string("same");
        std::string s;
        for (int i = std::uniform_int_distribution<int>(0, 3)(rng); i > 0; --i)
            s += "aAb\xC3"[std::uniform_int_distribution<int>(0, 3)(rng)];
        return s;
    });
}

TEST(Sorts, AgreeWithStdSortOnMixedValues)
{
    // Each element is one of six kinds: Empty, a boolean (true when v is negative), a whole
    // number, a half-step double, a Date v seconds from its epoch, or a one-letter text from a to
    // g. With v in -3..3, values of different kinds can compare equal, such as 1 and 1.0; 2.0 is
    // the AllEqual value.
    CheckAgainstStdSort<Value>([](std::mt19937& rng, bool same) -> Value {
        if (same)
            return 2.0;
        const int v = std::uniform_int_distribution<int>(-3, 3)(rng);
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: return Value();
        case 1: return v < 0;
        case 2: return v;
        case 3: return v / 2.0;
        case 4: return Date{std::chrono::seconds{v}};
        default: return std::string(1, static_cast<char>('a' + v + 3));
        }
    });
}

TEST(QuickSort, SortsAMillionRandomNumbers)
{
    // A fixed 64-bit seed gives full-range values, so the million-element run is repeatable.
    std::mt19937_64 rng(99);
    std::vector<std::int64_t> input(1'000'000);
    for (auto& x : input)
        x = static_cast<std::int64_t>(rng());
    auto expected = input;
    std::sort(expected.begin(), expected.end());
    // input is moved into the array only after expected has been copied from it.
    Array<std::int64_t> arr(std::move(input));
    clsArrayOPs().QuickSort(arr);
    EXPECT_TRUE(arr.Items() == expected);
}

// The pivot is the median of first, middle and last: every input shape and size around the
// three-element cases sorts in both directions.
TEST(QuickSort, SortsEveryInputShapeInBothDirections)
{
    std::mt19937 rng(5);
    // Each shape maps index i and size n to a value. The random and few-distinct shapes capture
    // rng by reference and advance it across sizes. Organ pipe rises and falls, e.g. n=5 gives 0 1
    // 2 2 1.
    const std::pair<const char*, std::function<std::int32_t(std::int32_t, std::int32_t)>> shapes[] = {
        {"random", [&](std::int32_t, std::int32_t) { return static_cast<std::int32_t>(rng() % 1000); }},
        {"sorted", [](std::int32_t i, std::int32_t) { return i; }},
        {"reverse", [](std::int32_t i, std::int32_t n) { return n - i; }},
        {"few distinct", [&](std::int32_t, std::int32_t) { return static_cast<std::int32_t>(rng() % 3); }},
        {"all equal", [](std::int32_t, std::int32_t) { return 7; }},
        {"organ pipe", [](std::int32_t i, std::int32_t n) { return std::min(i, n - i); }},
    };
    for (const auto& [name, make] : shapes) {
        // Sizes 2 to 5 sit around the three-element median cases, and the larger sizes exercise
        // deeper partitioning.
        for (std::int32_t n : {2, 3, 4, 5, 17, 1000, 100000}) {
            for (bool descending : {false, true}) {
                SCOPED_TRACE(std::string(name) + " n=" + std::to_string(n) + (descending ? " descending" : ""));
                std::vector<std::int32_t> input(static_cast<std::size_t>(n));
                for (std::int32_t i = 0; i < n; ++i)
                    input[static_cast<std::size_t>(i)] = make(i, n);
                auto expected = input;
                std::sort(expected.begin(), expected.end());
                // Reversing the ascending result gives the descending expectation; equal ints are
                // indistinguishable, so order among them does not matter.
                if (descending)
                    std::reverse(expected.begin(), expected.end());
                Array<std::int32_t> arr(std::move(input));
                clsArrayOPs().QuickSort(arr, std::nullopt, descending);
                EXPECT_TRUE(arr.Items() == expected);
            }
        }
    }
}

// Follows NextCombGap from the element count down to 1. For example, 13 becomes 13*10/13 = 10,
// which is raised to 11, then 8, 6, 4, 3, 2, 1; 12 gives 9, which also becomes 11.
TEST(CombSort, GapShrinksByTenThirteenthsAndSkipsNineAndTen)
{
    const std::pair<Index, std::vector<Index>> cases[] = {
        {11, {8, 6, 4, 3, 2, 1}},
        {13, {11, 8, 6, 4, 3, 2, 1}},
        {12, {11, 8, 6, 4, 3, 2, 1}},
    };
    for (const auto& [elements, expected] : cases) {
        std::vector<Index> gaps;
        // The loop stops once a gap of 1 is produced, so each expected list ends in 1.
        for (Index gap = elements; gap > 1;)
            gaps.push_back(gap = detail::NextCombGap(gap));
        EXPECT_EQ(gaps, expected) << elements << " elements";
    }
}

// ---- failures: the error number, and the array left as it was ----

TEST(Sorts, ReportBadCountsAndUncomparableElements)
{
    // NaN has no order, so a sort meeting it must raise errTypeMismatch.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // numEls 4 is past upper bound 3 of the four elements from index 0. Non-numeric text, empty
    // text and a date are type mismatches, while 1e300 and the text 1e30 read as numbers but
    // exceed the Index range.
    const struct {
        const char* what;
        std::optional<Value> numEls;
        std::vector<double> input;
        int error;
    } cases[] = {
        {"numEls beyond the upper bound", 4, {4, 3, 2, 1}, errSubscriptOutOfRange},
        {"numEls not a number", "abc", {4, 3, 2, 1}, errTypeMismatch},
        {"numEls empty text", "", {4, 3, 2, 1}, errTypeMismatch},
        {"numEls a date", Date{}, {4, 3, 2, 1}, errTypeMismatch},
        {"numEls beyond the index range", 1e300, {4, 3, 2, 1}, errOverflow},
        {"numEls text beyond the index range", "1e30", {4, 3, 2, 1}, errOverflow},
        {"NaN among the elements", std::nullopt, {4, 3, nan, 1}, errTypeMismatch},
    };
    for (Algo algo : allAlgos) {
        for (const auto& c : cases) {
            Array<double> arr(c.input);
            EXPECT_EQ(ErrorOf([&] { Sort(algo, arr, c.numEls); }), c.error) << NameOf(algo) << ": " << c.what;
            // Every input starts with 4, which an ascending sort would move away from index 0;
            // finding it still there shows the failed call left the array unchanged.
            EXPECT_EQ(arr.Items()[0], 4) << NameOf(algo) << ": " << c.what << " changed the array";
            // The same inputs boxed as Value must raise the same numbers through the Value
            // comparison path.
            Array<Value> boxed(std::vector<Value>(c.input.begin(), c.input.end()));
            EXPECT_EQ(ErrorOf([&] { Sort(algo, boxed, c.numEls); }), c.error) << NameOf(algo) << ": " << c.what;
        }
    }
}

} // namespace
