/*
 * Creates a table from the result of a SELECT and fills it with that result. SingleSelect prepares
 * the query once to check that it is a single read-only statement, and builds the column
 * definitions and the column list from its result columns. MakeTable then, inside InSavepoint,
 * drops an existing table when asked to replace it, creates the new one, and runs INSERT ...
 * SELECT with the same query text, binding its parameters on the insert.
 */
#include "jet/MakeTable.h"

#include "CatalogRebuild.h"
#include "CatalogStatement.h"
#include "jet/Catalog.h"
#include "jet/Error.h"

#include <cctype>

namespace jet {

using namespace detail;

namespace {

std::string CollationSql(const std::string& name)
{
    // A name that starts with a letter or '_' and holds only letters, digits and '_' is written
    // bare; any other name, the empty one included, is quoted.
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return " COLLATE " + (plain ? name : QuoteIdentifier(name));
}

// The select text without trailing blanks and semicolons; errSyntax unless it is one SELECT.
std::string SingleSelect(sqlite3* db, const std::string& select, std::string& columnsSql, std::string& namesSql)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, select.c_str(), static_cast<int>(select.size()), &st, &tail);
    if (rc != SQLITE_OK)
        ThrowEngineError(db, rc, "make-table query");
    std::string rest = tail ? std::string(tail) : std::string();
    // tail points just past the first statement, so anything after it but blanks and semicolons is
    // a second statement.
    const bool single = rest.find_first_not_of(" \t\r\n;") == std::string::npos;
    // st is null when the text holds no statement at all; a statement that writes or has no result
    // columns is refused as well.
    if (!st || !single || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
        sqlite3_finalize(st);
        throw JetError(errSyntax, "a make-table query needs one SELECT statement");
    }

    bool keyTaken = false;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char* name = sqlite3_column_name(st, i);
        const char* declared = sqlite3_column_decltype(st, i);
        const char* base = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        const char* schema = sqlite3_column_database_name(st, i);
        std::string column = QuoteIdentifier(name ? name : "");
        if (declared && *declared)
            column += std::string(" ") + declared;
        // The source table and column are known only when the result column comes straight from a
        // table column; an expression gets just its name and declared type.
        if (base && origin) {
            const char* type = nullptr;
            const char* collation = nullptr;
            int notNull = 0, primaryKey = 0, autoInc = 0;
            if (sqlite3_table_column_metadata(db, schema, base, origin, &type, &collation, &notNull, &primaryKey,
                                              &autoInc) == SQLITE_OK) {
                // Only the first autoincrement column becomes the primary key, since a table takes
                // only one.
                if (autoInc && !keyTaken) {
                    column += " PRIMARY KEY AUTOINCREMENT";
                    keyTaken = true;
                }
                // BINARY is the default collation and is left unsaid.
                if (collation && std::string(collation) != "BINARY")
                    column += CollationSql(collation);
            }
        }
        columnsSql += (i ? ", " : "") + column;
        namesSql += (i ? ", " : "") + QuoteIdentifier(name ? name : "");
    }
    sqlite3_finalize(st);
    // The body ends where the first statement ends, and its trailing blanks and semicolons are cut
    // so it can follow the INSERT's column list.
    const size_t end = select.size() - rest.size();
    std::string body = select.substr(0, end);
    while (!body.empty() && (std::isspace(static_cast<unsigned char>(body.back())) || body.back() == ';'))
        body.pop_back();
    return body;
}

} // namespace

long long MakeTable(sqlite3* db, const std::string& target, const std::string& select, const ParameterBinder& bind,
                    MakeTableMode mode)
{
    if (!db)
        throw JetError(errClosed, "make-table query on a closed database");
    std::string columns, names;
    // The query is checked and its columns worked out before anything is dropped or created.
    const std::string body = SingleSelect(db, select, columns, names);
    const std::string quoted = QuoteIdentifier(target);

    // The statements run with the user's rights: a make-table query reads and creates as they do.
    long long rows = 0;
    InSavepoint(db, [&] {
        if (Catalog(db).HasTable(target)) {
            if (mode != MakeTableMode::Replace)
                throw JetError(errExists, "the table exists already: " + target);
            Exec(db, "DROP TABLE " + quoted, target);
        }
        Exec(db, "CREATE TABLE " + quoted + " (" + columns + ")", target);
        // The columns are named in the select's order, so each result column lands in the column
        // made for it.
        Statement insert(db, "INSERT INTO " + quoted + " (" + names + ") " + body, target);
        // The binder gets the insert's handle because the query's parameters now sit in the INSERT
        // statement's text.
        if (bind)
            bind(insert.Handle());
        insert.Step();
        // The caller gets back the row count of this one INSERT.
        rows = sqlite3_changes(db);
    });
    return rows;
}

} // namespace jet
