#pragma once
// The workgroup file (velmor.mdw): users, groups, memberships, password hashes and permissions,
// and the authorizer that holds a connection opened as a user to that user's rights.
#include <memory>
#include <sqlite3.h>
#include <string>

namespace jet {

class Workgroup {
public:
    // Opens an existing workgroup file. Throws JetError (errFileNotFound, errNotADatabase).
    static std::shared_ptr<Workgroup> Open(const std::string& path);

    // True when `user` exists (names compare case-insensitively) and `password` is its password.
    bool Authenticate(const std::string& user, const std::string& password) const;

    ~Workgroup();

private:
    Workgroup() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// While a scope lives on a handle, its authorizer lets everything through: platform/jet's own
// statements (PRAGMA, ATTACH, the rebuilds of the catalog) run inside one. Nestable.
class InternalScope {
public:
    explicit InternalScope(sqlite3* db);
    ~InternalScope();
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;

private:
    sqlite3* db_;
};

// Installs an sqlite3_set_authorizer on `db` that denies what `user`'s own and its groups' rights
// do not allow. Members of "Admins" may do everything.
void InstallAuthorizer(sqlite3* db, std::shared_ptr<const Workgroup> workgroup, const std::string& user);

} // namespace jet
