#pragma once
// A connection to one database file, opened from a connection text such as
//   Provider=...;Data Source=ZQ.mdb;Jet OLEDB:System database=velmor.mdw;
//   Jet OLEDB:Database Password=...;User ID=...;Password=...
// or the ADO way (properties set, then Open with data source, user and password).
// Copies of a Connection are the same connection (as an ADO object reference); the last copy
// to go closes it. Closing a connection closes the recordsets opened on it.
#include "jet/Value.h"

#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

enum class ObjectState { Closed = 0, Open = 1 };

class Recordset;
enum class LockType;

class Connection {
public:
    Connection();                                   // closed, no properties

    // Connection text: keys compare case-insensitively, unknown keys are ignored, Provider is
    // accepted and ignored. Replaces every property set before.
    void SetConnectionString(std::string_view text);
    // One property by its connection-text key ("Data Source", "Jet OLEDB:System database", ...).
    void SetProperty(std::string_view key, std::string value);
    void SetProvider(std::string provider) { SetProperty("Provider", std::move(provider)); }
    // A property as set (empty when unset); keys as for SetProperty. For code that opens a
    // second connection like this one (the catalog, re-encryption).
    std::string Property(std::string_view key) const;
    // Folder that a relative Data Source and System database are resolved against (default:
    // the current folder at the time of opening).
    void SetBaseFolder(std::string folder);
    // Busy timeout for this connection (default a few seconds); applies now and at every open.
    void SetBusyTimeout(int milliseconds);

    void Open();                                    // from the properties
    void Open(std::string_view connectionText);     // SetConnectionString, then Open
    // ADO way: the properties set before, with this data source, user and password.
    void Open(std::string dataSource, std::string user, std::string password);
    void Close();                                   // rolls back an open transaction
    ObjectState State() const;
    bool IsOpen() const { return State() == ObjectState::Open; }

    // Runs one statement with its parameters bound in order; returns the rows it changed.
    std::int64_t Execute(std::string_view sql, const std::vector<Value>& params = {});
    // Opens a recordset (a client-side snapshot) on this connection.
    Recordset OpenRecordset(std::string_view sql, const std::vector<Value>& params = {});
    Recordset OpenRecordset(std::string_view sql, const std::vector<Value>& params, LockType lock);

    // Transactions nest: the outer one is a transaction, inner ones are savepoints.
    // BeginTrans returns the new nesting level (1 for the outer one).
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const;

    std::int64_t LastInsertId() const;
    std::string DataSource() const;                 // resolved path of the open file
    std::string UserName() const;                   // workgroup user, empty without workgroup
    // The engine handle for the catalog, compaction and security code of this library.
    sqlite3* Handle() const;

    struct Impl;
    // Internal: the shared state recordsets keep to notice that their connection closed.
    std::shared_ptr<Impl> ImplPtr() const { return impl_; }

private:
    friend class Recordset;
    explicit Connection(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

} // namespace jet
