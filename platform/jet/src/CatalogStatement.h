/*
 * Wraps one SQLite prepared statement so that it is compiled in the constructor and finalized in
 * the destructor, with every failure thrown through ThrowEngineError carrying the context string
 * given at construction. A caller builds a Statement, chains Bind calls, then calls Step until it
 * returns false, reading the current row with Text, IsNull and Int between steps. Exec is for SQL
 * that returns no rows and may hold several statements.
 */
#pragma once
// A prepared statement that finalizes itself, and plain execution, both throwing JetError; for
// platform/jet's own statements (run inside an InternalScope by the caller).
#include "jet/Keying.h"

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace jet::detail {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql, const std::string& context = {}) : db_(db), context_(context)
    {
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, &tail);
        if (rc != SQLITE_OK)
            ThrowEngineError(db, rc, context_);
    }
    ~Statement() { sqlite3_finalize(st_); }
    // Copying is deleted because the object owns st_; two copies would finalize the same handle
    // twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes the engine copy the bytes, so the string_view may end before Step
        // runs; indices start at 1, as SQLite counts them.
        sqlite3_bind_text(st_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, long long value)
    {
        sqlite3_bind_int64(st_, index, value);
        return *this;
    }
    // True while a row is there.
    bool Step()
    {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            ThrowEngineError(db_, rc, context_);
        return false;
    }
    std::string Text(int column) const
    {
        const unsigned char* t = sqlite3_column_text(st_, column);
        // A NULL column comes back as an empty string; the length is taken from
        // sqlite3_column_bytes, so text holding a NUL byte is kept whole.
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st_, column)) : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(st_, column) == SQLITE_NULL; }
    long long Int(int column) const { return sqlite3_column_int64(st_, column); }
    sqlite3_stmt* Handle() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    std::string context_;
};

inline void Exec(sqlite3* db, const std::string& sql, const std::string& context = {})
{
    // The engine's error text is not collected here; ThrowEngineError reads the failure back from
    // db.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowEngineError(db, rc, context);
}

} // namespace jet::detail
