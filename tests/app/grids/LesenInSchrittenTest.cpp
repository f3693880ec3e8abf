// A grid's model waiting for the rows still coming: it reads them in short steps while the
// event loop runs, and a model taken away or bound anew during the wait ends it without a crash.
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

// A command that needs every row waits for them in steps: a timer of no interval (the repaint,
// the player's tick) runs between them, while rows are still to come, and the wait ends with
// every row in the grid.
TEST_F(LesenInSchritten, WaitingForEveryRowLetsTheEventLoopRunBetweenSteps)
{
    grids::RecordsetModell m;
    m.SetzeRecordset(InSchritten(), QStringLiteral("id"));
    ASSERT_TRUE(m.Liest());
    int takte = 0;
    std::int64_t weniger = 0;   // ticks that came while rows were still to come
    QTimer takt;
    takt.setInterval(0);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        ++takte;
        if (m.Recordset().RecordCount() < 2000)
            ++weniger;
    });
    takt.start();
    EXPECT_TRUE(m.LiesAlles());
    takt.stop();
    EXPECT_GT(weniger, 1) << takte << " ticks during the wait";
    EXPECT_FALSE(m.Liest());
    EXPECT_EQ(m.rowCount(), 2000);
    EXPECT_EQ(m.Schluessel(1999), 2000);
    EXPECT_TRUE(m.LiesAlles()) << "a second wait on the whole list";
}

// What happens to the model while it waits: the wait ends, says the list is not whole, and
// nothing is touched that went away.
TEST_F(LesenInSchritten, AModelTakenAwayOrBoundAnewEndsTheWait)
{
    struct Fall {
        const char* name;
        std::function<void(LesenInSchritten&, grids::RecordsetModell*)> tu;
        bool bleibt;   // the model is still there afterwards
    };
    const Fall faelle[] = {
        {"deleted at once", [](LesenInSchritten&, grids::RecordsetModell* m) { delete m; }, false},
        {"deleted later, as a closed window's grid is", [](LesenInSchritten&, grids::RecordsetModell* m) { m->deleteLater(); }, false},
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
        // After a few steps of the wait.
        int takte = 0;
        QTimer takt;
        takt.setInterval(0);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            if (++takte == 3) {
                takt.stop();
                f.tu(*this, m);
            }
        });
        takt.start();
        EXPECT_FALSE(m->LiesAlles());
        EXPECT_EQ(takte, 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
