/*
 * Tests of clsArrayOPs finding and removing duplicates in Array<Value> and typed arrays. Two
 * elements match when their text forms are equal without regard to case, so 1 and "1", 2 and 2.0,
 * true and "TRUE", and Empty and "" all match, while an accented letter differs from a plain one.
 * FilterDuplicates keeps the first occurrence of each value in the original order, fills the freed
 * tail with the element type's empty value and returns how many it removed.
 */
#include "TestSupport.h"

using namespace sortwell;

namespace {

TEST(HasDuplicateValues, ComparesTextFormsWithoutRegardToCase)
{
    const struct {
        const char* what;
        Array<Value> arr;
        bool expected;
    } cases[] = {
        {"a and A", {"a", "A"}, true},
        {"distinct numbers", {1, 2, 3}, false},
        {"number and its text", {1, "1"}, true},
        {"whole and floating", {2, 2.0}, true},
        {"True and its text", {true, "TRUE"}, true},
        {"umlaut in both cases", {"\xC3\x84rzte", "\xC3\xA4RZTE"}, true},
        {"accents count", {"a", "\xC3\xA1"}, false},
        {"Empty and the empty text", {Value(), ""}, true},
        {"two bytes that are no UTF-8", {"\xFF", "\xFE"}, false},
        {"empty array", {}, false},
        {"lower bound 3", Array<Value>({5, 6, 5}, 3), true},
    };
    const clsArrayOPs ops;
    for (const auto& c : cases)
        EXPECT_EQ(ops.HasDuplicateValues(c.arr), c.expected) << c.what;
    // Typed string arrays also ignore case: "x" and "X" match.
    EXPECT_TRUE(ops.HasDuplicateValues(Array<std::string>{"x", "y", "X"}));
    EXPECT_FALSE(ops.HasDuplicateValues(Array<std::int32_t>{1, 2, 3}));
}

TEST(FilterDuplicates, MovesFirstOccurrencesForwardAndEmptiesTheTail)
{
    const struct {
        const char* what;
        Array<Value> arr;
        Index count;
        // Same length as the input: removed slots become Empty at the tail instead of shrinking
        // the array.
        Array<Value> expected;
    } cases[] = {
        {"numbers", {1, 2, 1, 3, 2}, 2, {1, 2, 3, Value(), Value()}},
        {"no duplicates", {3, 1, 2}, 0, {3, 1, 2}},
        {"case keeps the first spelling", {"b", "a", "B", "A", "c"}, 2, {"b", "a", "c", Value(), Value()}},
        {"all the same", {7, 7.0, "7"}, 2, {7, Value(), Value()}},
        {"lower bound 1", Array<Value>({1, 1, 2}, 1), 1, Array<Value>({1, 2, Value()}, 1)},
        {"empty", {}, 0, {}},
    };
    const clsArrayOPs ops;
    // Taken by copy because FilterDuplicates changes the array and the cases are const.
    for (auto c : cases) {
        EXPECT_EQ(ops.FilterDuplicates(c.arr), c.count) << c.what;
        EXPECT_EQ(c.arr, c.expected) << c.what;
        // Empty must really be Empty, not something that merely sorts like it
        for (std::size_t k = 0; k < c.arr.Items().size(); ++k)
            EXPECT_EQ(c.arr.Items()[k].GetKind(), c.expected.Items()[k].GetKind()) << c.what << " at " << k;
    }
}

TEST(FilterDuplicates, TypedArraysGetTheirEmptyElement)
{
    const clsArrayOPs ops;
    Array<std::string> texts{"x", "X", "y"};
    EXPECT_EQ(ops.FilterDuplicates(texts), 1);
    // A string tail becomes "" and an int32 tail becomes 0.
    EXPECT_EQ(texts, (Array<std::string>{"x", "y", ""}));
    Array<std::int32_t> numbers{5, 6, 5, 6, 7};
    EXPECT_EQ(ops.FilterDuplicates(numbers), 2);
    EXPECT_EQ(numbers, (Array<std::int32_t>{5, 6, 7, 0, 0}));
}

} // namespace
