#include "TestSupport.h"

#include "jet/Condition.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>

using namespace jettest;

namespace {

using Uhr = std::chrono::steady_clock;

// The reading clock of a test: it moves only when a row is made.
Uhr::time_point jetzt{};
Uhr::duration proZeile{};

struct Testuhr {
    Testuhr()
    {
        jetzt = Uhr::time_point{} + std::chrono::hours(1);
        jet::SetReadingClock([] { return jetzt; });
    }
    ~Testuhr() { jet::SetReadingClock({}); }
};

} // namespace

// A step of reading in the background ends within its time slice plus one row's cost, however
// costly each row is: a list whose rows cost a second each still answers input every slice, and
// one whose rows cost less than the slice over many rows still gives way.
TEST(ReadingSteps, ALaterStepEndsWithinItsSliceAndOneRow)
{
    TempDir dir;
    MakeDatabase(dir.File("s.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500) INSERT INTO t SELECT x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("s.db"));
    // Each row the statement makes costs `proZeile` on the test's clock.
    const auto zeile = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        jetzt += proZeile;
        sqlite3_result_value(ctx, argv[0]);
    };
    ASSERT_EQ(sqlite3_create_function(c.Handle(), "zeile", 1, SQLITE_UTF8, nullptr, zeile, nullptr, nullptr), SQLITE_OK);
    const Testuhr uhr;

    struct Fall {
        std::chrono::milliseconds zeile, schritt;
    };
    for (const Fall f : {Fall{std::chrono::seconds(1), std::chrono::milliseconds(25)},
                         Fall{std::chrono::milliseconds(1), std::chrono::milliseconds(25)}}) {
        SCOPED_TRACE(std::to_string(f.zeile.count()) + " ms a row, steps of " + std::to_string(f.schritt.count()) + " ms");
        proZeile = f.zeile;
        jet::Recordset rs;
        rs.OpenInSteps(c, "SELECT zeile(id) AS id FROM t");
        for (int schritte = 0; schritte < 3; ++schritte) {
            const std::int64_t vorher = rs.RecordCount();
            const Uhr::time_point start = jetzt;
            ASSERT_FALSE(rs.FetchMore(f.schritt));
            EXPECT_GT(rs.RecordCount(), vorher) << "a step read no row";
            EXPECT_LE(jetzt - start, f.schritt + f.zeile) << "after " << rs.RecordCount() - vorher << " rows";
        }
        // Every row comes, each once and in order.
        rs.FetchAll();
        ASSERT_EQ(rs.RecordCount(), 500);
        for (int i = 1; i <= 500; ++i)
            ASSERT_EQ(rs.ValueAt(i, 0).AsInt(), i);
    }
}

// What a guarded statement's temporary files may hold is never more than half the space free in
// their folder when it starts, whatever the named bound: a sort that needs more than that half is
// stopped at it, one that needs less than it delivers every row.
TEST(Condition, TemporaryFilesTakeAtMostHalfTheFreeSpace)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "k",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 54) "
                 "INSERT INTO t SELECT x, substr('Titel ' || x || '                                                  "
                 "                                                  ', 1, 100) FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db") + ";Jet OLEDB:Database Password=k");
    ASSERT_EQ(jet::ConditionSpillLimit(), std::int64_t{256} * 1024 * 1024);
    constexpr std::int64_t kMB = 1024 * 1024;
    std::set<std::string> gefragt;
    std::int64_t frei = 0;
    jet::SetConditionFreeSpace([&](const std::string& ordner) -> std::optional<std::int64_t> {
        gefragt.insert(ordner);
        return frei;
    });

    // Some 12 MB of records beyond the memory bound go to a file.
    const std::string sortiert = "SELECT * FROM t WHERE " + jet::TranslateCondition("id IN (SELECT a.id FROM t a, t b, t c WHERE c.id <= 14 "
                                                                                  "ORDER BY a.s || b.s || c.s DESC)");
    frei = 9 * kMB - 1;   // half of it: 4 MB in whole megabytes
    std::optional<jet::ConditionError> fehler;
    try {
        jet::OpenReadOnly(c, sortiert);
    } catch (const jet::ConditionError& e) {
        fehler = e;
    }
    ASSERT_TRUE(fehler.has_value()) << "it ran to its end";
    EXPECT_EQ(fehler->Number(), jet::errDiskFull);
    EXPECT_EQ(fehler->Reason(), jet::ConditionRefusal::SpillLimit) << fehler->what();
    EXPECT_EQ(fehler->Detail(), "4");
    EXPECT_GT(jet::ConditionSpillPeak(), 0);
    EXPECT_LE(jet::ConditionSpillPeak(), 4 * kMB);

    frei = 64 * kMB;
    EXPECT_EQ(jet::OpenReadOnly(c, sortiert).RecordCount(), 54);
    EXPECT_GT(jet::ConditionSpillPeak(), 0) << "nothing went to a file";
    jet::SetConditionFreeSpace({});

    // The space asked for is that of the folder the files go to: the database's own.
    EXPECT_EQ(gefragt, std::set<std::string>{fs::path(dir.File("c.db")).parent_path().string()});
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"c.db"});
}

// A sorted recordset read again in steps: the rows read first stand in the sort's order, those
// that come later join it once the last is read, also when the step that ends the reading brings
// no row; a bookmark filter keeps its rows. The cursor stays on its row.
TEST(ReadingSteps, ASortedRecordsetReadAgainInStepsTakesTheSortOnceWhole)
{
    TempDir dir;
    MakeDatabase(dir.File("r.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, k INTEGER);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6) INSERT INTO t SELECT x, x % 3 FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("r.db"));
    jet::Recordset rs = jet::OpenCondition(c, "SELECT id, k FROM t", {}, jet::LockType::Optimistic, "t", 2);
    rs.FetchAll();
    rs.SetSort("k DESC, id");
    const std::string folge = "2,5,1,4,3,6";
    auto Folge = [&rs] {
        std::string f;
        for (std::int64_t i = 1; i <= rs.RecordCount(); ++i)
            f += (f.empty() ? "" : ",") + std::to_string(rs.ValueAt(i, 0).AsInt());
        return f;
    };
    ASSERT_EQ(Folge(), folge);
    rs.RequeryInSteps();
    EXPECT_TRUE(rs.Reading());
    EXPECT_EQ(Folge(), "2,1");
    EXPECT_TRUE(rs.ReadOn(4)) << "the last row read, the reading not yet ended";
    EXPECT_TRUE(rs.Reading());
    rs.SetAbsolutePosition(2);
    EXPECT_FALSE(rs.ReadOn(1)) << "the step that ends the reading brings no row";
    EXPECT_FALSE(rs.Reading());
    EXPECT_EQ(Folge(), folge);
    EXPECT_EQ(rs.Fields("id").GetValue().AsInt(), 1) << "the cursor left its row";
    // A list of bookmarks names rows that come later: it is read whole again.
    rs.SetFilter(std::vector<jet::Bookmark>{{"t", 6}, {"t", 1}});
    rs.RequeryInSteps();
    EXPECT_FALSE(rs.Reading());
    EXPECT_EQ(rs.RecordCount(), 2);
}
