/*
 * Tests jet::InstallAuthorizer, which binds a handle to a workgroup user so every statement is
 * checked against that user's rights on tables and on the container, along with InternalScope and
 * ReadOnlyScope. The fixture adds anna to Editors and boss to Admins. OpenAs builds each database
 * through a handle without an authorizer, then reopens it as the user and keeps it for TearDown.
 * Exec runs text with several statements and returns the first failing code, so SQLITE_AUTH from
 * either prepare or step comes through.
 */
#include "SecurityFixture.h"

#include "jet/Keying.h"

#include <atomic>
#include <thread>

using jet::AccountKind;
using jet::Inheritance;
using jet::InternalScope;
using jet::ObjectType;
using jet::PermissionAction;
namespace R = jet::Rights;

namespace {

// Prepares and runs every statement of `sql`; the first failing result code, or SQLITE_OK.
int Exec(sqlite3* db, const std::string& sql)
{
    // prepare_v2 moves tail past each statement, so the loop runs them one by one.
    const char* tail = sql.c_str();
    while (tail && *tail) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, -1, &st, &tail);
        if (rc != SQLITE_OK)
            return rc;
        // A null statement means only whitespace or comments were left.
        if (!st)
            break;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        sqlite3_finalize(st);
        // Anything but SQLITE_DONE after the rows, such as SQLITE_AUTH found at run time, is
        // returned.
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

class Authorizer : public sectest::WorkgroupTest {
protected:
    void SetUp() override
    {
        WorkgroupTest::SetUp();
        wg->AddUser("anna", "pw");
        wg->AddGroup("Editors");
        wg->AddToGroup("Editors", "anna");
        wg->AddUser("boss");
        wg->AddToGroup("Admins", "boss");
    }
    void TearDown() override
    {
        // Closes every kept handle before the base TearDown drops the workgroup and removes the
        // folder.
        for (sqlite3* h : handles)
            sqlite3_close_v2(h);
        WorkgroupTest::TearDown();
    }

    // A new database with two tables, opened as `user`.
    sqlite3* OpenAs(const std::string& user, const std::string& name = "main.db")
    {
        const std::string path = (dir / name).string();
        // IF NOT EXISTS lets two users open the same file; each call inserts one more row into
        // each table.
        sqlite3* setup = jet::OpenDatabaseFile(path, "", jet::OpenMode::Create);
        EXPECT_EQ(Exec(setup, "CREATE TABLE IF NOT EXISTS tblA(id INTEGER PRIMARY KEY AUTOINCREMENT, x TEXT);"
                             "CREATE TABLE IF NOT EXISTS tblB(id INTEGER PRIMARY KEY, y TEXT);"
                             "CREATE INDEX IF NOT EXISTS ixA ON tblA(x); CREATE INDEX IF NOT EXISTS ixB ON tblB(y);"
                             "INSERT INTO tblA(x) VALUES ('a1'); INSERT INTO tblB(y) VALUES ('b1');"),
                  SQLITE_OK);
        sqlite3_close_v2(setup);
        sqlite3* db = jet::OpenDatabaseFile(path, "", jet::OpenMode::ReadWrite);
        handles.push_back(db);
        jet::InstallAuthorizer(db, wg, user);
        return db;
    }

    // With PermissionAction::Set the rights replace the account's earlier ones; a null object
    // means the container.
    void Give(AccountKind kind, const std::string& account, std::optional<std::string> object, std::uint32_t rights,
              Inheritance inheritance = Inheritance::None)
    {
        wg->SetPermissions(kind, account, object, ObjectType::Table, PermissionAction::Set, rights, inheritance);
    }

    std::vector<sqlite3*> handles;
};

TEST_F(Authorizer, ReadRightComesAndGoesWithGroupRights)
{
    sqlite3* db = OpenAs("anna");
    // A user starts with no rights, and even reading rowid is refused.
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_AUTH);
    EXPECT_EQ(Exec(db, "SELECT rowid FROM tblA"), SQLITE_AUTH);

    Give(AccountKind::Group, "Editors", "tblA", R::Read);
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_OK);
    EXPECT_EQ(Exec(db, "SELECT y FROM tblB"), SQLITE_AUTH);
    // A join needs Read on each table it touches.
    EXPECT_EQ(Exec(db, "SELECT a.x FROM tblA a JOIN tblB b ON a.id = b.id"), SQLITE_AUTH);

    // A statement prepared while the right was held is checked again before it runs.
    sqlite3_stmt* kept = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM tblA", -1, &kept, nullptr), SQLITE_OK);
    wg->SetPermissions(AccountKind::Group, "Editors", "tblA", ObjectType::Table, PermissionAction::Revoke, R::Read);
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_AUTH);
    // The revoke reaches the statement that was already prepared when it runs.
    EXPECT_EQ(sqlite3_step(kept), SQLITE_AUTH);
    sqlite3_finalize(kept);

    // The same through the container's inheritable rights of the group every user is in.
    Give(AccountKind::Group, "Users", std::nullopt, R::Read, Inheritance::Objects);
    EXPECT_EQ(Exec(db, "SELECT a.x, b.y FROM tblA a JOIN tblB b ON a.id = b.id"), SQLITE_OK);
    wg->RemoveFromGroup("Editors", "anna"); // unrelated membership change keeps the right
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_OK);
    wg->DeleteUser("anna");
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_AUTH) << "a deleted user keeps no right";
}

TEST_F(Authorizer, ChangesThroughAnotherWorkgroupHandleCount)
{
    sqlite3* db = OpenAs("anna");
    // A second Workgroup on the same file: its changes reach anna's handle as well.
    auto other = jet::Workgroup::Open(wgPath);
    other->SetPermissions(AccountKind::User, "anna", "tblA", ObjectType::Table, PermissionAction::Set, R::Read);
    EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_OK);
    other->AddToGroup("Admins", "anna");
    EXPECT_EQ(Exec(db, "DELETE FROM tblB"), SQLITE_OK);
    other->RemoveFromGroup("Admins", "anna");
    EXPECT_EQ(Exec(db, "DELETE FROM tblA"), SQLITE_AUTH);
}

TEST_F(Authorizer, AdminsMembersMayDoEverythingButEngineStatements)
{
    // The user name is matched without regard to case.
    sqlite3* db = OpenAs("BOSS");
    for (const char* sql : {"SELECT x FROM tblA", "INSERT INTO tblA(x) VALUES ('n')", "UPDATE tblA SET x = 'u' WHERE id = 1",
                            "DELETE FROM tblB WHERE id = 1", "CREATE TABLE tNew(a TEXT)", "CREATE INDEX ix ON tNew(a)",
                            "ALTER TABLE tNew ADD COLUMN b INTEGER", "CREATE VIEW vA AS SELECT x FROM tblA",
                            "SELECT * FROM vA", "DROP VIEW vA", "DROP TABLE tNew", "ANALYZE"})
        EXPECT_EQ(Exec(db, sql), SQLITE_OK) << sql;
    EXPECT_EQ(Exec(db, "PRAGMA table_info(tblA)"), SQLITE_AUTH);
}

TEST_F(Authorizer, AutonumberCountersNeedTheReadRightOnEveryTable)
{
    // sqlite_sequence holds the high-water mark of every autonumber table in one table.
    sqlite3* anna = OpenAs("anna");
    // boss opens the same main.db, so it sees the counters of both tables.
    sqlite3* boss = OpenAs("boss");
    const char* reads[] = {"SELECT seq FROM sqlite_sequence", "SELECT * FROM sqlite_sequence WHERE name = 'tblA'",
                           "SELECT 1 FROM tblB WHERE (SELECT max(seq) FROM sqlite_sequence) > 0"};
    for (const char* sql : reads)
        EXPECT_EQ(Exec(anna, sql), SQLITE_AUTH) << sql;
    Give(AccountKind::User, "anna", "tblA", R::Read | R::Insert);
    Give(AccountKind::User, "anna", "tblB", R::Read);
    EXPECT_EQ(Exec(anna, reads[1]), SQLITE_AUTH) << "rights on single tables do not cover the counters of others";
    EXPECT_EQ(Exec(anna, "INSERT INTO tblA(x) VALUES ('n')"), SQLITE_OK) << "inserting still counts";
    for (const char* sql : reads)
        EXPECT_EQ(Exec(boss, sql), SQLITE_OK) << sql;
    Give(AccountKind::Group, "Users", std::nullopt, R::Read, Inheritance::Objects);
    for (const char* sql : reads)
        EXPECT_EQ(Exec(anna, sql), SQLITE_OK) << sql;
}

TEST_F(Authorizer, EachStatementKindNeedsItsRight)
{
    struct Case {
        const char* sql;
        std::uint32_t rights;  // anna's own rights on tblA
        std::uint32_t container; // anna's rights on the container itself
        // The result code Exec is expected to return.
        int result;
    } cases[] = {
        {"SELECT x FROM tblA", R::Read, 0, SQLITE_OK},
        {"SELECT x FROM tblA", R::Full, 0, SQLITE_OK},
        {"SELECT x FROM tblA", R::Insert | R::Update | R::Delete, 0, SQLITE_AUTH},
        {"INSERT INTO tblA(x) VALUES ('n')", R::Insert, 0, SQLITE_OK},
        {"INSERT INTO tblA(x) VALUES ('n')", R::Read | R::Update, 0, SQLITE_AUTH},
        {"INSERT INTO tblA(x) SELECT y FROM tblB", R::Insert, 0, SQLITE_AUTH}, // no read on tblB
        {"UPDATE tblA SET x = 'u'", R::Update, 0, SQLITE_OK},
        {"UPDATE tblA SET x = 'u'", R::Read | R::Insert, 0, SQLITE_AUTH},
        {"UPDATE tblA SET x = 'u' WHERE id = 1", R::Update, 0, SQLITE_AUTH}, // the condition reads
        {"UPDATE tblA SET x = 'u' WHERE id = 1", R::Update | R::Read, 0, SQLITE_OK},
        {"DELETE FROM tblA", R::Delete, 0, SQLITE_OK},
        {"DELETE FROM tblA", R::Update | R::Read, 0, SQLITE_AUTH},
        {"DELETE FROM tblA", R::Drop, 0, SQLITE_OK},
        {"CREATE INDEX ix ON tblA(x)", R::WriteDesign | R::Read, 0, SQLITE_OK}, // building it reads x
        {"CREATE INDEX ix ON tblA(x)", R::Insert | R::Read, R::Create, SQLITE_AUTH},
        {"ALTER TABLE tblA ADD COLUMN z INTEGER", R::WriteDesign, 0, SQLITE_OK},
        {"ALTER TABLE tblA ADD COLUMN z INTEGER", R::Read | R::Update, 0, SQLITE_AUTH},
        {"ALTER TABLE tblA RENAME TO tblC", R::WriteDesign, 0, SQLITE_OK},
        {"CREATE TRIGGER tr AFTER INSERT ON tblA BEGIN SELECT 1; END", R::WriteDesign, 0, SQLITE_OK},
        {"CREATE TRIGGER tr AFTER INSERT ON tblA BEGIN SELECT 1; END", R::Insert, 0, SQLITE_AUTH},
        {"DROP TABLE tblA", R::Drop, 0, SQLITE_OK},
        {"DROP TABLE tblA", R::WriteDesign, 0, SQLITE_OK},
        {"DROP TABLE tblA", R::Delete, 0, SQLITE_AUTH},
        {"DROP INDEX ixA", R::WriteDesign, 0, SQLITE_OK},
        {"DROP INDEX ixB", R::WriteDesign, 0, SQLITE_AUTH}, // the index is tblB's
        {"CREATE TABLE tNew(a TEXT)", 0, R::Create, SQLITE_OK},
        {"CREATE TABLE tNew(a TEXT)", R::Full, 0, SQLITE_AUTH},
        {"CREATE VIEW vA AS SELECT x FROM tblA", R::Read, R::Create, SQLITE_OK},
        {"CREATE TEMP TABLE scratch(a); INSERT INTO scratch VALUES (1); SELECT a FROM scratch; DROP TABLE scratch", 0, 0, SQLITE_OK},
        {"CREATE TEMP TABLE tblA(a); ALTER TABLE temp.tblA ADD COLUMN b; DROP TABLE temp.tblA", 0, 0, SQLITE_OK},
        {"SELECT name FROM sqlite_master", 0, 0, SQLITE_OK},
        {"CREATE VIEW vA AS SELECT x FROM tblA; SELECT * FROM vA", R::Read, R::Create, SQLITE_AUTH}, // no read on vA
        {"SELECT sqlcipher_export('temp')", R::Full, R::Full, SQLITE_ERROR}, // "not authorized to use function"
        {"INSERT INTO tblA(x) VALUES ('n')", R::Insert, 0, SQLITE_OK}, // counts in sqlite_sequence
        {"ANALYZE", R::Full, R::Full, SQLITE_AUTH},
        {"ATTACH ':memory:' AS m", R::Full, R::Full, SQLITE_AUTH},
    };
    // Each case gets its own file, so a DROP or ALTER in one case cannot change the next; both of
    // anna's grants are set anew each time.
    int n = 0;
    for (const auto& c : cases) {
        sqlite3* db = OpenAs("anna", "case" + std::to_string(n++) + ".db");
        Give(AccountKind::User, "anna", "tblA", c.rights);
        Give(AccountKind::User, "anna", std::nullopt, c.container);
        EXPECT_EQ(Exec(db, c.sql), c.result) << c.sql << " with rights " << std::hex << c.rights;
    }
}

TEST_F(Authorizer, EngineStatementsOnlyInsideInternalScope)
{
    // Both a plain user and an Admins member get the same answers.
    for (const char* user : {"anna", "boss"}) {
        sqlite3* db = OpenAs(user, std::string(user) + ".db");
        EXPECT_EQ(Exec(db, "PRAGMA table_info(tblA)"), SQLITE_AUTH) << user;
        EXPECT_EQ(Exec(db, "ATTACH ':memory:' AS m"), SQLITE_AUTH) << user;
        {
            InternalScope outer(db);
            {
                // Scopes nest; after the inner one ends, the outer one still lets ATTACH through.
                InternalScope inner(db);
                EXPECT_EQ(Exec(db, "PRAGMA table_info(tblA)"), SQLITE_OK) << user;
            }
            EXPECT_EQ(Exec(db, "ATTACH ':memory:' AS m; CREATE TABLE m.t(a); DETACH m"), SQLITE_OK) << user;
            EXPECT_EQ(Exec(db, "SELECT x FROM tblA"), SQLITE_OK) << "the scope lets the rebuilds through";
        }
        EXPECT_EQ(Exec(db, "PRAGMA foreign_keys = OFF"), SQLITE_AUTH) << user;
    }
}

TEST_F(Authorizer, ScopeAndAuthorizerBelongToOneHandle)
{
    sqlite3* anna = OpenAs("anna");
    sqlite3* boss = OpenAs("boss");
    InternalScope scope(boss);
    // boss's scope does not open anna's handle.
    EXPECT_EQ(Exec(anna, "PRAGMA table_info(tblA)"), SQLITE_AUTH);
    EXPECT_EQ(Exec(anna, "SELECT x FROM tblA"), SQLITE_AUTH);

    // Installing again replaces the user.
    jet::InstallAuthorizer(anna, wg, "boss");
    EXPECT_EQ(Exec(anna, "SELECT x FROM tblA"), SQLITE_OK);
    // An unknown user gets no table rights, but sqlite_master stays readable.
    jet::InstallAuthorizer(anna, wg, "nobody");
    EXPECT_EQ(Exec(anna, "SELECT x FROM tblA"), SQLITE_AUTH) << "an unknown user has no rights";
    EXPECT_EQ(Exec(anna, "SELECT name FROM sqlite_master"), SQLITE_OK);

    // A closed handle is forgotten: later changes do not touch it.
    sqlite3_close_v2(anna);
    std::erase(handles, anna);
    Give(AccountKind::User, "anna", "tblA", R::Read);
    EXPECT_EQ(Exec(boss, "SELECT x FROM tblA"), SQLITE_OK);
}

TEST_F(Authorizer, ReadOnlyScopeLetsOnlyReadsThrough)
{
    sqlite3* anna = OpenAs("anna");
    Give(AccountKind::User, "anna", "tblA", R::Read | R::Insert);
    sqlite3* boss = OpenAs("boss");
    // Opened without InstallAuthorizer, so outside a scope nothing limits it.
    sqlite3* plain = jet::OpenDatabaseFile((dir / "main.db").string(), "", jet::OpenMode::ReadWrite);
    handles.push_back(plain);

    struct Case {
        sqlite3* db;
        const char* sql;
        int inside;
        int outside;
    } cases[] = {
        {anna, "SELECT x FROM tblA", SQLITE_OK, SQLITE_OK},
        {anna, "SELECT y FROM tblB", SQLITE_AUTH, SQLITE_AUTH}, // the user's rights still apply
        {anna, "INSERT INTO tblA(x) VALUES ('n')", SQLITE_AUTH, SQLITE_OK},
        {boss, "DELETE FROM tblB", SQLITE_AUTH, SQLITE_OK},
        {boss, "CREATE TEMP TABLE t(a)", SQLITE_AUTH, SQLITE_OK},
        {plain, "SELECT upper(x) FROM tblA WHERE x LIKE 'a%'", SQLITE_OK, SQLITE_OK},
        {plain, "UPDATE tblA SET x = 'u'", SQLITE_AUTH, SQLITE_OK},
        {plain, "BEGIN", SQLITE_AUTH, SQLITE_OK},
        {plain, "PRAGMA user_version", SQLITE_AUTH, SQLITE_OK}, // a handle without a user keeps its freedom
        {plain, "ROLLBACK", SQLITE_AUTH, SQLITE_OK},
    };
    for (const auto& c : cases) {
        {
            jet::ReadOnlyScope scope(c.db);
            EXPECT_EQ(Exec(c.db, c.sql), c.inside) << c.sql << " inside";
        }
        EXPECT_EQ(Exec(c.db, c.sql), c.outside) << c.sql << " outside";
    }

    jet::ReadOnlyScope readOnly(plain);
    InternalScope internal(plain);
    EXPECT_EQ(Exec(plain, "PRAGMA user_version = 3"), SQLITE_OK);
}

// Handles closing on one thread while rights change on another: no deadlock, no stale handle.
TEST_F(Authorizer, HandlesComeAndGoWhileRightsChange)
{
    // The first OpenAs only creates the file; its handle is closed and the list cleared so
    // TearDown closes nothing.
    sqlite3* first = OpenAs("anna");
    sqlite3_close_v2(first);
    handles.clear();
    const std::string path = (dir / "main.db").string();
    std::atomic<bool> done{false};
    // Flips anna's Read on tblA on and off until the loop below ends.
    std::thread changer([&] {
        for (int i = 0; !done; ++i)
            Give(AccountKind::User, "anna", "tblA", i % 2 ? R::Read : R::None);
    });
    for (int i = 0; i < 200; ++i) {
        sqlite3* db = jet::OpenDatabaseFile(path, "", jet::OpenMode::ReadWrite);
        jet::InstallAuthorizer(db, wg, "anna");
        const int rc = Exec(db, "SELECT x FROM tblA");
        // Which code comes back depends on timing; anything else would be a failure.
        EXPECT_TRUE(rc == SQLITE_OK || rc == SQLITE_AUTH) << rc;
        sqlite3_close_v2(db);
    }
    done = true;
    changer.join();
}

} // namespace
