#pragma once
// The JetError a piece of test code raises.
#include "jet/Error.h"

#include <string>

namespace testsupport {

// Runs `f` and returns the JetError number it raised (0 when none), its text into `text`.
template <class F>
int ErrorOf(F&& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const jet::JetError& e) {
        if (text)
            *text = e.what();
        return e.Number();
    }
    return 0;
}

} // namespace testsupport
