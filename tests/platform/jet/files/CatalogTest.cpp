/*
 * Tests jet::Catalog against a fresh database file in a temporary directory. The covered areas are
 * how each jet type maps to a declared type, collation and storage class; which definitions are
 * refused; adding, dropping and altering columns; primary and foreign keys; and quoted names. Each
 * test drives the catalog and then checks the outcome twice, once through the catalog's own
 * queries and once through raw SQL with Exec and Rows. The rebuild tests snapshot what the engine
 * reports about a table before dropping a column. They then require the same picture afterwards,
 * without that column, together with the same rows, rowids, counters and enforced constraints.
 */
#include "TestFiles.h"

#include "jet/Catalog.h"

#include <ostream>

using namespace testfiles;
using jet::ColumnDefinition;
using jet::DataType;

namespace {

class CatalogTest : public ::testing::Test {
protected:
    // Members initialize in declaration order, so dir must come first: db's path is built from it
    // and catalog is built on db.h.
    TempDir dir;
    Db db{dir / "c.db"};
    jet::Catalog catalog{db.h};

    // Matches the name exactly; if nothing matches it records a non-fatal failure and returns an
    // empty ColumnInfo, so the caller's expectations fail instead of crashing.
    jet::ColumnInfo Column(const std::string& table, const std::string& name)
    {
        for (const auto& c : catalog.Columns(table))
            if (c.name == name)
                return c;
        ADD_FAILURE() << "no column " << name;
        return {};
    }
    // Sorted so comparisons do not depend on the order in which Catalog::Indexes returns indexes.
    std::vector<std::string> IndexNames(const std::string& table)
    {
        std::vector<std::string> names;
        for (const auto& i : catalog.Indexes(table))
            names.push_back(i.name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The default size of 255 is the largest VarWChar size the refusal test accepts; 256 is refused.
ColumnDefinition Col(const std::string& name, DataType type, int size = 255, bool nullable = true)
{
    ColumnDefinition c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.nullable = nullable;
    return c;
}

// The first three fields build the column; the next four are what Catalog::Columns must report
// back; stored and typeOf check the column's affinity by inserting a literal and reading typeof.
struct TypeCase {
    DataType type;
    int size;
    bool exact;
    const char* declared;
    DataType readBack;
    int sizeBack;
    const char* collation;
    const char* stored;    // a value written as SQL literal
    const char* typeOf;    // the engine's storage class afterwards
};

// gtest finds this by argument lookup in the same namespace as TypeCase and uses it to label each
// parameter.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << "type " << static_cast<int>(c.type) << " size " << c.size << (c.exact ? " exact" : "") << " -> "
        << c.declared;
}

class CatalogTypes : public CatalogTest, public ::testing::WithParamInterface<TypeCase> {};

} // namespace

TEST_P(CatalogTypes, MapsJetTypeToDeclaredTypeAffinityAndCollation)
{
    const TypeCase& c = GetParam();
    ColumnDefinition definition = Col("v", c.type, c.size);
    definition.exactCompare = c.exact;
    catalog.CreateTable("t", {definition});

    const jet::ColumnInfo info = Column("t", "v");
    EXPECT_EQ(info.declaredType, c.declared);
    EXPECT_EQ(info.type, c.readBack);
    EXPECT_EQ(info.size, c.sizeBack);
    EXPECT_EQ(info.collation, c.collation);
    EXPECT_TRUE(info.nullable);
    // The literal goes into the statement as it stands, so each stored value must be valid SQL.
    Exec(db, std::string("INSERT INTO t VALUES(") + c.stored + ")");
    // The storage class shows the affinity at work: the integer 123 in a VARCHAR column comes back
    // as text, while the string '1' in a BIT column comes back as integer.
    EXPECT_EQ(Rows(db, "SELECT typeof(v) FROM t"), std::vector<std::string>{c.typeOf});
}

// DBTimeStamp is the only case whose type reads back differently: it shares the declared type
// DATETIME TEXT with Date and reads back as Date.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogTypes,
    ::testing::Values(
        TypeCase{DataType::VarWChar, 5, false, "VARCHAR(5)", DataType::VarWChar, 5, "JETTEXT", "123", "text"},
        TypeCase{DataType::VarWChar, 255, true, "VARCHAR(255)", DataType::VarWChar, 255, "BINARY", "'/a/B'", "text"},
        TypeCase{DataType::WChar, 10, false, "CHAR(10)", DataType::WChar, 10, "JETTEXT", "'x'", "text"},
        TypeCase{DataType::LongVarWChar, 0, false, "LONGTEXT", DataType::LongVarWChar, 0, "JETTEXT", "'memo'", "text"},
        TypeCase{DataType::Boolean, 0, false, "BIT", DataType::Boolean, 0, "BINARY", "'1'", "integer"},
        TypeCase{DataType::UnsignedTinyInt, 0, false, "TINYINT", DataType::UnsignedTinyInt, 0, "BINARY", "'7'", "integer"},
        TypeCase{DataType::SmallInt, 0, false, "SMALLINT", DataType::SmallInt, 0, "BINARY", "'7'", "integer"},
        TypeCase{DataType::Integer, 0, false, "INTEGER", DataType::Integer, 0, "BINARY", "'42'", "integer"},
        TypeCase{DataType::BigInt, 0, false, "BIGINT", DataType::BigInt, 0, "BINARY", "'42'", "integer"},
        TypeCase{DataType::Single, 0, false, "REAL", DataType::Single, 0, "BINARY", "'1.5'", "real"},
        TypeCase{DataType::Double, 0, false, "DOUBLE", DataType::Double, 0, "BINARY", "'1.5'", "real"},
        TypeCase{DataType::Currency, 0, false, "CURRENCY REAL", DataType::Currency, 0, "BINARY", "'3'", "real"},
        TypeCase{DataType::Date, 0, false, "DATETIME TEXT", DataType::Date, 0, "BINARY", "20240101", "text"},
        TypeCase{DataType::DBTimeStamp, 0, false, "DATETIME TEXT", DataType::Date, 0, "BINARY", "'2024-01-01 00:00:00'", "text"},
        TypeCase{DataType::Guid, 0, false, "GUID", DataType::Guid, 0, "BINARY", "'{0A}'", "text"},
        TypeCase{DataType::VarBinary, 16, false, "VARBINARY(16)", DataType::VarBinary, 16, "BINARY", "x'00ff'", "blob"},
        TypeCase{DataType::LongVarBinary, 0, false, "BLOB", DataType::LongVarBinary, 0, "BINARY", "x'00'", "blob"}),
    [](const auto& info) {
        // Names come from the enum number, with _exact added, so the two VarWChar cases differ
        // only in that suffix.
        return "Type" + std::to_string(static_cast<int>(info.param.type)) + (info.param.exact ? "_exact" : "");
    });

TEST_F(CatalogTest, RefusesTypesAndSizesJetRefuses)
{
    // Each of these pairs is expected to be refused as a bad argument, including a DataType value
    // cast from an integer.
    for (auto [type, size] : {std::pair{DataType::VarWChar, 0}, std::pair{DataType::VarWChar, 256},
                              std::pair{DataType::Binary, 511}, std::pair{static_cast<DataType>(8), 0}})
        EXPECT_EQ(ErrorOf([&] { catalog.CreateTable("t", {Col("v", type, size)}); }), jet::errArgument);
    // No refused attempt may leave a table behind.
    EXPECT_FALSE(catalog.HasTable("t"));
    catalog.CreateTable("t", {Col("v", DataType::Integer)});
    // Table and column names collide regardless of case: T matches t and V matches v.
    EXPECT_EQ(ErrorOf([&] { catalog.CreateTable("T", {Col("v", DataType::Integer)}); }), jet::errExists);
    EXPECT_EQ(ErrorOf([&] { catalog.AddColumn("t", Col("V", DataType::Integer)); }), jet::errExists);
    EXPECT_EQ(ErrorOf([&] { catalog.AddColumn("missing", Col("x", DataType::Integer)); }), jet::errNotFound);
    EXPECT_EQ(ErrorOf([&] { catalog.DeleteTable("missing"); }), jet::errNotFound);
    EXPECT_EQ(ErrorOf([&] { catalog.DeleteIndex("t", "nope"); }), jet::errNotFound);
    EXPECT_EQ(ErrorOf([&] { catalog.DeletePrimaryKey("t"); }), jet::errNotFound);
    // After all the failures above, only the one successfully created table exists.
    EXPECT_EQ(catalog.Tables(), std::vector<std::string>{"t"});
}

TEST_F(CatalogTest, TextColumnsCompareAsJetUnlessExact)
{
    // Pfad compares exactly, while Name uses the default comparison.
    ColumnDefinition path = Col("Pfad", DataType::VarWChar);
    path.exactCompare = true;
    catalog.CreateTable("t", {Col("Name", DataType::VarWChar), path});
    Exec(db, "INSERT INTO t VALUES('Ärzte', '/Musik/A.mp3')");
    // The JETTEXT collation ignores case, umlauts included, so 'Ärzte' matches 'äRZTE'.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM t WHERE Name = 'äRZTE'"), std::vector<std::string>{"1"});
    // The exact column uses BINARY collation, so a path that differs only in case finds nothing.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM t WHERE Pfad = '/musik/a.mp3'"), std::vector<std::string>{"0"});
}

TEST_F(CatalogTest, AddColumnKeepsRows)
{
    catalog.CreateTable("tblTitel", {Col("Titel", DataType::VarWChar)});
    // Explicit rowids 3 and 7 leave a gap, and deleting the absent row 99 changes nothing.
    Exec(db, "INSERT INTO tblTitel(rowid, Titel) VALUES(3, 'a'), (7, 'b'); DELETE FROM tblTitel WHERE rowid = 99");

    catalog.AddColumn("tblTitel", Col("SFTyp", DataType::VarWChar, 5, true));
    // The new nullable column is NULL on existing rows, and the rowids are kept.
    EXPECT_EQ(Rows(db, "SELECT rowid, Titel, SFTyp FROM tblTitel"), (std::vector<std::string>{"3|a|NULL", "7|b|NULL"}));
    // Row 3 gets an empty string, so later output can tell '' (shown as nothing) apart from NULL.
    Exec(db, "UPDATE tblTitel SET SFTyp = '' WHERE rowid = 3");
    EXPECT_EQ(Column("tblTitel", "SFTyp").size, 5);

    // A required column cannot be added to rows that have no value for it: nothing changes.
    EXPECT_EQ(ErrorOf([&] { catalog.AddColumn("tblTitel", Col("Pflicht", DataType::Integer, 0, false)); }),
              jet::errConstraint);
    // The failed add leaves the table with its two columns.
    EXPECT_EQ(catalog.Columns("tblTitel").size(), 2u);

    // The autonumber flag means nothing for a type other than Long Integer.
    ColumnDefinition real = Col("Wert", DataType::Double);
    real.autoIncrement = true;
    catalog.AddColumn("tblTitel", real);
    // The flag is dropped for Double, and the column stays nullable.
    EXPECT_FALSE(Column("tblTitel", "Wert").autoIncrement);
    EXPECT_TRUE(Column("tblTitel", "Wert").nullable);
    // Removed again so that the later row strings list only Titel, SFTyp and the new key.
    catalog.DeleteColumn("tblTitel", "Wert");

    // A new autonumber key takes the rows' ids; the counter goes on from there.
    ColumnDefinition id = Col("TitelID", DataType::Integer);
    id.autoIncrement = true;
    catalog.AddColumn("tblTitel", id);
    EXPECT_TRUE(Column("tblTitel", "TitelID").autoIncrement);
    Exec(db, "INSERT INTO tblTitel(Titel) VALUES('c')");
    // Traced: rows 3 and 7 get TitelID 3 and 7 from their rowids, and the next insert takes max+1
    // = 8.
    EXPECT_EQ(Rows(db, "SELECT TitelID, Titel, SFTyp FROM tblTitel ORDER BY TitelID"),
              (std::vector<std::string>{"3|a|", "7|b|NULL", "8|c|NULL"}));
}

TEST_F(CatalogTest, DeleteColumnRebuildKeepsRowsRowidsIndexesTriggersAndCounter)
{
    ColumnDefinition id = Col("ID", DataType::Integer);
    id.autoIncrement = true;
    catalog.CreateTable("t", {id, Col("Name", DataType::VarWChar), Col("Alt", DataType::Integer),
                              Col("Code", DataType::VarWChar, 10)});
    catalog.CreateIndex("t", "Name", {"Name"});
    catalog.CreateIndex("t", "Code", {"Code"}, true);
    // The trigger copies each inserted Name into log. IDs 1 to 4 are inserted, then 2 and 4 are
    // deleted, so the counter has already handed out 4. Log is cleared so that only inserts made
    // after the rebuild show up.
    Exec(db, "CREATE TABLE log(x); CREATE TRIGGER t_ins AFTER INSERT ON t BEGIN INSERT INTO log VALUES(new.Name); END;"
             "INSERT INTO t(Name, Alt, Code) VALUES('a', 1, 'A'), ('b', 2, 'B'), ('c', 3, 'C'), ('d', 4, 'D');"
             "DELETE FROM t WHERE ID IN (2, 4); DELETE FROM log;");
    // A second table without an autonumber shows that plain rowids survive too.
    catalog.CreateTable("u", {Col("Name", DataType::VarWChar), Col("Alt", DataType::Integer)});
    Exec(db, "INSERT INTO u(rowid, Name, Alt) VALUES(5, 'x', 1), (9, 'y', 2)");

    // Both tables are rebuilt without Alt.
    catalog.DeleteColumn("t", "Alt");
    catalog.DeleteColumn("u", "Alt");

    EXPECT_EQ(Rows(db, "SELECT ID, Name, Code FROM t"), (std::vector<std::string>{"1|a|A", "3|c|C"}));
    EXPECT_EQ(Rows(db, "SELECT rowid, * FROM u"), (std::vector<std::string>{"5|x", "9|y"}));
    // PrimaryKey is listed although only Name and Code were created explicitly; it comes with the
    // table created with an autonumber ID.
    EXPECT_EQ(IndexNames("t"), (std::vector<std::string>{"Code", "Name", "PrimaryKey"}));
    EXPECT_TRUE(Column("t", "ID").autoIncrement);
    EXPECT_EQ(Column("t", "Name").collation, "JETTEXT");
    // The unique index still holds, the trigger still fires, the counter does not reuse 4.
    Exec(db, "INSERT INTO t(Name, Code) VALUES('e', 'E')");
    // 5, not 4: the counter survives the rebuild and does not reuse the deleted ID.
    EXPECT_EQ(Rows(db, "SELECT max(ID) FROM t"), std::vector<std::string>{"5"});
    EXPECT_EQ(Rows(db, "SELECT x FROM log"), std::vector<std::string>{"e"});
    // 'a' collides with the existing 'A' because the unique Code index compares with the
    // case-blind JETTEXT collation.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO t(Name, Code) VALUES('f', 'a')", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(CatalogTest, DeleteColumnIsRefusedWhereJetRefusesIt)
{
    // The third argument puts A into the table's primary key.
    catalog.CreateTable("t", {Col("A", DataType::Integer), Col("B", DataType::Integer)}, {"A"});
    catalog.CreateIndex("t", "idxB", {"B"});
    catalog.CreateTable("only", {Col("X", DataType::Integer)});
    struct Case {
        const char* table;
        const char* column;
        int error;
    };
    // A is in the key and B is indexed, so both are refused as constraint errors; Z does not
    // exist; X is the only column of its table.
    for (const Case& c : {Case{"t", "A", jet::errConstraint}, Case{"t", "B", jet::errConstraint},
                          Case{"t", "Z", jet::errNotFound}, Case{"only", "X", jet::errArgument}})
        EXPECT_EQ(ErrorOf([&] { catalog.DeleteColumn(c.table, c.column); }), c.error) << c.table << "." << c.column;
    // None of the refused deletes removed a column.
    EXPECT_EQ(catalog.Columns("t").size(), 2u);
}

TEST_F(CatalogTest, PrimaryKeyOnExistingTableKeepsRowids)
{
    catalog.CreateTable("PlaylistLog", {Col("TitLogID", DataType::Integer), Col("Einsatz", DataType::Date)});
    // Row 5 has a NULL TitLogID, so a key on that column cannot hold yet.
    Exec(db, "INSERT INTO PlaylistLog(rowid, TitLogID, Einsatz) VALUES(1, 10, '2024-01-01 00:00:00'),"
             "(2, 20, '2024-01-02 00:00:00'), (5, NULL, NULL)");

    // Rows that break the key: nothing changes.
    EXPECT_EQ(ErrorOf([&] { catalog.CreatePrimaryKey("PlaylistLog", {"TitLogID"}); }), jet::errConstraint);
    // The refused key leaves no index behind.
    EXPECT_TRUE(catalog.Indexes("PlaylistLog").empty());

    Exec(db, "UPDATE PlaylistLog SET TitLogID = 50 WHERE rowid = 5");
    catalog.CreatePrimaryKey("PlaylistLog", {"TitLogID"});
    catalog.CreatePrimaryKey("PlaylistLog", {"TitLogID"});  // the same key again: no change
    // The table already has a key on other columns, so a second one is refused rather than
    // replacing it.
    EXPECT_EQ(ErrorOf([&] { catalog.CreatePrimaryKey("PlaylistLog", {"Einsatz"}); }), jet::errExists);

    const auto indexes = catalog.Indexes("PlaylistLog");
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].name, "PrimaryKey");
    EXPECT_TRUE(indexes[0].primaryKey);
    EXPECT_EQ(indexes[0].columns, std::vector<std::string>{"TitLogID"});
    // The key column becomes NOT NULL although it was created nullable.
    EXPECT_FALSE(Column("PlaylistLog", "TitLogID").nullable);
    EXPECT_EQ(Column("PlaylistLog", "TitLogID").type, DataType::Integer);
    EXPECT_EQ(Rows(db, "SELECT rowid, TitLogID FROM PlaylistLog"), (std::vector<std::string>{"1|10", "2|20", "5|50"}));
    // The value 10 for TitLogID repeats row 1's key and is refused.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO PlaylistLog VALUES(10, NULL)", nullptr, nullptr, nullptr), SQLITE_OK);

    catalog.DeleteIndex("PlaylistLog", "PrimaryKey");
    EXPECT_TRUE(catalog.Indexes("PlaylistLog").empty());
    // Dropping the key leaves the rowids and values as they were.
    EXPECT_EQ(Rows(db, "SELECT rowid, TitLogID FROM PlaylistLog"), (std::vector<std::string>{"1|10", "2|20", "5|50"}));
}

TEST_F(CatalogTest, NamesWithSpacesQuotesAndUmlauts)
{
    const std::string table = "Titel \"alt\" 'Größe'";
    catalog.CreateTable(table, {Col("Größe", DataType::Integer), Col("it's \"x\"", DataType::VarWChar),
                                Col("drop me", DataType::Integer)});
    catalog.AddColumn(table, Col("Geändert Am", DataType::Date));
    catalog.CreateIndex(table, "Größe \"idx\"", {"Größe"}, true);
    // In raw SQL the embedded double quotes must be doubled; the values follow the column order
    // Größe, it's "x", drop me, Geändert Am.
    Exec(db, "INSERT INTO \"Titel \"\"alt\"\" 'Größe'\" VALUES(1, 'a', 2, NULL)");
    catalog.DeleteColumn(table, "drop me");
    // The key is set on the quoted text column after the rebuild that dropped "drop me".
    catalog.CreatePrimaryKey(table, {"it's \"x\""});

    EXPECT_EQ(catalog.Tables(), std::vector<std::string>{table});
    std::vector<std::string> names;
    for (const auto& c : catalog.Columns(table))
        names.push_back(c.name);
    // The dropped column is gone, the others keep their order, and the added column stays last.
    EXPECT_EQ(names, (std::vector<std::string>{"Größe", "it's \"x\"", "Geändert Am"}));
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"Größe \"idx\"", "PrimaryKey"}));
    EXPECT_EQ(Rows(db, "SELECT * FROM \"Titel \"\"alt\"\" 'Größe'\""), std::vector<std::string>{"1|a|NULL"});
    catalog.DeleteIndex(table, "Größe \"idx\"");
    catalog.DeleteTable(table);
    EXPECT_TRUE(catalog.Tables().empty());
}

// The same index name may exist in two tables, but within one table names collide regardless of
// case.
TEST_F(CatalogTest, IndexNamesBelongToTheirTable)
{
    catalog.CreateTable("tblTitelLog", {Col("TitelID", DataType::Integer), Col("Note", DataType::VarWChar)});
    catalog.CreateTable("tblListenTitel", {Col("TitelID", DataType::Integer)});
    catalog.CreateIndex("tblTitelLog", "TitelID", {"TitelID"});
    catalog.CreateIndex("tblListenTitel", "TitelID", {"TitelID"});
    // The two flags make Note unique and make it ignore nulls, as the later checks confirm.
    catalog.CreateIndex("tblTitelLog", "Note", {"Note"}, true, true);
    EXPECT_EQ(ErrorOf([&] { catalog.CreateIndex("tblTitelLog", "titelid", {"Note"}); }), jet::errExists);
    EXPECT_EQ(ErrorOf([&] { catalog.CreateIndex("tblTitelLog", "x", {"Missing"}); }), jet::errNotFound);

    // Two NULLs do not collide in the unique Note index.
    Exec(db, "INSERT INTO tblTitelLog VALUES(1, NULL), (2, NULL), (3, 'a')");
    // 'A' is refused because the unique Note index already holds 'a' and compares case-blind.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO tblTitelLog VALUES(4, 'A')", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& i : catalog.Indexes("tblTitelLog"))
        EXPECT_EQ(i.ignoreNulls, i.name == "Note") << i.name;

    // Deleting TitelID in one table leaves the same-named index in the other.
    catalog.DeleteIndex("tblTitelLog", "TitelID");
    EXPECT_EQ(IndexNames("tblTitelLog"), std::vector<std::string>{"Note"});
    EXPECT_EQ(IndexNames("tblListenTitel"), std::vector<std::string>{"TitelID"});
}

TEST_F(CatalogTest, ForeignKeysStayConsistentThroughRebuilds)
{
    // Enforcement is on for this connection, so the later checks show whether rebuilds keep it on
    // and keep the relation enforced.
    Exec(db, "PRAGMA foreign_keys = ON");
    ColumnDefinition id = Col("InterpretID", DataType::Integer);
    id.autoIncrement = true;
    catalog.CreateTable("tblInterpreten", {id, Col("Name", DataType::VarWChar), Col("Alt", DataType::Integer)});
    catalog.CreateTable("tblTitel", {Col("Titel", DataType::VarWChar), Col("InterpretID", DataType::Integer)});
    // Row t3 refers to InterpretID 9, which has no related row.
    Exec(db, "INSERT INTO tblInterpreten(Name) VALUES('a'), ('b');"
             "INSERT INTO tblTitel VALUES('t1', 1), ('t2', 2), ('t3', 9)");

    // A row without its related row: the key is refused and nothing changes.
    EXPECT_EQ(ErrorOf([&] {
                  catalog.CreateForeignKey("tblTitel", "TitelInterpret", {"InterpretID"}, "tblInterpreten",
                                           {"InterpretID"});
              }),
              jet::errConstraint);
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM tblTitel"), std::vector<std::string>{"3"});
    // The related column must be a key of the related table; Name has no key or index, so the
    // request is refused.
    EXPECT_EQ(ErrorOf([&] {
                  catalog.CreateForeignKey("tblTitel", "k", {"InterpretID"}, "tblInterpreten", {"Name"});
              }),
              jet::errArgument);

    Exec(db, "DELETE FROM tblTitel WHERE InterpretID = 9");
    catalog.CreateForeignKey("tblTitel", "TitelInterpret", {"InterpretID"}, "tblInterpreten", {"InterpretID"});
    const auto keys = catalog.Keys("tblTitel");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].name, "TitelInterpret");
    EXPECT_EQ(keys[0].relatedTable, "tblInterpreten");
    // Without explicit rules the key cascades updates and takes no action on delete.
    EXPECT_EQ(keys[0].updateRule, jet::KeyRule::Cascade);
    EXPECT_EQ(keys[0].deleteRule, jet::KeyRule::None);

    // Rebuilding the related table must not touch the rows that refer to it.
    catalog.DeleteColumn("tblInterpreten", "Alt");
    EXPECT_EQ(Rows(db, "SELECT Titel, InterpretID FROM tblTitel"), (std::vector<std::string>{"t1|1", "t2|2"}));
    // Foreign key enforcement is still on after the rebuild.
    EXPECT_EQ(Rows(db, "PRAGMA foreign_keys"), std::vector<std::string>{"1"});
    // Its key cannot go while another table relates to it.
    EXPECT_NE(ErrorOf([&] { catalog.DeletePrimaryKey("tblInterpreten"); }), 0);
    // A column that takes part in a foreign key cannot be dropped.
    EXPECT_EQ(ErrorOf([&] { catalog.DeleteColumn("tblTitel", "InterpretID"); }), jet::errConstraint);
    EXPECT_TRUE(catalog.Columns("tblInterpreten")[0].autoIncrement);

    // The update cascades, so the title that referred to 2 now refers to 5.
    Exec(db, "UPDATE tblInterpreten SET InterpretID = 5 WHERE InterpretID = 2");
    EXPECT_EQ(Rows(db, "SELECT InterpretID FROM tblTitel WHERE Titel = 't2'"), std::vector<std::string>{"5"});
    // 77 has no related row, so the insert is refused.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO tblTitel VALUES('t4', 77)", nullptr, nullptr, nullptr), SQLITE_OK);

    catalog.DeleteForeignKey("tblTitel", "TitelInterpret");
    EXPECT_TRUE(catalog.Keys("tblTitel").empty());
    // Once the key is deleted, the same insert succeeds.
    Exec(db, "INSERT INTO tblTitel VALUES('t4', 77)");
}

TEST_F(CatalogTest, AlterColumnChangesTypeAndKeepsTheRest)
{
    catalog.CreateTable("t", {Col("A", DataType::VarWChar, 10), Col("B", DataType::Integer)});
    catalog.CreateIndex("t", "A", {"A"});
    Exec(db, "INSERT INTO t VALUES('x', 1)");
    ColumnDefinition wider = Col("A", DataType::VarWChar, 50, false);
    wider.exactCompare = true;
    // Widens A from 10 to 50, makes it required and switches it to exact comparison.
    catalog.AlterColumn("t", "A", wider);
    const jet::ColumnInfo a = Column("t", "A");
    EXPECT_EQ(a.size, 50);
    EXPECT_FALSE(a.nullable);
    // Exact comparison shows up as BINARY collation.
    EXPECT_EQ(a.collation, "BINARY");
    EXPECT_EQ(IndexNames("t"), std::vector<std::string>{"A"});
    EXPECT_EQ(Rows(db, "SELECT * FROM t"), std::vector<std::string>{"x|1"});
}

namespace {

// What the engine knows of a table, except the column `skip`.
std::vector<std::string> Definition(sqlite3* db, const std::string& table, const std::string& skip)
{
    std::vector<std::string> d;
    for (const auto& row : Rows(db, "PRAGMA table_info(" + table + ")")) {
        // a and b are the first two separators, so the field between them is the name; for the row
        // 2|drop_me|INT|0|NULL|0 this gives drop_me, and kept rows start at their name.
        const size_t a = row.find('|'), b = row.find('|', a + 1);
        if (row.substr(a + 1, b - a - 1) != skip)
            d.push_back("column " + row.substr(a + 1));
    }
    for (const auto& row : Rows(db, "PRAGMA foreign_key_list(" + table + ")"))
        d.push_back("key " + row);
    for (const auto& row : Rows(db, "PRAGMA index_list(" + table + ")")) {
        // The second field of an index_list row is the index name; the entry keeps everything
        // after the sequence number.
        const std::string name = row.substr(row.find('|') + 1, row.find('|', row.find('|') + 1) - row.find('|') - 1);
        std::string entry = "index " + row.substr(row.find('|') + 1) + ":";
        // The last field of each index_info row is the column name.
        for (const auto& col : Rows(db, "PRAGMA index_info(\"" + name + "\")"))
            entry += " " + col.substr(col.rfind('|') + 1);
        d.push_back(entry);
    }
    // Automatic indexes have NULL sql and are left out here; they still appear through index_list.
    for (const auto& row : Rows(db, "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql NOT NULL"))
        d.push_back(row);
    return d;
}

struct DefinitionCase {
    const char* name;
    const char* setup;   // the table t with a column drop_me, related tables, rows
    const char* rows;    // select of the rows that must stay
    const char* refused; // an insert the kept constraints must refuse, or ""
};

void PrintTo(const DefinitionCase& c, std::ostream* os) { *os << c.name; }

class CatalogRebuildKeeps : public CatalogTest, public ::testing::WithParamInterface<DefinitionCase> {};

} // namespace

TEST_P(CatalogRebuildKeeps, EveryOtherPartOfTheDefinition)
{
    Exec(db, GetParam().setup);
    const auto before = Definition(db, "t", "drop_me");
    const auto rows = Rows(db, GetParam().rows);

    catalog.DeleteColumn("t", "drop_me");

    EXPECT_EQ(Definition(db, "t", "drop_me"), before);
    EXPECT_EQ(Rows(db, GetParam().rows), rows);
    // An empty string means there is no insert to check.
    if (*GetParam().refused) {
        EXPECT_NE(sqlite3_exec(db, GetParam().refused, nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

// Each setup places syntax in t that a rebuild has to carry over. It covers defaults holding
// commas and parentheses, CHECK, table-level UNIQUE, comments with commas, bracket and backtick
// quoting, named constraints, inline and table-level foreign keys with actions and deferral,
// WITHOUT ROWID, doubled quotes, non-ASCII names and signed defaults. The refused inserts break,
// in order: CHECK c > 0; UNIQUE uq, since the 'q' row already took the default c = 1 + 2 = 3; NOT
// NULL on b; the duplicate key 'a'.
INSTANTIATE_TEST_SUITE_P(
    Definitions, CatalogRebuildKeeps,
    ::testing::Values(
        DefinitionCase{"DefaultsCheckUnique",
                       "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT DEFAULT 'x,(y)' NOT NULL COLLATE NOCASE,"
                       " drop_me INT, c REAL CHECK (c > 0), UNIQUE (b, c));"
                       "INSERT INTO t (a, c, drop_me) VALUES (4, 1.5, 9), (8, 2.5, 9)",
                       "SELECT a, b, c FROM t", "INSERT INTO t (c) VALUES (-1)"},
        DefinitionCase{"CommentsBracketsBackticks",
                       "CREATE TABLE [t] ( -- a comment, with a comma\n [a b] VARCHAR ( 10 ) /* x, y */ , drop_me BLOB,"
                       " `c` INTEGER DEFAULT (1 + 2), CONSTRAINT \"uq\" UNIQUE (`c`) ON CONFLICT ABORT );"
                       "CREATE INDEX ab ON t ([a b]); CREATE TRIGGER tr AFTER DELETE ON t BEGIN SELECT 1; END;"
                       "INSERT INTO t ([a b]) VALUES ('q')",
                       "SELECT rowid, [a b], c FROM t", "INSERT INTO t ([a b], c) VALUES ('r', 3)"},
        DefinitionCase{"ForeignKeysInlineAndTable",
                       "CREATE TABLE p (id INTEGER PRIMARY KEY); CREATE TABLE p2 (x, y, PRIMARY KEY (x, y));"
                       "INSERT INTO p VALUES (1); INSERT INTO p2 VALUES (1, 1);"
                       "CREATE TABLE t (a INTEGER REFERENCES p(id) ON DELETE SET NULL ON UPDATE CASCADE DEFERRABLE"
                       " INITIALLY DEFERRED, drop_me TEXT, b INTEGER CONSTRAINT fk_b REFERENCES p ON DELETE CASCADE"
                       " NOT NULL, FOREIGN KEY (a, b) REFERENCES p2 (x, y) MATCH SIMPLE);"
                       "INSERT INTO t VALUES (1, 'z', 1)",
                       "SELECT rowid, a, b FROM t", "INSERT INTO t (a) VALUES (1)"},
        DefinitionCase{"WithoutRowid",
                       "CREATE TABLE t (k TEXT PRIMARY KEY, drop_me INTEGER, v DOUBLE) WITHOUT ROWID;"
                       "INSERT INTO t VALUES ('b', 1, 2.5), ('a', 2, 3.5)",
                       "SELECT k, v FROM t", "INSERT INTO t (k) VALUES ('a')"},
        DefinitionCase{"QuotedNamesAndSignedDefaults",
                       "CREATE TABLE t (\"we\"\"ird\" INTEGER DEFAULT -1, drop_me INTEGER,"
                       " \"Größe\" TEXT DEFAULT CURRENT_TIMESTAMP, n NUMERIC DEFAULT +2.5e3);"
                       "INSERT INTO t (drop_me) VALUES (1)",
                       "SELECT rowid, \"we\"\"ird\", n FROM t", ""}),
    [](const auto& info) { return std::string(info.param.name); });
