#pragma once
// clsArrayOPs: sorts, shuffles, searches and de-duplicates arrays in place. It keeps no state
// between calls. Failures reach the caller as SortwellError with the run-time error number:
// 13 type mismatch (a count or index that is no number, elements that cannot be compared),
// 9 subscript out of range (a count or index outside the array), 6 overflow (a number beyond
// the index range). A failing sort leaves the array as it was. Out of memory is std::bad_alloc,
// except in VerbindeArrays.
#include "sortwell/Array.h"
#include "sortwell/SortwellError.h"
#include "sortwell/Value.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace sortwell {

// The element types the operations are built for: Value holds any of the program's values;
// the others spare callers the boxing.
template <class T>
concept Element = std::same_as<T, Value> || std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t> ||
                  std::same_as<T, double> || std::same_as<T, std::string>;

class clsArrayOPs {
public:
    // The sorts order arr(LBound) .. arr(last), where last is numEls taken as an index
    // (whole numbers, floating ones rounded half to even, Booleans, numeric texts, Empty = 0)
    // or UBound() when numEls is missing; a last below LBound() sorts nothing, one above UBound()
    // is SortwellError 9. They are not stable. Texts compare by character codes, case-sensitive.
    template <Element T>
    void BubbleSortAny(Array<T>& arr, const std::optional<Value>& numEls = std::nullopt, bool descending = false) const;
    void BubbleSortStr(Array<std::string>& arr, const std::optional<Value>& numEls = std::nullopt,
                       bool descending = false) const;
    template <Element T>
    void CombSortAny(Array<T>& arr, const std::optional<Value>& numEls = std::nullopt, bool descending = false) const;
    void CombSortStr(Array<std::string>& arr, const std::optional<Value>& numEls = std::nullopt,
                     bool descending = false) const;
    // Without recursion; the last element of each range is its pivot, so input that is already
    // in order costs quadratic time.
    template <Element T>
    void QuickSort(Array<T>& arr, const std::optional<Value>& numEls = std::nullopt, bool descending = false) const;

    // A uniform random order, from a generator seeded from the clock at every call.
    template <Element T>
    void ArrayShuffle(Array<T>& arr) const;

    // Duplicates are elements whose text forms (Value::TextForm) are equal without regard to
    // case: the texts "Abc" and "ABC", the number 1 and the text "1".
    template <Element T>
    bool HasDuplicateValues(const Array<T>& arr) const;
    // Moves first occurrences to the front in their order, leaves the size as it is, sets the last
    // n elements to the empty element (Empty, 0 or "") and returns n, the number of duplicates.
    template <Element T>
    Index FilterDuplicates(Array<T>& arr) const;

    // Appends the elements of each further array, in order, to arr1. All arrays must have the lower
    // bound 0 (SortwellError 9); out of memory is SortwellError 7. On an error arr1 is unchanged.
    template <Element T>
    void VerbindeArrays(Array<T>& arr1, std::span<const Array<T>* const> arrs) const;
    template <Element T, class... More>
        requires(std::same_as<More, Array<T>> && ...)
    void VerbindeArrays(Array<T>& arr1, const More&... arrs) const
    {
        if constexpr (sizeof...(More) > 0) {
            const Array<T>* list[] = {&arrs...};
            VerbindeArrays(arr1, std::span<const Array<T>* const>(list));
        }
    }

    // Searches arr(LBound) .. arr(last), sorted ascending or descending (the direction is read from
    // the ends), where last is lastEl taken as an index (as numEls above) or UBound() when missing;
    // a last of LBound() - 1 searches nothing, one further outside is SortwellError 9. Returns the
    // index of an element equal to search, or LBound() - 1 when there is none.
    template <Element T>
    Index BinarySearch(const Array<T>& arr, const std::type_identity_t<T>& search,
                       const std::optional<Value>& lastEl = std::nullopt) const;
};

} // namespace sortwell
