/*
 * Implements the array operations for the five element types instantiated at the end. The sorts
 * share RangeToSort, which turns numEls into a pointer and a count and rejects NaN before any
 * element moves. They then hand a comparison lambda to the algorithms in Sorts.h. The duplicate
 * functions key each element by its text form in a case-insensitive KeyCollection. VerbindeArrays
 * builds the joined vector aside, and BinarySearch reads the sort direction from the ends of its
 * range.
 */
#include "sortwell/clsArrayOPs.h"

#include "IndexArgument.h"
#include "KeyCollection.h"
#include "Sorts.h"

#include <chrono>
#include <cmath>
#include <new>
#include <random>
#include <stdexcept>

namespace sortwell {
namespace {

[[noreturn]] void SubscriptOutOfRange()
{
    throw SortwellError(errSubscriptOutOfRange, "Subscript out of range");
}

[[noreturn]] void TypeMismatch()
{
    throw SortwellError(errTypeMismatch, "Type mismatch");
}

// A floating NaN has no place in any order; a sort meeting one could run past its range.
bool Comparable(double x) { return !std::isnan(x); }
// A Value is incomparable only when it holds a floating NaN; every type other than double and
// Value always passes.
bool Comparable(const Value& v) { return v.GetKind() != Value::Kind::Floating || !std::isnan(v.AsFloating()); }
template <class T>
bool Comparable(const T&) { return true; }

// Checks both sides for NaN first, then uses Value's own order or the built-in < of the type.
template <class T>
std::weak_ordering Compare(const T& a, const T& b)
{
    if (!Comparable(a) || !Comparable(b))
        TypeMismatch();
    if constexpr (std::is_same_v<T, Value>)
        return a <=> b;
    else
        return a < b ? std::weak_ordering::less : b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::string TextFormOf(const Value& v) { return v.TextForm(); }
std::string TextFormOf(const std::string& s) { return s; }
// Other numbers are boxed, so they get the same key a Value holding that number would.
template <class T>
std::string TextFormOf(const T& x) { return Value(x).TextForm(); }

// The range of a sort: a pointer to arr(LBound) and the number of elements up to numEls.
template <class T>
struct SortRange {
    T* data = nullptr;
    Index count = 0;
};

template <class T>
SortRange<T> RangeToSort(Array<T>& arr, const std::optional<Value>& numEls)
{
    // With LBound 1, a numEls of 3.5 gives last 4 and a count of 4. A numEls of 0 there sorts
    // nothing, and UBound + 1 is error 9.
    const Index last = numEls ? ToIndex(*numEls) : arr.UBound();
    if (last > arr.UBound())
        SubscriptOutOfRange();
    if (last < arr.LBound())
        return {};
    SortRange<T> r{arr.Items().data(), last - arr.LBound() + 1};
    // Every element in range is checked before any is moved, so a NaN leaves the array as it was.
    for (Index i = 0; i < r.count; ++i)
        if (!Comparable(r.data[i]))
            TypeMismatch();
    return r;
}

std::mt19937_64 ClockSeededGenerator()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The tick count is split into its low and high 32 bits so that both feed the seed.
    std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) >> 32)};
    return std::mt19937_64(seed);
}

} // namespace

template <Element T>
void clsArrayOPs::BubbleSortAny(Array<T>& arr, const std::optional<Value>& numEls, bool descending) const
{
    // The comparison says when a pair must be exchanged, so ascending exchanges when the right
    // element is the smaller one.
    const auto r = RangeToSort(arr, numEls);
    if (descending) // equal neighbours count as out of order too; harmless, the passes still shrink
        detail::BubbleSort(r.data, r.count, [](const T& x, const T& y) { return !(y < x); });
    else
        detail::BubbleSort(r.data, r.count, [](const T& x, const T& y) { return y < x; });
}

void clsArrayOPs::BubbleSortStr(Array<std::string>& arr, const std::optional<Value>& numEls, bool descending) const
{
    BubbleSortAny(arr, numEls, descending);
}

template <Element T>
void clsArrayOPs::CombSortAny(Array<T>& arr, const std::optional<Value>& numEls, bool descending) const
{
    const auto r = RangeToSort(arr, numEls);
    // Strict in both directions: exchanging equal neighbours would count as a change and the
    // gap-1 passes would never end.
    if (descending)
        detail::CombSort(r.data, r.count, [](const T& x, const T& y) { return x < y; });
    else
        detail::CombSort(r.data, r.count, [](const T& x, const T& y) { return y < x; });
}

void clsArrayOPs::CombSortStr(Array<std::string>& arr, const std::optional<Value>& numEls, bool descending) const
{
    CombSortAny(arr, numEls, descending);
}

template <Element T>
void clsArrayOPs::QuickSort(Array<T>& arr, const std::optional<Value>& numEls, bool descending) const
{
    const auto r = RangeToSort(arr, numEls);
    // Here the comparison says which element belongs first, so descending passes y < x as "x
    // before y".
    if (descending)
        detail::QuickSort(r.data, r.count, [](const T& x, const T& y) { return y < x; });
    else
        detail::QuickSort(r.data, r.count, [](const T& x, const T& y) { return x < y; });
}

template <Element T>
void clsArrayOPs::ArrayShuffle(Array<T>& arr) const
{
    auto generator = ClockSeededGenerator();
    // The positions below are vector offsets from 0, not array indices.
    T* a = arr.Items().data();
    // Fixes one position per step from the top, each drawn uniformly from those still open.
    for (Index i = static_cast<Index>(arr.Items().size()) - 1; i > 0; --i)
        detail::Exchange(a, i, std::uniform_int_distribution<Index>(0, i)(generator));
}

template <Element T>
bool clsArrayOPs::HasDuplicateValues(const Array<T>& arr) const
{
    KeyCollection keys;
    // Stops at the first element whose key is already present.
    for (const T& x : arr.Items())
        if (!keys.Add(TextFormOf(x)))
            return true;
    return false;
}

template <Element T>
Index clsArrayOPs::FilterDuplicates(Array<T>& arr) const
{
    KeyCollection keys;
    auto& items = arr.Items();
    std::size_t count = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Each key is taken before the element is overwritten. For "a", "A", "b", "a": "A" is
        // cleared (count 1), "b" moves from offset 2 to 1, and the last "a" is cleared (count 2).
        // The result is "a", "b", "", "" and the return value is 2.
        if (!keys.Add(TextFormOf(items[k]))) {
            // The duplicate's place is cleared now and filled later by a first occurrence moved
            // down, if one follows.
            items[k] = T{};
            ++count;
        } else if (count > 0) {
            items[k - count] = std::move(items[k]);
            items[k] = T{};
        }
    }
    return static_cast<Index>(count);
}

template <Element T>
void clsArrayOPs::VerbindeArrays(Array<T>& arr1, std::span<const Array<T>* const> arrs) const
{
    // Checked before anything is copied; the joined array always gets lower bound 0.
    if (arr1.LBound() != 0)
        SubscriptOutOfRange();
    for (const Array<T>* more : arrs)
        if (more->LBound() != 0)
            SubscriptOutOfRange();
    try {
        // Built aside, so that a failure leaves arr1 as it was and arr1 may be one of arrs.
        std::size_t total = arr1.Items().size();
        for (const Array<T>* more : arrs)
            total += more->Items().size();
        std::vector<T> joined;
        joined.reserve(total);
        joined.insert(joined.end(), arr1.Items().begin(), arr1.Items().end());
        for (const Array<T>* more : arrs)
            joined.insert(joined.end(), more->Items().begin(), more->Items().end());
        arr1 = Array<T>(std::move(joined));
    } catch (const std::bad_alloc&) {
        throw SortwellError(errOutOfMemory, "Out of memory");
    } catch (const std::length_error&) {
        throw SortwellError(errOutOfMemory, "Out of memory");
    }
}

template <Element T>
Index clsArrayOPs::BinarySearch(const Array<T>& arr, const std::type_identity_t<T>& search,
                                const std::optional<Value>& lastEl) const
{
    Index first = arr.LBound();
    Index last = lastEl ? ToIndex(*lastEl) : arr.UBound();
    // last may be first - 1 for an empty search; anything below that or above UBound is error 9.
    if (last > arr.UBound() || last < first - 1)
        SubscriptOutOfRange();
    const Index none = first - 1;
    if (last < first)
        return none;
    const T* a = arr.Items().data() - arr.LBound(); // a[i] is arr(i)
    // Ends that compare equal count as ascending.
    const bool descending = Compare(arr(first), arr(last)) > 0;
    do {
        // The sum is taken in 128 bits, so indices near the Index limits cannot overflow.
        const auto mid = static_cast<Index>((static_cast<__int128>(first) + last) / 2);
        const auto c = Compare(a[mid], search);
        if (c == 0)
            return mid;
        // Moves right when the middle element comes before search in the array's direction: less
        // when ascending, greater when descending.
        if ((c < 0) != descending)
            first = mid + 1;
        else
            last = mid - 1;
    } while (last >= first);
    return none;
}

#define SORTWELL_INSTANTIATE(T)                                                                                \
    template void clsArrayOPs::BubbleSortAny<T>(Array<T>&, const std::optional<Value>&, bool) const;           \
    template void clsArrayOPs::CombSortAny<T>(Array<T>&, const std::optional<Value>&, bool) const;             \
    template void clsArrayOPs::QuickSort<T>(Array<T>&, const std::optional<Value>&, bool) const;               \
    template void clsArrayOPs::ArrayShuffle<T>(Array<T>&) const;                                               \
    template bool clsArrayOPs::HasDuplicateValues<T>(const Array<T>&) const;                                   \
    template Index clsArrayOPs::FilterDuplicates<T>(Array<T>&) const;                                          \
    template void clsArrayOPs::VerbindeArrays<T>(Array<T>&, std::span<const Array<T>* const>) const;           \
    template Index clsArrayOPs::BinarySearch<T>(const Array<T>&, const std::type_identity_t<T>&,               \
                                                const std::optional<Value>&) const;

// Explicit instantiations for the five Element types, so the templates defined in this file link
// for callers.
SORTWELL_INSTANTIATE(Value)
SORTWELL_INSTANTIATE(std::int32_t)
SORTWELL_INSTANTIATE(std::int64_t)
SORTWELL_INSTANTIATE(double)
SORTWELL_INSTANTIATE(std::string)

} // namespace sortwell
