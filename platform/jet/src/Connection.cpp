/*
 * Keeps a connection's properties, opens the database file they name, and holds the open handle
 * with its transaction depth. Open reads the Data Source, Mode, password and workgroup properties
 * and checks the user against the workgroup when one is named. It fills the Impl only after every
 * step on the new handle has succeeded. Execute, the transaction calls and the other handle users
 * go through OpenHandle, so each fails with errClosed once Close has run. Transactions nest: the
 * first level is a plain BEGIN, and each deeper level is a savepoint named after its level.
 */
#include "ConnectionImpl.h"
#include "RecordsetImpl.h"
#include "jet/PreparedStatement.h"
#include "Statement.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"
#include "jet/Keying.h"
#include "jet/Recordset.h"
#include "jet/Workgroup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace jet {

namespace {

// Lowers each byte with tolower, passing it through unsigned char so that bytes above 127 never
// reach it as negative values.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An absolute file is only normalized. A relative one is joined to the base folder, or to the
// current directory when no base is set. For example, base "/data" and file "../db/a.mdb" give
// "/db/a.mdb".
std::string Resolve(const std::string& base, const std::string& file)
{
    std::filesystem::path p(file);
    if (p.is_absolute())
        return p.lexically_normal().string();
    std::filesystem::path b = base.empty() ? std::filesystem::current_path() : std::filesystem::path(base);
    return (b / p).lexically_normal().string();
}

// "Mode=Read" (and the share modes that carry no write) open the file for reading only.
bool ReadOnlyMode(const std::string& mode)
{
    // Compared lower-cased: "Read" gives true, while "ReadWrite" and "Share Deny Write" give false
    // because they hold "write".
    const std::string m = Lower(mode);
    if (m == "1")   // the number of ADO's read mode
        return true;
    return m.find("read") != std::string::npos && m.find("write") == std::string::npos;
}

// Runs one parameterless command on the handle; the transaction calls below use it for BEGIN,
// SAVEPOINT, COMMIT, RELEASE and ROLLBACK.
void ExecPlain(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    st.Run();
}

} // namespace

sqlite3* OpenHandle(const Connection::Impl& impl)
{
    if (!impl.db)
        throw JetError(errClosed, "the connection is closed");
    return impl.db;
}

// Returns at once on a closed connection, so calling it twice does nothing more. An open
// transaction is rolled back and the level reset before the handle goes. The rollback's result is
// ignored because Close may not throw.
void Connection::Impl::Close() noexcept
{
    if (!db)
        return;
    if (transactionLevel > 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionLevel = 0;
    for (PreparedStatement* p : prepared)
        p->Release();
    prepared.clear();
    for (PendingRead* r : reads)
        r->Release();
    reads.clear();
    sqlite3_close_v2(db);
    db = nullptr;
    ++generation;
    lease.Release();
    workgroup.reset();
    path.clear();
    user.clear();
}

Connection::Connection() : impl_(std::make_shared<Impl>()) {}

void Connection::SetConnectionString(std::string_view text) { impl_->properties.Parse(text); }

void Connection::SetProperty(std::string_view key, std::string value) { impl_->properties.Set(key, std::move(value)); }

std::string Connection::Property(std::string_view key) const { return impl_->properties.Get(key); }

void Connection::SetBaseFolder(std::string folder) { impl_->baseFolder = std::move(folder); }

// Stored for the next Open and, when the handle is already open, installed on it at once.
void Connection::SetBusyTimeout(int milliseconds)
{
    impl_->busyTimeoutMs = milliseconds;
    if (impl_->db)
        InstallBusyHandler(impl_->db, milliseconds);
}

void Connection::Open(std::string_view connectionText)
{
    SetConnectionString(connectionText);
    Open();
}

// An empty argument leaves in place whatever the connection text already set for that property.
void Connection::Open(std::string dataSource, std::string user, std::string password)
{
    if (!dataSource.empty())
        impl_->properties.Set("Data Source", std::move(dataSource));
    if (!user.empty())
        impl_->properties.Set("User ID", std::move(user));
    if (!password.empty())
        impl_->properties.Set("Password", std::move(password));
    Open();
}

void Connection::Open()
{
    Impl& c = *impl_;
    // Opening twice is refused; Close must come first.
    if (c.db)
        throw JetError(errGeneric, "the connection is already open");
    const std::string source = c.properties.Get("Data Source");
    if (source.empty())
        throw JetError(errArgument, "the connection names no data source");
    const std::string path = Resolve(c.baseFolder, source);
    const OpenMode mode = ReadOnlyMode(c.properties.Get("Mode")) ? OpenMode::ReadOnly : OpenMode::ReadWrite;

    std::shared_ptr<Workgroup> workgroup;
    std::string user;
    const std::string system = c.properties.Get("Jet OLEDB:System database");
    if (!system.empty()) {
        // Jet logs on as "admin" when no user is named; the workgroup decides whether that passes.
        user = c.properties.Get("User ID");
        if (user.empty())
            user = "admin";
        workgroup = Workgroup::Open(Resolve(c.baseFolder, system));
        // The workgroup is checked before the database file is opened, so a refused user never
        // gets a handle.
        if (!workgroup->Authenticate(user, c.properties.Get("Password")))
            throw JetError(errAccessDenied, "unknown user or wrong password");
    }

    sqlite3* db = OpenDatabaseFile(path, c.properties.Get("Jet OLEDB:Database Password"), mode);
    // Until the Impl takes it, the handle is local. If the busy handler, the authorizer or the
    // file lease fails, the handle is closed, the error is passed on, and the connection stays
    // closed.
    try {
        // The default of -1 leaves the library's busy behaviour untouched.
        if (c.busyTimeoutMs >= 0)
            InstallBusyHandler(db, c.busyTimeoutMs);
        if (workgroup)
            InstallAuthorizer(db, workgroup, user);
        c.lease = FileLease(path);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // Written to the Impl only after every step has succeeded. The user name is kept only when a
    // workgroup checked it.
    c.db = db;
    c.path = path;
    c.user = workgroup ? user : std::string();
    c.workgroup = std::move(workgroup);
    c.transactionLevel = 0;
}

void Connection::Close() { impl_->Close(); }

ObjectState Connection::State() const { return impl_->db ? ObjectState::Open : ObjectState::Closed; }

std::int64_t Connection::Execute(std::string_view sql, const std::vector<Value>& params)
{
    Statement st(OpenHandle(*impl_), sql);
    st.Bind(params);
    return st.Run();
}

Recordset Connection::OpenRecordset(std::string_view sql, const std::vector<Value>& params)
{
    return OpenRecordset(sql, params, LockType::Optimistic);
}

Recordset Connection::OpenRecordset(std::string_view sql, const std::vector<Value>& params, LockType lock)
{
    Recordset rs;
    rs.Open(*this, sql, params, lock);
    return rs;
}

// Depth 1 starts a real transaction; each deeper level opens a savepoint, e.g. the third call runs
// "SAVEPOINT jet_level_3". The level is raised only after the command ran, so a failing command
// leaves the count as it was.
int Connection::BeginTrans()
{
    sqlite3* db = OpenHandle(*impl_);
    const int level = impl_->transactionLevel + 1;
    if (level == 1)
        ExecPlain(db, "BEGIN");
    else
        ExecPlain(db, ("SAVEPOINT jet_level_" + std::to_string(level)).c_str());
    impl_->transactionLevel = level;
    return level;
}

// Ends the level opened last: COMMIT at depth 1, otherwise RELEASE of that level's savepoint,
// which folds its changes into the enclosing level.
void Connection::CommitTrans()
{
    sqlite3* db = OpenHandle(*impl_);
    const int level = impl_->transactionLevel;
    if (level == 0)
        throw JetError(errGeneric, "no transaction is open");
    if (level == 1)
        ExecPlain(db, "COMMIT");
    else
        ExecPlain(db, ("RELEASE jet_level_" + std::to_string(level)).c_str());
    impl_->transactionLevel = level - 1;
}

void Connection::RollbackTrans()
{
    sqlite3* db = OpenHandle(*impl_);
    const int level = impl_->transactionLevel;
    if (level == 0)
        throw JetError(errGeneric, "no transaction is open");
    if (level == 1) {
        ExecPlain(db, "ROLLBACK");
    } else {
        // ROLLBACK TO undoes the savepoint's changes but leaves the savepoint open. The RELEASE
        // that follows removes it, so the savepoint stack keeps matching transactionLevel.
        const std::string name = "jet_level_" + std::to_string(level);
        ExecPlain(db, ("ROLLBACK TO " + name).c_str());
        ExecPlain(db, ("RELEASE " + name).c_str());
    }
    impl_->transactionLevel = level - 1;
}

int Connection::TransactionLevel() const { return impl_->transactionLevel; }

// Throws errClosed on a closed connection, unlike Handle, which then returns null.
std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(OpenHandle(*impl_)); }

// The resolved path from Open; empty again after Close.
std::string Connection::DataSource() const { return impl_->path; }

std::string Connection::UserName() const { return impl_->user; }

sqlite3* Connection::Handle() const { return impl_->db; }

} // namespace jet
