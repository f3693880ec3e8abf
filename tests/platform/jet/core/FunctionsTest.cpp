/*
 * Checks the engine's Jet-style SQL functions and its JETTEXT collation by evaluating one
 * expression at a time against a fresh temporary database and comparing the result's text. Db
 * builds an unencrypted file holding a small table of names that differ only in case or accent,
 * then opens a connection on it. Eval wraps an expression in a one-column SELECT and turns SQL
 * NULL into the text "NULL". The first test runs a table of expressions with expected results,
 * then expressions that must fail, then NOW. The second runs whole queries to show how JETTEXT
 * shapes equality, LIKE, GROUP BY, DISTINCT and ORDER BY.
 */
#include "TestSupport.h"

#include "jet/Recordset.h"

#include <ctime>

using namespace jettest;

namespace {

// The folder is declared before the connection, so it is built first and destroyed last, and the
// file outlives the connection that holds it.
struct Db {
    TempDir dir;
    jet::Connection conn;
    Db()
    {
        // The empty key leaves the file unencrypted. The names come in pairs that differ in case
        // (abba/ABBA, ärzte/Ärzte) or in accent (Apfel/Äpfel), so the grouping test can count
        // which of them JETTEXT treats as equal.
        MakeDatabase(dir.File("f.db"), "", "CREATE TABLE n(name TEXT COLLATE JETTEXT);"
                                           "INSERT INTO n VALUES('Zappa'),('ärzte'),('Ärzte'),('abba'),('ABBA'),('Äpfel'),('Apfel');");
        conn.Open("Data Source=" + dir.File("f.db"));
    }
    std::string Eval(const std::string& expr)
    {
        // The alias r gives the single column a fixed name for GetValue; an expression the engine
        // refuses throws here, which is how the fault cases below are detected.
        jet::Recordset rs = conn.OpenRecordset("SELECT " + expr + " AS r");
        const jet::Value v = rs.GetValue("r");
        // NULL becomes the text "NULL" so a case can state a null result as a plain string beside
        // the others.
        return v.IsNull() ? "NULL" : v.AsText();
    }
};

} // namespace

TEST(JetFunctions, TableOfCases)
{
    Db db;
    struct Case {
        const char* expr;
        const char* result;
    };
    // The cases pin the date rules: ISO, US and dotted text dates are read, and unreadable text or
    // NULL gives NULL. DATEADD clamps to the end of a shorter month, so the 31st plus one month
    // gives the 28th. DATEDIFF counts boundaries crossed, not whole spans: two minutes across
    // midnight count as one day, and 'ww' counts a Saturday-to-Sunday step as one week.
    // DATEDIFF('w') counts whole weeks, so 14 days give 2 and 13 give 1.
    const Case cases[] = {
        {"HOUR('2026-12-12 17:05:00')", "17"},
        {"HOUR('12/12/2026 5:05:00 PM')", "17"},
        {"HOUR(TIMEVALUE('2026-12-12 08:30:00'))", "8"},
        {"HOUR(NULL)", "NULL"},
        {"HOUR('kein Datum')", "NULL"},
        {"YEAR('2026-12-12 17:05:00')", "2026"},
        {"MONTH('2026-12-12 17:05:00')", "12"},
        {"DAY('12.11.2026')", "12"},
        {"DAY(46368)", "12"},                                    // Jet's day number of 2026-12-12
        {"WEEKDAY('2026-12-13')", "1"},                          // a Sunday
        {"WEEKDAY('2026-12-12 23:59:59')", "7"},
        {"WEEKDAY('2026-12-14', 2)", "1"},
        {"DATEVALUE('2026-12-12 17:05:00')", "2026-12-12 00:00:00"},
        {"DATEVALUE('12/31/2026')", "2026-12-31 00:00:00"},
        {"TIMEVALUE('2026-12-12 17:05:00')", "1899-12-30 17:05:00"},
        {"DATEADD('m', 1, '2026-01-31 10:00:00')", "2026-02-28 10:00:00"},
        {"DATEADD('yyyy', 1, '2024-02-29')", "2025-02-28 00:00:00"},
        {"DATEADD('q', -1, '2026-05-31')", "2026-02-28 00:00:00"},
        {"DATEADD('d', 1, '2026-12-31 23:00:00')", "2027-01-01 23:00:00"},
        {"DATEADD('y', -1, '2026-03-01')", "2026-02-28 00:00:00"},
        {"DATEADD('w', 3, '2026-12-12')", "2026-12-15 00:00:00"},
        {"DATEADD('ww', 2, '2026-12-12')", "2026-12-26 00:00:00"},
        {"DATEADD('h', -18, '2026-12-12 17:05:00')", "2026-12-11 23:05:00"},
        {"DATEADD('n', 90, '2026-12-12 23:00:00')", "2026-12-13 00:30:00"},
        {"DATEADD('S', 61, '2026-12-12 17:05:00')", "2026-12-12 17:06:01"},
        {"DATEADD('s', NULL, '2026-12-12')", "NULL"},
        {"DATEDIFF('yyyy', '2025-12-31', '2026-01-01')", "1"},
        {"DATEDIFF('q', '2026-03-31', '2026-04-01')", "1"},
        {"DATEDIFF('m', '2026-01-31', '2026-02-01')", "1"},
        {"DATEDIFF('d', '2026-12-12 23:59:00', '2026-12-13 00:01:00')", "1"},
        {"DATEDIFF('y', '2026-12-13', '2026-12-12')", "-1"},
        {"DATEDIFF('w', '2026-12-01', '2026-12-15')", "2"},
        {"DATEDIFF('w', '2026-12-01', '2026-12-14')", "1"},
        {"DATEDIFF('ww', '2026-12-12', '2026-12-13')", "1"},     // Saturday to Sunday
        {"DATEDIFF('ww', '2026-12-13', '2026-12-19')", "0"},
        {"DATEDIFF('ww', '2026-12-13', '2026-12-14', 2)", "1"},
        {"DATEDIFF('h', '2026-12-12 17:59:59', '2026-12-12 18:00:00')", "1"},
        {"DATEDIFF('n', '2026-12-12 17:05:59', '2026-12-12 17:06:00')", "1"},
        {"DATEDIFF('s', '2026-12-12 17:05:00', '2026-12-12 17:06:01')", "61"},
        {"DATEADD('s', DATEDIFF('s', '2026-12-12 10:00:00', '2026-12-12 10:30:00'), '2026-12-13 08:00:00')", "2026-12-13 08:30:00"},
        {"INT(2.7)", "2"},
        {"INT(-2.5)", "-3"},
        {"INT('7.9')", "7"},
        {"INT(NULL)", "NULL"},
        {"LEN('Ärzte')", "5"},
        {"LEN('')", "0"},
        {"LEN(NULL)", "NULL"},
        {"\"LEFT\"('Ärzte', 2)", "Är"},                        // LEFT and RIGHT are join words to the engine
        {"[RIGHT]('Ärzte', 3)", "zte"},
        {"\"right\"('ab', 5)", "ab"},
        {"MID('Ärzte', 2, 3)", "rzt"},
        {"MID('Ärzte', 3)", "zte"},
        {"MID('ab', 5)", ""},
        {"UCASE('straße ä')", "STRASSE Ä"},
        {"LCASE('ÄRZTE')", "ärzte"},
        {"NZ(NULL)", ""},
        {"NZ(NULL, 0)", "0"},
        {"NZ('x', 'y')", "x"},
        {"IIF(1 > 2, 'ja', 'nein')", "nein"},
        {"IIF(NULL, 'ja', 'nein')", "nein"},
        {"IIF('3', 'ja', 'nein')", "ja"},
        {"'Ä' LIKE 'ä%'", "1"},
        {"'Straße' LIKE 'STRASSE'", "1"},
        {"'STRASSE' LIKE 'straße'", "1"},
        {"'ABC' LIKE 'a_c'", "1"},
        {"'abc' LIKE 'a_c'", "1"},
        {"'abc' LIKE 'A%'", "1"},
        {"'abc' LIKE 'b%'", "0"},
        {"'a%c' LIKE 'a!%c' ESCAPE '!'", "1"},
        {"'abc' LIKE 'a!%c' ESCAPE '!'", "0"},
        {"NULL LIKE 'a'", "NULL"},
        {"'Ä' = 'ä' COLLATE JETTEXT", "1"},
        {"'Ä' = 'A' COLLATE JETTEXT", "0"},
        {"'Ärzte' < 'Zappa' COLLATE JETTEXT", "1"},
    };
    // Each failure message carries its expression so the failing row of the table can be found.
    for (const Case& c : cases)
        EXPECT_EQ(db.Eval(c.expr), c.result) << c.expr;

    // Each of these must raise an error rather than return NULL: an unknown interval letter, a
    // negative length or a start of 0, a first weekday out of range, and counts that push the date
    // past its range. 1e300, -1e19 and 2^62 days are also too large for integer arithmetic.
    const char* faults[] = {"DATEADD('x', 1, '2026-12-12')", "DATEDIFF('x', '2026-12-12', '2026-12-13')",
                            "\"LEFT\"('abc', -1)", "MID('abc', 0)", "WEEKDAY('2026-12-12', 9)",
                            // counts past the date range, also where the arithmetic would wrap round
                            "DATEADD('yyyy', 8000, '2026-12-12')", "DATEADD('yyyy', 1e300, '2026-12-12')",
                            "DATEADD('m', -1e19, '2026-12-12')", "DATEADD('d', 4611686018427387904, '2026-12-12')",
                            "DATEADD('s', 9.2e18, '2026-12-12')", "DATEADD('ww', 1e17, '2026-12-12')"};
    // Only a nonzero error number is demanded, not a particular one.
    for (const char* f : faults)
        EXPECT_NE(ErrorOf([&] { db.Eval(f); }), 0) << f;

    // NOW is the local time as ISO text.
    const std::string now = db.Eval("NOW()");
    // NOW's own text is bound back as a parameter and compared with a second NOW. At most 2
    // seconds between them allows for the time between the two queries, and 19 characters match
    // the form YYYY-MM-DD HH:MM:SS.
    jet::Recordset rs = db.conn.OpenRecordset("SELECT DATEDIFF('s', ?, NOW()) AS d", {now});
    EXPECT_LE(rs.GetValue("d").AsInt(), 2);
    EXPECT_EQ(now.size(), 19u);
}

TEST(JetFunctions, JetTextComparesCaseInsensitivelyInSql)
{
    Db db;
    struct Case {
        const char* sql;
        const char* rows;
    };
    // Equality and LIKE ignore case but not accents, so LIKE 'ä%' finds the three names starting
    // with Ä or ä but not Apfel. GROUP BY merges abba with ABBA (2) and ärzte with Ärzte (2) but
    // keeps apfel and äpfel apart. The order puts an accented name after its plain twin and before
    // the next base letter: apfel, äpfel, ärzte.
    const Case cases[] = {
        {"SELECT name FROM n WHERE name = 'ÄRZTE'", "ärzte;Ärzte;"},
        {"SELECT name FROM n WHERE name LIKE 'ä%' ORDER BY rowid", "ärzte;Ärzte;Äpfel;"},
        {"SELECT count(*) || ':' || LCASE(min(name)) FROM n GROUP BY name ORDER BY name", "2:abba;1:apfel;1:äpfel;2:ärzte;1:zappa;"},
        {"SELECT DISTINCT LCASE(name) FROM n WHERE name < 'b' ORDER BY name DESC", "ärzte;äpfel;apfel;abba;"},
        {"SELECT name FROM n WHERE name LIKE 'a%' ORDER BY rowid", "abba;ABBA;Apfel;"},
    };
    // With an empty field separator and ";" as the row separator, GetString gives each row's one
    // column followed by ";".
    for (const Case& c : cases) {
        jet::Recordset rs = db.conn.OpenRecordset(c.sql);
        EXPECT_EQ(rs.GetString("", ";"), c.rows) << c.sql;
    }
}
