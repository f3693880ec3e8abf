#pragma once
// The parts of a recordset: the shared snapshot of rows (one per query run, shared by clones)
// and the cursor (filter, sort, order of rows, current row, edit buffer). Internal.
#include "ConnectionImpl.h"
#include "Criterion.h"
#include "RowStore.h"
#include "SortOrder.h"
#include "SpillFiles.h"
#include "Statement.h"
#include "jet/Recordset.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace jet {

struct RecordsetColumn {
    std::string name;
    std::u32string folded;        // name for case-insensitive lookup
    FieldType type = FieldType::Variant;
    std::string baseTable, baseColumn;
};

// The statement of a snapshot that is read in steps. Its connection knows it and ends it before
// the handle closes; otherwise it ends with its last row or when the snapshot goes.
struct PendingRead {
    PendingRead(const std::shared_ptr<Connection::Impl>& connection, std::unique_ptr<Statement> statement, int first);
    ~PendingRead();
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;
    void Release() noexcept;          // the connection closes: the statement goes first

    std::weak_ptr<Connection::Impl> connection;
    std::unique_ptr<Statement> statement;   // null once released
    int first;                        // 1 when column 0 is the hidden rowid
    // A guarded statement's bound of its temporary files, for every step of it.
    std::shared_ptr<SpillBudget> spill;
};

struct Snapshot {
    std::weak_ptr<Connection::Impl> connection;
    std::uint64_t generation = 0;
    std::string source;
    std::vector<Value> params;
    LockType lock = LockType::Optimistic;
    std::int64_t maxRecords = 0;
    std::string wantedTable;          // the table a query over several tables writes; empty: none
    bool guarded = false;             // a user's condition: read under the condition guard
    std::size_t firstRows = 0;        // rows read at the opening before the rest came in steps; 0: all at once
    // Or the time the opening read for (at least one row) before the rest came in steps.
    std::optional<std::chrono::milliseconds> firstSlice;

    bool updatable = false;
    std::string table;
    std::vector<RecordsetColumn> columns;  // visible ones; an updatable snapshot keeps the rowid after them
    RowStore store;
    std::vector<std::uint8_t> deleted;
    std::uint64_t version = 0;        // raised when rows are added or deleted
    std::uint64_t deletions = 0;      // raised when rows are deleted

    std::unique_ptr<PendingRead> reading;   // rows still to come

    std::unordered_map<std::int64_t, std::uint32_t> rowidIndex;
    std::size_t indexedRows = 0;

    int RowidColumn() const { return static_cast<int>(columns.size()); }
    std::int64_t RowidOf(std::size_t row) const { return store.IntAt(row, RowidColumn()); }
    // The open handle of the snapshot's connection, or errClosed.
    sqlite3* Handle() const;
    bool ConnectionOpen() const;
    long RowOfRowid(std::int64_t rowid);   // -1 when unknown or deleted
};

struct RecordsetImpl {
    std::shared_ptr<Snapshot> snap;
    bool open = false;
    std::string source;

    RecordFilter filter;
    std::optional<Criterion> criterion;
    std::string sortText;
    std::vector<SortKey> sortKeys;

    std::vector<std::uint32_t> order;    // rows of the view, in view order
    std::int64_t pos = 0;                // -1 BOF, order.size() EOF
    bool currentDeleted = false;         // the current row was deleted; pos is the row after it
    std::uint64_t builtVersion = 0;
    std::uint64_t builtDeletions = 0;
    std::size_t seenRows = 0;
    std::vector<std::int32_t> posOfRow;
    bool posValid = false;
    bool sortWaits = false;              // sorted while rows were still to come: they join the sort at the end

    EditMode edit = EditMode::None;
    std::size_t editRow = 0;
    std::map<int, Value> pending;

    void CheckOpen() const;
    bool IsOpen() const;
    // Work that needs every row waits here until the rest of a snapshot read in steps is read.
    void ReadAll() const;
    void Sync();
    void Rebuild();
    std::size_t CurrentRow();
    long PositionOfRow(std::size_t row);
    long RowOfBookmark(const Bookmark& b);
    // Editing (RecordsetEdit.cpp).
    void Flush();                                  // stores pending changes
    void Store();                                  // the edit buffer, written through
    void WriteRow(std::size_t row, const std::map<int, Value>& changes);
    std::size_t InsertRow(const std::map<int, Value>& values);
    void ReRead(std::size_t row);
    void FollowNewRowid(std::size_t row, const std::map<std::string, Value>& written);
    void DeleteCurrent();
    std::map<int, Value> Changes(const std::vector<std::string>& fields, const std::vector<Value>& values) const;
    void CheckUpdatable() const;
    int ColumnOf(std::string_view name) const;
    Criterion Compile(std::string_view text) const;
};

} // namespace jet
