#pragma once
// A named SQL statement with positional "?" parameters. Values are always bound, never spliced.
#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <string>
#include <vector>

namespace jet {

class Command {
public:
    Command() = default;
    Command(Connection connection, std::string name, std::string sql);
    // A table command: every row and column of `table`.
    static Command Table(Connection connection, std::string name, const std::string& table);

    void SetActiveConnection(Connection connection) { connection_ = std::move(connection); }
    void SetCommandText(std::string sql) { sql_ = std::move(sql); }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetLockType(LockType lock) { lock_ = lock; }
    void SetMaxRecords(std::int64_t max) { maxRecords_ = max; }   // 0: no limit

    const std::string& Name() const { return name_; }
    const std::string& CommandText() const { return sql_; }
    const Connection& ActiveConnection() const { return connection_; }
    LockType Lock() const { return lock_; }

    // Runs the statement once; returns the rows it changed.
    std::int64_t Execute(const std::vector<Value>& params = {}) const;
    // Runs the query and returns its rows as a recordset.
    Recordset Open(const std::vector<Value>& params = {}) const;

private:
    Connection connection_;
    std::string name_, sql_;
    LockType lock_ = LockType::Optimistic;
    std::int64_t maxRecords_ = 0;
};

} // namespace jet
