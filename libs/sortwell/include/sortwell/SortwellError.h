#pragma once
// The numbered run-time errors of the array library.
#include <stdexcept>
#include <string>

namespace sortwell {

enum ErrorNumber : int {
    errOverflow = 6,             // a number does not fit the index range
    errOutOfMemory = 7,
    errSubscriptOutOfRange = 9,  // an index outside the array's bounds
    errTypeMismatch = 13,        // a value that is no index, or elements that cannot be compared
};

class SortwellError : public std::runtime_error {
public:
    SortwellError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int Number() const noexcept { return number_; }

private:
    int number_;
};

} // namespace sortwell
