#pragma once
// The sort algorithms over a[0] .. a[n - 1]. OutOfOrder(x, y) says whether x may not stand before
// y; Before(x, y) whether x belongs strictly before y.
#include "sortwell/Array.h"

#include <utility>

namespace sortwell::detail {

template <class T>
void Exchange(T* a, Index i, Index j)
{
    if (i != j) {
        using std::swap;
        swap(a[i], a[j]);
    }
}

// Each pass ends where the previous pass made its last exchange; a pass whose last exchange was
// at the first element leaves the range sorted.
template <class T, class OutOfOrder>
void BubbleSort(T* a, Index n, OutOfOrder outOfOrder)
{
    Index lastSwap = n - 1;
    do {
        const Index limit = lastSwap - 1;
        lastSwap = 0;
        for (Index i = 0; i <= limit; ++i) {
            if (outOfOrder(a[i], a[i + 1])) {
                Exchange(a, i, i + 1);
                lastSwap = i;
            }
        }
    } while (lastSwap != 0);
}

// gap * 10 / 13, truncated; 9 and 10 become 11.
constexpr Index NextCombGap(Index gap)
{
    const Index next = gap / 13 * 10 + gap % 13 * 10 / 13;
    return next == 9 || next == 10 ? 11 : next;
}

template <class T, class OutOfOrder>
void CombSort(T* a, Index n, OutOfOrder outOfOrder)
{
    Index gap = n;
    bool swapped = false;
    while (gap > 1 || swapped) {
        if (gap > 1)
            gap = NextCombGap(gap);
        swapped = false;
        for (Index i = 0; i + gap < n; ++i) {
            if (outOfOrder(a[i], a[i + gap])) {
                Exchange(a, i, i + gap);
                swapped = true;
            }
        }
    }
}

// The median of a range's first, middle and last element moves to the last place, where the
// partition takes its pivot: sorted and reverse-sorted input then split evenly instead of
// peeling off one element per pass.
template <class T, class Before>
void MedianToLast(T* a, Index left, Index right, Before before)
{
    const Index mid = left + (right - left) / 2;
    if (before(a[mid], a[left]))
        Exchange(a, mid, left);
    if (before(a[right], a[left]))
        Exchange(a, right, left);
    if (before(a[right], a[mid]))
        Exchange(a, right, mid);
    // a[left] <= a[mid] <= a[right]: the median goes last, the largest into the middle.
    Exchange(a, mid, right);
}

// Iterative; the last element of a range is its pivot, after MedianToLast. The larger part is
// stacked and the smaller one sorted next, so the stack holds at most log2(n) + 1 ranges.
template <class T, class Before>
void QuickSort(T* a, Index n, Before before)
{
    struct Range {
        Index left, right;
    };
    constexpr int stackSize = 64;
    Range stack[stackSize];
    int sp = 0;
    stack[0] = {0, n - 1};
    Index left = 0;
    Index right = n - 1;
    for (;;) {
        if (right > left) {
            if (right - left > 1)
                MedianToLast(a, left, right, before);
            // Only pairs strictly inside the range are exchanged while scanning, so the pivot
            // stays in place until it is moved to i.
            const T& pivot = a[right];
            Index i = left - 1;
            Index j = right;
            for (;;) {
                do
                    ++i;
                while (before(a[i], pivot));
                do
                    --j;
                while (j != left && before(pivot, a[j]));
                if (j <= i)
                    break;
                Exchange(a, i, j);
            }
            Exchange(a, i, right);
            if (sp + 1 == stackSize)
                throw SortwellError(errSubscriptOutOfRange, "Subscript out of range");
            ++sp;
            if (i - left > right - i) {
                stack[sp] = {left, i - 1};
                left = i + 1;
            } else {
                stack[sp] = {i + 1, right};
                right = i - 1;
            }
        } else {
            left = stack[sp].left;
            right = stack[sp].right;
            if (sp == 0)
                return; // the starting range came back: all is sorted
            --sp;
        }
    }
}

} // namespace sortwell::detail
