/*
 * Tests clsCreateDB's schema calls: columns, tables, primary keys, indexes and foreign keys. It
 * also covers path resolution against the connection's base folder, error reporting and CreateDB.
 * Each result is read back through jet::Catalog on a fresh connection, not through the object that
 * made the change. The Schema fixture builds a database with tblTitel and an autoincrement
 * TitelID, while SchemaWithoutConnection leaves the fixture's lib unconnected. Runs turns a
 * refused statement into false, so that constraints can be checked as expected outcomes.
 */
#include "VaultsmithFixture.h"

#include "jet/Catalog.h"
#include "jet/Error.h"
#include "jet/Keying.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

using namespace vaultsmith;
using vstest::VaultsmithTest;
namespace fs = std::filesystem;

namespace {

// Returns the column names in the order the catalog lists them.
std::vector<std::string> Names(const std::vector<jet::ColumnInfo>& columns)
{
    std::vector<std::string> out;
    for (const auto& c : columns)
        out.push_back(c.name);
    return out;
}

// Returns the first index with that name, or nullopt if there is none.
std::optional<jet::IndexInfo> FindIndex(const std::vector<jet::IndexInfo>& indexes, const std::string& name)
{
    for (const auto& i : indexes)
        if (i.name == name)
            return i;
    return std::nullopt;
}

// Turns a JetError into false, so that a refused statement can be checked with EXPECT_FALSE.
bool Runs(jet::Connection cn, const std::string& sql)
{
    try {
        cn.Execute(sql);
        return true;
    } catch (const jet::JetError&) {
        return false;
    }
}

} // namespace

class Schema : public VaultsmithTest {
protected:
    // tblTitel's autoincrement TitelID is the target for the foreign-key test and the starting
    // column for the column tests.
    void SetUp() override
    {
        VaultsmithTest::SetUp();
        MakeDatabase();
        ASSERT_TRUE(lib.CreateTable("tblTitel"));
        ASSERT_TRUE(lib.CreateColumn("tblTitel", "TitelID", adInteger, 255, true));
    }
};

TEST_F(Schema, CreateColumnAppliesSizeAutoIncrementAndNullableByType)
{
    struct Case {
        const char* what;
        DataTypeEnum type;
        int size;  // -1: omitted
        bool autoInc, nullable;
        jet::DataType expectType;
        int expectSize;
        bool expectAutoInc, expectNullable;
    };
    // For example, adVarWChar with the size left out is called with 255 and must read back as 255.
    // adWChar given 7 still reads back as 255, because a fixed-length type ignores Size.
    const Case cases[] = {
        {"text of the option defaults (202, 5, nullable)", adVarWChar, 5, false, true, jet::DataType::VarWChar, 5, false, true},
        {"202 with the size omitted is 255 long", adVarWChar, -1, false, false, jet::DataType::VarWChar, 255, false, false},
        {"Nullable False makes the column required", adDouble, -1, false, false, jet::DataType::Double, 0, false, false},
        {"a long integer without AutoInc is no autonumber", adInteger, -1, false, true, jet::DataType::Integer, 0, false, true},
        {"AutoInc is ignored for a type other than 3", adSingle, -1, true, true, jet::DataType::Single, 0, false, true},
        {"a fixed-length type (130) ignores Size", adWChar, 7, false, true, jet::DataType::WChar, 255, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names the columns c0 to c5 by the case's position in the array, so no two cases collide.
        const std::string name = std::string("c") + std::to_string(&c - cases);
        // Cases with size -1 pass 255.
        const bool ok = c.size < 0 ? lib.CreateColumn("tblTitel", name, c.type, 255, c.autoInc, c.nullable)
                                   : lib.CreateColumn("tblTitel", name, c.type, static_cast<std::int16_t>(c.size),
                                                      c.autoInc, c.nullable);
        ASSERT_TRUE(ok);
        // A fresh connection on each case reads the catalog as it now stands.
        jet::Connection cn = Opened();
        const auto columns = jet::Catalog(cn.Handle()).Columns("tblTitel");
        const auto col = std::find_if(columns.begin(), columns.end(),
                                      [&](const jet::ColumnInfo& info) { return info.name == name; });
        ASSERT_NE(col, columns.end());
        EXPECT_EQ(col->type, c.expectType);
        // An expectSize of 0 means the size is not checked for that type.
        if (c.expectSize) {
            EXPECT_EQ(col->size, c.expectSize);
        }
        EXPECT_EQ(col->autoIncrement, c.expectAutoInc);
        EXPECT_EQ(col->nullable, c.expectNullable);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Schema, TableMadeWithoutColumnsShowsOnlyTheColumnsAddedToIt)
{
    {
        jet::Connection cn = Opened();
        const auto columns = jet::Catalog(cn.Handle()).Columns("tblTitel");
        EXPECT_EQ(Names(columns), std::vector<std::string>{"TitelID"});
        // The fixture's TitelID reads back as an autonumber.
        EXPECT_TRUE(columns.front().autoIncrement);
    }
    // The last column may go again, as in a table just made.
    ASSERT_TRUE(lib.CreateTable("tblLeer"));
    ASSERT_TRUE(lib.CreateColumn("tblLeer", "Nur", adVarWChar, 255, false, true));
    // The seventh argument deletes the column. "nur" removes "Nur", so the name is matched
    // ignoring case, and the type passed need not match the column's type.
    EXPECT_TRUE(lib.CreateColumn("tblLeer", "nur", adInteger, 255, false, false, true));
    EXPECT_TRUE(lib.CreateColumn("tblLeer", "Dateiname", adVarWChar, 255, false, true));
    jet::Connection cn = Opened();
    // Only the column added last remains: the table lost its only column and then gained another.
    EXPECT_EQ(Names(jet::Catalog(cn.Handle()).Columns("tblLeer")), std::vector<std::string>{"Dateiname"});
}

TEST_F(Schema, NullableTakesNullAndEmptyTextWhileTheDeclaredSizeStaysUnenforced)
{
    ASSERT_TRUE(lib.CreateColumn("tblTitel", "SFTyp", adVarWChar, 5, false, true));
    ASSERT_TRUE(lib.CreateColumn("tblTitel", "Pflicht", adVarWChar, 10, false, false));
    jet::Connection cn = Opened();
    // A nullable column accepts both NULL and empty text.
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(SFTyp, Pflicht) VALUES (NULL, 'x')"));
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(SFTyp, Pflicht) VALUES ('', 'x')"));
    EXPECT_FALSE(Runs(cn, "INSERT INTO tblTitel(SFTyp, Pflicht) VALUES ('mp3', NULL)")) << "Nullable False is required";
    // The program relies on no declared size: a longer text is kept whole.
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(SFTyp, Pflicht) VALUES ('flac-lang', 'x')"));
    EXPECT_EQ(vstest::Count(cn, "tblTitel WHERE SFTyp = 'flac-lang'"), 1);
    // Three rows: two with NULL or empty text and the long one. The refused insert added nothing.
    EXPECT_EQ(vstest::Count(cn, "tblTitel"), 3);
}

TEST_F(Schema, EveryTableGetsItsOwnPrimaryKeyNamedPrimaryKey)
{
    ASSERT_TRUE(lib.CreateTable("PlaylistLog"));
    ASSERT_TRUE(lib.CreateColumn("PlaylistLog", "TitLogID", adInteger));
    ASSERT_TRUE(lib.CreateColumn("PlaylistLog", "TitelID", adInteger, 255, false, true));
    ASSERT_TRUE(lib.CreateTable("StundenLog"));
    ASSERT_TRUE(lib.CreateColumn("StundenLog", "TitLogID", adInteger));

    // The index is named "PrimaryKey" per table, so the second table's key does not clash with the
    // first.
    EXPECT_TRUE(lib.CreatePrimaryKey("PlaylistLog", "TitLogID"));
    EXPECT_TRUE(lib.CreatePrimaryKey("StundenLog", "TitLogID"));
    {
        jet::Connection cn = Opened();
        jet::Catalog catalog(cn.Handle());
        for (const char* table : {"PlaylistLog", "StundenLog"}) {
            const auto pk = FindIndex(catalog.Indexes(table), "PrimaryKey");
            ASSERT_TRUE(pk) << table;
            EXPECT_TRUE(pk->primaryKey);
            EXPECT_EQ(pk->columns, std::vector<std::string>{"TitLogID"});
        }
    }
    // Deleting removes the key whatever column it covers; the other table keeps its own.
    EXPECT_TRUE(lib.CreatePrimaryKey("PlaylistLog", "TitelID", true));
    jet::Connection cn = Opened();
    jet::Catalog catalog(cn.Handle());
    // After the delete, PlaylistLog has no "PrimaryKey" index at all, even though the delete named
    // TitelID and not TitLogID.
    EXPECT_FALSE(FindIndex(catalog.Indexes("PlaylistLog"), "PrimaryKey"));
    EXPECT_TRUE(FindIndex(catalog.Indexes("StundenLog"), "PrimaryKey"));
}

TEST_F(Schema, IndexRulesForDuplicatesAndNulls)
{
    ASSERT_TRUE(lib.CreateColumn("tblTitel", "Frei", adVarWChar, 20, false, true));
    ASSERT_TRUE(lib.CreateColumn("tblTitel", "Einmalig", adVarWChar, 20, false, true));
    ASSERT_TRUE(lib.CreateColumn("tblTitel", "Pflicht", adVarWChar, 20, false, false));

    // With defaults, the index allows both NULL and duplicates.
    EXPECT_TRUE(lib.CreateIndex("tblTitel", "ixFrei", "Frei")) << "defaults allow nulls and duplicates";
    EXPECT_TRUE(lib.CreateIndex("tblTitel", "ixEinmalig", "Einmalig", true, adIndexNullsIgnore));
    // A nullable column is refused when the index is set to disallow NULL.
    EXPECT_FALSE(lib.CreateIndex("tblTitel", "ixNie", "Frei", false, adIndexNullsDisallow))
        << "refusing Null needs a required column";
    EXPECT_TRUE(lib.CreateIndex("tblTitel", "ixPflicht", "Pflicht", false, adIndexNullsDisallow));
    EXPECT_FALSE(lib.CreateIndex("tblTitel", "ixFrei", "Frei")) << "an index that exists";

    jet::Connection cn = Opened();
    // Two NULL rows both pass the unique ixEinmalig, because it ignores NULL.
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(Frei, Einmalig, Pflicht) VALUES (NULL, NULL, 'a')"));
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(Frei, Einmalig, Pflicht) VALUES (NULL, NULL, 'a')"));
    EXPECT_TRUE(Runs(cn, "INSERT INTO tblTitel(Frei, Einmalig, Pflicht) VALUES ('x', 'u', 'a')"));
    // The repeated 'u' is refused by ixEinmalig. The repeated 'a' alone would pass, because
    // ixPflicht is not unique.
    EXPECT_FALSE(Runs(cn, "INSERT INTO tblTitel(Frei, Einmalig, Pflicht) VALUES ('x', 'u', 'a')"));
    const auto unique = FindIndex(jet::Catalog(cn.Handle()).Indexes("tblTitel"), "ixEinmalig");
    ASSERT_TRUE(unique);
    EXPECT_TRUE(unique->unique);
    EXPECT_TRUE(unique->ignoreNulls);
}

TEST_F(Schema, ForeignKeyCascadesUpdatesAndRestrictsDeletes)
{
    ASSERT_TRUE(lib.CreateTable("tblListenTitel"));
    ASSERT_TRUE(lib.CreateColumn("tblListenTitel", "TitelID", adInteger, 255, false, true));
    ASSERT_TRUE(lib.CreateConstraintKey("tblListenTitel", "fkTitel", "TitelID", "tblTitel", "TitelID"));
    {
        jet::Connection cn = Opened();
        const auto keys = jet::Catalog(cn.Handle()).Keys("tblListenTitel");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].name, "fkTitel");
        EXPECT_EQ(keys[0].relatedTable, "tblTitel");
        // Updates cascade to the referencing rows, while deletes have no rule and are refused
        // while the row is referenced.
        EXPECT_EQ(keys[0].updateRule, jet::KeyRule::Cascade);
        EXPECT_EQ(keys[0].deleteRule, jet::KeyRule::None);
    }
    {
        // Enforced on every connection: a referenced row stays, a changed key reaches its references.
        jet::Connection cn = Opened();
        // TitelID values are given explicitly, even though the column is an autonumber.
        cn.Execute("INSERT INTO tblTitel(TitelID) VALUES (1), (2)");
        cn.Execute("INSERT INTO tblListenTitel(TitelID) VALUES (1), (1)");
        EXPECT_FALSE(Runs(cn, "INSERT INTO tblListenTitel(TitelID) VALUES (3)")) << "no title 3";
        EXPECT_FALSE(Runs(cn, "DELETE FROM tblTitel WHERE TitelID = 1"));
        EXPECT_TRUE(Runs(cn, "DELETE FROM tblTitel WHERE TitelID = 2"));
        // Both references to 1 follow the change to 7, so the count below is 2.
        EXPECT_TRUE(Runs(cn, "UPDATE tblTitel SET TitelID = 7 WHERE TitelID = 1"));
        EXPECT_EQ(vstest::Count(cn, "tblListenTitel WHERE TitelID = 7"), 2);
        // Title 2 was deleted and title 1 became 7, which leaves one row.
        EXPECT_EQ(vstest::Count(cn, "tblTitel"), 1);
        // The referencing rows go first, because deleting a referenced title is refused.
        cn.Execute("DELETE FROM tblListenTitel");
        cn.Execute("DELETE FROM tblTitel");
    }
    // Deleting by name needs no columns or related table.
    EXPECT_TRUE(lib.CreateConstraintKey("tblListenTitel", "fkTitel", "", "", "", true));
    jet::Connection cn = Opened();
    EXPECT_TRUE(jet::Catalog(cn.Handle()).Keys("tblListenTitel").empty());
}

TEST_F(Schema, RelativePathsResolveAgainstTheOpenDatabasesFolder)
{
    // The process works in another folder that holds a database of the same name.
    const fs::path elsewhere = dir / "anderswo";
    fs::create_directories(elsewhere);
    // Creates an empty database under the same name, in the other folder.
    sqlite3_close_v2(jet::OpenDatabaseFile((elsewhere / "ZQ.mdb").string(), "", jet::OpenMode::Create));
    jet::Workgroup::Create((elsewhere / "velmor.mdw").string());
    const fs::path before = fs::current_path();
    // Switches the working directory to the other folder. Back switches it back when the test
    // ends, even after a failed ASSERT.
    fs::current_path(elsewhere);
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{before};

    jet::Connection cn;
    // With a base folder set, the relative Data Source and System database resolve against dir,
    // not against the working directory.
    cn.SetBaseFolder(dir.string());
    cn.SetConnectionString("Data Source=ZQ.mdb;Jet OLEDB:System database=velmor.mdw;User ID=admin;Password=");
    cn.Open();
    clsCreateDB relative;
    relative.SetErrorMessageHandler([this](const std::string& text) { messages.push_back(text); });
    relative.ShowErrorMsg(true);
    relative.DBConnection(cn);
    EXPECT_TRUE(relative.CreateTable("tblHier"));
    EXPECT_TRUE(relative.CreateColumn("tblHier", "Nr", adInteger));
    EXPECT_TRUE(relative.NewGroup("Gruppe"));
    // A relative name given to CreateDB is also resolved against the base folder.
    EXPECT_TRUE(relative.CreateDB("Neu.mdb", cn));
    EXPECT_TRUE(messages.empty()) << messages.front();

    EXPECT_TRUE(fs::exists(dir / "Neu.mdb"));
    EXPECT_FALSE(fs::exists(elsewhere / "Neu.mdb"));
    jet::Connection here = Opened();
    EXPECT_EQ(Names(jet::Catalog(here.Handle()).Columns("tblHier")), std::vector<std::string>{"Nr"});
    jet::Connection there;
    there.Open("Data Source=" + (elsewhere / "ZQ.mdb").string());
    // The database in the working directory got no tblHier.
    EXPECT_EQ(vstest::Count(there, "sqlite_master WHERE name = 'tblHier'"), 0);
    EXPECT_TRUE(workgroup->GroupExists("Gruppe"));
    // The workgroup in the working directory got no new group either.
    EXPECT_FALSE(jet::Workgroup::Open((elsewhere / "velmor.mdw").string())->GroupExists("Gruppe"));
}

TEST_F(Schema, DeletingMissingObjectsFails)
{
    ASSERT_TRUE(lib.CreateTable("tblOhneKey"));
    ASSERT_TRUE(lib.CreateColumn("tblOhneKey", "Frei", adVarWChar, 20, false, true));
    // Each call asks to delete something that does not exist.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"table", [&] { return lib.CreateTable("tblFehlt", true); }},
        {"column", [&] { return lib.CreateColumn("tblTitel", "Fehlt", adInteger, 255, false, false, true); }},
        {"column of a missing table", [&] { return lib.CreateColumn("tblFehlt", "Frei", adInteger, 255, false, false, true); }},
        {"foreign key", [&] { return lib.CreateConstraintKey("tblTitel", "fkFehlt", "", "", "", true); }},
        {"primary key", [&] { return lib.CreatePrimaryKey("tblOhneKey", "", true); }},
        {"index", [&] { return lib.CreateIndex("tblTitel", "ixFehlt", "", false, adIndexNullsAllow, true); }},
    };
    lib.ShowErrorMsg(true);
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        // Messages are cleared for each case, so the check below counts only that case's message.
        messages.clear();
        EXPECT_FALSE(call());
        ASSERT_EQ(messages.size(), 1u);
        // Checks that the message does not start with "Error ".
        EXPECT_EQ(messages[0].rfind("Error ", 0), std::string::npos) << "schema errors show the description alone";
    }
}

TEST_F(Schema, ErrorsReachTheHandlerOnlyWithShowErrorMsg)
{
    // With error display off, a refusal returns false and sends no message.
    EXPECT_FALSE(lib.CreateTable("tblTitel")) << "a table that exists";
    EXPECT_TRUE(messages.empty());
    lib.ShowErrorMsg(true);
    EXPECT_FALSE(lib.CreateTable("tblTitel"));
    EXPECT_EQ(messages.size(), 1u);
}

// Leaves the fixture's lib without a DBConnection.
class SchemaWithoutConnection : public VaultsmithTest {};

TEST_F(SchemaWithoutConnection, SchemaOperationsReportWhileSecurityOperationsStaySilent)
{
    lib.ShowErrorMsg(true);
    EXPECT_FALSE(lib.CreateTable("tblTitel"));
    EXPECT_EQ(messages.size(), 1u);
    messages.clear();
    // Without a connection, the security calls return false, empty or 0 and send no message.
    EXPECT_FALSE(lib.NewGroup("Chefs"));
    EXPECT_TRUE(lib.AllUserNames().empty());
    EXPECT_EQ(lib.GetPermission(CDB_User, "admin"), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(lib.EncryptDB("neu"));
    EXPECT_EQ(messages.size(), 1u) << "EncryptDB reports a missing connection";
}

TEST_F(SchemaWithoutConnection, CreateDBReplacesAnOldFileOnlyWhenAskedAndOnlyOnSuccess)
{
    // Replaces db with a text file that is not a database.
    const auto writeOld = [&] { std::ofstream(db) << "old file"; };
    const auto readAll = [&] { std::ifstream in(db); return std::string(std::istreambuf_iterator<char>(in), {}); };

    writeOld();
    jet::Connection cn = Closed();
    // With KillOldDB false, the existing file is kept, the call fails and no message is sent.
    EXPECT_FALSE(lib.CreateDB(db, cn, false)) << "KillOldDB False keeps the file";
    EXPECT_EQ(readAll(), "old file");
    EXPECT_TRUE(messages.empty());

    // Makes the file read-only for its owner before it is replaced.
    fs::permissions(db, fs::perms::owner_read);
    EXPECT_TRUE(lib.CreateDB(db, cn)) << "KillOldDB omitted replaces it, read-only or not";
    EXPECT_TRUE(lib.CreateTable("tblNeu"));
    EXPECT_NO_THROW(Opened());
    // After a successful CreateDB, lib holds a connection to the new file.
    ASSERT_TRUE(lib.DBConnection().has_value());

    // A file held by a connection is not replaced, and nothing is lost.
    vaultsmith::clsCreateDB second;
    // With the file held by an open connection, replacement is refused.
    jet::Connection holder = Opened();
    jet::Connection cn2 = Closed();
    EXPECT_FALSE(second.CreateDB(db, cn2));
    EXPECT_TRUE(jet::Catalog(holder.Handle()).HasTable("tblNeu"));
    // Only the database and the workgroup file remain, so the refused attempt left no temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file is left";
}

TEST_F(SchemaWithoutConnection, CreateDBKeysTheNewDatabaseWithTheConnectionsPassword)
{
    // The new file is keyed with the password from the connection that was passed in.
    jet::Connection cn = Closed("admin", "", "s3cret");
    ASSERT_TRUE(lib.CreateDB(db, cn));
    EXPECT_NO_THROW(Opened("admin", "", "s3cret"));
    // A database created with a key cannot be opened with an empty key.
    EXPECT_THROW(Opened("admin", "", ""), jet::JetError);
}
