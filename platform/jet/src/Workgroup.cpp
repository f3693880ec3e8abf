/*
 * Keeps the accounts, group memberships and permissions of a workgroup in an SQLite file marked by
 * its application_id and user_version. Impl owns one connection and a mutex that the public
 * methods lock before they touch it. Names are looked up through AccountKey, and writes that must
 * stand or fall together run inside a BEGIN IMMEDIATE Transaction. Methods that change security
 * data release the mutex before calling SecurityChanged. RightsOf folds a user's own entries and
 * its groups' entries into EffectiveRights, and Revision reports whether anything has changed.
 */
#include "jet/Workgroup.h"

#include "AuthorizerRegistry.h"
#include "PasswordHash.h"
#include "WorkgroupNames.h"
#include "WorkgroupStatement.h"
#include "jet/Error.h"
#include "jet/Keying.h"

#include <filesystem>
#include <mutex>

namespace jet {

namespace {

// Marks a workgroup file, so that another SQLite file is not taken for one.
constexpr int kApplicationId = 0x51564757;
// Open refuses a file whose user_version is above this, and accepts lower ones.
constexpr int kFormatVersion = 1;

// Built-in accounts, known by role rather than by name.
enum Role : int { kRoleNone = 0, kRoleAdminUser = 1, kRoleAdminsGroup = 2, kRoleUsersGroup = 3 };

// name_key is UNIQUE, so two names with the same AccountKey cannot coexist. The cascades drop a
// deleted account's memberships and permissions only while foreign_keys is on, which Open sets for
// its connection. scope is part of the permissions key, so a container can hold one entry for
// itself and one for its objects.
constexpr const char* kSchema = R"sql(
CREATE TABLE accounts(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    kind INTEGER NOT NULL CHECK (kind IN (0, 1)),
    role INTEGER NOT NULL DEFAULT 0,
    pw_algorithm TEXT,
    pw_iterations INTEGER,
    pw_salt BLOB,
    pw_hash BLOB);
CREATE TABLE memberships(
    group_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    PRIMARY KEY (group_id, user_id)) WITHOUT ROWID;
CREATE INDEX memberships_by_user ON memberships(user_id);
CREATE TABLE permissions(
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    object_type INTEGER NOT NULL,
    object_key TEXT NOT NULL,
    object_name TEXT,
    scope INTEGER NOT NULL,
    rights INTEGER NOT NULL,
    PRIMARY KEY (account_id, object_type, object_key, scope)) WITHOUT ROWID;
)sql";

// scope of a permission entry: the object itself, or the objects of a container.
constexpr int kScopeSelf = 0;
constexpr int kScopeObjects = 1;

// Used only to word error messages.
const char* KindWord(AccountKind kind) { return kind == AccountKind::User ? "user" : "group"; }

// role holds kRoleNone for ordinary accounts, and another Role value for the built-in ones.
struct Account {
    std::int64_t id = 0;
    AccountKind kind = AccountKind::User;
    int role = kRoleNone;
};

// Where a permission entry lives.
struct PermissionSlot {
    int type;
    // Empty for the database and for the container slot; otherwise the ObjectKey of the name.
    std::string key;
    // The name as given, stored in object_name; absent when no object is named.
    std::optional<std::string> name;
    // True when a table or view type is given without a name, i.e. the entry covers the type as a
    // whole.
    bool container;
    int scope;
};

// Examples: the database always gets an empty key and kScopeSelf, whatever the inheritance. Table
// with no name and Inheritance::Objects set gives the container slot with kScopeObjects. Table
// "Orders" gives ObjectKey("Orders") with kScopeSelf. Any other type throws errArgument.
PermissionSlot SlotFor(const std::optional<std::string>& objectName, ObjectType type, Inheritance inheritance)
{
    const int t = static_cast<int>(type);
    if (type == ObjectType::Database)
        return {t, std::string(), std::nullopt, false, kScopeSelf};
    if (type != ObjectType::Table && type != ObjectType::View)
        throw JetError(errArgument, "object type " + std::to_string(t) + " is not supported");
    if (!objectName || objectName->empty()) {
        const bool objects = (static_cast<int>(inheritance) & static_cast<int>(Inheritance::Objects)) != 0;
        return {t, std::string(), std::nullopt, true, objects ? kScopeObjects : kScopeSelf};
    }
    return {t, ObjectKey(*objectName), objectName, false, kScopeSelf};
}

// BEGIN IMMEDIATE takes the write lock at the start, so a read followed by a write inside the
// transaction cannot be overtaken by another connection's write. The destructor rolls back
// whenever Commit did not complete, including when COMMIT itself throws, since done_ is set only
// after it succeeds.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Exec("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Exec("COMMIT");
        done_ = true;
    }

private:
    void Exec(const char* sql)
    {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngineError(db_, rc, "workgroup");
    }
    sqlite3* db_;
    bool done_ = false;
};

} // namespace

std::uint32_t EffectiveRights::OnObject(const std::string& name) const
{
    // An admin gets every right. Otherwise the container's rights for its objects are ORed with
    // the object's own entry; containerSelf_ and database_ do not count here.
    if (admin_)
        return Rights::All;
    const auto it = objects_.find(ObjectKey(name));
    return containerObjects_ | (it == objects_.end() ? 0u : it->second);
}

struct Workgroup::Impl {
    std::string path;
    sqlite3* db = nullptr;
    // Serialises use of the single connection and of dataVersion across threads.
    mutable std::mutex mutex;
    // Asked at every check of an authorizer, so prepared once.
    mutable std::unique_ptr<WorkgroupStatement> dataVersion;

    ~Impl()
    {
        // The cached statement is finalized before the close, so the connection has no statement
        // left open when close_v2 runs.
        dataVersion.reset();
        sqlite3_close_v2(db);
    }

    std::optional<Account> Find(const std::string& key) const
    {
        // key must already be the AccountKey of a name.
        WorkgroupStatement st(db, "SELECT id, kind, role FROM accounts WHERE name_key = ?");
        st.Bind(1, key);
        if (!st.Step())
            return std::nullopt;
        return Account{st.Int(0), static_cast<AccountKind>(st.Int(1)), static_cast<int>(st.Int(2))};
    }

    Account Require(AccountKind kind, const std::string& name) const
    {
        const auto a = Find(AccountKey(name));
        // A name that exists with the other kind is reported as not found: asking for the user
        // "Admins" fails.
        if (!a || a->kind != kind)
            throw JetError(errNotFound, std::string("no ") + KindWord(kind) + " named \"" + name + "\"");
        return *a;
    }

    std::int64_t IdOfRole(int role) const
    {
        WorkgroupStatement st(db, "SELECT id FROM accounts WHERE role = ?");
        st.Bind(1, static_cast<std::int64_t>(role));
        // Create gives each built-in role to exactly one account, so a missing one means the file
        // was altered.
        if (!st.Step())
            throw JetError(errNotADatabase, "the workgroup file lacks a built-in account");
        return st.Int(0);
    }

    std::int64_t Insert(AccountKind kind, const std::string& name, int role, const std::string* password)
    {
        const std::string key = AccountKey(name);
        // Checking first gives a readable errExists rather than the UNIQUE constraint error.
        if (Find(key))
            throw JetError(errExists, "an account named \"" + name + "\" exists already");
        WorkgroupStatement st(db, "INSERT INTO accounts(name, name_key, kind, role, pw_algorithm, pw_iterations, "
                                  "pw_salt, pw_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        st.Bind(1, name).Bind(2, key).Bind(3, static_cast<std::int64_t>(kind)).Bind(4, static_cast<std::int64_t>(role));
        // A null password leaves all four hash columns NULL, and StoredHash then returns nothing,
        // so the account cannot authenticate; an empty password is hashed like any other.
        if (password) {
            const PasswordHash h = PasswordHash::Make(*password);
            st.Bind(5, h.algorithm).Bind(6, static_cast<std::int64_t>(h.iterations)).Bind(7, h.salt).Bind(8, h.hash);
        } else {
            st.BindNull(5).BindNull(6).BindNull(7).BindNull(8);
        }
        st.Run();
        // id is the INTEGER PRIMARY KEY, so the new rowid is the account's id.
        return sqlite3_last_insert_rowid(db);
    }

    void AddMembership(std::int64_t group, std::int64_t user)
    {
        WorkgroupStatement st(db, "INSERT INTO memberships(group_id, user_id) VALUES (?, ?)");
        st.Bind(1, group).Bind(2, user).Run();
    }

    bool IsMember(std::int64_t group, std::int64_t user) const
    {
        WorkgroupStatement st(db, "SELECT 1 FROM memberships WHERE group_id = ? AND user_id = ?");
        st.Bind(1, group).Bind(2, user);
        return st.Step();
    }

    std::optional<PasswordHash> StoredHash(std::int64_t user) const
    {
        WorkgroupStatement st(db, "SELECT pw_algorithm, pw_iterations, pw_salt, pw_hash FROM accounts WHERE id = ?");
        st.Bind(1, user);
        // A NULL algorithm marks an account without a password, which covers every group.
        if (!st.Step() || st.IsNull(0))
            return std::nullopt;
        PasswordHash h;
        h.algorithm = st.Text(0);
        h.iterations = static_cast<int>(st.Int(1));
        h.salt = st.Blob(2);
        h.hash = st.Blob(3);
        return h;
    }

    std::vector<std::string> Names(const char* sql, std::optional<std::int64_t> id = std::nullopt) const
    {
        WorkgroupStatement st(db, sql);
        // Only bound when given, so sql with a '?' must come with an id.
        if (id)
            st.Bind(1, *id);
        std::vector<std::string> names;
        while (st.Step())
            names.push_back(st.Text(0));
        return names;
    }

    std::uint32_t ReadRights(std::int64_t account, const PermissionSlot& slot, int scope) const
    {
        WorkgroupStatement st(db, "SELECT rights FROM permissions WHERE account_id = ? AND object_type = ? "
                                  "AND object_key = ? AND scope = ?");
        st.Bind(1, account).Bind(2, static_cast<std::int64_t>(slot.type)).Bind(3, slot.key).Bind(4, static_cast<std::int64_t>(scope));
        // A missing row means no rights; scope is passed apart from the slot so that
        // GetPermissions can read both scopes of a container.
        return st.Step() ? static_cast<std::uint32_t>(st.Int(0)) : 0u;
    }
};

Workgroup::Workgroup() : impl_(std::make_unique<Impl>()) {}
Workgroup::~Workgroup() = default;

std::shared_ptr<Workgroup> Workgroup::Open(const std::string& path)
{
    std::shared_ptr<Workgroup> wg(new Workgroup());
    wg->impl_->path = path;
    // If any check below throws, wg goes with it, and ~Impl closes the connection.
    wg->impl_->db = OpenDatabaseFile(path, std::string(), OpenMode::ReadWrite);
    WorkgroupStatement id(wg->impl_->db, "PRAGMA application_id");
    if (!id.Step() || id.Int(0) != kApplicationId)
        throw JetError(errNotADatabase, path + ": not a workgroup file");
    WorkgroupStatement version(wg->impl_->db, "PRAGMA user_version");
    if (!version.Step() || version.Int(0) > kFormatVersion)
        throw JetError(errNotADatabase, path + ": the workgroup file is of a newer version");
    // Foreign keys are set per connection, and the schema's cascades depend on them.
    if (sqlite3_exec(wg->impl_->db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowEngineError(wg->impl_->db, SQLITE_ERROR, path);
    return wg;
}

std::shared_ptr<Workgroup> Workgroup::Create(const std::string& path)
{
    // An existing file is refused rather than overwritten.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        throw JetError(errExists, path + ": the file exists already");
    sqlite3* db = OpenDatabaseFile(path, std::string(), OpenMode::Create);
    try {
        Impl tmp;
        tmp.db = db;
        // tmp now owns the connection, so the catch block's close receives null and does nothing.
        db = nullptr;
        const std::string setup = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
        int rc = sqlite3_exec(tmp.db, setup.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngineError(tmp.db, rc, path);
        Transaction tx(tmp.db);
        rc = sqlite3_exec(tmp.db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngineError(tmp.db, rc, path);
        const std::string empty;
        // The admin user gets an empty password, so it can log on with "" until the password is
        // changed.
        const std::int64_t admin = tmp.Insert(AccountKind::User, "admin", kRoleAdminUser, &empty);
        const std::int64_t admins = tmp.Insert(AccountKind::Group, "Admins", kRoleAdminsGroup, nullptr);
        const std::int64_t users = tmp.Insert(AccountKind::Group, "Users", kRoleUsersGroup, nullptr);
        // The admin joins both built-in groups; RemoveFromGroup keeps every user in Users.
        tmp.AddMembership(admins, admin);
        tmp.AddMembership(users, admin);
        tx.Commit();
    } catch (...) {
        // Unwinding has already destroyed tx, rolling back, and then tmp, closing the file, so the
        // file can be removed here.
        sqlite3_close_v2(db);
        std::filesystem::remove(path, ec);
        throw;
    }
    // Reopens through Open, which checks the new file and turns foreign keys on.
    return Open(path);
}

const std::string& Workgroup::Path() const { return impl_->path; }

bool Workgroup::Authenticate(const std::string& user, const std::string& password) const
{
    // An unknown user costs the same hash as a known one, so timing does not tell names apart.
    static const PasswordHash decoy = PasswordHash::Make("decoy");
    std::optional<PasswordHash> stored;
    try {
        // The lock covers only the lookup; the costly hash comparison below runs without it.
        std::lock_guard lock(impl_->mutex);
        const auto a = impl_->Find(AccountKey(user));
        if (a && a->kind == AccountKind::User)
            stored = impl_->StoredHash(a->id);
    } catch (const JetError& e) {
        // An errArgument from the lookup counts as an unknown user; every other error propagates.
        if (e.Number() != errArgument)
            throw;
    }
    // Group names and unknown names also land here, and they cost the decoy's hash.
    if (!stored) {
        (void)decoy.Matches(password);
        return false;
    }
    return stored->Matches(password);
}

void Workgroup::ChangePassword(const std::string& user, const std::string& oldPassword, const std::string& newPassword)
{
    std::lock_guard lock(impl_->mutex);
    const Account a = impl_->Require(AccountKind::User, user);
    // The stored hash is read inside the transaction, so the check and the update are atomic
    // against other connections.
    Transaction tx(impl_->db);
    const auto stored = impl_->StoredHash(a.id);
    // An account with no stored hash is refused like a wrong password.
    if (!stored || !stored->Matches(oldPassword))
        throw JetError(errAccessDenied, "the old password of user \"" + user + "\" is wrong");
    const PasswordHash h = PasswordHash::Make(newPassword);
    WorkgroupStatement st(impl_->db, "UPDATE accounts SET pw_algorithm = ?, pw_iterations = ?, pw_salt = ?, pw_hash = ? "
                                     "WHERE id = ?");
    st.Bind(1, h.algorithm).Bind(2, static_cast<std::int64_t>(h.iterations)).Bind(3, h.salt).Bind(4, h.hash).Bind(5, a.id);
    st.Run();
    tx.Commit();
}

void Workgroup::AddUser(const std::string& name, const std::string& password)
{
    {
        std::lock_guard lock(impl_->mutex);
        Transaction tx(impl_->db);
        // The user and its membership in Users are written in one transaction, so a file lacking
        // the Users group throws from IdOfRole and keeps no user.
        const std::int64_t id = impl_->Insert(AccountKind::User, name, kRoleNone, &password);
        impl_->AddMembership(impl_->IdOfRole(kRoleUsersGroup), id);
        tx.Commit();
    }
    // Called after the lock scope ends, so the notification runs without the mutex.
    SecurityChanged();
}

void Workgroup::AddGroup(const std::string& name)
{
    {
        std::lock_guard lock(impl_->mutex);
        Transaction tx(impl_->db);
        impl_->Insert(AccountKind::Group, name, kRoleNone, nullptr);
        tx.Commit();
    }
    SecurityChanged();
}

namespace {

void DeleteAccount(sqlite3* db, const Account& a, AccountKind kind, const std::string& name)
{
    // Checked before the transaction opens; the cascades then remove the account's memberships and
    // permissions.
    if (a.role != kRoleNone)
        throw JetError(errBuiltIn, std::string("the built-in ") + KindWord(kind) + " \"" + name + "\" cannot be deleted");
    Transaction tx(db);
    WorkgroupStatement st(db, "DELETE FROM accounts WHERE id = ?");
    st.Bind(1, a.id).Run();
    tx.Commit();
}

} // namespace

void Workgroup::DeleteUser(const std::string& name)
{
    {
        std::lock_guard lock(impl_->mutex);
        DeleteAccount(impl_->db, impl_->Require(AccountKind::User, name), AccountKind::User, name);
    }
    SecurityChanged();
}

void Workgroup::DeleteGroup(const std::string& name)
{
    {
        std::lock_guard lock(impl_->mutex);
        DeleteAccount(impl_->db, impl_->Require(AccountKind::Group, name), AccountKind::Group, name);
    }
    SecurityChanged();
}

bool Workgroup::UserExists(const std::string& name) const
{
    std::lock_guard lock(impl_->mutex);
    const auto a = impl_->Find(AccountKey(name));
    return a && a->kind == AccountKind::User;
}

bool Workgroup::GroupExists(const std::string& name) const
{
    std::lock_guard lock(impl_->mutex);
    const auto a = impl_->Find(AccountKey(name));
    return a && a->kind == AccountKind::Group;
}

std::vector<std::string> Workgroup::UserNames() const
{
    std::lock_guard lock(impl_->mutex);
    // Listed in order of id.
    return impl_->Names("SELECT name FROM accounts WHERE kind = 1 ORDER BY id");
}

std::vector<std::string> Workgroup::GroupNames() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->Names("SELECT name FROM accounts WHERE kind = 0 ORDER BY id");
}

void Workgroup::AddToGroup(const std::string& group, const std::string& user)
{
    {
        std::lock_guard lock(impl_->mutex);
        const Account g = impl_->Require(AccountKind::Group, group);
        const Account u = impl_->Require(AccountKind::User, user);
        // Checked first to give errExists rather than a primary-key violation; the single insert
        // needs no transaction.
        if (impl_->IsMember(g.id, u.id))
            throw JetError(errExists, "user \"" + user + "\" belongs to group \"" + group + "\" already");
        impl_->AddMembership(g.id, u.id);
    }
    SecurityChanged();
}

void Workgroup::RemoveFromGroup(const std::string& group, const std::string& user)
{
    {
        std::lock_guard lock(impl_->mutex);
        const Account g = impl_->Require(AccountKind::Group, group);
        const Account u = impl_->Require(AccountKind::User, user);
        // Every user is put into Users by AddUser, so leaving it is refused.
        if (g.role == kRoleUsersGroup)
            throw JetError(errBuiltIn, "every user belongs to the group \"" + group + "\"");
        if (!impl_->IsMember(g.id, u.id))
            throw JetError(errNotFound, "user \"" + user + "\" does not belong to group \"" + group + "\"");
        WorkgroupStatement st(impl_->db, "DELETE FROM memberships WHERE group_id = ? AND user_id = ?");
        st.Bind(1, g.id).Bind(2, u.id).Run();
    }
    SecurityChanged();
}

std::vector<std::string> Workgroup::GroupsOfUser(const std::string& user) const
{
    std::lock_guard lock(impl_->mutex);
    const Account u = impl_->Require(AccountKind::User, user);
    return impl_->Names("SELECT a.name FROM memberships m JOIN accounts a ON a.id = m.group_id "
                        "WHERE m.user_id = ? ORDER BY a.id",
                        u.id);
}

std::vector<std::string> Workgroup::UsersInGroup(const std::string& group) const
{
    std::lock_guard lock(impl_->mutex);
    const Account g = impl_->Require(AccountKind::Group, group);
    return impl_->Names("SELECT a.name FROM memberships m JOIN accounts a ON a.id = m.user_id "
                        "WHERE m.group_id = ? ORDER BY a.id",
                        g.id);
}

std::uint32_t Workgroup::GetPermissions(AccountKind kind, const std::string& account,
                                        const std::optional<std::string>& objectName, ObjectType type) const
{
    std::lock_guard lock(impl_->mutex);
    const Account a = impl_->Require(kind, account);
    // Inheritance::None only matters for a container, where both scopes are read below and ORed:
    // self 0x1 and objects 0x4 give 0x5. Only the account's own entries count, not those it gets
    // through groups.
    const PermissionSlot slot = SlotFor(objectName, type, Inheritance::None);
    std::uint32_t rights = impl_->ReadRights(a.id, slot, kScopeSelf);
    if (slot.container)
        rights |= impl_->ReadRights(a.id, slot, kScopeObjects);
    return rights;
}

void Workgroup::SetPermissions(AccountKind kind, const std::string& account, const std::optional<std::string>& objectName,
                               ObjectType type, PermissionAction action, std::uint32_t rights, Inheritance inheritance)
{
    // The action is checked before the lock is taken.
    if (action == PermissionAction::Deny)
        throw JetError(errArgument, "deny entries are not supported; revoke the rights instead");
    if (action != PermissionAction::Grant && action != PermissionAction::Set && action != PermissionAction::Revoke)
        throw JetError(errArgument, "unknown permission action " + std::to_string(static_cast<int>(action)));
    {
        std::lock_guard lock(impl_->mutex);
        const Account a = impl_->Require(kind, account);
        const PermissionSlot slot = SlotFor(objectName, type, inheritance);
        Transaction tx(impl_->db);
        // Grant ORs into the current entry, Set replaces it, and Revoke clears bits: current
        // 0b1011 revoked by 0b0010 leaves 0b1001, while any Full or MaximumAllowed bit in rights
        // clears everything.
        const std::uint32_t current = impl_->ReadRights(a.id, slot, slot.scope);
        std::uint32_t next = rights;
        if (action == PermissionAction::Grant)
            next = current | rights;
        else if (action == PermissionAction::Revoke)
            next = (rights & (Rights::Full | Rights::MaximumAllowed)) ? 0u : current & ~rights;
        // A result of 0 deletes the row, so a missing entry and a zero entry never both occur.
        if (next == 0) {
            WorkgroupStatement st(impl_->db, "DELETE FROM permissions WHERE account_id = ? AND object_type = ? "
                                             "AND object_key = ? AND scope = ?");
            st.Bind(1, a.id).Bind(2, static_cast<std::int64_t>(slot.type)).Bind(3, slot.key).Bind(4, static_cast<std::int64_t>(slot.scope));
            st.Run();
        } else {
            WorkgroupStatement st(impl_->db, "INSERT OR REPLACE INTO permissions(account_id, object_type, object_key, "
                                             "object_name, scope, rights) VALUES (?, ?, ?, ?, ?, ?)");
            st.Bind(1, a.id).Bind(2, static_cast<std::int64_t>(slot.type)).Bind(3, slot.key);
            // object_name stays NULL for the database and for the container slot.
            if (slot.name)
                st.Bind(4, *slot.name);
            else
                st.BindNull(4);
            st.Bind(5, static_cast<std::int64_t>(slot.scope)).Bind(6, static_cast<std::int64_t>(next));
            st.Run();
        }
        tx.Commit();
    }
    SecurityChanged();
}

EffectiveRights Workgroup::RightsOf(const std::string& user) const
{
    EffectiveRights r;
    std::lock_guard lock(impl_->mutex);
    std::optional<Account> u;
    try {
        u = impl_->Find(AccountKey(user));
    } catch (const JetError& e) {
        if (e.Number() != errArgument)
            throw;
    }
    // Unknown names and group names get the default EffectiveRights.
    if (!u || u->kind != AccountKind::User)
        return r;
    WorkgroupStatement admin(impl_->db, "SELECT 1 FROM memberships m JOIN accounts g ON g.id = m.group_id "
                                        "WHERE m.user_id = ? AND g.role = ?");
    admin.Bind(1, u->id).Bind(2, static_cast<std::int64_t>(kRoleAdminsGroup));
    // Admin when any group the user belongs to holds the Admins role.
    r.admin_ = admin.Step();
    // ?1 is used twice, so the single binding covers the user's own entries and those of every
    // group it belongs to.
    WorkgroupStatement st(impl_->db, "SELECT object_type, object_key, scope, rights FROM permissions "
                                     "WHERE account_id = ?1 OR account_id IN "
                                     "(SELECT group_id FROM memberships WHERE user_id = ?1)");
    st.Bind(1, u->id);
    while (st.Step()) {
        const auto type = static_cast<ObjectType>(st.Int(0));
        const std::string key = st.Text(1);
        const auto rights = static_cast<std::uint32_t>(st.Int(3));
        // Rows are ORed by kind: database entries into database_, named objects by key, and
        // container entries by scope; other object types are skipped.
        if (type == ObjectType::Database)
            r.database_ |= rights;
        else if (type != ObjectType::Table && type != ObjectType::View)
            continue;
        else if (!key.empty())
            r.objects_[key] |= rights;
        else if (st.Int(2) == kScopeObjects)
            r.containerObjects_ |= rights;
        else
            r.containerSelf_ |= rights;
    }
    return r;
}

std::uint64_t Workgroup::Revision() const
{
    std::lock_guard lock(impl_->mutex);
    // Prepared once and kept, because authorizers ask for it at every check.
    if (!impl_->dataVersion)
        impl_->dataVersion = std::make_unique<WorkgroupStatement>(impl_->db, "PRAGMA data_version");
    WorkgroupStatement& st = *impl_->dataVersion;
    const std::uint64_t external = st.Step() ? static_cast<std::uint64_t>(st.Int(0)) : 0u;
    st.Reset();
    // data_version changes when another connection commits to the file, and this process's
    // SecurityGeneration fills the upper half: generation 3 and data_version 7 give
    // 0x0000000300000007.
    return (SecurityGeneration() << 32) ^ (external & 0xffffffffu);
}

} // namespace jet
