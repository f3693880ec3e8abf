/*
 * Checks the log-table builders and the planners' prepared SQL statements against a fresh fixture
 * database. One test covers when each log table is made, kept, replaced or refused, and how row
 * ids are numbered. One runs every listed statement with sample parameters and compares the rows
 * it returns. One checks through sqlite_master that each log table has an index on Einsatz. Each
 * test starts from the fixture's own empty schema, so the tests do not depend on each other's
 * order.
 */
#include "PlanungsFixture.h"

#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"

using namespace planungtest;
namespace sql = planung::sql;

class PlanTabellen : public PlanungsDB {};

TEST_F(PlanTabellen, LogTablesAreMadeOnceAndNumberTheirRows)
{
    // Dropping a table that does not exist is expected to pass silently, and the second call
    // checks that this still holds when repeated.
    planung::LoescheTabelle(db, "StundenLog");   // missing: no error, twice
    planung::LoescheTabelle(db, "StundenLog");
    // This returns true because PlaylistLog is not there yet. The two inserts then show that
    // TitLogID is filled in as 1 and 2 when it is left out.
    EXPECT_TRUE(planung::ErzeugePlaylistLogWennNoetig(db));
    db.Execute("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (7, '2024-03-10 08:00:00')");
    db.Execute("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (8, '2024-03-10 08:03:00')");
    EXPECT_EQ(Rows("SELECT TitLogID, TitelID FROM PlaylistLog ORDER BY TitLogID"),
              (std::vector<std::string>{"1|7", "2|8"}));
    // An existing PlaylistLog is used unchanged.
    EXPECT_FALSE(planung::ErzeugePlaylistLogWennNoetig(db));
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM PlaylistLog"), "2");
    // TitLogID is unique, so reusing 1 must fail.
    EXPECT_THROW(db.Execute("INSERT INTO PlaylistLog (TitLogID, TitelID) VALUES (1, 9)"), std::exception);

    planung::ErzeugeStreamingLog(db);
    db.Execute("INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (0, '2024-03-10 08:00:00')");   // a marker row
    planung::ErzeugeStreamingLog(db);   // made anew: empty
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM StreamingLog"), "0");
    // sql::InsStreamingLog takes TitelID and Einsatz in that order. StrID starts again at 1
    // because the table was made anew.
    db.Execute(sql::InsStreamingLog, {5, "2024-03-10 08:00:00"});
    EXPECT_EQ(Wert("SELECT StrID FROM StreamingLog"), "1");

    planung::ErzeugeStundenLog(db);
    planung::ErzeugeTempLog(db);
    EXPECT_TRUE(planung::HatTabelle(db, "StundenLog"));
    // Unlike ErzeugeStreamingLog, ErzeugeStundenLog does not replace a table that is already
    // there; it throws.
    EXPECT_THROW(planung::ErzeugeStundenLog(db), std::exception);
    // A pool name holding anything beyond a plain table name is refused with PlanungsFehler.
    EXPECT_THROW(planung::PoolTabelleName("tblTitel; DROP TABLE x"), PlanungsFehler);
}

TEST_F(PlanTabellen, EveryStatementRunsOnThisEngine)
{
    // Title 1 has the builder's defaults (120 bpm, 180 s) and was never played. Title 2 has 100
    // bpm, 200 s and a last play on 2024-03-12 10:00, which is after the 2024-03-11 date used by
    // the pool cases below.
    Fuege({Titel(1, 5, 1), Titel(2, 8, 2, 100, 200, "2024-03-12 10:00:00")});
    // One real play of title 1, before the range a..b; the VorrangVorDatumCheck case expects to
    // read it back.
    Spiel(1, "2024-03-09 12:00:00");
    planung::ErzeugePlaylistLogWennNoetig(db);
    planung::ErzeugeStundenLog(db);
    planung::ErzeugeStreamingLog(db);
    // Both pools are bare copies holding only TitelID and LetztesAbspiel, which is enough for the
    // statements that read and set play times.
    Exec("CREATE TABLE TitelPool AS SELECT TitelID, LetztesAbspiel FROM tblTitel;"
         "CREATE TABLE PLTitelPool AS SELECT TitelID, LetztesAbspiel FROM tblTitel;");
    db.Execute(sql::InsPlaylistLog, {1, "2024-03-10 08:00:00"});
    const std::string a = "2024-03-01 00:00:00", b = "2024-03-20 00:00:00";
    // Each case holds a statement, its parameters in order, and the rows it should return, with
    // fields joined by | as Rows does.
    struct Fall {
        const char* name;
        const char* text;
        std::vector<jet::Value> werte;
        std::vector<std::string> zeilen;   // empty: only that it runs
    } faelle[] = {
        {"TitelIDJetztInLog", sql::TitelIDJetztInLog, {99}, {}},
        {"PL_MitTitelDaten", sql::PL_MitTitelDaten, {}, {"2024-03-10 08:00:00|1|180|/musik/1.mp3|T1|NULL|5|1"}},
        {"PlaylistLogCheck", sql::PlaylistLogCheck, {a, b, 7, 9}, {"1|1|2024-03-10 08:00:00"}},
        {"HolePLVorgaenger", sql::HolePLVorgaenger, {a, b}, {"1|1|120|180|NULL|NULL|2024-03-10 08:00:00"}},
        {"TLogInStreamingLog", sql::TLogInStreamingLog, {}, {}},
        {"HoleVorgaenger", sql::HoleVorgaenger, {"2024-03-12 00:00:00", b}, {"2|2|100|200|NULL|NULL|2024-03-12 10:00:00"}},
        {"HoleTitelAusLog", sql::HoleTitelAusLog, {a, b}, {"1|T1"}},
        {"VorrangVorDatumCheck", sql::VorrangVorDatumCheck, {b}, {"2024-03-09 12:00:00|5"}},
        {"MaxAbspInPLTitelPool", sql::MaxAbspInPLTitelPool, {"2024-03-11 00:00:00"}, {"2024-03-12 10:00:00"}},
        {"PLTPAbspVorStartSetzen", sql::PLTPAbspVorStartSetzen, {"2024-03-12 10:00:00", "2024-03-11 00:00:00", "2024-03-11 00:00:00"}, {}},
        {"FreieTPoolTitelAbspieleSetzen", sql::FreieTPoolTitelAbspieleSetzen, {a}, {}},
        {"InterpretAbgespielt", sql::InterpretAbgespielt, {a, 1}, {}},
        {"PL_LoescheLogsVonBis", sql::PL_LoescheLogsVonBis, {a, b}, {}},
    };
    // The cases run in array order and write to the same database, so later cases see earlier
    // changes. For example, PL_LoescheLogsVonBis comes last and empties PlaylistLog after the
    // cases that read it.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.zeilen.empty())
            EXPECT_NO_THROW(db.Execute(f.text, f.werte));
        else
            EXPECT_EQ(Rows(f.text, f.werte), f.zeilen);
    }
    // The later statements changed what they should.
    EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM PLTitelPool WHERE TitelID=2"), "2024-03-11 00:00:00");
    EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM TitelPool WHERE TitelID=2"), a);   // never really played
    // Title 1, which has a play in tblTitelLog, is left as it was copied: NULL.
    EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM TitelPool WHERE TitelID=1"), "NULL");
    // PL_LoescheLogsVonBis removed the only PlaylistLog row, whose time lies inside a..b.
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM PlaylistLog"), "0");
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM StreamingLog"), "2");
}

// Every log table is read by time (Einsatz): each carries an index on it.
TEST_F(PlanTabellen, EveryLogTableHasAnIndexOnEinsatz)
{
    planung::ErzeugePlaylistLogWennNoetig(db);
    planung::ErzeugeStundenLog(db);
    planung::ErzeugeTempLog(db);
    planung::ErzeugeStreamingLog(db);
    // The same four builders run in every test, so each table is checked as a freshly made one.
    for (const char* t : {"PlaylistLog", "StundenLog", "TempLog", "StreamingLog"}) {
        SCOPED_TRACE(t);
        // The LIKE matches an index whose SQL has Einsatz alone in parentheses. Exactly one is
        // expected, so a second such index on a table also fails the test.
        EXPECT_EQ(Wert(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '") + t +
                       "' AND sql LIKE '%(Einsatz)%'"),
                  "1");
    }
}
