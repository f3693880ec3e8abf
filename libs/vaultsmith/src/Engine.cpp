/*
 * Wraps a prepared statement in a scoped Statement that finalizes on exit. Exec binds text
 * parameters and steps until done. QueryInt reads the first column of the first row. QueryTexts
 * collects the first column of every row. Failures in preparing or stepping are thrown through
 * ThrowEngineError.
 */
#include "Engine.h"

#include "jet/Keying.h"

namespace vaultsmith::engine {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            jet::ThrowEngineError(db, rc, std::string());
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(const std::vector<std::string>& params)
    {
        // Engine parameter positions start at 1, so params[0] binds to position 1.
        // SQLITE_TRANSIENT makes the engine take its own copy of each value.
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st_, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                              SQLITE_TRANSIENT);
    }
    bool Step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        // Any result other than a row or done is thrown. The destructor still finalizes the
        // statement when this throws.
        if (rc != SQLITE_DONE)
            jet::ThrowEngineError(db_, rc, std::string());
        return false;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace

void Exec(sqlite3* db, const std::string& sql, const std::vector<std::string>& params)
{
    Statement st(db, sql);
    st.Bind(params);
    while (st.Step()) {
    }
}

std::int64_t QueryInt(sqlite3* db, const std::string& sql)
{
    Statement st(db, sql);
    // When there is no row this returns 0, the same as a stored 0.
    return st.Step() ? sqlite3_column_int64(st.get(), 0) : 0;
}

std::vector<std::string> QueryTexts(sqlite3* db, const std::string& sql)
{
    Statement st(db, sql);
    std::vector<std::string> out;
    while (st.Step()) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        // A NULL column value becomes an empty string.
        out.emplace_back(text ? text : "");
    }
    return out;
}

} // namespace vaultsmith::engine
