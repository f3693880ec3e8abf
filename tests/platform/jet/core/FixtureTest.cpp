// A database written by an earlier build with its key: it must stay readable, so that a later
// SQLCipher (or ICU) that changed its defaults is noticed here and not in users' files.
#include "TestSupport.h"

#include "jet/Recordset.h"

using namespace jettest;

namespace {

const char* const kKey = "47361k";

std::string FixturePath() { return std::string(QUILVAREN_TEST_DATA_DIR) + "/fixtures/cipher3.db"; }

} // namespace

// Writes the fixture; run once by hand with --gtest_also_run_disabled_tests and commit the file.
TEST(Fixture, DISABLED_Write)
{
    fs::remove(FixturePath());
    MakeDatabase(FixturePath(), kKey,
                 "CREATE TABLE tblTitel(TitelID INTEGER PRIMARY KEY AUTOINCREMENT, TagTitel TEXT COLLATE JETTEXT,"
                 " Vorrang INTEGER, BPM REAL, LetztesAbspiel DATETIME, Bild BLOB);"
                 "CREATE INDEX ixTagTitel ON tblTitel(TagTitel);"
                 "INSERT INTO tblTitel(TagTitel, Vorrang, BPM, LetztesAbspiel, Bild) VALUES"
                 " ('Zappa', 10, 120.5, '2026-12-12 17:05:00', x'00FF'),"
                 " ('Ärzte', 7, NULL, '2026-12-01 08:00:00', NULL),"
                 " ('apfel', 0, 95, NULL, NULL),"
                 " ('Äpfel', 3, 100, '2025-01-31 23:59:59', NULL);");
}

TEST(Fixture, OpensWithItsKeyAndReadsItsRows)
{
    ASSERT_TRUE(fs::exists(FixturePath())) << "the fixture database is missing";
    const std::string head = ReadFile(FixturePath()).substr(0, 16);
    EXPECT_NE(head, std::string("SQLite format 3\0", 16)) << "the fixture must be encrypted";
    EXPECT_EQ(fs::file_size(FixturePath()) % 1024, 0u);

    // Work on a copy: opening never changes the fixture.
    TempDir dir;
    fs::copy_file(FixturePath(), dir.File("f.db"));
    jet::Connection c;
    c.Open("Data Source=" + dir.File("f.db") + ";Jet OLEDB:Database Password=" + kKey);
    jet::Recordset check = c.OpenRecordset("PRAGMA integrity_check");
    EXPECT_EQ(check.Fields(0).GetValue().AsText(), "ok");

    jet::Recordset rs = c.OpenRecordset("SELECT TagTitel, Vorrang, BPM, LetztesAbspiel, Bild FROM tblTitel INDEXED BY ixTagTitel"
                                        " WHERE TagTitel > '' ORDER BY TagTitel");
    EXPECT_EQ(rs.GetString("|", "\n", "NULL"),
              std::string("apfel|0|95|NULL|NULL\n"
                          "Äpfel|3|100|2025-01-31 23:59:59|NULL\n"
                          "Ärzte|7|NULL|2026-12-01 08:00:00|NULL\n"
                          "Zappa|10|120.5|2026-12-12 17:05:00|\x00\xff\n", 136));

    jet::Connection wrong;
    EXPECT_EQ(ErrorOf([&] { wrong.Open("Data Source=" + dir.File("f.db") + ";Jet OLEDB:Database Password=47361K"); }),
              jet::errNotADatabase);
}
