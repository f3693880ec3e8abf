#pragma once
// The few direct engine statements the encryption needs (attach, export, checks). Values are
// bound; errors become jet::JetError.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vaultsmith::engine {

void Exec(sqlite3* db, const std::string& sql, const std::vector<std::string>& params = {});
std::int64_t QueryInt(sqlite3* db, const std::string& sql);
std::vector<std::string> QueryTexts(sqlite3* db, const std::string& sql);

// Closes the handle when it goes.
class Handle {
public:
    explicit Handle(sqlite3* db) : db_(db) {}
    ~Handle() { sqlite3_close_v2(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_;
};

} // namespace vaultsmith::engine
