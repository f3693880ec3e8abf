#pragma once
// The catalog of one open database: its tables, columns, keys and indexes, and the changes of
// them. What ALTER TABLE cannot do on this engine (drop or change a column, add or drop a key)
// rebuilds the table in one transaction, keeping every row, rowid, index and trigger, and
// checking foreign keys afterwards. Names are always quoted; a name is never a value.
//
// Errors are JetError: errNotFound (a table, column, index or key that is missing), errExists
// (one that exists already), errConstraint (the rows break a new key, index or rule; nothing is
// changed), errArgument (a type, size or request the catalog refuses), or the engine's error.
#include "jet/Schema.h"

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

class Catalog {
public:
    explicit Catalog(sqlite3* db);  // the handle stays the caller's

    // User tables (not the engine's own), in the order they were made.
    std::vector<std::string> Tables() const;
    bool HasTable(std::string_view table) const;
    std::vector<ColumnInfo> Columns(std::string_view table) const;
    std::vector<IndexInfo> Indexes(std::string_view table) const;
    std::vector<KeyInfo> Keys(std::string_view table) const;

    // An autonumber column becomes the key; else `primaryKey` names it (may be empty).
    void CreateTable(std::string_view table, const std::vector<ColumnDefinition>& columns,
                     const std::vector<std::string>& primaryKey = {});
    void DeleteTable(std::string_view table);

    void AddColumn(std::string_view table, const ColumnDefinition& column);
    // Changes the type, size, nullability or collation of `column`; its name and other clauses stay.
    // A column does not become or stop being an autonumber (errArgument).
    void AlterColumn(std::string_view table, std::string_view column, const ColumnDefinition& definition);
    // Refused (errConstraint) while an index, key or another table's foreign key uses the column.
    void DeleteColumn(std::string_view table, std::string_view column);

    // The primary key, named "PrimaryKey"; its columns become required. Asking for the key the
    // table already has is no change; a different one is errExists.
    void CreatePrimaryKey(std::string_view table, const std::vector<std::string>& columns);
    void DeletePrimaryKey(std::string_view table);

    // A foreign key from table(columns) to relatedTable(relatedColumns), which must be the
    // related table's primary key or a unique index of it. Existing rows must satisfy it.
    void CreateForeignKey(std::string_view table, std::string_view keyName, const std::vector<std::string>& columns,
                          std::string_view relatedTable, const std::vector<std::string>& relatedColumns,
                          KeyRule updateRule = KeyRule::Cascade, KeyRule deleteRule = KeyRule::None);
    void DeleteForeignKey(std::string_view table, std::string_view keyName);

    // Index names belong to their table, as in Jet: two tables may have an index of one name.
    void CreateIndex(std::string_view table, std::string_view index, const std::vector<std::string>& columns,
                     bool unique = false, bool ignoreNulls = false);
    // "PrimaryKey" deletes the primary key.
    void DeleteIndex(std::string_view table, std::string_view index);

private:
    sqlite3* db_;
};

} // namespace jet
