#pragma once
// A client-side snapshot (static cursor) of the rows of a query, with typed fields.
// Copies of a Recordset are the same recordset (one cursor, as an ADO object reference);
// Clone() gives a second cursor over the same rows with its own filter and sort.
// A recordset whose columns come from one base table is updatable: it carries that table's
// rowid as a hidden column and writes changes through by rowid. A query over several tables
// (a title joined with its lookups) is read-only unless Open names the one table it may write:
// then only that table's columns can change, every other column stays read-only.
#include "jet/Connection.h"
#include "jet/Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

enum class LockType { ReadOnly, Optimistic };
enum class SearchDirection { Forward, Backward };
enum class FindStart { Current, First, Last };
enum class EditMode { None, Editing, Adding };
enum class FieldType { Variant, Integer, Double, Text, DateTime, Boolean, Blob };

// AbsolutePosition before the first and after the last row, and without a current row.
constexpr std::int64_t kPosUnknown = -1;
constexpr std::int64_t kPosBOF = -2;
constexpr std::int64_t kPosEOF = -3;

// A row's identity: its base table and rowid (updatable recordsets; survives Sort, Filter,
// Clone and Requery), or, for a read-only recordset, its row number in the snapshot (table
// empty; survives Sort, Filter and Clone).
struct Bookmark {
    std::string table;
    std::int64_t rowid = 0;
    auto operator<=>(const Bookmark&) const = default;
};

// A recordset's filter: a criterion text, or a list of bookmarks, or nothing.
struct RecordFilter {
    std::string criterion;
    std::vector<Bookmark> bookmarks;
    bool byBookmarks = false;
    bool IsEmpty() const { return !byBookmarks && criterion.empty(); }
};

class Recordset;
struct RecordsetImpl;

class Field {
public:
    const std::string& Name() const;
    FieldType Type() const;
    Value GetValue() const;
    bool IsNull() const;
    // Changes the current row's field in the edit buffer; Update() writes it through.
    void SetValue(const Value& v) const;
    const Field& operator=(const Value& v) const { SetValue(v); return *this; }
    // Name of the table and column the field comes from (empty for a computed field).
    const std::string& BaseTable() const;
    const std::string& BaseColumn() const;
    // The field can be written: the recordset is updatable and the field is a column of the
    // table it writes.
    bool IsUpdatable() const;

private:
    friend class Recordset;
    Field(std::shared_ptr<RecordsetImpl> rs, int column) : rs_(std::move(rs)), column_(column) {}
    std::shared_ptr<RecordsetImpl> rs_;
    int column_;
};

class Recordset {
public:
    Recordset();                                    // closed

    // Runs `sql` on `connection` and keeps its rows. maxRecords 0: no limit. `updatableTable`
    // names the base table that a query over several tables writes (empty: only a query over
    // one table is updatable); a query that groups rows or lacks that table stays read-only.
    void Open(const Connection& connection, std::string_view sql, const std::vector<Value>& params = {},
              LockType lock = LockType::Optimistic, std::int64_t maxRecords = 0,
              std::string_view updatableTable = {});
    void Close();
    ObjectState State() const;

    // Reading in steps (a recordset opened with its first rows only, see OpenCondition, or with
    // none, OpenInSteps): the rows come in while the caller goes on. RecordCount and ValueAt see
    // the rows read so far; what needs every row (MoveLast, moving or positioning past the rows
    // read, Find, Filter, Sort, GetString, edits) first reads the rest. Clones share the rows as
    // they come. The statement keeps its read open on the connection meanwhile; a connection
    // that closes ends it. A failing step ends the reading (the rows read so far stay) and throws.
    // Opens like Open, but reads no row yet.
    void OpenInSteps(const Connection& connection, std::string_view sql, const std::vector<Value>& params = {},
                     LockType lock = LockType::Optimistic);
    bool Reading() const;                           // rows are still to come
    // Reads up to `rows` further rows; false once every row is read.
    bool ReadOn(std::size_t rows);
    // Reads on for about `budget` (ReadingClock() decides when it is over); true once every row
    // is read (also when none were to come).
    bool FetchMore(std::chrono::milliseconds budget);
    void FetchAll();
    bool IsOpen() const { return State() == ObjectState::Open; }
    bool IsUpdatable() const;
    const std::string& Source() const;              // the SQL text as given
    // The connection the rows were read on (ADO's ActiveConnection); errClosed when the
    // recordset or its connection is closed.
    Connection ActiveConnection() const;
    LockType Lock() const;
    // The table the rows write: the one named at Open, or the one base table of an updatable
    // query; empty for none.
    std::string UpdatableTable() const;

    // Navigation. Moving past either end raises errNoCurrentRecord, as does MoveFirst or
    // MoveLast on an empty recordset.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(std::int64_t rows);                   // relative to the current row
    bool Eof() const;
    bool Bof() const;
    std::int64_t RecordCount() const;               // rows in the current filter
    std::int64_t AbsolutePosition() const;          // 1-based; kPosBOF / kPosEOF at the ends, kPosUnknown when empty
    void SetAbsolutePosition(std::int64_t position);
    Bookmark GetBookmark() const;                   // of the current row
    void SetBookmark(const Bookmark& bookmark);     // errArgument when the row is not in the view

    // Find: the first row from the start (skipping `skip` rows) in `direction` that meets the
    // criterion becomes current; none: EOF (forward) or BOF (backward) and false.
    bool Find(std::string_view criterion, std::int64_t skip = 0,
              SearchDirection direction = SearchDirection::Forward, FindStart start = FindStart::Current);
    bool Find(std::string_view criterion, std::int64_t skip, SearchDirection direction, const Bookmark& start);

    // Filter by criterion ("Field op value" joined by AND/OR), an empty text clears it;
    // or by a list of bookmarks (the rows in that order). The first row becomes current.
    void SetFilter(std::string_view criterion);
    void SetFilter(std::vector<Bookmark> bookmarks);
    void SetFilter(const RecordFilter& filter);
    const RecordFilter& Filter() const;
    // Sort by "F1 DESC, F2"; text sorts as JETTEXT. An empty text restores the query's order.
    void SetSort(std::string_view sort);
    const std::string& Sort() const;

    Recordset Clone() const;                        // same rows, own cursor, no filter or sort
    void Requery();                                 // runs the query again; keeps filter and sort
    // Runs the query again as it was opened: a recordset opened with its first rows only (see
    // OpenCondition, OpenInSteps) reads them again (as many, or for as long) and leaves the rest
    // to come in steps, each step under the condition guard again. Filter and sort stay; in a
    // sorted recordset the rows still to come stand after the others until the last of them is
    // read, then all take the sort's order. A refusal in the first step leaves the rows as they were and throws.
    void RequeryInSteps();

    // The value of field `field` in the row at `position` (1-based, in the view's order), without
    // moving the cursor: for views that draw rows the cursor does not stand on. errArgument when
    // either is out of range.
    Value ValueAt(std::int64_t position, int field) const;

    // Fields of the current row.
    int FieldCount() const;
    Field Fields(int index) const;
    Field Fields(std::string_view name) const;      // case-insensitive; errArgument if unknown
    Field operator[](std::string_view name) const { return Fields(name); }
    Field operator[](int index) const { return Fields(index); }
    int FieldIndex(std::string_view name) const;    // -1 when unknown
    Value GetValue(std::string_view name) const { return Fields(name).GetValue(); }

    // Editing (updatable recordsets only). AddNew with lists stores the row at once and makes it
    // current with its autonumber read back; AddNew() alone starts an edit buffer that Update()
    // stores. Update with lists writes the current row at once. Moving with pending changes
    // stores them first.
    void AddNew();
    void AddNew(const std::vector<std::string>& fields, const std::vector<Value>& values);
    void Update();
    void Update(const std::vector<std::string>& fields, const std::vector<Value>& values);
    void CancelUpdate();
    void Delete();                                  // the current row
    EditMode GetEditMode() const;

    // The rows from the current one to the end as text: fields joined by `columnSeparator`,
    // every row followed by `rowSeparator`, Null as `nullText`. Leaves the recordset at EOF.
    std::string GetString(std::string_view columnSeparator = "\t", std::string_view rowSeparator = "\r",
                          std::string_view nullText = "");

    // Bytes held for the rows (shared snapshot and this cursor's order).
    std::size_t StorageBytes() const;

private:
    friend class Field;
    friend Recordset OpenCondition(const Connection&, std::string_view, const std::vector<Value>&, LockType,
                                   std::string_view, std::size_t);
    friend Recordset OpenCondition(const Connection&, std::string_view, const std::vector<Value>&, LockType,
                                   std::string_view, std::chrono::milliseconds);
    // Open, with `guarded` for a statement that holds a user's condition (Condition.h), and
    // `firstRows` > 0 to read only that many rows now and the rest in steps, or `firstSlice` to
    // read now the rows that come within it (at least one) and the rest in steps.
    void Open(const Connection& connection, std::string_view sql, const std::vector<Value>& params, LockType lock,
              std::int64_t maxRecords, std::string_view updatableTable, bool guarded, std::size_t firstRows,
              std::optional<std::chrono::milliseconds> firstSlice = std::nullopt);
    void Requery(bool inSteps);
    explicit Recordset(std::shared_ptr<RecordsetImpl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<RecordsetImpl> impl_;
};

// The clock by which FetchMore's budget runs out: the steady clock, or the one a test sets (an
// empty function puts the steady clock back).
using ReadingClockFunction = std::function<std::chrono::steady_clock::time_point()>;
std::chrono::steady_clock::time_point ReadingClock();
void SetReadingClock(ReadingClockFunction clock);

} // namespace jet
