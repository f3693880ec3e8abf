// A grid's model waiting for the rows still coming: it reads them in short steps without the
// event loop, and a model taken away or bound anew at the reading's end ends it without a crash.
#include "TestUmgebung.h"

#include "grids/RecordsetModell.h"

#include "jet/Recordset.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace {

using Uhr = std::chrono::steady_clock;

// The reading clock of a test: each row the statement makes costs a millisecond on it, so a step
// of the model reads a few dozen rows whatever the machine.
Uhr::time_point jetzt{};

class LesenInSchritten : public testumgebung::MitHauptdatenbank {
public:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        Sql("CREATE TABLE t(id INTEGER PRIMARY KEY);"
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) INSERT INTO t SELECT x FROM n;");
        const auto zeile = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            jetzt += std::chrono::milliseconds(1);
            sqlite3_result_value(ctx, argv[0]);
        };
        ASSERT_EQ(sqlite3_create_function(TitelDB().Handle(), "zeile", 1, SQLITE_UTF8, nullptr, zeile, nullptr, nullptr),
                  SQLITE_OK);
        jetzt = Uhr::time_point{} + std::chrono::hours(1);
        jet::SetReadingClock([] { return jetzt; });
    }
    void TearDown() override
    {
        jet::SetReadingClock({});
        MitHauptdatenbank::TearDown();
    }
    jet::Recordset InSchritten()
    {
        jet::Recordset rs;
        rs.OpenInSteps(TitelDB(), "SELECT zeile(id) AS id FROM t", {}, jet::LockType::ReadOnly);
        return rs;
    }
};

// A command that needs every row reads them in steps, one after the other, without the event
// loop: a timer and a posted call wait until the wait has returned; it ends with every row in the
// grid.
TEST_F(LesenInSchritten, WaitingForEveryRowReadsTheStepsWithoutTheEventLoop)
{
    grids::RecordsetModell m;
    m.SetzeRecordset(InSchritten(), QStringLiteral("id"));
    ASSERT_TRUE(m.Liest());
    const std::int64_t vorher = m.Recordset().RecordCount();
    ASSERT_LT(vorher, 100) << "the first step read too much for a wait in steps";
    int takte = 0;
    QTimer takt;
    takt.setInterval(0);
    QObject::connect(&takt, &QTimer::timeout, [&] { ++takte; });
    takt.start();
    bool gelaufen = false;
    QMetaObject::invokeMethod(&m, [&] { gelaufen = true; }, Qt::QueuedConnection);
    int eingefuegt = 0;   // the rows join the grid as the steps go on
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++eingefuegt; });
    EXPECT_TRUE(m.LiesAlles());
    EXPECT_EQ(takte, 0) << "the event loop ran during the wait";
    EXPECT_FALSE(gelaufen) << "a posted call ran during the wait";
    takt.stop();
    EXPECT_GE(eingefuegt, 1);
    EXPECT_FALSE(m.Liest());
    EXPECT_EQ(m.rowCount(), 2000);
    EXPECT_EQ(m.Schluessel(1999), 2000);
    EXPECT_TRUE(m.LiesAlles()) << "a second wait on the whole list";
    QCoreApplication::processEvents();
    EXPECT_TRUE(gelaufen);
}

// What happens to the model at the end of the reading, where the list's window may run a loop
// (the box that says why a list was cut short): the wait says the list is not whole, and
// nothing is touched that went away.
TEST_F(LesenInSchritten, AModelTakenAwayOrBoundAnewAtTheReadingsEndEndsTheWait)
{
    struct Fall {
        const char* name;
        std::function<void(LesenInSchritten&, grids::RecordsetModell*)> tu;
        bool bleibt;   // the model is still there afterwards
    };
    const Fall faelle[] = {
        {"deleted", [](LesenInSchritten&, grids::RecordsetModell* m) { delete m; }, false},
        {"bound to new rows still coming", [](LesenInSchritten& t, grids::RecordsetModell* m) { m->SetzeRecordset(t.InSchritten(), QStringLiteral("id")); }, true},
        {"bound to no rows", [](LesenInSchritten&, grids::RecordsetModell* m) { m->SetzeRecordset(jet::Recordset(), QStringLiteral("id")); }, true},
        {"its recordset closed", [](LesenInSchritten&, grids::RecordsetModell* m) { m->Recordset().Close(); }, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto* m = new grids::RecordsetModell;
        QPointer<grids::RecordsetModell> da(m);
        m->SetzeRecordset(InSchritten(), QStringLiteral("id"));
        ASSERT_TRUE(m->Liest());
        bool einmal = false;
        QObject::connect(m, &grids::RecordsetModell::LesenBeendet, [&, m] {
            if (!einmal) {
                einmal = true;
                f.tu(*this, m);
            }
        });
        EXPECT_FALSE(m->LiesAlles());
        EXPECT_TRUE(einmal);
        EXPECT_EQ(!da.isNull(), f.bleibt);
        if (da && m->Liest()) {
            // The model goes on with the rows it was bound to anew.
            EXPECT_TRUE(m->LiesAlles());
            EXPECT_EQ(m->rowCount(), 2000);
        }
        delete da.data();
    }
}

} // namespace
