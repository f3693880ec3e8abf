#pragma once
// Array: elements with a lower bound, which need not be 0.
#include "sortwell/SortwellError.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace sortwell {

using Index = std::int64_t;

template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items, Index lowerBound = 0) : Array(std::vector<T>(items), lowerBound) {}
    explicit Array(std::vector<T> items, Index lowerBound = 0) : items_(std::move(items)), lower_(lowerBound)
    {
        // LBound() - 1 (the "no element" answer) and UBound() must both be representable.
        const auto size = static_cast<std::uint64_t>(items_.size());
        if (lowerBound == std::numeric_limits<Index>::min() ||
            (lowerBound > 0 && size > static_cast<std::uint64_t>(std::numeric_limits<Index>::max() - lowerBound) + 1))
            throw SortwellError(errOverflow, "Overflow");
    }

    Index LBound() const noexcept { return lower_; }
    // LBound() - 1 for an array without elements.
    Index UBound() const noexcept { return lower_ + static_cast<Index>(items_.size()) - 1; }

    // Element i (LBound() <= i <= UBound()); SortwellError 9 otherwise.
    T& operator()(Index i) { return items_[Offset(i)]; }
    const T& operator()(Index i) const { return items_[Offset(i)]; }

    std::vector<T>& Items() noexcept { return items_; }
    const std::vector<T>& Items() const noexcept { return items_; }

    friend bool operator==(const Array&, const Array&) = default;

private:
    std::size_t Offset(Index i) const
    {
        if (i < lower_ || i > UBound())
            throw SortwellError(errSubscriptOutOfRange, "Subscript out of range");
        return static_cast<std::size_t>(i - lower_);
    }

    std::vector<T> items_;
    Index lower_ = 0;
};

} // namespace sortwell
