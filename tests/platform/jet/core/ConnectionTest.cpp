/*
 * Exercises jet::Connection against database files that MakeDatabase writes into a fresh TempDir
 * per test: parsing of connection text, error numbers and messages for bad input, read-only opens,
 * busy waits, nested transactions, parameter binding, the lifetime of recordsets, commands,
 * workgroup rights and prepared statements. Most tests run a table of cases through the same steps
 * and tag each expectation with the case's text. ErrorOf runs a callable and yields the error
 * number it raised, 0 when it raised none. It can also hand back the message text, which several
 * tests search for expected fragments and for passwords that must not appear.
 */
#include "TestSupport.h"
#include "support/OhneDac.h"

#include "jet/BusyWait.h"
#include "jet/Command.h"
#include "jet/FileRegistry.h"
#include "jet/PreparedStatement.h"
#include "jet/Recordset.h"
#include "jet/Workgroup.h"

#include <filesystem>
#include <sys/stat.h>

using namespace jettest;

namespace {

// Two rows, so Count gives 2 on a fresh file and ids 1 and 2 are taken; the next insert gets id 3.
const char* kSchema = "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT COLLATE JETTEXT);"
                      "INSERT INTO t(name) VALUES('a'),('b');";

// Row count of a table read through a one-row recordset; the table name is pasted into the SQL, so
// only fixed names from the tests go here.
std::int64_t Count(jet::Connection& c, const std::string& table = "t")
{
    auto rs = c.OpenRecordset("SELECT count(*) AS n FROM " + table);
    return rs.GetValue("n").AsInt();
}

} // namespace

TEST(Connection, OpensFromConnectionTextsAndTheAdoWay)
{
    TempDir dir;
    MakeDatabase(dir.File("ZQ.mdb"), "47361k", kSchema);

    struct Case {
        const char* what;
        std::string text;
    };
    // Each text must open the same file. Relative sources resolve against the base folder, key
    // names match in any case, unknown keys and Provider are skipped, blanks around keys and
    // values are trimmed, and double or single quotes are removed.
    const Case cases[] = {
        {"provider ignored, relative source", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ZQ.mdb;Jet OLEDB:Database Password=47361k"},
        {"keys in any case, unknown keys ignored", "data source=ZQ.mdb;JET OLEDB:DATABASE PASSWORD=47361k;Persist Security Info=True;Foo=bar"},
        {"absolute source, blanks around", " Data Source = " + dir.File("ZQ.mdb") + " ; Jet OLEDB:Database Password = 47361k ;"},
        {"quoted value", "Data Source=\"ZQ.mdb\";Jet OLEDB:Database Password='47361k'"},
    };
    for (const Case& c : cases) {
        jet::Connection conn;
        // The relative sources in the cases resolve against this folder, and the absolute one must
        // yield the same path, as the DataSource check confirms.
        conn.SetBaseFolder(dir.path.string());
        conn.Open(c.text);
        EXPECT_TRUE(conn.IsOpen()) << c.what;
        EXPECT_EQ(conn.DataSource(), dir.File("ZQ.mdb")) << c.what;
        EXPECT_EQ(Count(conn), 2) << c.what;
    }

    // The property route: provider and password are set one by one, then Open takes the source
    // with an empty user and password.
    jet::Connection ado;
    ado.SetBaseFolder(dir.path.string());
    ado.SetProvider("Microsoft.Jet.OLEDB.4.0");
    ado.SetProperty("Jet OLEDB:Database Password", "47361k");
    ado.Open("ZQ.mdb", "", "");
    EXPECT_EQ(Count(ado), 2);
    // FileRegistry counts the connections holding a path: 1 while this one is open, 0 once Close
    // has released it.
    EXPECT_EQ(jet::FileRegistry::Holders(dir.File("ZQ.mdb")), 1);
    ado.Close();
    EXPECT_EQ(ado.State(), jet::ObjectState::Closed);
    EXPECT_EQ(jet::FileRegistry::Holders(dir.File("ZQ.mdb")), 0);
}

TEST(Connection, BadFilesAndKeysGiveClearErrorsWithoutSecrets)
{
    TempDir dir;
    MakeDatabase(dir.File("enc.db"), "47361k", kSchema);
    // 3000 bytes of 'x' make a file that exists but is no database, unlike enc.db, which is only
    // refused for its key.
    std::ofstream(dir.File("text.db")) << std::string(3000, 'x');

    struct Case {
        const char* what;
        std::string text;
        int number;
        const char* fragment;
    };
    // A wrong key, a missing key and a non-database file share one number and one message, so the
    // error text never tells which of them happened.
    const Case cases[] = {
        {"wrong key", "Data Source=enc.db;Jet OLEDB:Database Password=geheim99", jet::errNotADatabase, "wrong password or not a database"},
        {"key missing", "Data Source=enc.db", jet::errNotADatabase, "wrong password or not a database"},
        {"not a database", "Data Source=text.db;Jet OLEDB:Database Password=geheim99", jet::errNotADatabase, "wrong password or not a database"},
        {"missing file", "Data Source=missing.db;Jet OLEDB:Database Password=geheim99", jet::errFileNotFound, "not found"},
        {"no data source", "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=geheim99", jet::errArgument, "no data source"},
    };
    for (const Case& c : cases) {
        jet::Connection conn;
        conn.SetBaseFolder(dir.path.string());
        std::string text;
        EXPECT_EQ(ErrorOf([&] { conn.Open(c.text); }, &text), c.number) << c.what;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << c.what << ": " << text;
        // The password from the text must never be echoed in the message.
        EXPECT_EQ(text.find("geheim99"), std::string::npos) << c.what << ": secret in " << text;
        EXPECT_FALSE(conn.IsOpen());
    }
    // A failed open must not create a missing file, and it must leave text.db at its 3000 bytes.
    EXPECT_FALSE(fs::exists(dir.File("missing.db")));
    EXPECT_EQ(fs::file_size(dir.File("text.db")), 3000u);
}

TEST(Connection, ReadOnlyFileOpensForReadingAndRefusesWrites)
{
    // The test only runs when testsupport::LaeuftOhneDac returns true; otherwise it passes without
    // checks.
    if (!testsupport::LaeuftOhneDac())
        return;
    TempDir dir;
    const std::string file = dir.File("ro.db");
    MakeDatabase(file, "k1", kSchema);
    // Whole file bytes before the cases, compared after each Close to show that no write reached
    // the disk.
    const std::string before = ReadFile(file);

    struct Case {
        const char* what;
        bool chmodFile;
        std::string text;
    };
    const Case cases[] = {
        {"opened with Mode=Read", false, "Data Source=ro.db;Mode=Read;Jet OLEDB:Database Password=k1"},
        {"file without write permission", true, "Data Source=ro.db;Jet OLEDB:Database Password=k1"},
    };
    for (const Case& c : cases) {
        // Mode bits 0444 leave the file readable only, and the text has no Mode key, so the
        // refusal must come from the file's permissions alone.
        if (c.chmodFile)
            ::chmod(file.c_str(), 0444);
        jet::Connection conn;
        conn.SetBaseFolder(dir.path.string());
        conn.Open(c.text);
        EXPECT_EQ(Count(conn), 2) << c.what;
        std::string text;
        // A plain statement fails with errReadOnly, and its message must say read-only.
        EXPECT_EQ(ErrorOf([&] { conn.Execute("INSERT INTO t(name) VALUES(?)", {"c"}); }, &text), jet::errReadOnly) << c.what;
        EXPECT_NE(text.find("read-only"), std::string::npos) << text;
        auto rs = conn.OpenRecordset("SELECT id, name FROM t");
        // Writes through a recordset are refused too; only a nonzero error number is required
        // here.
        EXPECT_NE(ErrorOf([&] { rs.Update({"name"}, {"z"}); }), 0) << c.what;
        conn.Close();
        EXPECT_EQ(ReadFile(file), before) << c.what;
    }
}

// A write needs its journal beside the file: a folder that cannot be written is told with its
// path; a folder that is not there is still told as missing.
TEST(Connection, AFolderThatCannotBeWrittenIsNotToldAsMissing)
{
    if (!testsupport::LaeuftOhneDac())
        return;
    TempDir dir;
    const std::filesystem::path ordner = dir.path / "daten";
    std::filesystem::create_directory(ordner);
    const std::string file = (ordner / "ro.db").string();
    MakeDatabase(file, "k1", kSchema);
    {
        jet::Connection conn;
        // Opened while the folder is still writable; only afterwards is it set to 0555, so the
        // open succeeds and just the write meets the locked folder.
        conn.Open("Data Source=" + file + ";Jet OLEDB:Database Password=k1");
        ::chmod(ordner.c_str(), 0555);
        std::string text;
        // The message carries the folder's path rather than only the file's.
        EXPECT_EQ(ErrorOf([&] { conn.Execute("INSERT INTO t(name) VALUES('c')"); }, &text), jet::errReadOnly) << text;
        EXPECT_NE(text.find(ordner.string()), std::string::npos) << text;
        ::chmod(ordner.c_str(), 0755);
        EXPECT_EQ(Count(conn), 2);
    }
    // A new database in that folder, and in a folder that is not there.
    ::chmod(ordner.c_str(), 0555);
    std::string text;
    // Creating a new file in the unwritable folder also gives errReadOnly with the folder path;
    // sqlite3_close_v2 only runs if OpenDatabaseFile returned a handle.
    EXPECT_EQ(ErrorOf([&] { sqlite3_close_v2(jet::OpenDatabaseFile((ordner / "neu.db").string(), "", jet::OpenMode::Create)); }, &text),
              jet::errReadOnly)
        << text;
    EXPECT_NE(text.find(ordner.string()), std::string::npos) << text;
    ::chmod(ordner.c_str(), 0755);
    // The folder weg does not exist, so the same call gives errFileNotFound instead of
    // errReadOnly.
    EXPECT_EQ(ErrorOf([&] { sqlite3_close_v2(jet::OpenDatabaseFile((dir.path / "weg" / "neu.db").string(), "", jet::OpenMode::Create)); },
                      &text),
              jet::errFileNotFound)
        << text;
}

TEST(Connection, LockedDatabaseReportsInUseAfterTheBusyTimeout)
{
    TempDir dir;
    MakeDatabase(dir.File("l.db"), "", kSchema);
    jet::Connection holder, other;
    holder.Open("Data Source=" + dir.File("l.db"));
    other.Open("Data Source=" + dir.File("l.db"));
    // 50 ms, so the blocked insert gives up quickly.
    other.SetBusyTimeout(50);
    // The open transaction with a pending insert keeps the write lock until CommitTrans.
    holder.BeginTrans();
    holder.Execute("INSERT INTO t(name) VALUES('held')");

    std::string text;
    EXPECT_EQ(ErrorOf([&] { other.Execute("INSERT INTO t(name) VALUES('x')"); }, &text), jet::errDatabaseInUse);
    EXPECT_NE(text.find("database in use"), std::string::npos) << text;

    holder.CommitTrans();
    // After the commit the insert succeeds: 2 schema rows plus 'held' and 'x' make 4.
    EXPECT_EQ(other.Execute("INSERT INTO t(name) VALUES('x')"), 1);
    EXPECT_EQ(Count(other), 4);
}

TEST(Connection, WaitsForAHeldDatabaseShareOneBudget)
{
    TempDir dir;
    MakeDatabase(dir.File("b.db"), "", kSchema);
    jet::Connection holder, first, second;
    holder.Open("Data Source=" + dir.File("b.db"));
    first.Open("Data Source=" + dir.File("b.db"));
    second.Open("Data Source=" + dir.File("b.db"));
    first.SetBusyTimeout(400);
    // holder keeps an exclusive lock, so every statement of first and second is blocked until
    // COMMIT.
    holder.Execute("BEGIN EXCLUSIVE");
    // The pauses are counted, not slept.
    std::vector<int> pauses;
    // Replaces the sleep with a hook that records each pause in milliseconds; waited sums the
    // recorded pauses and clears them.
    jet::SetBusyPause([&](int ms) { pauses.push_back(ms); });
    const auto waited = [&] {
        int sum = 0;
        for (int p : pauses)
            sum += p;
        pauses.clear();
        return sum;
    };

    // Without a budget each statement waits its own connection's timeout.
    jet::StartBusyBudget(-1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ErrorOf([&] { first.Execute("INSERT INTO t(name) VALUES('x')"); }), jet::errDatabaseInUse);
        // Each failure waited first's full 400 ms timeout.
        EXPECT_EQ(waited(), 400);
    }
    // Within a budget the statements of all connections wait that much in all; once it is
    // spent, the next one is told at once.
    jet::StartBusyBudget(250);
    EXPECT_EQ(ErrorOf([&] { first.Execute("INSERT INTO t(name) VALUES('x')"); }), jet::errDatabaseInUse);
    // The 250 ms budget is below the 400 ms timeout, so the wait stops at 250 and spends the whole
    // budget.
    EXPECT_EQ(waited(), 250);
    // With the budget spent, a read on second and another write on first both fail with no pause
    // recorded.
    EXPECT_EQ(ErrorOf([&] { (void)second.OpenRecordset("SELECT * FROM t"); }), jet::errDatabaseInUse);
    EXPECT_EQ(ErrorOf([&] { first.Execute("INSERT INTO t(name) VALUES('x')"); }), jet::errDatabaseInUse);
    EXPECT_EQ(waited(), 0);
    EXPECT_EQ(jet::BusyBudgetLeft(), 0);
    // A new budget waits again; a statement's own timeout stays the smaller bound.
    jet::StartBusyBudget(10000);
    EXPECT_EQ(ErrorOf([&] { first.Execute("INSERT INTO t(name) VALUES('x')"); }), jet::errDatabaseInUse);
    // 400 out of 10000: the statement's own timeout is the smaller bound.
    EXPECT_EQ(waited(), 400);
    // A check that runs again by itself does not wait, and leaves the budget as it found it.
    {
        // While now exists, statements fail without pausing and take nothing from the budget.
        const jet::NoBusyWait now;
        EXPECT_EQ(ErrorOf([&] { first.Execute("INSERT INTO t(name) VALUES('x')"); }), jet::errDatabaseInUse);
        EXPECT_EQ(waited(), 0);
    }
    // 10000 minus the single 400 ms wait gives 9600.
    EXPECT_EQ(jet::BusyBudgetLeft(), 9600);

    holder.Execute("COMMIT");
    EXPECT_EQ(first.Execute("INSERT INTO t(name) VALUES('x')"), 1);
    EXPECT_EQ(waited(), 0);
    // The budget and the pause hook are global, so both are reset before the test ends.
    jet::StartBusyBudget(-1);
    jet::SetBusyPause({});
}

TEST(Connection, NestedTransactionsRollBackTheirOwnPart)
{
    TempDir dir;
    MakeDatabase(dir.File("n.db"), "", "CREATE TABLE t(v INTEGER)");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("n.db"));
    // Sorted, comma-joined values of t as one text, the whole table state in a string.
    auto values = [&] { return c.OpenRecordset("SELECT group_concat(v) AS v FROM (SELECT v FROM t ORDER BY v)").GetValue("v").AsText(); };

    // BeginTrans returns the new nesting depth.
    EXPECT_EQ(c.BeginTrans(), 1);
    c.Execute("INSERT INTO t VALUES(1)");
    EXPECT_EQ(c.BeginTrans(), 2);
    c.Execute("INSERT INTO t VALUES(2)");
    EXPECT_EQ(c.BeginTrans(), 3);
    c.Execute("INSERT INTO t VALUES(3)");
    c.CommitTrans();                 // 3 joins level 2
    c.RollbackTrans();               // level 2 with 3 goes
    EXPECT_EQ(values(), "1");
    c.CommitTrans();
    // The outer commit keeps 1 and ends all levels.
    EXPECT_EQ(c.TransactionLevel(), 0);

    c.BeginTrans();
    c.Execute("INSERT INTO t VALUES(4)");
    c.BeginTrans();
    c.Execute("INSERT INTO t VALUES(5)");
    c.CommitTrans();
    c.RollbackTrans();               // the outer one takes the committed inner one with it
    EXPECT_EQ(values(), "1");
    // The rollback ended the last open level, so a further commit is an error.
    EXPECT_EQ(ErrorOf([&] { c.CommitTrans(); }), jet::errGeneric);

    c.BeginTrans();
    c.Execute("INSERT INTO t VALUES(6)");
    c.Close();                       // an open transaction is rolled back at close
    // Open with no arguments reopens the same file as before.
    c.Open();
    EXPECT_EQ(values(), "1");
}

TEST(Connection, ExecuteBindsValuesAndRunsOneStatement)
{
    TempDir dir;
    MakeDatabase(dir.File("e.db"), "", kSchema);
    jet::Connection c;
    c.Open("Data Source=" + dir.File("e.db"));

    // Bound as a value, this text is stored as it is and the table survives.
    const std::string hostile = "x'); DROP TABLE t; --";
    EXPECT_EQ(c.Execute("INSERT INTO t(name) VALUES(?)", {hostile}), 1);
    // Ids 1 and 2 come from the schema, so the new row gets 3.
    EXPECT_EQ(c.LastInsertId(), 3);
    EXPECT_EQ(c.OpenRecordset("SELECT name FROM t WHERE id = ?", {3}).GetValue("name").AsText(), hostile);
    // Execute returns the rows changed, all 3 here; a CREATE changes none and gives 0.
    EXPECT_EQ(c.Execute("UPDATE t SET name = upper(name)"), 3);
    EXPECT_EQ(c.Execute("CREATE TABLE u(x)"), 0);

    struct Case {
        const char* sql;
        std::vector<jet::Value> params;
        int number;
    };
    // Two statements in one text, too few or too many parameters, and an unknown table; each must
    // fail before deleting anything, so 3 rows remain.
    const Case cases[] = {
        {"DELETE FROM t; DROP TABLE t", {}, jet::errSyntax},
        {"DELETE FROM t WHERE id = ?", {}, jet::errArgument},
        {"DELETE FROM t WHERE id = ?", {1, 2}, jet::errArgument},
        {"DELETE FROM nowhere", {}, jet::errSyntax},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ErrorOf([&] { c.Execute(k.sql, k.params); }), k.number) << k.sql;
    EXPECT_EQ(Count(c), 3);
}

TEST(Connection, ClosingClosesItsRecordsets)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", kSchema);
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    jet::Recordset rs = c.OpenRecordset("SELECT id, name FROM t");
    jet::Recordset clone = rs.Clone();
    // A Field taken before Close must go dead along with its recordset.
    jet::Field name = rs.Fields("name");
    c.Close();

    EXPECT_EQ(rs.State(), jet::ObjectState::Closed);
    EXPECT_EQ(clone.State(), jet::ObjectState::Closed);
    // Every read, move, copy, filter and write on the closed recordset, clone or field, and a
    // statement on the closed connection, must give errClosed.
    const std::function<void()> uses[] = {
        [&] { rs.MoveNext(); },
        [&] { (void)rs.Eof(); },
        [&] { (void)rs.RecordCount(); },
        [&] { (void)name.GetValue(); },
        [&] { (void)rs.Clone(); },
        [&] { rs.Requery(); },
        [&] { rs.SetFilter("id = 1"); },
        [&] { rs.Update({"name"}, {"q"}); },
        [&] { clone.AddNew({"name"}, {"q"}); },
        [&] { c.Execute("DELETE FROM t"); },
    };
    for (std::size_t i = 0; i < std::size(uses); ++i)
        EXPECT_EQ(ErrorOf(uses[i]), jet::errClosed) << "use " << i;

    // Reopening the connection does not bring old recordsets back.
    c.Open();
    EXPECT_EQ(rs.State(), jet::ObjectState::Closed);

    // The last copy of a connection going closes it, and its recordsets with it.
    jet::Recordset orphan;
    {
        jet::Connection local;
        local.Open("Data Source=" + dir.File("c.db"));
        orphan = local.OpenRecordset("SELECT * FROM t");
    }
    EXPECT_EQ(orphan.State(), jet::ObjectState::Closed);
}

TEST(Connection, CommandsBindTheirParameters)
{
    TempDir dir;
    // 600 rows with times on day i % 28 + 1 of the month: 600 = 28 × 21 + 12, so day 1 holds 21
    // rows, days 2 to 13 hold 22 and the rest 21.
    MakeDatabase(dir.File("cmd.db"), "", "CREATE TABLE log(id INTEGER PRIMARY KEY, t TEXT);"
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600)"
                                           " INSERT INTO log(t) SELECT printf('2026-12-%02d 10:00:00', i % 28 + 1) FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("cmd.db"));

    jet::Command before(c, "VorrangVorDatumCheck", "SELECT id, t FROM log WHERE t < ? ORDER BY t DESC");
    before.SetMaxRecords(500);
    // All 600 rows lie before day 29, but SetMaxRecords caps the recordset at 500.
    EXPECT_EQ(before.Open({"2026-12-29 00:00:00"}).RecordCount(), 500);
    // Only day 1 lies before day 2: i % 28 == 0 for i = 28, 56, ..., 588, which is 21 rows.
    EXPECT_EQ(before.Open({"2026-12-02 00:00:00"}).RecordCount(), 21);

    // A Command over a whole table by name; its recordset can be updated.
    jet::Command table = jet::Command::Table(c, "tblLog", "log");
    jet::Recordset all = table.Open();
    EXPECT_EQ(all.RecordCount(), 600);
    EXPECT_TRUE(all.IsUpdatable());

    jet::Command del(c, "Loesche", "DELETE FROM log WHERE t >= ? AND t < ?");
    // Date-only bounds compare as text: '2026-12-01 10:00:00' sorts at or after '2026-12-01' and
    // before '2026-12-02', so the same 21 rows go.
    EXPECT_EQ(del.Execute({"2026-12-01", "2026-12-02"}), 21);
    // A recordset that is already open refuses a second Open.
    EXPECT_EQ(ErrorOf([&] { all.Open(c, "SELECT 1"); }), jet::errGeneric);   // open twice
}

TEST(Connection, WorkgroupLogonHoldsTheUserToItsRights)
{
    TempDir dir;
    MakeDatabase(dir.File("ZQ.mdb"), "47361k", kSchema);
    {
        // wg goes out of scope at the end of this block, before any connection opens the workgroup
        // file.
        auto wg = jet::Workgroup::Create(dir.File("velmor.mdw"));
        // This password holds a ';', so the connection texts below must quote it.
        wg->AddUser("DBBenutzer", "0,5432;1");
        wg->AddUser("Gast", "gast");
        // DBBenutzer may read, insert and update t but not delete; Gast is granted nothing here.
        wg->SetPermissions(jet::AccountKind::User, "DBBenutzer", std::string("t"), jet::ObjectType::Table,
                           jet::PermissionAction::Grant, jet::Rights::Read | jet::Rights::Insert | jet::Rights::Update);
    }
    const std::string base = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ZQ.mdb;Jet OLEDB:System database=velmor.mdw;"
                             "Jet OLEDB:Database Password=47361k;";
    struct Case {
        const char* what;
        std::string logon;
        int number;
        const char* user;
    };
    // User names match in any case, but UserName keeps the spelling given; with no User ID the
    // logon is admin with an empty password.
    const Case cases[] = {
        {"user with rights", "User ID=DBBenutzer;Password=\"0,5432;1\"", 0, "DBBenutzer"},
        {"user name in other case", "User ID=dbbenutzer;Password=\"0,5432;1\"", 0, "dbbenutzer"},
        {"no user: admin with an empty password", "", 0, "admin"},
        {"wrong password", "User ID=DBBenutzer;Password=0,54321", jet::errAccessDenied, nullptr},
        {"unknown user", "User ID=Niemand;Password=0,5432", jet::errAccessDenied, nullptr},
    };
    for (const Case& c : cases) {
        jet::Connection conn;
        conn.SetBaseFolder(dir.path.string());
        std::string text;
        EXPECT_EQ(ErrorOf([&] { conn.Open(base + c.logon); }, &text), c.number) << c.what << ": " << text;
        if (c.number) {
            EXPECT_NE(text.find("unknown user or wrong password"), std::string::npos) << text;
            // Neither of the given passwords, nor a shared part of them, may show up in the
            // message.
            EXPECT_EQ(text.find("0,54"), std::string::npos) << "secret in " << text;
            continue;
        }
        EXPECT_EQ(conn.UserName(), c.user);
        EXPECT_EQ(Count(conn), 2) << c.what;
        jet::Recordset rs = conn.OpenRecordset("SELECT * FROM t ORDER BY id");
        // Each accepted logon may update t through a recordset.
        rs.Update({"name"}, {c.user});
    }

    // Rights are checked statement by statement, also for the recordset's own writes.
    jet::Connection limited;
    limited.SetBaseFolder(dir.path.string());
    limited.Open(base + "User ID=DBBenutzer;Password=\"0,5432;1\"");
    jet::Recordset rs = limited.OpenRecordset("SELECT * FROM t ORDER BY id");
    rs.AddNew({"name"}, {"c"});
    // The new row's id 3 follows the schema's 2 rows.
    EXPECT_EQ(rs.GetValue("id").AsInt(), 3);
    // Delete is refused through the recordset and through Execute alike, so the count stays 3.
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), jet::errAccessDenied);
    EXPECT_EQ(ErrorOf([&] { limited.Execute("DELETE FROM t"); }), jet::errAccessDenied);
    EXPECT_EQ(Count(limited), 3);
    jet::Connection guest;
    guest.SetBaseFolder(dir.path.string());
    guest.Open(base + "User ID=Gast;Password=gast");
    // Gast has no Read right on t, so even opening a query is refused.
    EXPECT_EQ(ErrorOf([&] { guest.OpenRecordset("SELECT name FROM t"); }), jet::errAccessDenied);
    // Statements that read no column still read the table: a row count, an existence test, a
    // view over it. The user with the read right still gets them.
    for (const char* sql : {"SELECT count(*) FROM t", "SELECT EXISTS (SELECT 1 FROM t)",
                            "SELECT count(*) FROM (SELECT 1 FROM t)"}) {
        EXPECT_EQ(ErrorOf([&] { guest.OpenRecordset(sql); }), jet::errAccessDenied) << sql;
        EXPECT_EQ(ErrorOf([&] { limited.OpenRecordset(sql); }), 0) << sql;
    }

    jet::Connection missing;
    missing.SetBaseFolder(dir.path.string());
    // A named system database that does not exist fails the open with errFileNotFound.
    EXPECT_EQ(ErrorOf([&] { missing.Open("Data Source=ZQ.mdb;Jet OLEDB:System database=nowhere.mdw;User ID=admin"); }),
              jet::errFileNotFound);
}

TEST(Connection, PreparedStatementsRunAgainWithNewValuesAndFollowTheirConnection)
{
    TempDir dir;
    MakeDatabase(dir.File("p.db"), "", kSchema);
    jet::Connection c;
    c.Open("Data Source=" + dir.File("p.db"));
    jet::PreparedStatement finde(c, "SELECT id, name FROM t WHERE name = ?");
    jet::PreparedStatement lege(c, "INSERT INTO t(name) VALUES (?)");

    // FirstRow gives the first matching row as values in column order, or no value when nothing
    // matches.
    EXPECT_EQ(finde.FirstRow({"b"})->at(0).AsInt(), 2);
    EXPECT_FALSE(finde.FirstRow({"z"}).has_value());
    EXPECT_EQ(lege.Execute({"z"}), 1);
    EXPECT_EQ(finde.FirstRow({"Z"})->at(1).AsText(), "z");   // the column's collation, as in any query
    // Two values for one placeholder give errArgument.
    EXPECT_EQ(ErrorOf([&] { (void)finde.FirstRow({"a", "b"}); }), jet::errArgument);
    EXPECT_EQ(finde.FirstRow({"a"})->at(0).AsInt(), 1);   // a refused run leaves it usable

    // Between runs it holds no read: another connection writes without waiting.
    jet::Connection andere;
    andere.Open("Data Source=" + dir.File("p.db"));
    andere.SetBusyTimeout(50);
    // With a 50 ms timeout this delete would fail if finde still held a read; it removes the 'z'
    // row.
    EXPECT_EQ(andere.Execute("DELETE FROM t WHERE name = 'z'"), 1);
    andere.Close();

    c.Close();
    // Statements follow their connection's state: closed together with it, and prepared again
    // after Open.
    EXPECT_EQ(ErrorOf([&] { (void)finde.FirstRow({"a"}); }), jet::errClosed);
    c.Open();
    EXPECT_EQ(finde.FirstRow({"a"})->at(0).AsInt(), 1);   // prepared again on the reopened file
    EXPECT_EQ(Count(c), 2);

    // Outliving its connection is harmless.
    auto spaet = std::make_unique<jet::PreparedStatement>(c, "SELECT 1");
    (void)spaet->FirstRow();
    // Assigning a fresh Connection drops c's old one; spaet then reports errClosed.
    c = jet::Connection();
    EXPECT_EQ(ErrorOf([&] { (void)spaet->FirstRow(); }), jet::errClosed);
    spaet.reset();
}
