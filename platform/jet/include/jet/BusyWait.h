#pragma once
// Waiting for a database that another connection or program holds. Each statement waits at most
// its connection's busy timeout. Besides, every wait of the process draws from one budget while
// a budget is open: the program opens a new one whenever it goes back to waiting for the user,
// so that one action of many statements tells "database in use" after the bound in all, not
// after a timeout per statement.
#include <functional>
#include <sqlite3.h>

namespace jet {

// Opens a new budget of `milliseconds` for the waits from now on (every connection); a negative
// value closes it, and each statement then waits its own timeout only.
void StartBusyBudget(int milliseconds);
// What the open budget has left, in ms; -1 when none is open.
int BusyBudgetLeft();

// While it lives, a held database is told at once, for a check that runs again soon by itself;
// the budget it found is back afterwards.
class NoBusyWait {
public:
    NoBusyWait();
    ~NoBusyWait();
    NoBusyWait(const NoBusyWait&) = delete;
    NoBusyWait& operator=(const NoBusyWait&) = delete;

private:
    int before_;
};

// The pause between two tries of a held database. Tests replace it to count the waits instead
// of sleeping; an empty function restores the engine's sleep.
using BusyPause = std::function<void(int milliseconds)>;
void SetBusyPause(BusyPause pause);

// Gives a handle of this library its busy handler with a timeout per statement (ms).
void InstallBusyHandler(sqlite3* db, int timeoutMs);

} // namespace jet
