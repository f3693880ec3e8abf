/*
 * Reads table definitions and shapes and rebuilds a table whose definition has changed, on behalf
 * of Catalog. RebuildTable asks the authorizer about ALTER rights, switches foreign key
 * enforcement off if it is on, and runs RebuildBody inside a savepoint. RebuildBody creates a
 * scratch table from the new definition, copies rows by column name, replaces the old table,
 * restores its autonumber counter and recreates its indexes and triggers. It then checks foreign
 * keys. On any exception the savepoint is rolled back and enforcement is switched on again before
 * the error is rethrown.
 */
#include "CatalogRebuild.h"

#include "CatalogStatement.h"
#include "jet/Error.h"
#include "jet/Workgroup.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace jet::detail {

namespace {

bool ContainsName(const std::vector<std::string>& names, std::string_view name)
{
    for (const auto& n : names)
        if (SameName(n, name))
            return true;
    return false;
}

// A name for the rowid that is not also a column of either table.
std::optional<std::string> RowidName(const TableShape& a, const TableShape& b)
{
    for (const char* candidate : {"rowid", "_rowid_", "oid"})
        if (!ContainsName(a.columns, candidate) && !ContainsName(b.columns, candidate))
            return std::string(candidate);
    return std::nullopt;
}

// Each referring table is listed once, because the break stops at its first matching key; a table
// that refers to itself is included, and the caller skips it.
std::vector<std::string> TablesReferring(sqlite3* db, const std::string& parent)
{
    std::vector<std::string> children;
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (tables.Step()) {
        const std::string child = tables.Text(0);
        Statement fks(db, "PRAGMA foreign_key_list(" + QuoteIdentifier(child) + ")");
        while (fks.Step()) {
            if (SameName(fks.Text(2), parent)) {
                children.push_back(child);
                break;
            }
        }
    }
    return children;
}

void CheckForeignKeys(sqlite3* db, const std::string& table, bool violationsCount)
{
    // A parent key without a unique index is reported by the engine as an error ("foreign key
    // mismatch") and always fails; rows that break a key only where keys are held to.
    Statement check(db, "PRAGMA foreign_key_check(" + QuoteIdentifier(table) + ")", table);
    if (check.Step() && violationsCount)
        throw JetError(errConstraint, "rows of " + check.Text(0) + " do not match their related rows in " + check.Text(2));
}

void RebuildBody(sqlite3* db, const std::string& table, const TableDef& def, bool checkKeys, bool enforced)
{
    const TableShape oldShape = ShapeOf(db, table);

    std::vector<std::string> dependents;  // indexes and triggers, recreated as they were
    {
        // type = 'trigger' sorts false first, so indexes come before triggers, each in rowid
        // order. Automatic indexes have NULL sql and are left out, since the new definition's
        // constraints make them again.
        Statement st(db, "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                         "COLLATE NOCASE AND sql IS NOT NULL ORDER BY type = 'trigger', rowid");
        st.Bind(1, table);
        while (st.Step())
            dependents.push_back(st.Text(0));
    }
    std::optional<long long> sequence;
    {
        // sqlite_sequence exists only once some AUTOINCREMENT table has been created; reading it
        // when it is missing would fail.
        Statement has(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
        if (has.Step()) {
            Statement seq(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
            seq.Bind(1, table);
            if (seq.Step())
                sequence = seq.Int(0);
        }
    }

    // Orders becomes Orders_jet_rebuild, then Orders_jet_rebuild_ and so on while the name is
    // taken in any case.
    std::string scratch = table + "_jet_rebuild";
    for (;;) {
        Statement st(db, "SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE");
        st.Bind(1, scratch);
        if (!st.Step())
            break;
        scratch += "_";
    }
    Exec(db, def.CreateSql(scratch), table);
    const TableShape newShape = ShapeOf(db, scratch);

    const auto rowid = RowidName(oldShape, newShape);
    std::string targets, sources;
    auto add = [&](const std::string& target, const std::string& source) {
        targets += (targets.empty() ? "" : ", ") + target;
        sources += (sources.empty() ? "" : ", ") + source;
    };
    bool aliasFilled = false;
    // Only columns present in both tables are copied; new columns take their defaults, except a
    // new rowid alias.
    for (const auto& column : newShape.columns) {
        if (ContainsName(oldShape.columns, column)) {
            add(QuoteIdentifier(column), QuoteIdentifier(column));
            aliasFilled = aliasFilled || SameName(column, newShape.rowidAlias);
        } else if (SameName(column, newShape.rowidAlias) && oldShape.hasRowid && rowid) {
            // A new autonumber key takes the rows' ids.
            add(QuoteIdentifier(column), *rowid);
            aliasFilled = true;
        }
    }
    // When no alias carries the ids, the rowid itself is copied, so a row with rowid 7 keeps 7.
    if (!aliasFilled && oldShape.hasRowid && newShape.hasRowid && rowid)
        add(*rowid, *rowid);
    // With no shared columns nothing is inserted, and the rebuilt table is empty.
    if (!targets.empty())
        Exec(db, "INSERT INTO " + QuoteIdentifier(scratch) + " (" + targets + ") SELECT " + sources + " FROM " +
                     QuoteIdentifier(table),
             table);

    // The old table goes first because the scratch table takes its name.
    Exec(db, "DROP TABLE " + QuoteIdentifier(table), table);
    Exec(db, "ALTER TABLE " + QuoteIdentifier(scratch) + " RENAME TO " + QuoteIdentifier(table), table);

    if (sequence) {
        // The autonumber counter never goes back, even past deleted rows.
        Statement has(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
        if (has.Step()) {
            Statement upd(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
            upd.Bind(1, *sequence).Bind(2, table);
            // max keeps the higher counter: a stored 100 with rows only up to 40 stays 100.
            upd.Step();
            bool autoNumber = false;
            for (const auto& column : def.columns)
                for (const auto& clause : column.clauses)
                    autoNumber = autoNumber || clause.autoIncrement;
            // No row was updated, so the table had no counter row yet; one is added only while the
            // new definition still has an autonumber.
            if (sqlite3_changes(db) == 0 && autoNumber) {
                Statement ins(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
                ins.Bind(1, table).Bind(2, *sequence);
                ins.Step();
            }
        }
    }
    // Run after the rename, so their stored SQL names the rebuilt table.
    for (const auto& sql : dependents)
        Exec(db, sql, table);

    // The table's own keys are checked when asked or while enforced. Tables that refer to it are
    // checked too, but they throw only while enforced.
    if (checkKeys || enforced)
        CheckForeignKeys(db, table, true);
    for (const auto& child : TablesReferring(db, table))
        if (!SameName(child, table))
            CheckForeignKeys(db, child, enforced);
}

} // namespace

// Match ignores case and skips sqlite_ internal tables; the result is the stored spelling, which
// the other functions here expect.
std::string ResolveTable(sqlite3* db, std::string_view table)
{
    InternalScope scope(db);
    Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    st.Bind(1, table);
    if (!st.Step())
        throw JetError(errNotFound, "no such table: " + std::string(table));
    return st.Text(0);
}

TableDef ReadTableDef(sqlite3* db, const std::string& table)
{
    InternalScope scope(db);
    // Exact match, so callers pass a name already resolved.
    Statement st(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.Bind(1, table);
    if (!st.Step())
        throw JetError(errNotFound, "no such table: " + table);
    return ParseCreateTable(st.Text(0));
}

TableShape ShapeOf(sqlite3* db, const std::string& table)
{
    InternalScope scope(db);
    TableShape shape;
    std::vector<std::string> keyColumns;
    {
        Statement info(db, "PRAGMA table_info(" + QuoteIdentifier(table) + ")", table);
        while (info.Step()) {
            // Columns keep declaration order, and key columns are gathered for the alias test
            // below.
            shape.columns.push_back(info.Text(1));
            if (info.Int(5) > 0)
                keyColumns.push_back(info.Text(1));
        }
    }
    bool keyIndex = false;
    {
        Statement list(db, "PRAGMA index_list(" + QuoteIdentifier(table) + ")", table);
        while (list.Step())
            keyIndex = keyIndex || list.Text(3) == "pk";
    }
    // A WITHOUT ROWID table keeps its key in an index of origin "pk"; a rowid table only when
    // the key is not the rowid itself.
    std::string sql;
    {
        Statement st(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        st.Bind(1, table);
        if (st.Step())
            sql = st.Text(0);
    }
    std::string options;
    // Takes the text from the last ')' on, upper-cased: "...) WITHOUT ROWID" gives ") WITHOUT
    // ROWID". With no ')', min gives an empty string and the table counts as having a rowid.
    for (char c : sql.substr(std::min(sql.size(), sql.rfind(')'))))
        options += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    shape.hasRowid = options.find("WITHOUT") == std::string::npos;
    // A single key column with no "pk" index is the rowid alias: "id INTEGER PRIMARY KEY" gives
    // id, while "id INT PRIMARY KEY" has a "pk" index and gives none.
    if (shape.hasRowid && !keyIndex && keyColumns.size() == 1)
        shape.rowidAlias = keyColumns.front();
    return shape;
}

bool ForeignKeysEnforced(sqlite3* db)
{
    InternalScope scope(db);
    Statement st(db, "PRAGMA foreign_keys");
    // Reports the setting as it is now, which RebuildTable switches off for the rebuild.
    return st.Step() && st.Int(0) != 0;
}

void InSavepoint(sqlite3* db, const std::function<void()>& body)
{
    {
        InternalScope scope(db);
        // A named savepoint nests inside a transaction that is already open, as well as outside
        // one.
        Exec(db, "SAVEPOINT jet_catalog");
    }
    try {
        body();
    } catch (...) {
        InternalScope scope(db);
        // Failures of the rollback are ignored so that the body's exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO jet_catalog; RELEASE jet_catalog", nullptr, nullptr, nullptr);
        throw;
    }
    InternalScope scope(db);
    Exec(db, "RELEASE jet_catalog");
}

void RequireAlterRight(sqlite3* db, const std::string& table)
{
    // The rebuild runs as platform/jet's own work; whether this user may alter the table at all
    // is asked of the authorizer by compiling (never running) a plain ALTER TABLE.
    sqlite3_stmt* st = nullptr;
    const std::string sql = "ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN jet_alter_probe INTEGER";
    // Only compiled and finalized, never stepped. The mask keeps the primary code, so only an
    // authorizer refusal throws; other compile errors are ignored.
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_AUTH)
        ThrowEngineError(db, rc, table);
}

void RebuildTable(sqlite3* db, const std::string& table, const TableDef& def, bool checkNewKeys)
{
    RequireAlterRight(db, table);
    InternalScope scope(db);
    const bool enforced = ForeignKeysEnforced(db);
    if (enforced && !sqlite3_get_autocommit(db))
        throw JetError(errGeneric, "the table " + table +
                                       " cannot be rebuilt inside a transaction while foreign keys are enforced");
    // With enforcement on, dropping the old table would act on the rows that refer to it.
    if (enforced)
        Exec(db, "PRAGMA foreign_keys = OFF");
    try {
        InSavepoint(db, [&] { RebuildBody(db, table, def, checkNewKeys, enforced); });
    } catch (...) {
        // Enforcement is restored, ignoring any error, before the rebuild's exception goes on.
        if (enforced)
            sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        throw;
    }
    if (enforced)
        Exec(db, "PRAGMA foreign_keys = ON");
}

} // namespace jet::detail
