/*
 * Tests of clsArrayOPs::BinarySearch on arrays sorted either ascending or descending, with any
 * lower bound. A hit returns the index in the array's own bounds; a miss returns the lower bound
 * minus one, e.g. -1 for bound 0 and 4 for bound 5. An optional lastEl ends the search at that
 * index. A lastEl outside lower bound minus one to upper bound, a lastEl that is not a number or
 * too large, and a NaN search value each raise an error.
 */
#include "TestSupport.h"

#include <limits>

using namespace sortwell;

namespace {

struct SearchCase {
    const char* what;
    std::vector<std::int32_t> items;
    Index lowerBound;
    std::int32_t search;
    // nullopt searches up to the upper bound; a value ends the search at that index.
    std::optional<Value> lastEl;
    Index expected;
};

TEST(BinarySearch, FindsInEitherDirectionAndAnswersLowerBoundMinusOneOtherwise)
{
    const SearchCase cases[] = {
        {"ascending hit", {10, 20, 30}, 0, 20, std::nullopt, 1},
        {"ascending miss", {10, 20, 30}, 0, 25, std::nullopt, -1},
        {"descending hit", {30, 20, 10}, 0, 10, std::nullopt, 2},
        {"descending miss", {30, 20, 10}, 0, 15, std::nullopt, -1},
        {"lower bound 1, miss", {10, 20, 30}, 1, 5, std::nullopt, 0},
        {"lower bound 1, hit", {10, 20, 30}, 1, 30, std::nullopt, 3},
        {"negative bounds", {10, 20, 30, 40}, -3, 10, std::nullopt, -3},
        {"single element", {7}, 0, 7, std::nullopt, 0},
        {"lastEl cuts off the rest", {10, 20, 30, 0, 0}, 0, 30, 2, 2},
        {"lastEl before the match", {10, 20, 30}, 0, 30, 1, -1},
        {"lastEl one below the lower bound searches nothing", {10, 20, 30}, 1, 10, 0, 0},
        {"empty array", {}, 0, 10, std::nullopt, -1},
    };
    const clsArrayOPs ops;
    for (const auto& c : cases)
        EXPECT_EQ(ops.BinarySearch(Array<std::int32_t>(c.items, c.lowerBound), c.search, c.lastEl), c.expected)
            << c.what;
}

TEST(BinarySearch, FindsEveryElementAndNoGapOfLongSortedArrays)
{
    const clsArrayOPs ops;
    for (Index n : {2, 3, 64, 101}) {
        for (bool descending : {false, true}) {
            std::vector<std::int64_t> items;
            for (Index k = 0; k < n; ++k)
                items.push_back(descending ? 2 * (n - k) : 2 * k);
            const Array<std::int64_t> arr(items, 5);
            for (Index k = 0; k < n; ++k) {
                EXPECT_EQ(ops.BinarySearch(arr, items[k]), k + 5) << n << (descending ? " desc" : " asc");
                // items[k] + 1 is odd, so it falls into a gap; the answer is lower bound 5 minus
                // one.
                EXPECT_EQ(ops.BinarySearch(arr, items[k] + 1), 4) << n << (descending ? " desc" : " asc");
            }
            EXPECT_EQ(ops.BinarySearch(arr, -1), 4);
        }
    }
}

TEST(BinarySearch, TextsAndValuesCompareCaseSensitive)
{
    const clsArrayOPs ops;
    // In byte order uppercase sorts before lowercase, so this array is sorted and the search is
    // exact on case.
    const Array<std::string> texts{"Alpha", "Beta", "alpha", "beta"};
    EXPECT_EQ(ops.BinarySearch(texts, "alpha"), 2);
    EXPECT_EQ(ops.BinarySearch(texts, "ALPHA"), -1);
    // Sorted as Empty, then numbers, then texts.
    const Array<Value> values{Value(), 1, 2.5, "a", "b"};
    EXPECT_EQ(ops.BinarySearch(values, 2.5), 2);
    EXPECT_EQ(ops.BinarySearch(values, Value("a")), 3);
    // Numbers compare by value: 1.0 finds the integer 1.
    EXPECT_EQ(ops.BinarySearch(values, 1.0), 1);
}

TEST(BinarySearch, ReportsBadLastElAndUncomparableValues)
{
    const clsArrayOPs ops;
    const Array<std::int32_t> arr({10, 20, 30}, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With bounds 1 to 3, 4 is past the upper bound.
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(arr, 10, 4); }), errSubscriptOutOfRange);
    // -1 is below 0, the lowest lastEl the bounds allow.
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(arr, 10, -1); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(arr, 10, "x"); }), errTypeMismatch);
    // 1e300 is a number but too large to serve as an index.
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(arr, 10, 1e300); }), errOverflow);
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(Array<double>{1, 2, 3}, nan); }), errTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { ops.BinarySearch(Array<Value>{1, 2, 3}, nan); }), errTypeMismatch);
}

} // namespace
