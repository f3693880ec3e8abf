#pragma once
// Reads the CREATE TABLE text the engine keeps in sqlite_master into columns, column clauses
// and table constraints, keeping each part's original text, so that a table can be rebuilt
// with one part changed and everything else exactly as it was.
#include "jet/Schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace jet::detail {

struct SqlToken {
    enum class Kind { Word, Quoted, String, Number, Variable, Punct };
    Kind kind;
    size_t begin, end;      // byte offsets in the text
    std::string text;       // as written
    std::string Upper() const;
    std::string Value() const;  // identifier value: quotes removed, doubled quotes undone
    bool Is(std::string_view upperKeyword) const { return kind == Kind::Word && Upper() == upperKeyword; }
    bool IsPunct(char c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == c; }
};

std::vector<SqlToken> TokenizeSql(std::string_view sql);

struct ForeignKeyDef {
    std::vector<std::string> columns;        // empty for a column clause (the column itself)
    std::string relatedTable;
    std::vector<std::string> relatedColumns;
    KeyRule onUpdate = KeyRule::None;
    KeyRule onDelete = KeyRule::None;
};

struct ColumnClause {
    std::string kind;       // PRIMARY, NOT, NULL, UNIQUE, CHECK, DEFAULT, COLLATE, REFERENCES, ...
    std::string name;       // CONSTRAINT name, if any
    std::string text;       // the whole clause as written, CONSTRAINT name included
    bool autoIncrement = false;
    ForeignKeyDef foreignKey;  // for REFERENCES
};

struct ColumnDef {
    std::string name;
    std::string nameText;   // as written (quoted or not)
    std::string type;       // declared type as written, possibly empty
    std::vector<ColumnClause> clauses;
    bool Has(std::string_view kind) const;
    std::string Text() const;
};

struct TableConstraint {
    std::string kind;       // PRIMARY, UNIQUE, CHECK, FOREIGN
    std::string name;
    std::vector<std::string> columns;
    std::string text;
    ForeignKeyDef foreignKey;  // for FOREIGN
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
    std::string options;    // what follows the column list, e.g. WITHOUT ROWID
    ColumnDef* FindColumn(std::string_view column);
    std::string CreateSql(std::string_view tableName) const;
};

// Throws JetError errGeneric for a text that is not a CREATE TABLE statement.
TableDef ParseCreateTable(std::string_view sql);

// Only a Long Integer column becomes an autonumber; the flag means nothing for other types.
bool IsAutoNumber(const ColumnDefinition& definition);

// The column definition the catalog writes for `definition`.
std::string ColumnDefinitionSql(const ColumnDefinition& definition);

// Identifier names compare as the engine compares them: ASCII letters without regard to case.
bool SameName(std::string_view a, std::string_view b);

} // namespace jet::detail
