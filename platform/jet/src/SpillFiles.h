#pragma once
// The file layer under every connection: it passes the files through to the system's own layer,
// and counts what the engine's temporary files hold while a guarded statement is stepped. Internal.
#include <sqlite3.h>

#include <cstdint>
#include <memory>

namespace jet {

// The bytes the temporary files of one guarded statement may hold together. Shared by the
// statement's guards (one per step of reading) and by the files the engine opened for it, which
// may outlive a step.
struct SpillBudget {
    explicit SpillBudget(std::int64_t b) : bound(b) {}

    const std::int64_t bound;
    std::int64_t used = 0;      // what the open files hold now (each up to its highest byte written)
    std::int64_t peak = 0;      // the most they held at once
    bool refused = false;       // a write was answered "full" for the bound
    bool stepping = false;      // the statement is inside a step: only then is a write refused

    // Takes `bytes` more for a file; false (and nothing taken) past the bound while stepping.
    bool Take(std::int64_t bytes);
    void Give(std::int64_t bytes) { used -= bytes; }
};

// The name of the layer, registered at the first call; every connection is opened on it.
const char* SpillFileSystem();

// While it lives, the temporary files the engine opens on this thread count against `budget`,
// which is marked as stepping.
class SpillCounting {
public:
    explicit SpillCounting(const std::shared_ptr<SpillBudget>& budget);
    ~SpillCounting();
    SpillCounting(const SpillCounting&) = delete;
    SpillCounting& operator=(const SpillCounting&) = delete;

private:
    std::shared_ptr<SpillBudget> before_;
    std::shared_ptr<SpillBudget> budget_;
};

} // namespace jet
