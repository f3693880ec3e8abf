#pragma once
// The boundary of a tick that runs again by itself (a timer that traps nothing of its own): a
// failure in it is dropped and the next tick tries again, so that no exception leaves the event
// loop's handler.
#include <utility>

template <typename Tick>
void OhneAusnahme(Tick&& tick) noexcept
{
    try {
        std::forward<Tick>(tick)();
    } catch (...) {
        // The next tick tries again.
    }
}
