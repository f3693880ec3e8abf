/*
 * Wraps one prepared SQLite statement on a connection the caller owns. The constructor prepares it
 * or throws through ThrowEngineError, Bind calls chain and also throw on failure, Step walks the
 * rows, the column readers read the current row, and the destructor finalises it. Copying is
 * deleted so no two objects finalise the same statement.
 */
#pragma once
// A prepared statement on the workgroup's own handle: bound values, rows, finalised on scope exit.
#include "jet/Keying.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace jet {

class WorkgroupStatement {
public:
    WorkgroupStatement(sqlite3* db, const char* sql) : db_(db)
    {
        // Length -1 makes SQLite read sql up to its NUL; only the first statement in it is
        // compiled.
        const int rc = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngineError(db, rc, "workgroup");
    }
    ~WorkgroupStatement() { sqlite3_finalize(st_); }
    WorkgroupStatement(const WorkgroupStatement&) = delete;
    WorkgroupStatement& operator=(const WorkgroupStatement&) = delete;

    // Parameter indexes start at 1, as in SQLite. SQLITE_TRANSIENT makes SQLite take its own copy,
    // so v may go before Step runs.
    WorkgroupStatement& Bind(int i, const std::string& v)
    {
        Check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    WorkgroupStatement& Bind(int i, std::int64_t v)
    {
        Check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    WorkgroupStatement& Bind(int i, const std::vector<unsigned char>& v)
    {
        Check(sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    WorkgroupStatement& BindNull(int i)
    {
        Check(sqlite3_bind_null(st_, i));
        return *this;
    }

    // True while there is a row.
    bool Step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        // Any code other than a row or done throws, so a failing step is never read as an empty
        // result.
        if (rc != SQLITE_DONE)
            ThrowEngineError(db_, rc, "workgroup");
        return false;
    }
    void Run() { while (Step()) {} }
    void Reset() { sqlite3_reset(st_); }

    std::int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    // Read only after Step returned true. The length comes from sqlite3_column_bytes, so embedded
    // NUL bytes survive; a NULL column gives an empty string, and IsNull tells it from empty text.
    std::string Text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }
    std::vector<unsigned char> Blob(int col) const
    {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, col));
        return p ? std::vector<unsigned char>(p, p + sqlite3_column_bytes(st_, col)) : std::vector<unsigned char>();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            ThrowEngineError(db_, rc, "workgroup");
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace jet
