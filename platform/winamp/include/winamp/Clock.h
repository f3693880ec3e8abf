#pragma once
// Milliseconds for the bounded waits of the player's callers; tests hand in a clock they move.
#include <cstdint>

namespace winamp {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() = 0;           // monotonic
    virtual void SleepMs(std::int64_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t NowMs() override;
    void SleepMs(std::int64_t ms) override;
};

} // namespace winamp
