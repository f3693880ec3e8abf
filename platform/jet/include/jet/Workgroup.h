#pragma once
// The workgroup file (velmor.mdw): users, groups, memberships, password hashes and permissions,
// and the authorizer that holds a connection opened as a user to that user's rights.
//
// Accounts. Users and groups share one namespace; names compare case-insensitively (Unicode case
// folding, accents significant). Built in: the user "admin" (empty password) and the groups
// "Admins" and "Users"; "admin" belongs to both, every user belongs to "Users". Built-in accounts
// cannot be deleted and no user leaves "Users". Members of "Admins" hold every right.
//
// Permissions. Rights (32-bit, the ADOX rights bits below) are kept per account and object:
//  - a table or view by name (object type Table or View; both name the one object space of
//    tables and views, names compare as the engine compares them, ASCII case-insensitively);
//  - the container of all tables and views (object type Table or View with no or an empty name).
//    Rights set with Inheritance::Objects (or Both) apply to every table and view, present and
//    future, as long as they stay set; rights set without it belong to the container itself:
//    Rights::Create there allows creating tables and views;
//  - the database (object type Database; the name is ignored): kept and read back, not needed
//    for any statement.
// Every (object type, name, inheritance) entry is stored and read back as set: rights set on the
// View container are not what GetPermissions reads on the Table container, though both apply to
// every table. A user's rights on an object are the union of its own and its groups' entries;
// Rights::Full and Rights::MaximumAllowed stand for every right. The rights of a workgroup apply
// to every database opened with it.
//
// Passwords are stored as salted PBKDF2-HMAC-SHA256 hashes with their parameters and compared in
// constant time. No password ever reaches an error text or a log.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace jet {

// Values as in ADOX, so that callers pass their numbers through unchanged.
enum class AccountKind : int { Group = 0, User = 1 };

namespace Rights {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Drop = 0x100;
inline constexpr std::uint32_t Exclusive = 0x200;
inline constexpr std::uint32_t ReadDesign = 0x400;
inline constexpr std::uint32_t WriteDesign = 0x800;
inline constexpr std::uint32_t WithGrant = 0x1000;
inline constexpr std::uint32_t Reference = 0x2000;
inline constexpr std::uint32_t Create = 0x4000;
inline constexpr std::uint32_t Insert = 0x8000;
inline constexpr std::uint32_t Delete = 0x10000;
inline constexpr std::uint32_t ReadPermissions = 0x20000;
inline constexpr std::uint32_t WritePermissions = 0x40000;
inline constexpr std::uint32_t WriteOwner = 0x80000;
inline constexpr std::uint32_t MaximumAllowed = 0x2000000;
inline constexpr std::uint32_t Full = 0x10000000;
inline constexpr std::uint32_t Execute = 0x20000000;
inline constexpr std::uint32_t Update = 0x40000000;
inline constexpr std::uint32_t Read = 0x80000000;
inline constexpr std::uint32_t All = 0xFFFFFFFF;
} // namespace Rights

// Other ADOX object types (columns, procedures, provider-specific) are refused with errArgument.
enum class ObjectType : int { Table = 1, Database = 3, View = 5 };

// Deny is refused (errArgument): the workgroup keeps no deny entries, revoke instead.
enum class PermissionAction : int { Grant = 1, Set = 2, Deny = 3, Revoke = 4 };

enum class Inheritance : int { None = 0, Objects = 1, Containers = 2, Both = 3, NoPropagate = 4 };

// The rights one user holds, own and its groups', at one moment.
class EffectiveRights {
public:
    bool IsAdmin() const { return admin_; }
    // On the table or view `name`: its own entries and the container's inheritable rights.
    std::uint32_t OnObject(const std::string& name) const;
    // On the container of tables and views itself (Create).
    std::uint32_t OnContainer() const { return admin_ ? Rights::All : containerSelf_; }
    // What the container passes on to every table and view (new ones included).
    std::uint32_t OnEveryObject() const { return admin_ ? Rights::All : containerObjects_; }
    std::uint32_t OnDatabase() const { return admin_ ? Rights::All : database_; }

private:
    friend class Workgroup;
    bool admin_ = false;
    std::map<std::string, std::uint32_t> objects_; // by engine-folded name
    std::uint32_t containerSelf_ = 0;
    std::uint32_t containerObjects_ = 0;
    std::uint32_t database_ = 0;
};

// One workgroup file, opened through its own engine handle. Safe to share between connections;
// every call is serialised. Errors are JetError: errNotFound (a missing account), errExists (an
// account or membership that exists already), errArgument (a bad name, object type or action),
// errBuiltIn (a built-in account or the "Users" membership), errAccessDenied (a wrong password),
// and the engine's errors.
class Workgroup {
public:
    // Opens an existing workgroup file. Throws JetError (errFileNotFound, errNotADatabase).
    static std::shared_ptr<Workgroup> Open(const std::string& path);
    // Makes a new workgroup file with the built-in accounts. errExists when `path` exists.
    static std::shared_ptr<Workgroup> Create(const std::string& path);

    ~Workgroup();
    Workgroup(const Workgroup&) = delete;
    Workgroup& operator=(const Workgroup&) = delete;

    const std::string& Path() const;

    // True when `user` exists (names compare case-insensitively) and `password` is its password.
    bool Authenticate(const std::string& user, const std::string& password) const;
    // Needs the old password (errAccessDenied when it is wrong; the old one stays).
    void ChangePassword(const std::string& user, const std::string& oldPassword, const std::string& newPassword);

    // A new user joins "Users". The password may be empty.
    void AddUser(const std::string& name, const std::string& password = {});
    void AddGroup(const std::string& name);
    // Deleting an account takes its memberships and permissions with it.
    void DeleteUser(const std::string& name);
    void DeleteGroup(const std::string& name);
    bool UserExists(const std::string& name) const;
    bool GroupExists(const std::string& name) const;
    // Names as they were given, in the order the accounts were made.
    std::vector<std::string> UserNames() const;
    std::vector<std::string> GroupNames() const;

    void AddToGroup(const std::string& group, const std::string& user);
    void RemoveFromGroup(const std::string& group, const std::string& user);
    std::vector<std::string> GroupsOfUser(const std::string& user) const;
    std::vector<std::string> UsersInGroup(const std::string& group) const;

    // The rights of one account's entry (both inheritance entries joined for a container);
    // 0 when nothing is set. `objectName` empty or absent names the container (or the database).
    std::uint32_t GetPermissions(AccountKind kind, const std::string& account,
                                 const std::optional<std::string>& objectName, ObjectType type) const;
    void SetPermissions(AccountKind kind, const std::string& account, const std::optional<std::string>& objectName,
                        ObjectType type, PermissionAction action, std::uint32_t rights,
                        Inheritance inheritance = Inheritance::None);

    // What `user` may do now; no rights at all for a missing user.
    EffectiveRights RightsOf(const std::string& user) const;
    // Changes whenever accounts, memberships or rights change, also through another handle on the
    // same file; lets a cache of rights know when to reload.
    std::uint64_t Revision() const;

private:
    Workgroup();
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

// While a scope lives on a handle, statements prepared on it may only read (SELECT, column reads,
// functions): a condition a user typed or saved runs inside one. The user's rights still apply;
// on a handle without a user's authorizer the scope installs one that checks nothing else.
// Nestable; an InternalScope lets everything through all the same.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(sqlite3* db);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    sqlite3* db_;
};

// Installs an sqlite3_set_authorizer on `db` that denies what `user`'s own and its groups' rights
// do not allow; a denied statement fails to prepare with SQLITE_AUTH ("not authorized"). What each
// statement needs on the table or view it names (one right suffices; rights imply no others, so an
// UPDATE with a condition and a CREATE INDEX also read):
//   reading a column              Read (a view: Read on the view and on the tables it reads)
//   INSERT / UPDATE               Insert / Update
//   DELETE                        Delete, Drop or WriteDesign (dropping empties the table first)
//   CREATE TABLE / VIEW           Create on the container itself
//   DROP TABLE / VIEW             Drop or WriteDesign
//   ALTER TABLE, CREATE / DROP INDEX or TRIGGER   WriteDesign on the table
//   ANALYZE, virtual tables       members of "Admins" only
// Members of "Admins" may do everything else. PRAGMA, ATTACH, DETACH and sqlcipher_export() run only
// inside an InternalScope, for every user; a refused function fails with SQLITE_ERROR ("not
// authorized to use function"). The engine's own tables may be read and temporary objects are free.
// A change of rights through any Workgroup of this process expires the handle's prepared
// statements, so they are checked again before they run; changes by another process reach the
// next statement prepared. The authorizer stays until the handle is closed; the engine keeps one
// authorizer per handle, so nothing else may set one. The engine does not report a statement that
// reads no column of a table (SELECT count(*) FROM t): such a statement can learn a table's row
// count, never its data.
void InstallAuthorizer(sqlite3* db, std::shared_ptr<const Workgroup> workgroup, const std::string& user);

} // namespace jet
