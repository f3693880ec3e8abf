#pragma once
// The guard under which a statement holding a user's condition is prepared and stepped. Internal.
#include "jet/Workgroup.h"

#include <sqlite3.h>

#include "SpillFiles.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>

namespace jet {

class Statement;

// While it lives, what the engine sets aside for a statement (sorted records, temporary tables)
// goes to temporary files beyond a bound instead of growing in memory; the files lie in the
// database's own folder and the engine removes each one as it opens it. Internal.
class SpillScope {
public:
    // `sorts`: the statement sorts (ORDER BY, GROUP BY); the sorter's share of the bound is set
    // through the page cache's size, which the engine takes as the sorter's threshold.
    SpillScope(sqlite3* db, bool sorts);
    ~SpillScope();
    SpillScope(const SpillScope&) = delete;
    SpillScope& operator=(const SpillScope&) = delete;

private:
    sqlite3* db_;
    int tempStore_ = -1;   // as it was; -1 when it was not changed
    int cacheSize_ = 0;
    bool cacheSet_ = false;
};

class ConditionGuard {
public:
    // Installs the read-only authorizer, the time limits, the length limit and the memory bound
    // on `db` for the statement `sql`; the destructor takes them off again and puts back what
    // there was. One guard holds for one step of reading. `spill`: the bound of the statement's
    // temporary files from its first step; none: this step starts the statement.
    ConditionGuard(sqlite3* db, std::string_view sql, std::shared_ptr<SpillBudget> spill = nullptr);
    ~ConditionGuard();
    ConditionGuard(const ConditionGuard&) = delete;
    ConditionGuard& operator=(const ConditionGuard&) = delete;

    // Refuses `sql` unless it is one statement that only reads (prepared, never stepped).
    void Check(std::string_view sql);
    // Steps `st` under the time limits; a row delivered starts the limit per row again, while
    // the step as a whole keeps the end it got when the guard was made.
    bool Step(Statement& st);
    // The bound of the statement's temporary files, for its later steps.
    const std::shared_ptr<SpillBudget>& Spill() const { return spill_budget_; }
    // Inside a catch block: throws the failure being handled as the condition's refusal.
    [[noreturn]] void Rethrow() const;

private:
    friend class Watchdog;
    static int Progress(void* guard);
    void RowDelivered();
    // Past a limit at `now` (steady clock, in its own units): the step is to stop, for the first
    // limit that ran out.
    bool PastLimit(std::chrono::steady_clock::rep now);

    sqlite3* db_;
    SpillScope spill_;
    ReadOnlyScope scope_;
    int length_;
    int workers_;
    std::shared_ptr<SpillBudget> spill_budget_;
    // When the statement has gone the limit without a row, and when the step has gone its own
    // limit (steady clock, in its own units).
    std::atomic<std::chrono::steady_clock::rep> end_;
    const std::chrono::steady_clock::rep stepEnd_;
    // Why the step is to stop, decided once by whoever sees a limit run out first.
    enum Stop { kRunning, kNoRow, kStepTooLong };
    std::atomic<int> stop_{kRunning};
    // Kept by the watchdog under its lock.
    bool inStep_ = false;
    bool interrupted_ = false;
    bool mayInterrupt_ = false;
    bool othersChecked_ = false;
    ConditionGuard* outer_ = nullptr;
};

} // namespace jet
