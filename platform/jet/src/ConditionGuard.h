#pragma once
// The guard under which a statement holding a user's condition is prepared and stepped. Internal.
#include "jet/Workgroup.h"

#include <sqlite3.h>

#include <chrono>
#include <string_view>

namespace jet {

class ConditionGuard {
public:
    // Installs the read-only authorizer, the time limit and the length limit on `db`; the
    // destructor takes the last two off again and puts back the length limit there was.
    explicit ConditionGuard(sqlite3* db);
    ~ConditionGuard();
    ConditionGuard(const ConditionGuard&) = delete;
    ConditionGuard& operator=(const ConditionGuard&) = delete;

    // Refuses `sql` unless it is one statement that only reads (prepared, never stepped).
    void Check(std::string_view sql);
    // A row was delivered: the time limit starts again.
    void RowDelivered();
    // Inside a catch block: throws the failure being handled as the condition's refusal.
    [[noreturn]] void Rethrow() const;

private:
    static int Progress(void* guard);

    sqlite3* db_;
    ReadOnlyScope scope_;
    int length_;
    std::chrono::steady_clock::time_point end_;
    bool stopped_ = false;
};

} // namespace jet
