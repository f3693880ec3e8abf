#pragma once
// Jet's make-table query ("SELECT ... INTO t"), which the engine has not: the new table gets the
// select's columns with their declared types and collations, and a column that is an autonumber
// in its base table stays the new table's autonumber key; then the rows are copied.
#include <functional>
#include <sqlite3.h>
#include <string>

namespace jet {

enum class MakeTableMode { FailIfExists, Replace };

// Binds the values of the select's `?` parameters on the statement it is handed.
using ParameterBinder = std::function<void(sqlite3_stmt*)>;

// Creates and fills `target` from `select` (one SELECT statement, without INTO) in one
// transaction and answers the number of rows. An existing `target` is an error (errExists)
// unless mode is Replace. Nothing is left behind when it fails. Errors: errSyntax (not a single
// SELECT), errConstraint (rows that break the new key), the engine's errors.
long long MakeTable(sqlite3* db, const std::string& target, const std::string& select,
                    const ParameterBinder& bind = {}, MakeTableMode mode = MakeTableMode::FailIfExists);

} // namespace jet
