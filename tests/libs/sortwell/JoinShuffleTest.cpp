/*
 * Tests of clsArrayOPs joining and shuffling arrays. VerbindeArrays appends any number of arrays
 * to the first one in argument order. It refuses any array whose lower bound is not 0 and then
 * leaves the first array as it was. ArrayShuffle reorders elements in place, keeps the lower bound
 * and the set of elements, and can produce every order.
 */
#include "TestSupport.h"

#include <algorithm>
#include <set>

using namespace sortwell;

namespace {

TEST(VerbindeArrays, AppendsEachArrayInOrder)
{
    const clsArrayOPs ops;
    Array<Value> arr1{1, 2};
    ops.VerbindeArrays(arr1, Array<Value>{3}, Array<Value>{4, 5});
    EXPECT_EQ(arr1, (Array<Value>{1, 2, 3, 4, 5}));

    Array<Value> none;
    // Empty arrays add nothing, even when the first array is empty itself.
    ops.VerbindeArrays(none, Array<Value>{}, Array<Value>{"a"}, Array<Value>{});
    EXPECT_EQ(none, (Array<Value>{"a"}));

    Array<std::int32_t> self{1, 2};
    // Appending an array to itself adds its old contents once: {1, 2} becomes {1, 2, 1, 2}.
    ops.VerbindeArrays(self, self);
    EXPECT_EQ(self, (Array<std::int32_t>{1, 2, 1, 2}));

    // With no further arrays nothing changes: four elements from lower bound 0 keep UBound 3.
    ops.VerbindeArrays(self);
    EXPECT_EQ(self.UBound(), 3);
}

TEST(VerbindeArrays, RefusesOtherLowerBoundsAndLeavesArr1AsItWas)
{
    const clsArrayOPs ops;
    Array<std::string> arr1{"a"};
    const Array<std::string> fine{"b"};
    const Array<std::string> fromOne({"c"}, 1);
    // fine comes first and is valid, yet it is not appended either: the bounds are checked before
    // anything is added.
    EXPECT_EQ(ErrorOf([&] { ops.VerbindeArrays(arr1, fine, fromOne); }), errSubscriptOutOfRange);
    EXPECT_EQ(arr1, (Array<std::string>{"a"}));
    Array<std::string> arr1FromOne({"a"}, 1);
    EXPECT_EQ(ErrorOf([&] { ops.VerbindeArrays(arr1FromOne, fine); }), errSubscriptOutOfRange);
    EXPECT_EQ(arr1FromOne, Array<std::string>({"a"}, 1));
}

TEST(ArrayShuffle, KeepsElementsAndBounds)
{
    const clsArrayOPs ops;
    // One element at lower bound 4 has only one order, and the bound must stay 4.
    Array<Value> one({"only"}, 4);
    ops.ArrayShuffle(one);
    EXPECT_EQ(one, Array<Value>({"only"}, 4));

    Array<std::int32_t> empty;
    ops.ArrayShuffle(empty);
    // An empty array keeps UBound -1, one below its lower bound of 0.
    EXPECT_EQ(empty.UBound(), -1);

    std::vector<std::int32_t> items(200);
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k] = static_cast<std::int32_t>(k);
    Array<std::int32_t> many(items, -50);
    ops.ArrayShuffle(many);
    EXPECT_EQ(many.LBound(), -50);
    EXPECT_TRUE(std::is_permutation(many.Items().begin(), many.Items().end(), items.begin()));
    // For 200 distinct elements, a shuffle that returns the starting order is practically
    // impossible.
    EXPECT_NE(many.Items(), items);
}

TEST(ArrayShuffle, ReachesEveryOrder)
{
    // A step that never leaves an element in place, or never reaches the first one, misses orders.
    const clsArrayOPs ops;
    std::set<std::vector<std::string>> seen;
    // Three elements have 6 orders; the loop stops once all are seen, with 600 rounds as the
    // limit.
    for (int round = 0; round < 600 && seen.size() < 6; ++round) {
        Array<std::string> arr({"a", "b", "c"}, 1);
        ops.ArrayShuffle(arr);
        seen.insert(arr.Items());
    }
    EXPECT_EQ(seen.size(), 6u);
}

} // namespace
