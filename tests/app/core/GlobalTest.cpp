/*
 * Tests basGlobal's status-bit helpers on the shared global StatusBits and logit's writing to
 * tblLogs. The bit tests set the global directly before each check. The log tests read tblLogs
 * through the prepared main database.
 */
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"

namespace {

using testumgebung::MitHauptdatenbank;

struct FlagFall {
    const char* name;
    std::int32_t vorher;
    std::int32_t bits;
    bool an;
    std::int32_t nachher;
};

void PrintTo(const FlagFall& f, std::ostream* os) { *os << f.name; }

class Flags : public ::testing::TestWithParam<FlagFall> {};

TEST_P(Flags, SetzeFlagSetsAndClearsOnlyTheGivenBits)
{
    const FlagFall& f = GetParam();
    basGlobal::StatusBits = f.vorher;
    basGlobal::SetzeFlag(f.bits, f.an);
    EXPECT_EQ(basGlobal::StatusBits, f.nachher);
}

// ClearTwoKeepOthers starts from 1|2|16 = 19. Clearing the bits 3 removes 1 and 2 and leaves 16.
// Setting a set bit or clearing an unset one changes nothing.
INSTANTIATE_TEST_SUITE_P(Bits, Flags,
                         ::testing::Values(FlagFall{"SetOne", 0, 16, true, 16},
                                           FlagFall{"ClearTwoKeepOthers", 1 | 2 | 16, 3, false, 16},
                                           FlagFall{"SetAlreadySet", 8, 8, true, 8},
                                           FlagFall{"ClearUnset", 4, 32, false, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IstFlag, AllGivenBitsMustBeSet)
{
    basGlobal::StatusBits = 4;
    EXPECT_TRUE(basGlobal::IstFlag(4));
    // 12 is 8|4, and only 4 is set, so the test is false. 0 asks for no bits, so it is true.
    EXPECT_FALSE(basGlobal::IstFlag(12));
    EXPECT_TRUE(basGlobal::IstFlag(0));
    basGlobal::StatusBits = 12;
    EXPECT_TRUE(basGlobal::IstFlag(12));
    // The global is reset so later tests start with no bits set.
    basGlobal::StatusBits = 0;
}

class Ereignisprotokoll : public MitHauptdatenbank {
protected:
    std::int64_t Zeilen()
    {
        return TitelDB().OpenRecordset("SELECT COUNT(*) AS n FROM tblLogs").GetValue("n").AsInt();
    }
};

TEST_F(Ereignisprotokoll, WritesUserTimePlaceAndTextAsTheyAre)
{
    // The text is passed as a bound value, so quotes and SQL are stored verbatim and the table
    // survives.
    basGlobal::logit(QStringLiteral("Start"), QStringLiteral("it's \"fine\"'); DROP TABLE tblLogs; --"));
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT UserName, LogZeit, Ort, LogDaten FROM tblLogs");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetValue("UserName").AsText(), "Quilvaren");
    EXPECT_EQ(rs.GetValue("Ort").AsText(), "Start");
    EXPECT_EQ(rs.GetValue("LogDaten").AsText(), "it's \"fine\"'); DROP TABLE tblLogs; --");
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(rs.GetValue("LogZeit").AsText()),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
}

TEST_F(Ereignisprotokoll, NeverFails)
{
    // With the table renamed, and later with the connection closed, logit must swallow the error.
    Sql("ALTER TABLE tblLogs RENAME TO tblLogsWeg");
    EXPECT_NO_THROW(basGlobal::logit(QStringLiteral("Start"), QStringLiteral("x")));
    Sql("ALTER TABLE tblLogsWeg RENAME TO tblLogs");
    TitelDB().Close();
    EXPECT_NO_THROW(basGlobal::logit(QStringLiteral("Start"), QStringLiteral("x")));
    TitelDB().Open();
    // Both writes failed, so the reopened table holds no rows.
    EXPECT_EQ(Zeilen(), 0);
}

} // namespace
