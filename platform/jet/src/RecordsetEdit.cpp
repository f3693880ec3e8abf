// Writing a recordset's changes through to its base table by rowid.
#include "RecordsetImpl.h"

#include "Statement.h"
#include "jet/Error.h"

#include <strings.h>

namespace jet {

void RecordsetImpl::CheckUpdatable() const
{
    CheckOpen();
    if (!snap->updatable)
        throw JetError(errReadOnly, "the recordset is read-only");
    ReadAll();   // an edit waits for the rows still coming
}

// The lists are checked in full, and nothing is written here. A field named twice keeps its later
// value, because changes[c] is overwritten. Columns that are computed (empty baseColumn) or that
// come from a table other than the snapshot's (compared case-insensitively) are refused.
std::map<int, Value> RecordsetImpl::Changes(const std::vector<std::string>& fields, const std::vector<Value>& values) const
{
    if (fields.size() != values.size())
        throw JetError(errArgument, "the lists of fields and values differ in length");
    std::map<int, Value> changes;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int c = ColumnOf(fields[i]);
        if (c < 0)
            throw JetError(errArgument, "no field named " + fields[i]);
        const RecordsetColumn& col = snap->columns[static_cast<std::size_t>(c)];
        if (col.baseColumn.empty() || ::strcasecmp(col.baseTable.c_str(), snap->table.c_str()) != 0)
            throw JetError(errReadOnly, "the field " + col.name + " cannot be changed");
        changes[c] = values[i];
    }
    return changes;
}

// AddNew calls this before starting, so a pending edit or addition is written rather than dropped.
void RecordsetImpl::Flush()
{
    if (edit != EditMode::None)
        Store();
}

// Store moves the buffer out and clears the edit state before writing, so success leaves nothing
// pending, and the catch below restores both on failure. An Adding edit inserts even with no
// changes, giving a row of default values. An Editing edit with no changes writes nothing.
void RecordsetImpl::Store()
{
    const EditMode mode = edit;
    std::map<int, Value> changes = std::move(pending);
    edit = EditMode::None;
    // A moved-from map is valid but its contents are unspecified, so it is cleared explicitly.
    pending.clear();
    try {
        if (mode == EditMode::Adding) {
            InsertRow(changes);
        } else if (mode == EditMode::Editing && !changes.empty()) {
            WriteRow(editRow, changes);
        }
    } catch (...) {
        // The edit stays pending so that the caller can mend it or cancel it.
        edit = mode;
        pending = std::move(changes);
        throw;
    }
}

// Refreshes one row's cached values from the base table after a write, so the recordset shows what
// the engine actually stored (defaults, conversions). Only writable columns are read. The select
// list follows cols, so statement column k lands in snapshot column cols[k]. For example, with
// columns 0 and 2 writable, result column 1 fills snapshot column 2.
void RecordsetImpl::ReRead(std::size_t row)
{
    std::string sql;
    std::vector<int> cols;
    for (std::size_t i = 0; i < snap->columns.size(); ++i) {
        const RecordsetColumn& c = snap->columns[i];
        if (c.baseColumn.empty() || ::strcasecmp(c.baseTable.c_str(), snap->table.c_str()) != 0)
            continue;
        sql += (cols.empty() ? "SELECT " : ", ") + QuoteIdentifier(c.baseColumn);
        cols.push_back(static_cast<int>(i));
    }
    // With no writable column, nothing is read and the row's existence goes unchecked.
    if (cols.empty())
        return;
    sql += " FROM " + QuoteIdentifier(snap->table) + " WHERE _rowid_ = ?";
    Statement st(snap->Handle(), sql);
    st.Bind({Value(static_cast<long long>(snap->RowidOf(row)))});
    if (!st.Step())
        throw JetError(errRowChanged, "the row no longer exists in " + snap->table);
    for (std::size_t k = 0; k < cols.size(); ++k)
        snap->store.SetFromStatement(row, cols[k], st.get(), static_cast<int>(k));
}

// Recordset columns mapping to one base column fold into one assignment. The map iterates in
// increasing column index, so the highest index wins. Parameters follow byColumn's order, and the
// rowid is last, matching the placeholders. A run result of zero means no row had that rowid.
void RecordsetImpl::WriteRow(std::size_t row, const std::map<int, Value>& changes)
{
    sqlite3* db = snap->Handle();
    std::string sql = "UPDATE " + QuoteIdentifier(snap->table) + " SET ";
    std::vector<Value> params;
    std::map<std::string, Value> byColumn;   // one assignment per base column
    for (const auto& [c, v] : changes)
        byColumn[snap->columns[static_cast<std::size_t>(c)].baseColumn] = v;
    bool first = true;
    for (const auto& [name, v] : byColumn) {
        sql += (first ? "" : ", ") + QuoteIdentifier(name) + " = ?";
        params.push_back(v);
        first = false;
    }
    sql += " WHERE _rowid_ = ?";
    params.emplace_back(static_cast<long long>(snap->RowidOf(row)));
    Statement st(db, sql);
    st.Bind(params);
    if (st.Run() == 0)
        throw JetError(errRowChanged, "the row no longer exists in " + snap->table);
    // This must precede ReRead, which selects by the snapshot's rowid; that rowid is stale if the
    // key column moved the row.
    FollowNewRowid(row, byColumn);
    ReRead(row);
}

// Writing the INTEGER PRIMARY KEY column moves the row to a new rowid: the snapshot follows it.
void RecordsetImpl::FollowNewRowid(std::size_t row, const std::map<std::string, Value>& written)
{
    sqlite3* db = snap->Handle();
    for (const auto& [name, v] : written) {
        const char* type = nullptr;
        int pk = 0;
        // Only an integer written to a column the metadata reports as a primary key declared
        // INTEGER can be the rowid alias.
        if (v.Type() != ValueType::Integer ||
            sqlite3_table_column_metadata(db, "main", snap->table.c_str(), name.c_str(), &type, nullptr, nullptr, &pk,
                                          nullptr) != SQLITE_OK ||
            !pk || !type || ::strcasecmp(type, "INTEGER") != 0)
            continue;
        const std::int64_t old = snap->RowidOf(row);
        // The probe runs after the UPDATE: if a row still answers to the old rowid, the row did
        // not move.
        Statement probe(db, "SELECT 1 FROM " + QuoteIdentifier(snap->table) + " WHERE _rowid_ = ?");
        probe.Bind({Value(static_cast<long long>(old))});
        if (probe.Step())
            continue;   // not the rowid's alias (a key of several columns)
        // The hidden rowid cell and the index entry move together. The new rowid is indexed only
        // for rows below indexedRows, so the index keeps covering just its indexed prefix.
        snap->store.Set(row, snap->RowidColumn(), v);
        snap->rowidIndex.erase(old);
        if (row < snap->indexedRows)
            snap->rowidIndex[v.AsInt()] = static_cast<std::uint32_t>(row);
        return;
    }
}

std::size_t RecordsetImpl::InsertRow(const std::map<int, Value>& values)
{
    sqlite3* db = snap->Handle();
    std::map<std::string, Value> byColumn;
    for (const auto& [c, v] : values)
        byColumn[snap->columns[static_cast<std::size_t>(c)].baseColumn] = v;
    std::string sql = "INSERT INTO " + QuoteIdentifier(snap->table);
    std::vector<Value> params;
    // An empty column list would be invalid SQL, so an empty insert uses DEFAULT VALUES.
    if (byColumn.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string names, marks;
        for (const auto& [name, v] : byColumn) {
            names += (names.empty() ? "" : ", ") + QuoteIdentifier(name);
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(v);
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
    }
    Statement st(db, sql);
    st.Bind(params);
    st.Run();
    // Read straight after the insert: this is the rowid of the most recent insert on this
    // connection.
    const std::int64_t rowid = sqlite3_last_insert_rowid(db);

    // The row joins the store as Nulls, with a deleted flag kept parallel and the rowid set so
    // that ReRead can find it. Raising version marks the row set as changed.
    const std::size_t row = snap->store.AppendRow();
    snap->deleted.push_back(0);
    snap->store.Set(row, snap->RowidColumn(), Value(static_cast<long long>(rowid)));
    ++snap->version;
    ReRead(row);

    // The new row stands at the end of this cursor and is current, whatever its filter.
    Sync();
    // Sync may already have placed the new row last; the check keeps it from appearing twice.
    // posValid is cleared because posOfRow no longer matches order.
    if (order.empty() || order.back() != row)
        order.push_back(static_cast<std::uint32_t>(row));
    pos = static_cast<std::int64_t>(order.size()) - 1;
    currentDeleted = false;
    posValid = false;
    return row;
}

void RecordsetImpl::DeleteCurrent()
{
    // Any pending edit is discarded, not written. The row is only flagged deleted, so every other
    // row index in the store stays valid.
    CheckUpdatable();
    edit = EditMode::None;
    pending.clear();
    const std::size_t row = CurrentRow();
    Statement st(snap->Handle(), "DELETE FROM " + QuoteIdentifier(snap->table) + " WHERE _rowid_ = ?");
    st.Bind({Value(static_cast<long long>(snap->RowidOf(row)))});
    if (st.Run() == 0)
        throw JetError(errRowChanged, "the row no longer exists in " + snap->table);
    snap->deleted[row] = 1;
    ++snap->version;
    ++snap->deletions;
}

// ---- Recordset's editing members ----

void Recordset::AddNew()
{
    // A pending edit is written first, then an empty addition begins.
    RecordsetImpl& r = *impl_;
    r.CheckUpdatable();
    r.Flush();
    r.edit = EditMode::Adding;
    r.pending.clear();
}

// Inserts at once, without touching the edit buffer. Flush runs before Changes checks the lists,
// so a pending edit is written even when the lists are refused.
void Recordset::AddNew(const std::vector<std::string>& fields, const std::vector<Value>& values)
{
    RecordsetImpl& r = *impl_;
    r.CheckUpdatable();
    r.Flush();
    r.InsertRow(r.Changes(fields, values));
}

void Recordset::Update()
{
    // With no edit under way, Store writes nothing.
    RecordsetImpl& r = *impl_;
    r.CheckUpdatable();
    r.Store();
}

// The lists are checked before the edit state changes, so refused lists leave the buffer as it
// was. With no edit under way, the current row is edited. During an addition, the values merge
// into it and the row is inserted.
void Recordset::Update(const std::vector<std::string>& fields, const std::vector<Value>& values)
{
    RecordsetImpl& r = *impl_;
    r.CheckUpdatable();
    std::map<int, Value> changes = r.Changes(fields, values);
    if (r.edit == EditMode::None) {
        r.editRow = r.CurrentRow();
        r.edit = EditMode::Editing;
    }
    for (auto& [c, v] : changes)
        r.pending[c] = std::move(v);
    r.Store();
}

// Clears the buffer without any open or updatable check.
void Recordset::CancelUpdate()
{
    impl_->edit = EditMode::None;
    impl_->pending.clear();
}

void Recordset::Delete() { impl_->DeleteCurrent(); }

} // namespace jet
