#include "TestSupport.h"
#include "support/Systemlocale.h"

#include "jet/Condition.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

using namespace jettest;

TEST(Condition, TranslatesJetSyntax)
{
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    const Case cases[] = {
        {"Einsatz >= #2026-12-31#", "Einsatz >= '2026-12-31 00:00:00'"},
        {"Einsatz < #12/31/2026#", "Einsatz < '2026-12-31 00:00:00'"},
        {"Einsatz = #2026-12-31 17:00#", "Einsatz = '2026-12-31 17:00:00'"},
        {"Einsatz>=#12/12/2026 5:05:09 PM# AND Einsatz<#13.12.2026#",
         "Einsatz>='2026-12-12 17:05:09' AND Einsatz<'2026-12-13 00:00:00'"},
        {"TagTitel & ' - ' & Interpret = 'a - b'", "IFNULL(TagTitel,'') || ' - ' COLLATE JETTEXT || IFNULL(Interpret,'') = 'a - b' COLLATE JETTEXT"},
        {"(a & b) = 'x' OR c&d LIKE 'y*'", "(IFNULL(a,'') || IFNULL(b,'')) = 'x' COLLATE JETTEXT OR IFNULL(c,'') || IFNULL(d,'') LIKE 'y%'"},
        {"a + 1 & b", "IFNULL(a + 1,'') || IFNULL(b,'')"},
        {"UCASE(a & b) LIKE 'X*'", "UCASE(IFNULL(a,'') || IFNULL(b,'')) LIKE 'X%'"},
        {"IIF(a > 1, a & 'x', b) = 'q'", "IIF(a > 1, IFNULL(a,'') || 'x' COLLATE JETTEXT, b) = 'q' COLLATE JETTEXT"},
        {"'a & b' = x", "'a & b' COLLATE JETTEXT = x"},
        {"\"Rock & Roll\" = Genre", "'Rock & Roll' COLLATE JETTEXT = Genre"},
        {"\"it's \"\"so\"\"\" <> x", "'it''s \"so\"' COLLATE JETTEXT <> x"},
        {"Bezahlt = True AND Neu = false", "Bezahlt = 1 AND Neu = 0"},
        {"[True] = 1", "[True] = 1"},
        {"TagTitel LIKE 'Ab*?'", "TagTitel LIKE 'Ab%_'"},
        {"TagTitel NOT LIKE \"*it's*\"", "TagTitel NOT LIKE '%it''s%'"},
        {"TagTitel = 'Ab*?'", "TagTitel = 'Ab*?' COLLATE JETTEXT"},
        {"LEFT(TagTitel, 2) = 'Ab' AND Right (x, 1) = 'z'", "\"LEFT\"(TagTitel, 2) = 'Ab' COLLATE JETTEXT AND \"RIGHT\" (x, 1) = 'z' COLLATE JETTEXT"},
        {"TitelID IN (SELECT TitelID FROM t LEFT JOIN u ON t.a = u.a)", "TitelID IN (SELECT TitelID FROM t LEFT JOIN u ON t.a = u.a)"},
        {"WHERE EingelesenAm >= #2026-12-11 07:12:33#", "WHERE EingelesenAm >= '2026-12-11 07:12:33'"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet::TranslateCondition(c.jet), c.sqlite) << c.jet;

    const std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
    const std::string faults[] = {"x = #2026-13-01#", "x = #2026-12-01", "(a = 1", "a = 1)", "a = 'open", "a & = 1", "a & ", "& b", deep};
    for (const std::string& f : faults)
        EXPECT_EQ(ErrorOf([&] { jet::TranslateCondition(f); }), jet::errSyntax) << f.substr(0, 40);
}

TEST(Condition, RunsAsOneStatementThatOnlyReads)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT COLLATE JETTEXT, d TEXT);"
                                       "INSERT INTO t VALUES(1,'Abba','2026-12-12 10:00:00'),(2,NULL,'2026-12-13 10:00:00');");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));

    const std::string where = jet::TranslateCondition("name & 'x' = 'ABBAX' AND d < #12/13/2026#");
    jet::Recordset rs = jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + where);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.IsUpdatable());
    EXPECT_EQ(jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition("name & 'x' = 'x'")).RecordCount(), 1);

    struct Case {
        std::string sql;
        int number;
    };
    const Case refused[] = {
        {"SELECT * FROM t WHERE 1=1; DELETE FROM t", jet::errSyntax},
        {"SELECT * FROM t WHERE 1=1; DROP TABLE t", jet::errSyntax},
        {"DELETE FROM t", jet::errAccessDenied},
        {"WITH x AS (SELECT 1) DELETE FROM t", jet::errAccessDenied},
        {"PRAGMA user_version = 3", jet::errAccessDenied},
        {"ATTACH 'other.db' AS o", jet::errAccessDenied},
    };
    for (const Case& k : refused)
        EXPECT_EQ(ErrorOf([&] { jet::OpenReadOnly(c, k.sql); }), k.number) << k.sql;
    // The translator refuses the second statement already, also where the condition is put in
    // parentheses and the engine would only see bad SQL.
    EXPECT_EQ(ErrorOf([&] { jet::TranslateCondition("1=1; DROP TABLE t"); }), jet::errSyntax);
    EXPECT_EQ(jet::TranslateCondition("name = 'a;b'"), "name = 'a;b' COLLATE JETTEXT");
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t").GetValue("n").AsInt(), 2);
    EXPECT_FALSE(fs::exists(dir.File("other.db")));
}

TEST(Condition, CommentsAndWithAreRefusedOutsideLiterals)
{
    // A comment hides parentheses from the translator but not from the engine: a saved condition
    // could close the parentheses put round it and let every row past the conditions after it.
    const std::string faults[] = {
        "1=1 /* ( */ ) OR (1=1 /* ) */",
        "Vorrang > 3 -- AND Vorrang < 5",
        "Vorrang > 3 /* x */",
        "TitelID IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)",
        "with x AS (SELECT 1) SELECT 1",
    };
    for (const std::string& f : faults)
        EXPECT_EQ(ErrorOf([&] { jet::TranslateCondition(f); }), jet::errSyntax) << f;
    // Inside texts and names they are characters like any other; division stays.
    EXPECT_EQ(jet::TranslateCondition("TagTitel = '-- /* with */' AND [a--b] = 1 AND BPM / 2 > 60"),
              "TagTitel = '-- /* with */' COLLATE JETTEXT AND [a--b] = 1 AND BPM / 2 > 60");
    EXPECT_EQ(jet::TranslateCondition("Withdrawn = 1"), "Withdrawn = 1");
}

TEST(Condition, AConditionThatRunsTooLongIsStopped)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY);INSERT INTO t VALUES(1),(2);");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    jet::SetConditionTimeLimit(std::chrono::milliseconds(200));
    const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c WHERE x < 0";
    std::string text;
    try {
        jet::OpenReadOnly(c, endless);
    } catch (const jet::JetError& e) {
        EXPECT_EQ(e.Number(), jet::errTimeout);
        text = e.what();
    }
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    EXPECT_NE(text.find("stopped"), std::string::npos) << text;
    // The connection goes on as before, without a limit outside conditions.
    EXPECT_EQ(jet::OpenReadOnly(c, "SELECT * FROM t").RecordCount(), 2);
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t").GetValue("n").AsInt(), 2);
}

// A step that builds one huge value never asks back; the engine's length limit refuses it.
TEST(Condition, AStepThatBuildsAHugeValueIsRefused)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);INSERT INTO t VALUES(1,'a'),(2,'b');");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    // Under the program's own time limit: the length limit refuses these, and a time limit short
    // enough to come first would turn the refusal into another one.
    const char* const conditions[] = {
        "length(randomblob(900000000)) > 0",
        "length(zeroblob(900000000)) > 0",
        // Few and large steps: the engine grows a replace's result at every match, and a run
        // under the address sanitizer copies it each time (pieces of 40 kB took some 1,700 copies
        // of up to 64 MB and minutes); pieces of 24 MB pass the limit at the third.
        "length(replace('000', '0', hex(zeroblob(12000000)))) > 0",
    };
    for (const char* k : conditions) {
        int number = 0;
        std::string text;
        try {
            jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition(k));
        } catch (const jet::JetError& e) {
            number = e.Number();
            text = e.what();
        }
        EXPECT_EQ(number, 19) << k << ": " << text;
        EXPECT_NE(text.find("larger than 64 MB"), std::string::npos) << k << ": " << text;
    }
    // printf gives Null past the limit instead of failing: a condition may not call it.
    EXPECT_EQ(ErrorOf([&] { jet::OpenReadOnly(c, "SELECT * FROM t WHERE length(printf('%.*c', 900000000, 'x')) > 0"); }),
              jet::errAccessDenied);
    // Outside a condition the connection builds long values as before.
    EXPECT_EQ(c.OpenRecordset("SELECT length(zeroblob(600000000)) AS n").GetValue("n").AsInt(), 600000000);
}

// The time limit is for a statement that stops delivering rows, never for a long result.
TEST(Condition, ARowEveryFewMillisecondsIsNeverStopped)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "",
                 "CREATE TABLE s(id INTEGER PRIMARY KEY);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) INSERT INTO s SELECT x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    // Each row waits ten milliseconds: the rows take three seconds at least, however fast the
    // machine, and each comes far within the limit of a second, however busy it is.
    const auto warte = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3_result_value(ctx, argv[0]);
    };
    ASSERT_EQ(sqlite3_create_function(c.Handle(), "warte", 1, SQLITE_UTF8, nullptr, warte, nullptr, nullptr), SQLITE_OK);
    const std::string sql = "SELECT * FROM s WHERE warte(id) > 0";
    std::int64_t rows = -1;
    std::string text;
    jet::SetConditionTimeLimit(std::chrono::seconds(1));
    try {
        rows = jet::OpenReadOnly(c, sql).RecordCount();
    } catch (const jet::JetError& e) {
        text = e.what();
    }
    // The same work as a single row goes past a limit of a fifteenth of it without a row, and is stopped.
    jet::SetConditionTimeLimit(std::chrono::milliseconds(200));
    const int einzeln = ErrorOf([&] { jet::OpenReadOnly(c, "SELECT count(*) FROM (" + sql + ")"); });
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    EXPECT_EQ(rows, 300) << text;
    EXPECT_EQ(einzeln, jet::errTimeout);
}

// The guard holds while the rows are read, and again at Requery; the rows' own writes and the
// connection's other statements run without it.
TEST(Condition, TheGuardKeepsLockAndTableAndLeavesWritesAlone)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, u INTEGER);CREATE TABLE u(id INTEGER PRIMARY KEY, x TEXT);"
                 "INSERT INTO u VALUES(1,'eins');INSERT INTO t VALUES(1,'a',1),(2,'b',1);");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    const std::string sql = "SELECT t.*, u.x FROM t LEFT JOIN u ON u.id = t.u WHERE NOT EXISTS (SELECT 1 FROM u a, u b, u c WHERE a.x || b.x || c.x = 'nie')";
    jet::Recordset rs = jet::OpenCondition(c, sql, {}, jet::LockType::Optimistic, "t");
    EXPECT_TRUE(rs.IsUpdatable());
    EXPECT_EQ(rs.UpdatableTable(), "t");
    // A short limit from here on: it reaches no statement outside the guard.
    jet::SetConditionTimeLimit(std::chrono::milliseconds(200));
    rs.Update({"name"}, {jet::Value(std::string(600, 'x'))});
    EXPECT_EQ(c.OpenRecordset("SELECT length(name) AS n FROM t WHERE id = 1").GetValue("n").AsInt(), 600);
    // Outside the guard a long statement runs to its end, and long values are built.
    c.Execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) INSERT INTO u(x) SELECT x FROM n");
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM u a, u b, u c").GetValue("n").AsInt(), 301LL * 301 * 301);
    // The same condition over the grown table, some seconds of work: Requery stops it.
    EXPECT_EQ(ErrorOf([&] { rs.Requery(); }), jet::errTimeout);
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
}

// The limit bounds each stored row as the engine reads it: a row just below it is read whole; a
// condition that builds a value past it is refused.
TEST(Condition, TheSizeLimitRefusesNoStoredValue)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT);");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    const std::int64_t grenze = 1 << 20;
    const std::size_t laenge = static_cast<std::size_t>(grenze) - 64;
    c.Execute("INSERT INTO t VALUES (1, ?)", {jet::Value(std::string(laenge, 'k'))});
    jet::SetConditionSizeLimit(grenze);
    jet::Recordset rs = jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition("a LIKE 'k*' AND length(a) > 0"));
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetValue("a").AsText().size(), laenge);
    int nummer = 0;
    try {
        jet::OpenReadOnly(c, "SELECT id FROM t WHERE " + jet::TranslateCondition("length(a & a) > 0"));
    } catch (const jet::ConditionError& e) {
        nummer = e.Number();
        EXPECT_EQ(e.Reason(), jet::ConditionRefusal::SizeLimit);
        EXPECT_EQ(e.Detail(), "1");
    }
    EXPECT_EQ(nummer, jet::errTooBig);
    jet::SetConditionSizeLimit(std::int64_t{64} * 1024 * 1024);
    EXPECT_EQ(jet::ConditionSizeLimit(), std::int64_t{64} * 1024 * 1024);
}

// Each refusal names what was refused, for the program to word it.
TEST(Condition, RefusalsNameWhatWasRefused)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY);INSERT INTO t VALUES(1);");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    struct Case {
        const char* condition;
        jet::ConditionRefusal reason;
        const char* detail;
    };
    const Case cases[] = {
        {"1=1; DROP TABLE t", jet::ConditionRefusal::SecondStatement, "DROP TABLE t"},
        {"1=1; ATTACH 'x.db' AS x", jet::ConditionRefusal::SecondStatement, "ATTACH 'x.db' AS x"},
        {"load_extension('libx') IS NULL", jet::ConditionRefusal::Function, "load_extension"},
        {"sqlcipher_export('main') IS NULL", jet::ConditionRefusal::Function, "sqlcipher_export"},
        {"printf('%d', id) = '1'", jet::ConditionRefusal::Function, "printf"},
        {"1=1 /* ) */", jet::ConditionRefusal::Comment, "/*"},
        {"1=1 -- x", jet::ConditionRefusal::Comment, "--"},
        {"id IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)", jet::ConditionRefusal::With, ""},
        {"id = 1)", jet::ConditionRefusal::CloseWithoutOpen, ""},
        {"id = #2026-13-01#", jet::ConditionRefusal::NotADate, "2026-13-01"},
        {"Nirgends = 1", jet::ConditionRefusal::Engine, "no such column: Nirgends"},
    };
    for (const Case& k : cases) {
        std::optional<jet::ConditionError> fehler;
        try {
            jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition(k.condition));
        } catch (const jet::ConditionError& e) {
            fehler = e;
        }
        ASSERT_TRUE(fehler.has_value()) << k.condition;
        EXPECT_EQ(fehler->Reason(), k.reason) << k.condition << ": " << fehler->what();
        EXPECT_EQ(fehler->Detail(), k.detail) << k.condition;
    }
    // A long second statement is quoted by its start.
    std::optional<jet::ConditionError> lang;
    try {
        jet::OpenReadOnly(c, "SELECT * FROM t WHERE 1=1; SELECT '" + std::string(5000, 'y') + "'");
    } catch (const jet::ConditionError& e) {
        lang = e;
    }
    ASSERT_TRUE(lang.has_value());
    EXPECT_TRUE(lang->DetailCut());
    EXPECT_EQ(lang->Detail(), "SELECT '" + std::string(192, 'y'));
    EXPECT_FALSE(fs::exists(dir.File("x.db")));
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t").GetValue("n").AsInt(), 1);
}

// Sorts over cross joins, as ORDER BY, DISTINCT and GROUP BY: the engine sorts its records in steps
// that never ask back and would keep every record in memory. Each is stopped, its records beyond
// the memory bound going to a temporary file; a sort past the bound that ends in time delivers
// every row.
TEST(Condition, SortsOverCrossJoinsStayWithinTheMemoryBound)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "k",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 54) "
                 "INSERT INTO t SELECT x, 'Titel ' || x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db") + ";Jet OLEDB:Database Password=k");
    // The engine's own memory in use at its highest since `start`, above what was in use then.
    struct Spitze {
        sqlite3_int64 start = 0;
        Spitze()
        {
            sqlite3_int64 hoch = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &start, &hoch, 1);
        }
        sqlite3_int64 Zuwachs() const
        {
            sqlite3_int64 jetzt = 0, hoch = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &jetzt, &hoch, 0);
            return hoch - start;
        }
    };

    jet::SetConditionTimeLimit(std::chrono::milliseconds(300));
    const char* const endlos[] = {
        "id IN (SELECT 1 FROM t a, t b, t c, t d ORDER BY random())",
        "id IN (SELECT a.id FROM t a, t b, t c, t d ORDER BY a.s || b.s || c.s || d.s)",
        "(SELECT count(*) FROM (SELECT DISTINCT a.s || b.s || c.s || d.s FROM t a, t b, t c, t d)) > 0",
        "id IN (SELECT min(a.id) FROM t a, t b, t c, t d GROUP BY a.s || b.s || c.s || d.s)",
    };
    for (const char* k : endlos) {
        const Spitze spitze;
        std::optional<jet::ConditionError> fehler;
        try {
            jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition(k));
        } catch (const jet::ConditionError& e) {
            fehler = e;
        }
        const sqlite3_int64 zuwachs = spitze.Zuwachs();
        ASSERT_TRUE(fehler.has_value()) << k << ": it ran to its end";
        EXPECT_EQ(fehler->Reason(), jet::ConditionRefusal::TimeLimit) << k << ": " << fehler->what();
        EXPECT_LE(zuwachs, jet::ConditionMemoryLimit()) << k;
    }
    jet::SetConditionTimeLimit(std::chrono::seconds(5));

    const Spitze spitze;
    jet::Recordset rs = jet::OpenReadOnly(
        c, "SELECT * FROM t WHERE " + jet::TranslateCondition("id IN (SELECT a.id FROM t a, t b, t c, t d WHERE d.id <= 3 "
                                                              "ORDER BY a.s || b.s || c.s || d.s DESC)"));
    EXPECT_LE(spitze.Zuwachs(), jet::ConditionMemoryLimit());
    EXPECT_EQ(rs.RecordCount(), 54);
    // Nothing is left beside the database, and the connection goes on as before.
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"c.db"});
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t a, t b").GetValue("n").AsInt(), 54 * 54);
}

// A condition stopped while another recordset of the connection still reads its rows in steps:
// the other one reads on to its end.
TEST(Condition, AStoppedConditionLeavesAnotherReadingAlone)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                 "INSERT INTO t SELECT x, 'Titel ' || x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    jet::Recordset liste = jet::OpenCondition(c, "SELECT * FROM t WHERE id > 0", {}, jet::LockType::ReadOnly, {}, 10);
    ASSERT_TRUE(liste.Reading());
    jet::SetConditionTimeLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(ErrorOf([&] {
                  jet::OpenReadOnly(c, "SELECT * FROM t WHERE id IN (SELECT 1 FROM t a, t b, t c ORDER BY random())");
              }),
              jet::errTimeout);
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    liste.FetchAll();
    EXPECT_EQ(liste.RecordCount(), 3000);
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t").GetValue("n").AsInt(), 3000);
}

// The limits a refusal names read the same under any numeric locale of the process.
TEST(Condition, NumbersInARefusalDoNotFollowTheNumericLocale)
{
    TempDir dir;
    // A German numeric locale of the test's own, made from the system's locale sources.
    ASSERT_EQ(testsupport::BaueSystemlocale(dir.File("locales"), "de_DE"), "");
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");

    // Four rows: the cross join of 25 of them has no end on any machine.
    MakeDatabase(dir.File("c.db"), "", "CREATE TABLE t(id INTEGER PRIMARY KEY);INSERT INTO t VALUES(1),(2),(3),(4);");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    const auto refusal = [&](const char* condition) {
        try {
            jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition(condition));
        } catch (const jet::ConditionError& e) {
            return std::string(e.Detail()) + "|" + e.what();
        }
        return std::string("no refusal");
    };
    const char* const endlos = "(SELECT count(*) FROM t a, t b, t c, t d, t e, t f, t g, t h, t i, t j, t k, t l, t m, "
                               "t n, t o, t p, t q, t r, t s, t u, t v, t w, t x, t y, t z) < 0";
    jet::SetConditionTimeLimit(std::chrono::milliseconds(300));
    const std::string zeit = refusal(endlos);
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    jet::SetConditionSizeLimit(std::int64_t{3} * 1024 * 1024 / 2);
    const std::string groesse = refusal("length(zeroblob(900000000)) > 0");
    jet::SetConditionSizeLimit(std::int64_t{64} * 1024 * 1024);
    const std::string voll = refusal("length(zeroblob(900000000)) > 0");
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");

    EXPECT_EQ(zeit.substr(0, zeit.find('|')), "0.3") << zeit;
    EXPECT_NE(zeit.find("longer than 0.3 seconds"), std::string::npos) << zeit;
    EXPECT_EQ(groesse.substr(0, groesse.find('|')), "1.5") << groesse;
    EXPECT_EQ(voll.substr(0, voll.find('|')), "64") << voll;
    EXPECT_NE(voll.find("larger than 64 MB"), std::string::npos) << voll;
}

// A condition slow on every row delivers each row within the time limit, and would hold the
// program for as many times that as it has rows: every step of reading is bounded as a whole, the
// first one and each later one, each from its own start.
TEST(Condition, EveryStepOfReadingIsBoundedAsAWhole)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
                 "INSERT INTO t SELECT x, 'Titel ' || x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    // Some ten milliseconds a row, far within the time limit per row.
    const std::string langsam = "(SELECT count(*) FROM t a, t b, t c WHERE c.id <= 3 AND a.s <> t.s) > 0";
    jet::SetConditionStepLimit(std::chrono::milliseconds(300));
    const auto refusal = [](const std::function<void()>& lies) -> std::optional<jet::ConditionError> {
        try {
            lies();
        } catch (const jet::ConditionError& e) {
            return e;
        }
        return std::nullopt;
    };

    const std::optional<jet::ConditionError> erster = refusal([&] { jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + langsam); });
    ASSERT_TRUE(erster.has_value()) << "the first step ran to its end";
    EXPECT_EQ(erster->Number(), jet::errTimeout);
    EXPECT_EQ(erster->Reason(), jet::ConditionRefusal::StepLimit) << erster->what();
    EXPECT_EQ(erster->Detail(), "0.3");

    // The first rows come at once; the slow ones in a later step, whose time slice is longer than the limit.
    jet::Recordset liste = jet::OpenCondition(c, "SELECT * FROM t WHERE id <= 20 OR " + langsam, {}, jet::LockType::ReadOnly, {}, 10);
    ASSERT_TRUE(liste.Reading());
    const std::optional<jet::ConditionError> spaeter = refusal([&] {
        while (!liste.FetchMore(std::chrono::seconds(10))) {
        }
    });
    ASSERT_TRUE(spaeter.has_value()) << "the later steps ran to their end";
    EXPECT_EQ(spaeter->Reason(), jet::ConditionRefusal::StepLimit) << spaeter->what();
    EXPECT_GE(liste.RecordCount(), 20);
    EXPECT_FALSE(liste.Reading());

    // A window left open longer than the limit reads on: the limit counts from each step's start.
    // The step that reads on expects its rows: its limit is far above its work on any machine.
    jet::SetConditionStepLimit(std::chrono::seconds(2));
    jet::Recordset offen = jet::OpenCondition(c, "SELECT * FROM t WHERE id > 0", {}, jet::LockType::ReadOnly, {}, 10);
    const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < bis)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    offen.FetchAll();
    EXPECT_EQ(offen.RecordCount(), 300);
    jet::SetConditionStepLimit(std::chrono::seconds(15));
}

// What goes beyond the memory bound lands in temporary files, and they are bounded as well: a
// sort (by the sorter or through a temporary index) that needs more is stopped once its files
// reach the bound, which they never pass; one that needs less delivers every row.
TEST(Condition, TemporaryFilesStayWithinTheirBound)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "k",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 54) "
                 "INSERT INTO t SELECT x, substr('Titel ' || x || '                                                  "
                 "                                                  ', 1, 100) FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db") + ";Jet OLEDB:Database Password=k");
    const std::int64_t grenze = std::int64_t{4} * 1024 * 1024;
    jet::SetConditionSpillLimit(grenze);
    // The bound of the temporary files is what must stop these, however slow the machine: no
    // time limit may come first.
    jet::SetConditionTimeLimit(std::chrono::minutes(10));
    jet::SetConditionStepLimit(std::chrono::minutes(10));
    const char* const zuViel[] = {
        "id IN (SELECT a.id FROM t a, t b, t c ORDER BY a.s || b.s || c.s)",
        "id IN (SELECT min(a.id) FROM t a, t b, t c GROUP BY a.s || b.s || c.s)",
        "(SELECT count(*) FROM (SELECT DISTINCT a.s || b.s || c.s FROM t a, t b, t c)) > 0",
    };
    for (const char* k : zuViel) {
        std::optional<jet::ConditionError> fehler;
        try {
            jet::OpenReadOnly(c, "SELECT * FROM t WHERE " + jet::TranslateCondition(k));
        } catch (const jet::ConditionError& e) {
            fehler = e;
        }
        ASSERT_TRUE(fehler.has_value()) << k << ": it ran to its end";
        EXPECT_EQ(fehler->Number(), jet::errDiskFull) << k;
        EXPECT_EQ(fehler->Reason(), jet::ConditionRefusal::SpillLimit) << k << ": " << fehler->what();
        EXPECT_EQ(fehler->Detail(), "4") << k;
        EXPECT_GT(jet::ConditionSpillPeak(), 0) << k;
        EXPECT_LE(jet::ConditionSpillPeak(), grenze) << k;
    }
    // Some 12 MB of records: one run beyond the memory bound goes to a file, within this bound.
    jet::SetConditionSpillLimit(std::int64_t{32} * 1024 * 1024);
    jet::Recordset rs = jet::OpenReadOnly(
        c, "SELECT * FROM t WHERE " + jet::TranslateCondition("id IN (SELECT a.id FROM t a, t b, t c WHERE c.id <= 14 "
                                                              "ORDER BY a.s || b.s || c.s DESC)"));
    EXPECT_EQ(rs.RecordCount(), 54);
    EXPECT_GT(jet::ConditionSpillPeak(), 0) << "nothing went to a file";
    EXPECT_LE(jet::ConditionSpillPeak(), std::int64_t{32} * 1024 * 1024);
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    jet::SetConditionStepLimit(std::chrono::seconds(15));
    jet::SetConditionSpillLimit(0);
    EXPECT_EQ(jet::ConditionSpillLimit(), std::int64_t{256} * 1024 * 1024);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"c.db"});
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t a, t b").GetValue("n").AsInt(), 54 * 54);
}

// The watchdog stops a step by itself: here a function of the statement takes the engine's
// progress callback off the connection at its first call, and the statement is stopped all the
// same, within the time limit.
TEST(Condition, TheWatchdogStopsAStepByItself)
{
    TempDir dir;
    MakeDatabase(dir.File("c.db"), "",
                 "CREATE TABLE t(id INTEGER PRIMARY KEY);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500) INSERT INTO t SELECT x FROM n;");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("c.db"));
    // Called once for each of the 500 rows of the outer table; counts its calls.
    static int aufrufe = 0;
    aufrufe = 0;
    const auto ohneRueckfrage = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        ++aufrufe;
        sqlite3_progress_handler(sqlite3_context_db_handle(ctx), 0, nullptr, nullptr);
        sqlite3_result_value(ctx, argv[0]);
    };
    ASSERT_EQ(sqlite3_create_function(c.Handle(), "ohne_rueckfrage", 1, SQLITE_UTF8, nullptr, ohneRueckfrage, nullptr, nullptr),
              SQLITE_OK);
    jet::SetConditionTimeLimit(std::chrono::milliseconds(300));
    std::optional<jet::ConditionError> fehler;
    try {
        // Some seconds of work without the guard.
        jet::OpenReadOnly(c, "SELECT * FROM t WHERE (SELECT count(*) FROM t a, t b, t c WHERE ohne_rueckfrage(a.id) > 0) < 0");
    } catch (const jet::ConditionError& e) {
        fehler = e;
    }
    jet::SetConditionTimeLimit(std::chrono::seconds(5));
    ASSERT_TRUE(fehler.has_value()) << "it ran to its end";
    EXPECT_EQ(fehler->Reason(), jet::ConditionRefusal::TimeLimit) << fehler->what();
    // Stopped in the middle, not told of it at the end.
    EXPECT_LT(aufrufe, 500) << "it ran to its end before it was stopped";
    EXPECT_EQ(c.OpenRecordset("SELECT count(*) AS n FROM t").GetValue("n").AsInt(), 500);
}
