#include "jet/BusyWait.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace jet {

namespace {

// -1: no budget.
std::atomic<int> gBudget{-1};
// Open NoBusyWait scopes: no wait at all while one lives, even when a new budget opens inside it
// (a tick that lets events run reaches the point where the program opens the next one).
std::atomic<int> gOhneWarten{0};

std::mutex& PauseLock()
{
    static std::mutex m;
    return m;
}

BusyPause& Pause()
{
    static BusyPause p;
    return p;
}

// The engine's own steps: short at first, so a lock held for a moment costs little.
int Step(int count)
{
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int n = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
    return kSteps[std::min(count, n - 1)];
}

int WaitedBefore(int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += Step(i);
    return sum;
}

// Takes up to `wanted` ms from the budget; what it may wait (all of it without a budget).
int TakeFromBudget(int wanted)
{
    int left = gBudget.load();
    while (left >= 0) {
        const int granted = std::min(left, wanted);
        if (gBudget.compare_exchange_weak(left, left - granted))
            return granted;
    }
    return wanted;
}

int Handler(void* context, int count)
{
    if (gOhneWarten.load() > 0)
        return 0;
    const int timeout = static_cast<int>(reinterpret_cast<std::intptr_t>(context));
    const int delay = std::min(Step(count), timeout - WaitedBefore(count));
    if (delay <= 0)
        return 0;
    const int granted = TakeFromBudget(delay);
    if (granted <= 0)
        return 0;
    BusyPause pause;
    {
        std::lock_guard<std::mutex> lock(PauseLock());
        pause = Pause();
    }
    if (pause)
        pause(granted);
    else
        sqlite3_sleep(granted);
    return 1;
}

} // namespace

void StartBusyBudget(int milliseconds) { gBudget.store(milliseconds < 0 ? -1 : milliseconds); }

int BusyBudgetLeft() { return gBudget.load(); }

NoBusyWait::NoBusyWait() : before_(gBudget.exchange(0)) { ++gOhneWarten; }

NoBusyWait::~NoBusyWait()
{
    --gOhneWarten;
    gBudget.store(before_);
}

void SetBusyPause(BusyPause pause)
{
    std::lock_guard<std::mutex> lock(PauseLock());
    Pause() = std::move(pause);
}

void InstallBusyHandler(sqlite3* db, int timeoutMs)
{
    if (timeoutMs <= 0)
        sqlite3_busy_handler(db, nullptr, nullptr);
    else
        sqlite3_busy_handler(db, &Handler, reinterpret_cast<void*>(static_cast<std::intptr_t>(timeoutMs)));
}

} // namespace jet
