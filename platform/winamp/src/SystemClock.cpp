/*
 * Reads milliseconds from the steady clock, so changes to the wall clock never move it, and sleeps
 * only for positive spans.
 */
#include "winamp/Clock.h"

#include <chrono>
#include <thread>

namespace winamp {

std::int64_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace winamp
