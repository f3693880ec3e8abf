/*
 * Implements a cursor over an in-memory snapshot of a query's rows. Load prepares the query
 * through PlanSource, takes the column metadata and copies rows into the snapshot's RowStore,
 * either all at once or in steps. In the step case the rest of the statement is kept in a
 * PendingRead, which ReadOnSnapshot continues, raising the snapshot's version. Each Recordset
 * holds a RecordsetImpl whose order vector of store rows is built by Rebuild from the filter and
 * sort, and Sync updates that order whenever the version has moved. Clones share one snapshot, so
 * rows read or deleted through one cursor appear in the others after their next Sync.
 */
#include "RecordsetImpl.h"

#include "ConditionGuard.h"

#include "JetText.h"
#include "SourcePlan.h"
#include "Statement.h"
#include "jet/Error.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <strings.h>

namespace jet {

namespace {

// Maps a declared column type to a FieldType by substring, and the first test that matches wins:
// "DATETIME" is DateTime before INT is tried, and "BIGINT" is Integer. A null or empty declaration
// (as SQLite gives for expression columns), or one that matches nothing, is Variant.
FieldType TypeFromDeclaration(const char* decl)
{
    if (!decl || !*decl)
        return FieldType::Variant;
    std::string d(decl);
    for (char& c : d)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
    if (has("DATE") || has("TIME"))
        return FieldType::DateTime;
    if (has("BOOL") || has("BIT") || has("YESNO"))
        return FieldType::Boolean;
    if (has("INT") || has("COUNTER") || has("AUTOINCREMENT") || has("LONG") || has("BYTE"))
        return FieldType::Integer;
    if (has("CHAR") || has("TEXT") || has("CLOB") || has("MEMO"))
        return FieldType::Text;
    if (has("BLOB") || has("BINARY") || has("OLE"))
        return FieldType::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("CURRENCY") || has("MONEY") ||
        has("SINGLE"))
        return FieldType::Double;
    return FieldType::Variant;
}

// One error code with two messages: a current row that was deleted, and a position before the
// first row or after the last.
[[noreturn]] void NoCurrentRow(bool deleted)
{
    throw JetError(errNoCurrentRecord, deleted ? "the current row was deleted"
                                               : "no current row: the recordset is at its beginning or end");
}

// Prepares the snapshot's query and takes its columns; the rows are read by ReadRows.
std::unique_ptr<Statement> BeginRows(Snapshot& s, sqlite3* db, int& first)
{
    // An updatable plan puts the rowid in result column 0, so `first` becomes 1 and the visible
    // columns start after it.
    const SourcePlan plan = PlanSource(db, s.source, s.lock == LockType::Optimistic, s.wantedTable);
    auto st = std::make_unique<Statement>(db, plan.sql);
    st->Bind(s.params);
    first = plan.updatable ? 1 : 0;
    const int n = sqlite3_column_count(st->get());
    s.updatable = plan.updatable;
    s.table = plan.table;
    s.columns.clear();
    for (int i = first; i < n; ++i) {
        RecordsetColumn c;
        c.name = sqlite3_column_name(st->get(), i);
        c.folded = FoldCase(c.name);
        c.type = TypeFromDeclaration(sqlite3_column_decltype(st->get(), i));
        if (const char* t = sqlite3_column_table_name(st->get(), i))
            c.baseTable = t;
        if (const char* o = sqlite3_column_origin_name(st->get(), i))
            c.baseColumn = o;
        s.columns.push_back(std::move(c));
    }
    // The store holds the visible columns plus, when the plan is updatable, one extra last slot
    // for the rowid. For example, 4 result columns with a rowid give 3 visible columns and a store
    // width of 4.
    s.store = RowStore(n - first + (plan.updatable ? 1 : 0));
    // A new store makes the deletion flags and the rowid index of earlier rows meaningless, so
    // both start empty.
    s.deleted.clear();
    s.rowidIndex.clear();
    s.indexedRows = 0;
    return st;
}

// A function-local static is in place before its first use whatever the order of static
// initialisation. An empty function makes ReadingClock fall back to the steady clock.
ReadingClockFunction& ReadingClockHolder()
{
    static ReadingClockFunction clock;
    return clock;
}

// Reads up to `most` rows of `st` into the snapshot, and stops early once `until` has passed;
// true when the statement has no more rows (or the snapshot its maximum).
bool ReadRows(Snapshot& s, Statement& st, int first, ConditionGuard* guard, std::size_t most,
              std::optional<std::chrono::steady_clock::time_point> until = {})
{
    const int visible = static_cast<int>(s.columns.size());
    const bool rowid = first == 1;
    bool done = false;
    // Holding the connection's mutex for the whole read makes the column values safe to read
    // without taking it again for every value.
    sqlite3_mutex* mutex = sqlite3_db_mutex(sqlite3_db_handle(st.get()));
    sqlite3_mutex_enter(mutex);
    try {
        for (std::size_t n = 0;; ++n) {
            // A maxRecords of 0 or less means no limit. Reaching the limit counts as done, so Load
            // keeps no PendingRead.
            if (s.maxRecords > 0 && static_cast<std::int64_t>(s.store.Rows()) >= s.maxRecords) {
                done = true;
                break;
            }
            // The clock after every row: a step ends within its slice plus one row's cost, however
            // costly the rows; at least one row a step, so that a slice of no time still reads on.
            if (n >= most || (until && n > 0 && ReadingClock() >= *until))
                break;
            // With a guard, each step goes through it instead of the bare statement.
            if (!(guard ? guard->Step(st) : st.Step())) {
                done = true;
                break;
            }
            const std::size_t row = s.store.AppendRow();
            for (int i = 0; i < visible; ++i)
                s.store.SetFromValue(row, i, sqlite3_column_value(st.get(), i + first));
            if (rowid)
                s.store.SetFromValue(row, visible, sqlite3_column_value(st.get(), 0));
        }
    } catch (...) {
        sqlite3_mutex_leave(mutex);
        // On any outcome, deleted grows to the store's row count so every row read has a flag, and
        // the mutex is released before the exception moves on.
        s.deleted.resize(s.store.Rows(), 0);
        throw;
    }
    sqlite3_mutex_leave(mutex);
    s.deleted.resize(s.store.Rows(), 0);
    return done;
}

// `firstRows` of Load that reads no row yet: the statement is prepared, its columns taken.
constexpr std::size_t kNoRowYet = SIZE_MAX;

// Runs the snapshot's query and keeps its rows; a user's condition under its guard. With
// `firstRows`, only that many rows are read now (none: kNoRowYet), with `firstSlice` the rows
// that come within that time (at least one); the statement stays for the rest.
void Load(Snapshot& s, std::size_t firstRows = 0, std::optional<std::chrono::milliseconds> firstSlice = std::nullopt)
{
    // Handle throws errClosed when the connection is gone or has a different generation.
    sqlite3* db = s.Handle();
    std::optional<ConditionGuard> guard;
    if (s.guarded) {
        guard.emplace(db, s.source);
        try {
            // A guarded snapshot checks its source before preparing, and any exception from the
            // check goes through the guard's Rethrow.
            guard->Check(s.source);
        } catch (...) {
            guard->Rethrow();
        }
    }
    try {
        int first = 0;
        std::unique_ptr<Statement> st = BeginRows(s, db, first);
        // The slice counts from the first row asked for: the preparing is the same work however
        // the rows come.
        std::optional<std::chrono::steady_clock::time_point> until;
        if (firstSlice)
            until = ReadingClock() + *firstSlice;
        const bool done = ReadRows(s, *st, first, guard ? &*guard : nullptr,
                                     firstRows == 0 ? SIZE_MAX : firstRows == kNoRowYet ? 0 : firstRows, until);
        if (!done) {
            // An unfinished read keeps the statement in a PendingRead that registers with the
            // connection. It also keeps the guard's spill so that later steps can build their
            // guard from it.
            s.reading = std::make_unique<PendingRead>(s.connection.lock(), std::move(st), first);
            if (guard)
                s.reading->spill = guard->Spill();
        }
    } catch (...) {
        if (guard)
            guard->Rethrow();
        throw;
    }
}

// Reads on in a snapshot read in steps, until `until` (none: to the end) or `most` rows more;
// true at the end.
bool ReadOnSnapshot(Snapshot& s, std::optional<std::chrono::steady_clock::time_point> until,
                    std::size_t most = SIZE_MAX)
{
    // No pending read means every row is already in the snapshot.
    if (!s.reading)
        return true;
    // A statement released by its connection, or a connection that is closed or has a new
    // generation, ends the read for good.
    if (!s.reading->statement || !s.ConnectionOpen()) {
        s.reading.reset();
        throw JetError(errClosed, "the recordset is closed: its connection was closed");
    }
    sqlite3* db = s.Handle();
    std::optional<ConditionGuard> guard;
    if (s.guarded)
        guard.emplace(db, s.source, s.reading->spill);
    const std::size_t before = s.store.Rows();
    bool done = false;
    try {
        done = ReadRows(s, *s.reading->statement, s.reading->first, guard ? &*guard : nullptr, most, until);
    } catch (...) {
        // The rows read so far stay; the rest cannot be read any more.
        s.reading.reset();
        // The version still moves so that every cursor's Sync takes in the rows read before the
        // failure.
        ++s.version;
        if (guard)
            guard->Rethrow();
        throw;
    }
    // The end of the reading is news to a sorted cursor even when it brought no row.
    if (done)
        s.reading.reset();
    // The version moves only when cursors have something new: rows, or the end of the read, which
    // lets a waiting sort run.
    if (s.store.Rows() != before || done)
        ++s.version;
    return done;
}

} // namespace

// ---- PendingRead ----

PendingRead::PendingRead(const std::shared_ptr<Connection::Impl>& c, std::unique_ptr<Statement> st, int f)
    : connection(c), statement(std::move(st)), first(f)
{
    // Joins the connection's set of open reads; a null connection leaves the read unregistered.
    if (c)
        c->reads.insert(this);
}

PendingRead::~PendingRead()
{
    // The connection may already be gone, and then there is no set to leave.
    if (std::shared_ptr<Connection::Impl> c = connection.lock())
        c->reads.erase(this);
}

// Drops only the statement. ReadOnSnapshot then finds it null, ends the read and throws errClosed,
// and Reading reports false.
void PendingRead::Release() noexcept { statement.reset(); }

namespace {

// Copies only the query's settings, not its rows, columns or read state, so Load can run the query
// again into a fresh snapshot. The old snapshot stays with any clone that shares it.
std::shared_ptr<Snapshot> NewSnapshot(const Snapshot& like)
{
    auto s = std::make_shared<Snapshot>();
    s->connection = like.connection;
    s->generation = like.generation;
    s->source = like.source;
    s->params = like.params;
    s->lock = like.lock;
    s->maxRecords = like.maxRecords;
    s->wantedTable = like.wantedTable;
    s->guarded = like.guarded;
    s->firstRows = like.firstRows;
    s->firstSlice = like.firstSlice;
    return s;
}

} // namespace

// ---- Snapshot ----

bool Snapshot::ConnectionOpen() const
{
    auto c = connection.lock();
    // A generation that differs from the one the snapshot was read under counts as closed, even
    // when a db handle is present.
    return c && c->db && c->generation == generation;
}

sqlite3* Snapshot::Handle() const
{
    auto c = connection.lock();
    if (!c || !c->db || c->generation != generation)
        throw JetError(errClosed, "the recordset is closed: its connection was closed");
    return c->db;
}

long Snapshot::RowOfRowid(std::int64_t rowid)
{
    // Indexes lazily: rows appended since the last call join the rowid map first, so a snapshot
    // read in steps pays only for its new rows. An unknown rowid, or a deleted row, gives -1.
    for (; indexedRows < store.Rows(); ++indexedRows)
        rowidIndex.emplace(RowidOf(indexedRows), static_cast<std::uint32_t>(indexedRows));
    auto it = rowidIndex.find(rowid);
    if (it == rowidIndex.end() || deleted[it->second])
        return -1;
    return static_cast<long>(it->second);
}

// ---- cursor ----

bool RecordsetImpl::IsOpen() const { return open && snap && snap->ConnectionOpen(); }

void RecordsetImpl::CheckOpen() const
{
    if (!IsOpen())
        throw JetError(errClosed, "the recordset is closed");
}

void RecordsetImpl::ReadAll() const
{
    if (snap && snap->reading)
        ReadOnSnapshot(*snap, std::nullopt);
}

int RecordsetImpl::ColumnOf(std::string_view name) const
{
    // Callers mostly spell the name as the query does: try that before folding case.
    for (std::size_t i = 0; i < snap->columns.size(); ++i)
        if (snap->columns[i].name == name)
            return static_cast<int>(i);
    // The second pass compares case-folded names, so "name" finds a column called NAME.
    const std::u32string f = FoldCase(name);
    for (std::size_t i = 0; i < snap->columns.size(); ++i)
        if (snap->columns[i].folded == f)
            return static_cast<int>(i);
    return -1;
}

Criterion RecordsetImpl::Compile(std::string_view text) const
{
    Criterion c = Criterion::Parse(text);
    // Binds each field name in the criterion to its column index and type. An unknown name gets
    // index -1 and no type.
    c.Bind([this](std::string_view name) {
        Criterion::Column col;
        col.index = ColumnOf(name);
        if (col.index >= 0)
            col.type = snap->columns[static_cast<std::size_t>(col.index)].type;
        return col;
    });
    return c;
}

long RecordsetImpl::RowOfBookmark(const Bookmark& b)
{
    // An updatable snapshot keys bookmarks by table and rowid, so a bookmark still finds its row
    // in a requeried snapshot. An empty table name matches any table.
    if (snap->updatable) {
        if (!b.table.empty() && ::strcasecmp(b.table.c_str(), snap->table.c_str()) != 0)
            return -1;
        return snap->RowOfRowid(b.rowid);
    }
    // A read-only snapshot keys bookmarks by store row with an empty table. For example, {"", 5}
    // is store row 5 if that row exists and is not deleted.
    if (!b.table.empty() || b.rowid < 0 || static_cast<std::size_t>(b.rowid) >= snap->store.Rows() ||
        snap->deleted[static_cast<std::size_t>(b.rowid)])
        return -1;
    return static_cast<long>(b.rowid);
}

void RecordsetImpl::Rebuild()
{
    order.clear();
    const std::size_t rows = snap->store.Rows();
    if (filter.byBookmarks) {
        // A bookmark list keeps its own order before sorting and drops duplicates and bookmarks
        // that name no row; `taken` has one flag per store row.
        std::vector<std::uint8_t> taken(rows, 0);
        for (const Bookmark& b : filter.bookmarks) {
            const long r = RowOfBookmark(b);
            if (r >= 0 && !taken[static_cast<std::size_t>(r)]) {
                taken[static_cast<std::size_t>(r)] = 1;
                order.push_back(static_cast<std::uint32_t>(r));
            }
        }
    } else {
        // Reserves the full count only when every row passes; with a criterion, how many rows pass
        // is unknown.
        order.reserve(criterion ? 0 : rows);
        for (std::size_t r = 0; r < rows; ++r)
            if (!snap->deleted[r] && (!criterion || criterion->Matches(snap->store, r)))
                order.push_back(static_cast<std::uint32_t>(r));
    }
    SortRows(order, snap->store, sortKeys);
    // A sort over a snapshot that is still being read must be redone once the last rows arrive,
    // and Sync does this.
    sortWaits = !sortKeys.empty() && snap->reading;
    order.shrink_to_fit();
    // After a rebuild the cursor stands on the first entry, and the row-to-position index must be
    // built again.
    pos = 0;
    currentDeleted = false;
    builtVersion = snap->version;
    builtDeletions = snap->deletions;
    seenRows = rows;
    posValid = false;
}

void RecordsetImpl::Sync()
{
    // Nothing in the snapshot has changed since this order was built.
    if (builtVersion == snap->version)
        return;
    const std::int64_t size = static_cast<std::int64_t>(order.size());
    // A cursor at EOF stays at the end of the new order, however long that order becomes.
    const bool atEof = pos >= size;
    // A cursor at BOF stays at -1; any other position is found again below.
    std::int64_t newPos = pos < 0 ? -1 : 0;
    bool curDeleted = currentDeleted;
    // Deleted entries are removed from order in place, and the cursor takes the index its entry
    // ends up at. For example, order [7,3,9] at pos 1 with row 3 deleted becomes [7,9] at pos 1
    // with currentDeleted set, standing on the row after the deleted one.
    if (builtDeletions != snap->deletions) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool gone = snap->deleted[order[i]] != 0;
            if (static_cast<std::int64_t>(i) == pos) {
                newPos = static_cast<std::int64_t>(keep);
                if (gone)
                    curDeleted = true;
            }
            if (!gone)
                order[keep++] = order[i];
        }
        order.resize(keep);
    } else if (pos >= 0) {
        newPos = pos;   // only rows added: the cursor stays where it is
    }
    // Rows added through another cursor show at the end, as far as this cursor's filter lets them.
    // Rows that came in steps after a sort join its order once the last of them is read.
    const bool sortRead = sortWaits && !snap->reading;
    // Rows appended since seenRows join at the end if the criterion passes them. A bookmark filter
    // takes no new rows.
    for (std::size_t r = seenRows; r < snap->store.Rows(); ++r)
        if (!snap->deleted[r] && !filter.byBookmarks && (!criterion || criterion->Matches(snap->store, r)))
            order.push_back(static_cast<std::uint32_t>(r));
    // With the read finished, the waiting sort is redone over all entries, and the cursor follows
    // its current row to the row's new index.
    if (sortRead) {
        const bool atRow = !atEof && newPos >= 0 && newPos < static_cast<std::int64_t>(order.size());
        const std::uint32_t current = atRow ? order[static_cast<std::size_t>(newPos)] : 0;
        // In the rows' own order first, so that equal keys stand as after a sort of every row.
        if (!filter.byBookmarks)
            std::sort(order.begin(), order.end());
        SortRows(order, snap->store, sortKeys);
        if (atRow)
            newPos = std::find(order.begin(), order.end(), current) - order.begin();
        sortWaits = false;
    }
    // At EOF the position is the new size, for example 5 if the order has grown to 5 entries.
    if (atEof)
        newPos = static_cast<std::int64_t>(order.size());
    pos = newPos;
    currentDeleted = curDeleted;
    seenRows = snap->store.Rows();
    builtVersion = snap->version;
    builtDeletions = snap->deletions;
    posValid = false;
}

std::size_t RecordsetImpl::CurrentRow()
{
    // Sync comes first so that the position and the deletion flag match the snapshot; a deleted
    // current row gives a different message from a cursor past either end.
    CheckOpen();
    Sync();
    if (currentDeleted)
        NoCurrentRow(true);
    if (pos < 0 || pos >= static_cast<std::int64_t>(order.size()))
        NoCurrentRow(false);
    return order[static_cast<std::size_t>(pos)];
}

long RecordsetImpl::PositionOfRow(std::size_t row)
{
    // The inverse of order is rebuilt lazily when Rebuild or Sync has invalidated it or the store
    // has grown. Store rows that are filtered out map to -1.
    if (!posValid || posOfRow.size() != snap->store.Rows()) {
        posOfRow.assign(snap->store.Rows(), -1);
        for (std::size_t i = 0; i < order.size(); ++i)
            posOfRow[order[i]] = static_cast<std::int32_t>(i);
        posValid = true;
    }
    return row < posOfRow.size() ? posOfRow[row] : -1;
}

// ---- Recordset ----

Recordset::Recordset() : impl_(std::make_shared<RecordsetImpl>()) {}

void Recordset::Open(const Connection& connection, std::string_view sql, const std::vector<Value>& params, LockType lock,
                     std::int64_t maxRecords, std::string_view updatableTable)
{
    Open(connection, sql, params, lock, maxRecords, updatableTable, false, 0);
}

void Recordset::Open(const Connection& connection, std::string_view sql, const std::vector<Value>& params, LockType lock,
                     std::int64_t maxRecords, std::string_view updatableTable, bool guarded, std::size_t firstRows,
                     std::optional<std::chrono::milliseconds> firstSlice)
{
    // An open recordset cannot be opened again; a closed one can.
    if (impl_->IsOpen())
        throw JetError(errGeneric, "the recordset is already open");
    auto conn = connection.ImplPtr();
    OpenHandle(*conn);
    auto s = std::make_shared<Snapshot>();
    s->connection = conn;
    s->generation = conn->generation;
    s->source = std::string(sql);
    s->params = params;
    s->lock = lock;
    s->maxRecords = maxRecords;
    s->wantedTable = std::string(updatableTable);
    s->guarded = guarded;
    s->firstRows = firstRows;
    s->firstSlice = firstSlice;
    // Load throws before impl_ is touched, so a failed open leaves the closed state as it was.
    Load(*s, firstRows, firstSlice);

    // The new state is built apart and then moved into the shared impl, so Field objects already
    // holding impl_ see the new recordset.
    RecordsetImpl fresh;
    fresh.snap = std::move(s);
    fresh.open = true;
    fresh.source = std::string(sql);
    fresh.Rebuild();
    *impl_ = std::move(fresh);
}

void Recordset::Close()
{
    // Clears everything except the source text, which Source still reports after Close.
    const std::string source = impl_->source;
    *impl_ = RecordsetImpl();
    impl_->source = source;
}

std::string Recordset::UpdatableTable() const
{
    impl_->CheckOpen();
    const Snapshot& s = *impl_->snap;
    // An explicitly wanted table wins, even when the plan did not make the source updatable.
    // Otherwise the planned table is given, or an empty string.
    return !s.wantedTable.empty() ? s.wantedTable : (s.updatable ? s.table : std::string());
}

Connection Recordset::ActiveConnection() const
{
    impl_->CheckOpen();
    std::shared_ptr<Connection::Impl> c = impl_->snap->connection.lock();
    if (!c || !impl_->snap->ConnectionOpen())
        throw JetError(errClosed, "the recordset's connection is closed");
    return Connection(std::move(c));
}

// A read that its closing connection ended (its statement released) has no rows to come.
bool Recordset::Reading() const
{
    return impl_->snap && impl_->snap->reading && impl_->snap->reading->statement;
}

std::chrono::steady_clock::time_point ReadingClock()
{
    const ReadingClockFunction& clock = ReadingClockHolder();
    return clock ? clock() : std::chrono::steady_clock::now();
}

// Sets the clock for every recordset at once; an empty function brings back the steady clock.
void SetReadingClock(ReadingClockFunction clock) { ReadingClockHolder() = std::move(clock); }

bool Recordset::FetchMore(std::chrono::milliseconds budget)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    // Reads until the budget has passed, plus at most one row's cost, and returns true once no
    // rows remain.
    return ReadOnSnapshot(*r.snap, ReadingClock() + budget);
}

void Recordset::OpenInSteps(const Connection& connection, std::string_view sql, const std::vector<Value>& params,
                            LockType lock)
{
    // kNoRowYet only prepares the query; rows come with ReadOn, FetchMore or any call that needs
    // them all.
    Open(connection, sql, params, lock, 0, {}, false, kNoRowYet);
}

bool Recordset::ReadOn(std::size_t rows)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    // Returns true while rows remain, which is the opposite sense of FetchMore.
    return !ReadOnSnapshot(*r.snap, std::nullopt, rows);
}

void Recordset::FetchAll()
{
    impl_->CheckOpen();
    impl_->ReadAll();
}

ObjectState Recordset::State() const { return impl_->IsOpen() ? ObjectState::Open : ObjectState::Closed; }

bool Recordset::IsUpdatable() const
{
    impl_->CheckOpen();
    return impl_->snap->updatable;
}

const std::string& Recordset::Source() const { return impl_->source; }

LockType Recordset::Lock() const
{
    impl_->CheckOpen();
    // Reports the lock that took effect: Optimistic only when the snapshot came out updatable.
    return impl_->snap->updatable ? LockType::Optimistic : LockType::ReadOnly;
}

namespace {

// To the first or the last row; no row at all is an error.
void MoveToEnd(RecordsetImpl& r, bool last)
{
    r.CheckOpen();
    r.Flush();
    // The last row needs every row read. The first row uses what is there, so a step read with no
    // row yet counts as empty.
    if (last)
        r.ReadAll();
    r.Sync();
    if (r.order.empty())
        NoCurrentRow(false);
    r.pos = last ? static_cast<std::int64_t>(r.order.size()) - 1 : 0;
    r.currentDeleted = false;
}

} // namespace

void Recordset::MoveFirst() { MoveToEnd(*impl_, false); }
void Recordset::MoveLast() { MoveToEnd(*impl_, true); }

void Recordset::MoveNext() { Move(1); }

void Recordset::MovePrevious() { Move(-1); }

void Recordset::Move(std::int64_t rows)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.Sync();
    // Moving forward past the rows read so far reads the rest first. For example, MoveNext on the
    // last row read lands on the next row, not at EOF.
    if (rows > 0 && r.snap->reading && r.pos + rows >= static_cast<std::int64_t>(r.order.size())) {
        r.ReadAll();   // past the rows read so far: the rest first
        r.Sync();
    }
    const std::int64_t size = static_cast<std::int64_t>(r.order.size());
    if (rows == 0) {
        // Move(0) only checks that there is a current row.
        r.CurrentRow();
        return;
    }
    // Moving forward from EOF or backward from BOF is an error; arriving at either is not.
    if (size == 0 || (rows > 0 && r.pos >= size) || (rows < 0 && r.pos < 0))
        NoCurrentRow(false);
    std::int64_t target = r.pos + rows;
    if (r.currentDeleted && rows > 0)
        --target;   // pos already stands on the row after the deleted one
    // Overshooting stops at BOF (-1) or EOF (size). For example, pos 2 of 5 moved by 10 gives 5.
    r.pos = std::clamp<std::int64_t>(target, -1, size);
    r.currentDeleted = false;
}

bool Recordset::Eof() const
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Sync();
    // An empty recordset is both at EOF and at BOF.
    return r.order.empty() || r.pos >= static_cast<std::int64_t>(r.order.size());
}

bool Recordset::Bof() const
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Sync();
    return r.order.empty() || r.pos < 0;
}

std::int64_t Recordset::RecordCount() const
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Sync();
    return static_cast<std::int64_t>(r.order.size());
}

std::int64_t Recordset::AbsolutePosition() const
{
    // Positions count from 1, so pos 0 is position 1; an empty recordset or a deleted current row
    // gives an unknown position.
    if (RecordCount() == 0)
        return kPosUnknown;
    if (Bof())
        return kPosBOF;
    if (Eof())
        return kPosEOF;
    if (impl_->currentDeleted)
        return kPosUnknown;
    return impl_->pos + 1;
}

void Recordset::SetAbsolutePosition(std::int64_t position)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.Sync();
    // A position beyond the rows read so far makes the rest be read before the range check.
    if (position > static_cast<std::int64_t>(r.order.size()) && r.snap->reading) {
        r.ReadAll();
        r.Sync();
    }
    if (position < 1 || position > static_cast<std::int64_t>(r.order.size()))
        throw JetError(errArgument, "position " + std::to_string(position) + " is outside the recordset");
    r.pos = position - 1;
    r.currentDeleted = false;
}

Bookmark Recordset::GetBookmark() const
{
    RecordsetImpl& r = *impl_;
    const std::size_t row = r.CurrentRow();
    // An updatable snapshot bookmarks by table and rowid; otherwise by store row.
    if (r.snap->updatable)
        return Bookmark {r.snap->table, r.snap->RowidOf(row)};
    return Bookmark {std::string(), static_cast<std::int64_t>(row)};
}

void Recordset::SetBookmark(const Bookmark& bookmark)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.Sync();
    long row = r.RowOfBookmark(bookmark);
    // A bookmark that is not found yet may name a row still to be read, so everything is read and
    // the lookup is tried again. A row that is found but filtered out of this cursor still fails
    // at PositionOfRow.
    if (row < 0 && r.snap->reading) {
        r.ReadAll();
        r.Sync();
        row = r.RowOfBookmark(bookmark);
    }
    const long p = row < 0 ? -1 : r.PositionOfRow(static_cast<std::size_t>(row));
    if (p < 0)
        throw JetError(errArgument, "the bookmark names no row of this recordset");
    r.pos = p;
    r.currentDeleted = false;
}

bool Recordset::Find(std::string_view criterion, std::int64_t skip, SearchDirection direction, FindStart start)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.ReadAll();
    r.Sync();
    const Criterion c = r.Compile(criterion);
    const std::int64_t size = static_cast<std::int64_t>(r.order.size());
    const bool forward = direction == SearchDirection::Forward;
    std::int64_t i = 0;
    // Chooses the starting index in order. For Current on a deleted row, pos already names the
    // next row, so a backward search steps back one and a forward skip counts that row as passed.
    switch (start) {
    case FindStart::First: i = 0; break;
    case FindStart::Last: i = size - 1; break;
    case FindStart::Current:
        i = r.pos;
        if (r.currentDeleted && !forward)
            --i;
        else if (r.currentDeleted && skip > 0)
            --skip;
        if (forward && i < 0)
            i = 0;
        if (!forward && i >= size)
            i = size - 1;
        break;
    }
    // The skip applies before the first test. For example, Find(c, 1, Forward, Current) tests from
    // the row after the current one.
    i += forward ? skip : -skip;
    r.currentDeleted = false;
    for (; i >= 0 && i < size; i += forward ? 1 : -1) {
        if (c.Matches(r.snap->store, r.order[static_cast<std::size_t>(i)])) {
            r.pos = i;
            return true;
        }
    }
    // When nothing matches, the cursor is left at EOF for a forward search and at BOF for a
    // backward one.
    r.pos = forward ? size : -1;
    return false;
}

bool Recordset::Find(std::string_view criterion, std::int64_t skip, SearchDirection direction, const Bookmark& start)
{
    // Throws when the bookmark names no row of this cursor, before any search.
    SetBookmark(start);
    return Find(criterion, skip, direction, FindStart::Current);
}

void Recordset::SetFilter(std::string_view criterion)
{
    RecordFilter f;
    f.criterion = std::string(criterion);
    SetFilter(f);
}

void Recordset::SetFilter(std::vector<Bookmark> bookmarks)
{
    RecordFilter f;
    f.bookmarks = std::move(bookmarks);
    f.byBookmarks = true;
    SetFilter(f);
}

void Recordset::SetFilter(const RecordFilter& filter)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.ReadAll();
    std::optional<Criterion> compiled;
    // A criterion of only whitespace, like an empty one, clears the filter.
    const bool hasText = !filter.byBookmarks &&
                         filter.criterion.find_first_not_of(" \t\r\n") != std::string::npos;
    if (hasText)
        compiled = r.Compile(filter.criterion);   // a faulty criterion leaves the old filter
    r.filter = filter;
    if (!hasText && !filter.byBookmarks)
        r.filter = RecordFilter();
    r.criterion = std::move(compiled);
    // Rebuild applies the filter and the existing sort, and puts the cursor on the first row.
    r.Rebuild();
}

const RecordFilter& Recordset::Filter() const { return impl_->filter; }

void Recordset::SetSort(std::string_view sort)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.ReadAll();
    std::vector<SortKey> keys;
    if (sort.find_first_not_of(" \t") != std::string_view::npos) {
        // Every key must name a column; an unknown field throws before the old sort is replaced.
        keys = ParseSort(sort);
        for (SortKey& k : keys) {
            k.column = r.ColumnOf(k.field);
            if (k.column < 0)
                throw JetError(errArgument, "unknown field in sort order: " + k.field);
        }
    }
    r.sortKeys = std::move(keys);
    // The text is kept only when it produced keys, so a blank sort reads back as empty.
    r.sortText = r.sortKeys.empty() ? std::string() : std::string(sort);
    r.Rebuild();
}

const std::string& Recordset::Sort() const { return impl_->sortText; }

Recordset Recordset::Clone() const
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    auto c = std::make_shared<RecordsetImpl>();
    // The clone shares the snapshot but has its own order, with no filter or sort, at the first
    // row.
    c->snap = r.snap;
    c->open = true;
    c->source = r.source;
    c->Rebuild();
    return Recordset(c);
}

void Recordset::Requery() { Requery(false); }

void Recordset::RequeryInSteps() { Requery(true); }

void Recordset::Requery(bool inSteps)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    // A fresh snapshot with the same settings; the old one stays with any clones.
    auto s = NewSnapshot(*r.snap);
    // A list of bookmarks names rows that may come later: it takes every row now.
    if (inSteps && !r.filter.byBookmarks)
        Load(*s, s->firstRows, s->firstSlice);
    else
        Load(*s);
    // The old snapshot's read, if any, ends when its last holder lets it go.
    r.snap = std::move(s);
    // The same query gives the same columns: filter and sort stay. Should the table have lost a
    // field they name, they go, and the cursor stays usable over the new rows.
    for (SortKey& k : r.sortKeys)
        k.column = r.ColumnOf(k.field);
    r.sortKeys.erase(std::remove_if(r.sortKeys.begin(), r.sortKeys.end(), [](const SortKey& k) { return k.column < 0; }),
                     r.sortKeys.end());
    if (r.sortKeys.empty())
        r.sortText.clear();
    // A filter that no longer compiles is dropped, and the error is thrown only after Rebuild so
    // the recordset is usable when it arrives.
    std::optional<JetError> lost;
    if (r.criterion) {
        try {
            r.criterion = r.Compile(r.filter.criterion);
        } catch (const JetError& e) {
            lost = e;
            r.criterion.reset();
            r.filter = RecordFilter();
        }
    }
    r.Rebuild();
    if (lost)
        throw JetError(errArgument, std::string("the filter was removed: ") + lost->what());
}

Value Recordset::ValueAt(std::int64_t position, int field) const
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Sync();
    if (position < 1 || position > static_cast<std::int64_t>(r.order.size()))
        throw JetError(errArgument, "position " + std::to_string(position) + " is outside the recordset");
    if (field < 0 || field >= static_cast<int>(r.snap->columns.size()))
        throw JetError(errArgument, "no field number " + std::to_string(field));
    // position counts from 1 in this cursor's order and is not a store row number.
    return r.snap->store.Get(r.order[static_cast<std::size_t>(position - 1)], field);
}

int Recordset::FieldCount() const
{
    impl_->CheckOpen();
    return static_cast<int>(impl_->snap->columns.size());
}

Field Recordset::Fields(int index) const
{
    impl_->CheckOpen();
    if (index < 0 || index >= static_cast<int>(impl_->snap->columns.size()))
        throw JetError(errArgument, "no field number " + std::to_string(index));
    return Field(impl_, index);
}

Field Recordset::Fields(std::string_view name) const
{
    impl_->CheckOpen();
    const int i = impl_->ColumnOf(name);
    if (i < 0)
        throw JetError(errArgument, "no field named " + std::string(name));
    return Field(impl_, i);
}

int Recordset::FieldIndex(std::string_view name) const
{
    impl_->CheckOpen();
    return impl_->ColumnOf(name);
}

EditMode Recordset::GetEditMode() const { return impl_->edit; }

std::string Recordset::GetString(std::string_view columnSeparator, std::string_view rowSeparator, std::string_view nullText)
{
    RecordsetImpl& r = *impl_;
    r.CheckOpen();
    r.Flush();
    r.ReadAll();
    r.Sync();
    std::string out;
    const std::int64_t size = static_cast<std::int64_t>(r.order.size());
    // Starts at the current row: on a deleted current row, pos is already the next row, and from
    // BOF it starts at the first. Afterwards the cursor stands at EOF.
    std::int64_t i = r.currentDeleted ? r.pos : std::max<std::int64_t>(r.pos, 0);
    const RowStore& st = r.snap->store;
    const int cols = static_cast<int>(r.snap->columns.size());
    for (; i < size; ++i) {
        const std::size_t row = r.order[static_cast<std::size_t>(i)];
        for (int c = 0; c < cols; ++c) {
            if (c)
                out += columnSeparator;
            // Integers and doubles are formatted as text; any other type goes in as its bytes.
            switch (st.TypeAt(row, c)) {
            case ValueType::Null: out += nullText; break;
            case ValueType::Integer: out += std::to_string(st.IntAt(row, c)); break;
            case ValueType::Float: out += FormatDouble(st.DoubleAt(row, c)); break;
            default: out += st.BytesAt(row, c); break;
            }
        }
        out += rowSeparator;
    }
    r.pos = size;
    r.currentDeleted = false;
    return out;
}

std::size_t Recordset::StorageBytes() const
{
    const RecordsetImpl& r = *impl_;
    if (!r.snap)
        return 0;
    // Uses capacities, which is what the vectors hold in memory, rather than their sizes.
    return r.snap->store.Bytes() + r.snap->deleted.capacity() + r.order.capacity() * sizeof(std::uint32_t) +
           r.posOfRow.capacity() * sizeof(std::int32_t);
}

// ---- Field ----

namespace {

// The field's column, also after a requery that found fewer columns.
const RecordsetColumn& ColumnAt(const RecordsetImpl& r, int column)
{
    r.CheckOpen();
    // A Field keeps only a column number, so a requery with fewer columns makes it invalid instead
    // of leaving it to read past the end.
    if (column < 0 || static_cast<std::size_t>(column) >= r.snap->columns.size())
        throw JetError(errArgument, "the field is no longer in the recordset");
    return r.snap->columns[static_cast<std::size_t>(column)];
}

} // namespace

const std::string& Field::Name() const { return ColumnAt(*rs_, column_).name; }

FieldType Field::Type() const { return ColumnAt(*rs_, column_).type; }

const std::string& Field::BaseTable() const { return ColumnAt(*rs_, column_).baseTable; }

const std::string& Field::BaseColumn() const { return ColumnAt(*rs_, column_).baseColumn; }

bool Field::IsUpdatable() const
{
    const RecordsetColumn& c = ColumnAt(*rs_, column_);
    // A field is writable only when it comes straight from the snapshot's updatable table,
    // compared without case; expression columns have no base column.
    return rs_->snap->updatable && !c.baseColumn.empty() &&
           ::strcasecmp(c.baseTable.c_str(), rs_->snap->table.c_str()) == 0;
}

Value Field::GetValue() const
{
    RecordsetImpl& r = *rs_;
    // Called only for its checks that the recordset is open and the column exists.
    ColumnAt(r, column_);
    // While editing, a pending value wins. A new row's unset fields read as null, and otherwise
    // the edit's own row is read, not the current row.
    if (r.edit != EditMode::None) {
        auto it = r.pending.find(column_);
        if (it != r.pending.end())
            return it->second;
        if (r.edit == EditMode::Adding)
            return Value();
        return r.snap->store.Get(r.editRow, column_);
    }
    return r.snap->store.Get(r.CurrentRow(), column_);
}

bool Field::IsNull() const { return GetValue().IsNull(); }

void Field::SetValue(const Value& v) const
{
    RecordsetImpl& r = *rs_;
    const RecordsetColumn& c = ColumnAt(r, column_);
    if (!r.snap->updatable)
        throw JetError(errReadOnly, "the recordset is read-only");
    if (c.baseColumn.empty() || ::strcasecmp(c.baseTable.c_str(), r.snap->table.c_str()) != 0)
        throw JetError(errReadOnly, "the field " + c.name + " cannot be changed");
    // The first change starts an edit of the current row. Pending values are keyed by column, so
    // setting a field twice keeps the last value.
    if (r.edit == EditMode::None) {
        r.editRow = r.CurrentRow();
        r.edit = EditMode::Editing;
    }
    r.pending[column_] = v;
}

} // namespace jet
