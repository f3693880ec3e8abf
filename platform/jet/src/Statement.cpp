/*
 * Wraps one prepared statement of a connection. The constructor prepares and checks the text, Bind
 * fills every parameter, Step or Run walk the rows, and Column reads the current row. BindValue
 * and ColumnValue convert between Value and the engine's types, and they also serve callers that
 * hold a raw statement.
 */
#include "Statement.h"

#include "AuthorizerRegistry.h"

#include "jet/Error.h"
#include "jet/Keying.h"

#include <cctype>

namespace jet {

namespace {

bool OnlyBlanks(const char* tail)
{
    // A null tail counts as blank; any character other than white space or ';' makes the text
    // count as holding more.
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            return false;
    return true;
}

// First keyword of the statement, upper case.
std::string FirstKeyword(sqlite3_stmt* st)
{
    // Collects letters until the first non-letter that follows one: "  insert into t" gives
    // INSERT, and a statement that opens with WITH gives WITH.
    std::string k;
    for (const char* p = sqlite3_sql(st); p && *p; ++p) {
        if (std::isalpha(static_cast<unsigned char>(*p)))
            k += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        else if (!k.empty())
            break;
    }
    return k;
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    if (!db)
        throw JetError(errClosed, "the connection is closed");
    const char* tail = nullptr;
    // The length is passed, so sql need not end in a NUL.
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        // The low byte of an extended result code is its primary code, so every SQLITE_ERROR
        // variant is reported as a syntax error carrying the engine's message.
        if ((rc & 0xff) == SQLITE_ERROR)
            throw JetError(errSyntax, sqlite3_errmsg(db), sqlite3_errmsg(db));
        ThrowEngineError(db, rc, "");
    }
    // tail points into sql, which need not end in a NUL, so the rest is copied with its length
    // before OnlyBlanks scans it up to a NUL.
    std::string rest = tail ? std::string(tail, sql.data() + sql.size() - tail) : std::string();
    if (!OnlyBlanks(rest.c_str())) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw JetError(errSyntax, "only one statement is allowed");
    }
    // Text made only of blanks or comments prepares without error but leaves no statement.
    if (!st_)
        throw JetError(errSyntax, "the statement is empty");
    try {
        CheckTablesRead(db, sqlite3_sql(st_));
    } catch (...) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw;
    }
}

Statement::~Statement() { sqlite3_finalize(st_); }

void BindValue(sqlite3* db, sqlite3_stmt* st, int index, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.Type()) {
    case ValueType::Null: rc = sqlite3_bind_null(st, index); break;
    case ValueType::Integer: rc = sqlite3_bind_int64(st, index, v.AsInt()); break;
    case ValueType::Float: rc = sqlite3_bind_double(st, index, v.AsDouble()); break;
    case ValueType::Text: {
        std::string_view t = v.TextView();
        // SQLITE_TRANSIENT makes the engine copy the bytes, so v may change or go away after the
        // call.
        rc = sqlite3_bind_text64(st, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case ValueType::Blob: {
        const auto& b = v.AsBlob()->bytes;
        // An empty vector has no data pointer, and a blob bound from none is stored as Null.
        rc = b.empty() ? sqlite3_bind_zeroblob(st, index, 0)
                       : sqlite3_bind_blob64(st, index, b.data(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        ThrowEngineError(db, rc, "binding a value");
}

void Statement::Bind(const std::vector<Value>& params)
{
    const int expected = sqlite3_bind_parameter_count(st_);
    // The count is the highest parameter index, so "?1, ?3" expects three values, and the second
    // is bound to an index that no placeholder uses.
    if (static_cast<int>(params.size()) != expected)
        throw JetError(errArgument, "the statement expects " + std::to_string(expected) + " parameter(s), " +
                                        std::to_string(params.size()) + " given");
    for (int i = 0; i < expected; ++i)
        BindValue(db_, st_, i + 1, params[i]);
}

bool Statement::Step()
{
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before throwing, so it can be stepped again from the start.
    sqlite3_reset(st_);
    ThrowEngineError(db_, rc, "");
}

void Statement::Reset()
{
    sqlite3_reset(st_);
    // Bindings go back to NULL, so a later run without Bind does not reuse the old values.
    sqlite3_clear_bindings(st_);
}

std::int64_t Statement::Run()
{
    while (Step()) {
    }
    const std::string k = FirstKeyword(st_);
    // sqlite3_changes keeps the count of the connection's last INSERT, UPDATE or DELETE, so every
    // other statement returns 0 rather than a stale count.
    if (k == "INSERT" || k == "UPDATE" || k == "DELETE" || k == "REPLACE")
        return sqlite3_changes(db_);
    return 0;
}

Value ColumnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        // The text is fetched before its length, so the byte count describes the text as returned.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Value(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
        Blob b;
        // A zero-length blob may come back as a null pointer, and the empty range then assigns
        // nothing.
        b.bytes.assign(p, p + sqlite3_column_bytes(st, i));
        return Value(std::move(b));
    }
    default: return Value();
    }
}

Value Statement::Column(int i) const { return ColumnValue(st_, i); }

} // namespace jet
