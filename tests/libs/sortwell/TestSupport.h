#pragma once
// Shared helpers of the array library's tests.
#include "sortwell/clsArrayOPs.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sortwell {

inline void PrintTo(const Value& v, std::ostream* os)
{
    if (v.GetKind() == Value::Kind::Text)
        *os << '"' << v.TextForm() << '"';
    else if (v.IsEmpty())
        *os << "Empty";
    else
        *os << v.TextForm();
}

template <class T>
void PrintTo(const Array<T>& a, std::ostream* os)
{
    *os << "(" << a.LBound() << " to " << a.UBound() << ":";
    for (const T& x : a.Items()) {
        *os << ' ';
        if constexpr (std::is_same_v<T, Value>)
            PrintTo(x, os);
        else
            *os << ::testing::PrintToString(x);
    }
    *os << ")";
}

// The error number a call raises, 0 when it raises none.
inline int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SortwellError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace sortwell
