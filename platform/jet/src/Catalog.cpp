#include "jet/Catalog.h"

#include "CatalogRebuild.h"
#include "CatalogStatement.h"
#include "jet/Error.h"
#include "jet/Workgroup.h"

#include <algorithm>

namespace jet {

using namespace detail;

namespace {

// Name under which Indexes and Keys report the primary key and CreateTable and CreatePrimaryKey
// create it; DeleteIndex sends this name to DeletePrimaryKey.
constexpr const char* kPrimaryKeyName = "PrimaryKey";

// Joins quoted identifiers with ", "; {"a", "b"} gives the quoted a, a comma and the quoted b, and
// an empty list gives an empty string.
std::string QuotedList(const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ", ") + QuoteIdentifier(n);
    return s;
}

// Compares position by position, so order counts: {a, b} and {b, a} differ.
bool SameNames(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameName(a[i], b[i]))
            return false;
    return true;
}

bool ContainsName(const std::vector<std::string>& names, std::string_view name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

KeyRule RuleOf(const std::string& action)
{
    if (action == "CASCADE")
        return KeyRule::Cascade;
    if (action == "SET NULL")
        return KeyRule::SetNull;
    if (action == "SET DEFAULT")
        return KeyRule::SetDefault;
    return KeyRule::None;
}

// Inverse of RuleOf; nullptr for None tells CreateForeignKey to add no ON clause.
const char* RuleSql(KeyRule rule)
{
    switch (rule) {
    case KeyRule::Cascade: return "CASCADE";
    case KeyRule::SetNull: return "SET NULL";
    case KeyRule::SetDefault: return "SET DEFAULT";
    default: return nullptr;
    }
}

// Parses a one-column CREATE TABLE that is never run, so the new column gets clauses in the same
// form as columns read from the stored definition.
ColumnDef ColumnDefOf(const ColumnDefinition& definition)
{
    return ParseCreateTable("CREATE TABLE x (" + ColumnDefinitionSql(definition) + ")").columns.front();
}

// Throws errArgument for an empty list, else errNotFound for the first name that is not a column
// of def.
void RequireColumns(const TableDef& def, const std::vector<std::string>& columns, const std::string& table)
{
    if (columns.empty())
        throw JetError(errArgument, "no columns named for " + table);
    for (const auto& c : columns)
        if (std::none_of(def.columns.begin(), def.columns.end(), [&](const ColumnDef& d) { return SameName(d.name, c); }))
            throw JetError(errNotFound, "no such column: " + table + "." + c);
}

// kind is the keyword the other code matches on ("NOT", "COLLATE"); text is the SQL written back
// when the table is rebuilt.
ColumnClause Clause(const std::string& kind, const std::string& text)
{
    ColumnClause c;
    c.kind = kind;
    c.text = text;
    return c;
}

// A column is in the key through its own PRIMARY clause or through a table-level PRIMARY
// constraint that lists it.
bool IsInPrimaryKey(const TableDef& def, const ColumnDef& column)
{
    if (column.Has("PRIMARY"))
        return true;
    for (const auto& c : def.constraints)
        if (c.kind == "PRIMARY" && ContainsName(c.columns, column.name))
            return true;
    return false;
}

// Drops the table constraints and the column clauses that match; false when none did.
template <class IsConstraint, class IsClause>
bool RemoveKey(TableDef& def, IsConstraint isConstraint, IsClause isClause)
{
    auto& cs = def.constraints;
    const auto kept = std::remove_if(cs.begin(), cs.end(), isConstraint);
    // Computed before erase, which invalidates kept.
    bool found = kept != cs.end();
    cs.erase(kept, cs.end());
    for (auto& col : def.columns) {
        auto& cl = col.clauses;
        const auto end = std::remove_if(cl.begin(), cl.end(), isClause);
        found = found || end != cl.end();
        cl.erase(end, cl.end());
    }
    return found;
}

} // namespace

Catalog::Catalog(sqlite3* db) : db_(db)
{
    // A null handle is rejected here, so the methods below never check db_ themselves.
    if (!db_)
        throw JetError(errClosed, "the catalog needs an open database");
}

std::vector<std::string> Catalog::Tables() const
{
    InternalScope scope(db_);
    std::vector<std::string> names;
    // ESCAPE makes the underscore literal; unescaped, LIKE would treat it as any character and
    // hide tables such as "sqliteX". Rows come back in sqlite_master rowid order.
    Statement st(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                      "ORDER BY rowid");
    while (st.Step())
        names.push_back(st.Text(0));
    return names;
}

bool Catalog::HasTable(std::string_view table) const
{
    InternalScope scope(db_);
    // COLLATE NOCASE makes "orders" find "Orders".
    Statement st(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    st.Bind(1, table);
    return st.Step();
}

std::vector<ColumnInfo> Catalog::Columns(std::string_view table) const
{
    InternalScope scope(db_);
    // Gives the stored spelling, or throws errNotFound.
    const std::string name = ResolveTable(db_, table);
    const TableShape shape = ShapeOf(db_, name);
    std::vector<ColumnInfo> columns;
    Statement info(db_, "PRAGMA table_info(" + QuoteIdentifier(name) + ")", name);
    while (info.Step()) {
        ColumnInfo c;
        c.name = info.Text(1);
        c.declaredType = info.Text(2);
        const DeclaredTypeInfo type = ParseDeclaredType(c.declaredType);
        c.type = type.type;
        c.size = type.size;
        // Column 3 is notnull. The rowid alias is reported as required even when not declared NOT
        // NULL, because the engine always gives it a value.
        c.nullable = info.Int(3) == 0 && !SameName(c.name, shape.rowidAlias);
        const char* declared = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoInc = 0;
        // Only this call reports collation and autoincrement; when it fails, both keep the
        // ColumnInfo defaults.
        if (sqlite3_table_column_metadata(db_, "main", name.c_str(), c.name.c_str(), &declared, &collation, &notNull,
                                          &primaryKey, &autoInc) == SQLITE_OK) {
            c.collation = collation ? collation : "BINARY";
            c.autoIncrement = autoInc != 0;
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

std::vector<IndexInfo> Catalog::Indexes(std::string_view table) const
{
    InternalScope scope(db_);
    const std::string name = ResolveTable(db_, table);
    const TableShape shape = ShapeOf(db_, name);
    std::vector<IndexInfo> indexes;
    // An INTEGER PRIMARY KEY alias has no entry in index_list, so a unique primary key entry is
    // built for it here and put first.
    if (!shape.rowidAlias.empty())
        indexes.push_back(IndexInfo{kPrimaryKeyName, {shape.rowidAlias}, true, true, false});
    Statement list(db_, "PRAGMA index_list(" + QuoteIdentifier(name) + ")", name);
    const std::string prefix = name + ".";
    while (list.Step()) {
        IndexInfo index;
        const std::string engineName = list.Text(1);
        index.unique = list.Int(2) != 0;
        // index_list columns are seq, name, unique, origin and partial. Origin "pk" marks the
        // key's own index, and any partial index is reported as ignoring nulls.
        index.primaryKey = list.Text(3) == "pk";
        index.ignoreNulls = list.Int(4) != 0;
        // For table Orders, the engine name "Orders.ByDate" is shown as "ByDate"; names without
        // the prefix, such as automatic constraint indexes, stay as they are.
        if (index.primaryKey)
            index.name = kPrimaryKeyName;
        else if (engineName.size() > prefix.size() && SameName(engineName.substr(0, prefix.size()), prefix))
            index.name = engineName.substr(prefix.size());
        else
            index.name = engineName;
        // index_info column 2 is the column name, in key order.
        Statement cols(db_, "PRAGMA index_info(" + QuoteIdentifier(engineName) + ")", name);
        while (cols.Step())
            index.columns.push_back(cols.Text(2));
        // Keeps a key index ahead of the other indexes, as with the rowid alias entry above.
        if (index.primaryKey)
            indexes.insert(indexes.begin(), std::move(index));
        else
            indexes.push_back(std::move(index));
    }
    return indexes;
}

std::vector<KeyInfo> Catalog::Keys(std::string_view table) const
{
    InternalScope scope(db_);
    const std::string name = ResolveTable(db_, table);
    std::vector<KeyInfo> keys;

    KeyInfo primary;
    primary.name = kPrimaryKeyName;
    // table_info column 5 is the column's 1-based place in the key, 0 when not in it. Sorting
    // restores key order: a with 2 and b with 1 gives [b, a].
    std::vector<std::pair<long long, std::string>> keyColumns;
    {
        Statement info(db_, "PRAGMA table_info(" + QuoteIdentifier(name) + ")", name);
        while (info.Step())
            if (info.Int(5) > 0)
                keyColumns.emplace_back(info.Int(5), info.Text(1));
    }
    std::sort(keyColumns.begin(), keyColumns.end());
    for (const auto& kc : keyColumns)
        primary.columns.push_back(kc.second);
    if (!primary.columns.empty())
        keys.push_back(primary);

    // Constraint names are only in the table's definition; one the catalog cannot read leaves
    // its keys unnamed.
    TableDef def;
    try {
        def = ReadTableDef(db_, name);
    } catch (const JetError&) {
    }
    Statement fks(db_, "PRAGMA foreign_key_list(" + QuoteIdentifier(name) + ")", name);
    // foreign_key_list gives one row per column, and the rows of one key share the id in column 0;
    // each new id starts a new KeyInfo.
    long long current = -1;
    while (fks.Step()) {
        if (fks.Int(0) != current) {
            current = fks.Int(0);
            KeyInfo key;
            key.kind = KeyInfo::Kind::Foreign;
            key.relatedTable = fks.Text(2);
            key.updateRule = RuleOf(fks.Text(5));
            key.deleteRule = RuleOf(fks.Text(6));
            keys.push_back(std::move(key));
        }
        keys.back().columns.push_back(fks.Text(3));
        // Column 4 is null when REFERENCES names no columns; those keys take the related table's
        // primary key below.
        if (!fks.IsNull(4))
            keys.back().relatedColumns.push_back(fks.Text(4));
    }
    // The engine does not keep constraint names apart: they come from the table's definition.
    for (auto& key : keys) {
        if (key.kind != KeyInfo::Kind::Foreign)
            continue;
        // A key is matched to a constraint by its columns and related table; when several match,
        // the last one's name wins.
        for (const auto& c : def.constraints)
            if (c.kind == "FOREIGN" && SameNames(c.foreignKey.columns, key.columns) &&
                SameName(c.foreignKey.relatedTable, key.relatedTable))
                key.name = c.name;
        // A column-level REFERENCES clause covers one column, so only single-column keys are
        // compared with it.
        for (const auto& col : def.columns)
            for (const auto& clause : col.clauses)
                if (clause.kind == "REFERENCES" && key.columns.size() == 1 && SameName(col.name, key.columns[0]) &&
                    SameName(clause.foreignKey.relatedTable, key.relatedTable))
                    key.name = clause.name;
        // HasTable keeps the recursive Keys call from throwing errNotFound when the related table
        // is gone.
        if (key.relatedColumns.empty() && HasTable(key.relatedTable)) {
            for (const auto& k : Keys(key.relatedTable))
                if (k.kind == KeyInfo::Kind::Primary)
                    key.relatedColumns = k.columns;
        }
    }
    return keys;
}

void Catalog::CreateTable(std::string_view table, const std::vector<ColumnDefinition>& columns,
                          const std::vector<std::string>& primaryKey)
{
    // HasTable ignores case, so "orders" is refused when "Orders" exists.
    if (HasTable(table))
        throw JetError(errExists, "the table exists already: " + std::string(table));
    if (columns.empty())
        throw JetError(errArgument, "a table needs at least one column: " + std::string(table));
    // An autonumber column must be the whole key. Two autonumbers, or one beside an explicit key,
    // are refused.
    int autoNumbers = 0;
    for (const auto& c : columns)
        autoNumbers += IsAutoNumber(c) ? 1 : 0;
    if (autoNumbers > 1 || (autoNumbers == 1 && !primaryKey.empty()))
        throw JetError(errArgument, "an autonumber column is the table's only key: " + std::string(table));

    std::string sql = "CREATE TABLE " + QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        ColumnDefinition definition = columns[i];
        // Key columns are made required whatever the caller asked.
        if (ContainsName(primaryKey, definition.name))
            definition.nullable = false;
        sql += (i ? ", " : "") + ColumnDefinitionSql(definition);
    }
    // Checked after the SQL is built but before anything runs, so a bad key name leaves the
    // database unchanged.
    for (const auto& k : primaryKey)
        if (std::none_of(columns.begin(), columns.end(), [&](const ColumnDefinition& c) { return SameName(c.name, k); }))
            throw JetError(errNotFound, "no such column: " + std::string(table) + "." + k);
    if (!primaryKey.empty())
        sql += ", CONSTRAINT " + QuoteIdentifier(kPrimaryKeyName) + " PRIMARY KEY (" + QuotedList(primaryKey) + ")";
    sql += ")";
    Exec(db_, sql, std::string(table));
}

void Catalog::DeleteTable(std::string_view table)
{
    const std::string name = ResolveTable(db_, table);
    Exec(db_, "DROP TABLE " + QuoteIdentifier(name), name);
}

void Catalog::AddColumn(std::string_view table, const ColumnDefinition& column)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    if (def.FindColumn(column.name))
        throw JetError(errExists, "the column exists already: " + name + "." + column.name);
    // Only a nullable column that is not an autonumber goes through ALTER TABLE ADD COLUMN; the
    // rest need a rebuild.
    if (!IsAutoNumber(column) && column.nullable) {
        Exec(db_, "ALTER TABLE " + QuoteIdentifier(name) + " ADD COLUMN " + ColumnDefinitionSql(column), name);
        return;
    }
    // A required column or a new autonumber key cannot be added in place.
    if (IsAutoNumber(column))
        for (const auto& k : Keys(name))
            if (k.kind == KeyInfo::Kind::Primary)
                throw JetError(errArgument, "an autonumber column is the table's only key, and " + name + " has a key");
    // RebuildTable copies rows by column name; a new autonumber key is filled from the old rowids.
    def.columns.push_back(ColumnDefOf(column));
    RebuildTable(db_, name, def, false);
}

void Catalog::AlterColumn(std::string_view table, std::string_view column, const ColumnDefinition& definition)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    ColumnDef* col = def.FindColumn(column);
    if (!col)
        throw JetError(errNotFound, "no such column: " + name + "." + std::string(column));
    // An empty name in the definition means the column keeps its name.
    if (!definition.name.empty() && !SameName(definition.name, col->name))
        throw JetError(errArgument, "a column keeps its name: " + name + "." + col->name);
    bool autoNumber = false;
    // A column counts as autonumber when any of its clauses has autoIncrement set.
    for (const auto& c : col->clauses)
        autoNumber = autoNumber || c.autoIncrement;
    if (IsAutoNumber(definition) != autoNumber)
        throw JetError(errArgument, "a column does not become or stop being an autonumber: " + name + "." + col->name);

    // Key columns stay NOT NULL even when the new definition is nullable.
    const bool key = IsInPrimaryKey(def, *col);
    col->type = DeclaredType(definition.type, definition.size);
    std::vector<ColumnClause> kept;
    // Nullability and collation are rebuilt from the definition below; every other clause, such as
    // PRIMARY, DEFAULT or REFERENCES, is kept as it was.
    for (auto& c : col->clauses)
        if (c.kind != "NOT" && c.kind != "NULL" && c.kind != "COLLATE")
            kept.push_back(std::move(c));
    col->clauses = std::move(kept);
    if (!definition.nullable || key)
        col->clauses.push_back(Clause("NOT", "NOT NULL"));
    // Text columns compare with JETTEXT unless exactCompare is set, in which case they use the
    // engine's default collation.
    if (IsTextType(definition.type) && !definition.exactCompare)
        col->clauses.push_back(Clause("COLLATE", "COLLATE JETTEXT"));
    RebuildTable(db_, name, def, false);
}

void Catalog::DeleteColumn(std::string_view table, std::string_view column)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    ColumnDef* col = def.FindColumn(column);
    if (!col)
        throw JetError(errNotFound, "no such column: " + name + "." + std::string(column));
    // Copied because col points into def.columns, which the erase below changes.
    const std::string colName = col->name;
    if (def.columns.size() == 1)
        throw JetError(errArgument, "a table keeps at least one column: " + name);
    // Deletion is refused when the column is in any index (the PrimaryKey entry included), any
    // table constraint, its own REFERENCES clause, or a key of another table that points at it.
    for (const auto& index : Indexes(name))
        if (ContainsName(index.columns, colName))
            throw JetError(errConstraint, "the column " + colName + " is part of the index " + index.name);
    for (const auto& c : def.constraints)
        if (ContainsName(c.columns, colName))
            throw JetError(errConstraint, "the column " + colName + " is part of a key of " + name);
    if (col->Has("REFERENCES"))
        throw JetError(errConstraint, "the column " + colName + " is part of a relationship");
    // Reads the keys of every table, so the cost grows with the number of tables.
    for (const auto& other : Tables())
        for (const auto& key : Keys(other))
            if (key.kind == KeyInfo::Kind::Foreign && SameName(key.relatedTable, name) &&
                ContainsName(key.relatedColumns, colName))
                throw JetError(errConstraint, "the column " + colName + " is part of a relationship with " + other);

    // Turns the pointer from FindColumn into an iterator for erase.
    def.columns.erase(def.columns.begin() + (col - def.columns.data()));
    RebuildTable(db_, name, def, false);
}

void Catalog::CreatePrimaryKey(std::string_view table, const std::vector<std::string>& columns)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    RequireColumns(def, columns, name);
    // A key on the same columns in the same order is a no-op; any other existing key is errExists.
    for (const auto& k : Keys(name)) {
        if (k.kind != KeyInfo::Kind::Primary)
            continue;
        if (SameNames(k.columns, columns))
            return;
        throw JetError(errExists, "the table has a primary key already: " + name);
    }
    for (const auto& c : columns) {
        ColumnDef* col = def.FindColumn(c);
        // RequireColumns above has made sure FindColumn finds every name.
        if (!col->Has("NOT"))
            col->clauses.push_back(Clause("NOT", "NOT NULL"));
        // A lone INTEGER key would become the rowid and renumber the rows; INT keeps them.
        std::string type;
        // Upper-cases the declared type and strips its spaces, so "integer" becomes "INTEGER" and
        // is changed to INT.
        for (char ch : col->type)
            if (ch != ' ')
                type += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (columns.size() == 1 && type == "INTEGER")
            col->type = "INT";
    }
    TableConstraint pk;
    pk.kind = "PRIMARY";
    pk.name = kPrimaryKeyName;
    pk.columns = columns;
    pk.text = "CONSTRAINT " + QuoteIdentifier(kPrimaryKeyName) + " PRIMARY KEY (" + QuotedList(columns) + ")";
    // Put first among the table constraints.
    def.constraints.insert(def.constraints.begin(), pk);
    RebuildTable(db_, name, def, false);
}

void Catalog::DeletePrimaryKey(std::string_view table)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    // Clears both a table-level key constraint and column-level PRIMARY clauses.
    const bool found = RemoveKey(def, [](const TableConstraint& c) { return c.kind == "PRIMARY"; },
                                 [](const ColumnClause& c) { return c.kind == "PRIMARY"; });
    if (!found)
        throw JetError(errNotFound, "the table has no primary key: " + name);
    RebuildTable(db_, name, def, false);
}

void Catalog::CreateForeignKey(std::string_view table, std::string_view keyName, const std::vector<std::string>& columns,
                               std::string_view relatedTable, const std::vector<std::string>& relatedColumns,
                               KeyRule updateRule, KeyRule deleteRule)
{
    const std::string name = ResolveTable(db_, table);
    const std::string related = ResolveTable(db_, relatedTable);
    TableDef def = ReadTableDef(db_, name);
    RequireColumns(def, columns, name);
    // The related columns must exist in the related table as well.
    RequireColumns(ReadTableDef(db_, related), relatedColumns, related);
    if (columns.size() != relatedColumns.size())
        throw JetError(errArgument, "a key relates as many columns as it has");
    QuoteIdentifier(keyName);
    // The key name must be free among this table's constraints and column clauses; other tables
    // are not checked.
    for (const auto& c : def.constraints)
        if (SameName(c.name, keyName))
            throw JetError(errExists, "the key exists already: " + std::string(keyName));
    for (const auto& col : def.columns)
        for (const auto& c : col.clauses)
            if (SameName(c.name, keyName))
                throw JetError(errExists, "the key exists already: " + std::string(keyName));
    const auto indexes = Indexes(related);
    // The related columns must equal, in order, a unique index that is not partial; the
    // synthesized PrimaryKey of a rowid alias also counts.
    if (std::none_of(indexes.begin(), indexes.end(),
                     [&](const IndexInfo& i) { return i.unique && !i.ignoreNulls && SameNames(i.columns, relatedColumns); }))
        throw JetError(errArgument, "the related columns need the primary key or a unique index of " + related);

    TableConstraint fk;
    fk.kind = "FOREIGN";
    fk.name = std::string(keyName);
    fk.columns = columns;
    fk.text = "CONSTRAINT " + QuoteIdentifier(keyName) + " FOREIGN KEY (" + QuotedList(columns) + ") REFERENCES " +
              QuoteIdentifier(related) + " (" + QuotedList(relatedColumns) + ")";
    if (const char* r = RuleSql(updateRule))
        fk.text += std::string(" ON UPDATE ") + r;
    if (const char* r = RuleSql(deleteRule))
        fk.text += std::string(" ON DELETE ") + r;
    def.constraints.push_back(fk);
    // true makes the rebuild check existing rows against the new key even when enforcement is off.
    RebuildTable(db_, name, def, true);
}

void Catalog::DeleteForeignKey(std::string_view table, std::string_view keyName)
{
    const std::string name = ResolveTable(db_, table);
    TableDef def = ReadTableDef(db_, name);
    const bool found =
        RemoveKey(def, [&](const TableConstraint& c) { return c.kind == "FOREIGN" && SameName(c.name, keyName); },
                  [&](const ColumnClause& c) { return c.kind == "REFERENCES" && !c.name.empty() && SameName(c.name, keyName); });
    if (!found)
        throw JetError(errNotFound, "no such key: " + name + "." + std::string(keyName));
    RebuildTable(db_, name, def, false);
}

void Catalog::CreateIndex(std::string_view table, std::string_view index, const std::vector<std::string>& columns,
                          bool unique, bool ignoreNulls)
{
    const std::string name = ResolveTable(db_, table);
    RequireColumns(ReadTableDef(db_, name), columns, name);
    QuoteIdentifier(index);
    for (const auto& i : Indexes(name))
        if (SameName(i.name, index))
            throw JetError(errExists, "the index exists already: " + name + "." + std::string(index));
    // Engine index names are global; prefixed with the table they belong to the table.
    std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      QuoteIdentifier(name + "." + std::string(index)) + " ON " + QuoteIdentifier(name) + " (" +
                      QuotedList(columns) + ")";
    // Makes a partial index; columns a and b give WHERE "a" IS NOT NULL AND "b" IS NOT NULL.
    // Indexes reports it back as ignoreNulls.
    if (ignoreNulls) {
        std::string where;
        for (const auto& c : columns)
            where += (where.empty() ? "" : " AND ") + QuoteIdentifier(c) + " IS NOT NULL";
        sql += " WHERE " + where;
    }
    Exec(db_, sql, name);
}

void Catalog::DeleteIndex(std::string_view table, std::string_view index)
{
    // The key has no index of its own to drop, so it is removed as a key.
    if (SameName(index, kPrimaryKeyName)) {
        DeletePrimaryKey(table);
        return;
    }
    const std::string name = ResolveTable(db_, table);
    const std::string prefixed = name + "." + std::string(index);
    std::string engineName, origin;
    {
        InternalScope scope(db_);
        Statement list(db_, "PRAGMA index_list(" + QuoteIdentifier(name) + ")", name);
        while (engineName.empty() && list.Step()) {
            // Accepts the prefixed name or the bare engine name, so indexes not made by
            // CreateIndex can be found too.
            if (SameName(list.Text(1), prefixed) || SameName(list.Text(1), index)) {
                engineName = list.Text(1);
                origin = list.Text(3);
            }
        }
    }
    if (engineName.empty())
        throw JetError(errNotFound, "no such index: " + name + "." + std::string(index));
    // Origin "c" means made by CREATE INDEX; "u" and "pk" indexes belong to constraints and go
    // away only with them.
    if (origin != "c")
        throw JetError(errArgument, "the index belongs to a key of " + name + ": " + std::string(index));
    Exec(db_, "DROP INDEX " + QuoteIdentifier(engineName), name);
}

} // namespace jet
