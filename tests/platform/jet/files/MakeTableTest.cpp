/*
 * Checks jet::MakeTable, which creates a new table from a SELECT and returns the number of rows it
 * copied, against a database seeded in SetUp. The first test checks that the copy keeps declared
 * types, collations, sizes and the autonumber key, and that a computed column is filled. The
 * second checks that an existing name raises errExists unless Replace mode is given. The third
 * checks that each rejected or failing query raises its error and leaves no table behind.
 */
#include "TestFiles.h"

#include "jet/Catalog.h"
#include "jet/MakeTable.h"

using namespace testfiles;

namespace {

class MakeTableTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in declaration order, so dir must come before db and db before catalog,
    // which takes db.h.
    Db db{dir / "m.db"};
    jet::Catalog catalog{db.h};

    void SetUp() override
    {
        // The Vorrang values 5, 8 and 9 decide which rows the filtered copies below take; only
        // title 1 has a log row.
        Exec(db, "CREATE TABLE tblTitel (TitelID INTEGER PRIMARY KEY AUTOINCREMENT, TagTitel VARCHAR(255) COLLATE JETTEXT,"
                 " VollerPfad VARCHAR(255), Vorrang SMALLINT, LetztesAbspiel DATETIME TEXT);"
                 "CREATE TABLE tblTitelLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER,"
                 " Einsatz DATETIME TEXT);"
                 "INSERT INTO tblTitel VALUES (1, 'abba', '/m/A.mp3', 5, '2024-01-01 10:00:00'),"
                 " (2, 'Beatles', '/m/b.mp3', 8, NULL), (3, 'Ärzte', '/m/c.mp3', 9, NULL);"
                 "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (1, '2024-01-01 10:00:00')");
    }

    // Keys the catalog's columns by name; operator[] on a name the table lacks gives a default
    // ColumnInfo.
    std::map<std::string, jet::ColumnInfo> ColumnsOf(const std::string& table)
    {
        std::map<std::string, jet::ColumnInfo> m;
        for (const auto& c : catalog.Columns(table))
            m[c.name] = c;
        return m;
    }
};

} // namespace

TEST_F(MakeTableTest, CopiesDeclaredTypesCollationsAndTheAutonumberKey)
{
    // TitelID<0 matches no row, so only the structure is copied and the count is 0.
    EXPECT_EQ(jet::MakeTable(db, "TempLog", "SELECT * FROM tblTitelLog WHERE TitelID<0 "), 0);
    auto log = ColumnsOf("TempLog");
    EXPECT_TRUE(log["TitLogID"].autoIncrement);
    EXPECT_EQ(log["Einsatz"].declaredType, "DATETIME TEXT");
    // Inserts give only TitelID and Einsatz: the key numbers itself.
    Exec(db, "INSERT INTO TempLog (TitelID, Einsatz) VALUES (2, '2024-02-02 00:00:00')");
    // The copy starts empty, so the first generated key is 1, giving "1|2".
    EXPECT_EQ(Rows(db, "SELECT TitLogID, TitelID FROM TempLog"), std::vector<std::string>{"1|2"});

    // The callback binds 6 to the placeholder, so Vorrang > 6 keeps titles 2 (8) and 3 (9), hence
    // 2 rows.
    const long long rows = jet::MakeTable(
        db, "TitelPool",
        "SELECT DISTINCT tblTitel.TitelID, TagTitel, VollerPfad, Vorrang, LetztesAbspiel, Vorrang * 2 AS Doppelt "
        "FROM tblTitel WHERE Vorrang > ?;",
        [](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, 6); });
    EXPECT_EQ(rows, 2);
    auto pool = ColumnsOf("TitelPool");
    EXPECT_TRUE(pool["TitelID"].autoIncrement);
    EXPECT_EQ(pool["TagTitel"].collation, "JETTEXT");
    EXPECT_EQ(pool["VollerPfad"].collation, "BINARY");
    EXPECT_EQ(pool["VollerPfad"].size, 255);
    EXPECT_EQ(pool["Vorrang"].type, jet::DataType::SmallInt);
    EXPECT_EQ(pool["LetztesAbspiel"].type, jet::DataType::Date);
    // The JETTEXT column of the copy still compares without regard to case, paths exactly.
    EXPECT_EQ(Rows(db, "SELECT TitelID FROM TitelPool WHERE TagTitel = 'ärzte' OR TagTitel = 'BEATLES' ORDER BY TagTitel"),
              (std::vector<std::string>{"3", "2"}));
    // VollerPfad keeps BINARY, so the upper-case path matches nothing.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM TitelPool WHERE VollerPfad = '/M/B.MP3'"), std::vector<std::string>{"0"});
    // Doppelt is Vorrang * 2: 8 gives 16, 9 gives 18.
    EXPECT_EQ(Rows(db, "SELECT Doppelt FROM TitelPool ORDER BY TitelID"), (std::vector<std::string>{"16", "18"}));
}

TEST_F(MakeTableTest, ReplacesAnExistingTableOnlyWhenAsked)
{
    jet::MakeTable(db, "TitelPool", "SELECT TitelID, TagTitel FROM tblTitel WHERE Vorrang > 8");
    // The lower-case name still counts as the existing table, and its single row (title 3, the
    // only Vorrang above 8) stays.
    EXPECT_EQ(ErrorOf([&] { jet::MakeTable(db, "titelpool", "SELECT TitelID FROM tblTitel"); }), jet::errExists);
    EXPECT_EQ(Rows(db, "SELECT TitelID FROM TitelPool"), std::vector<std::string>{"3"});

    // Replace drops the old table and copies all three titles into a one-column table.
    EXPECT_EQ(jet::MakeTable(db, "TitelPool", "SELECT TitelID FROM tblTitel", {}, jet::MakeTableMode::Replace), 3);
    EXPECT_EQ(catalog.Columns("TitelPool").size(), 1u);
}

TEST_F(MakeTableTest, FailuresLeaveNothingBehind)
{
    struct Case {
        const char* select;
        int error;
    };
    // Covers a non-SELECT, a second statement after the SELECT, an unknown column, and a key
    // clash.
    for (const Case& c : {Case{"DELETE FROM tblTitel", jet::errSyntax},
                          Case{"SELECT 1; DROP TABLE tblTitel", jet::errSyntax},
                          Case{"SELECT nope FROM tblTitel", jet::errGeneric},
                          // The autonumber key cannot take the same title twice.
                          Case{"SELECT tblTitel.TitelID FROM tblTitel, tblTitelLog UNION ALL SELECT TitelID FROM tblTitel",
                               jet::errConstraint}}) {
        EXPECT_EQ(ErrorOf([&] { jet::MakeTable(db, "Neu", c.select); }), c.error) << c.select;
        EXPECT_FALSE(catalog.HasTable("Neu")) << c.select;
    }
    // tblTitel still holds three rows, so neither the DELETE nor the DROP ran.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM tblTitel"), std::vector<std::string>{"3"});
}
