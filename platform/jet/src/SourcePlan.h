#pragma once
// Decides whether a recordset's query is updatable: all its table columns come from one base
// table (or `table` is named and is one of them), and it neither groups nor merges rows. Then
// the table's rowid is selected as a hidden first column. Internal.
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace jet {

struct SourcePlan {
    std::string sql;            // what runs
    bool updatable = false;     // sql's first column is the base table's rowid
    std::string table;
};

SourcePlan PlanSource(sqlite3* db, std::string_view sql, bool wantUpdatable, std::string_view table = {});

} // namespace jet
