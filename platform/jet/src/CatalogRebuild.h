#pragma once
// Rebuilding a table with a changed definition, and the lookups the catalog shares.
#include "SchemaParser.h"

#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace jet::detail {

// The table's name as the engine spells it; errNotFound for a missing or internal table.
std::string ResolveTable(sqlite3* db, std::string_view table);
TableDef ReadTableDef(sqlite3* db, const std::string& table);

struct TableShape {
    std::vector<std::string> columns;
    std::string rowidAlias;  // the INTEGER PRIMARY KEY column, if any
    bool hasRowid = true;
};
TableShape ShapeOf(sqlite3* db, const std::string& table);

bool ForeignKeysEnforced(sqlite3* db);

// Runs `body` inside a savepoint: released when it returns, rolled back when it throws.
void InSavepoint(sqlite3* db, const std::function<void()>& body);

// Throws errAccessDenied when the connection's authorizer forbids altering `table`.
void RequireAlterRight(sqlite3* db, const std::string& table);

// Replaces `table` by a table of definition `def`: copies every row with its rowid (and the
// autonumber counter), recreates the table's indexes and triggers, and checks the foreign keys
// of the table and of the tables that refer to it, all in one transaction. `checkNewKeys`
// also holds the rows to a foreign key that is not yet enforced.
void RebuildTable(sqlite3* db, const std::string& table, const TableDef& def, bool checkNewKeys);

} // namespace jet::detail
