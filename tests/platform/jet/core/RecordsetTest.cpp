/*
 * Exercises jet::Recordset, a cursor over a snapshot of a query's rows. The tests cover navigation
 * and its edge states, fields, the filter criterion grammar, sort, Find, bookmarks, clones, edits
 * written back to a single base table, and reading in steps. Titles gives each test a fresh
 * ten-row title database, and Ids walks a recordset from its first row to EOF to list the TitelIDs
 * it shows. ManyTitles builds a generated table of any size, and its FirstRows opens it with only
 * the first rows read, leaving the rest to come in later steps. Clones share the rows and the
 * edits made through any one of them, but each keeps its own cursor, filter and sort.
 */
#include "TestSupport.h"

#include "jet/Command.h"
#include "jet/Condition.h"
#include "jet/Recordset.h"

#include <algorithm>
#include <functional>

using namespace jettest;

namespace {

// Ten titles with texts, numbers, dates and Nulls to filter, sort and find in.
const char* kTitles =
    "CREATE TABLE tblInterpreten(InterpretID INTEGER PRIMARY KEY, Interpret TEXT COLLATE JETTEXT);"
    "CREATE TABLE tblTitel(TitelID INTEGER PRIMARY KEY AUTOINCREMENT, TagTitel TEXT COLLATE JETTEXT,"
    " InterpretID INTEGER, Vorrang INTEGER, BPM REAL, LetztesAbspiel DATETIME, TagJahr TEXT);"
    "INSERT INTO tblInterpreten VALUES(1,'Abba'),(2,'Zappa');"
    "INSERT INTO tblTitel VALUES"
    " (1,'Zebra',1,5,120,'2026-12-12 17:05:00','1999'),"
    " (2,'Ärzte',1,7,NULL,'2026-12-01 08:00:00','2001'),"
    " (3,'apfel',2,5,95.5,NULL,NULL),"
    " (4,'Banane',2,0,128,'2025-01-31 23:59:59','1980'),"
    " (5,NULL,1,10,60,'2026-12-12 17:05:01','abc'),"
    " (6,'O''Brien',2,3,100,'2026-06-15 12:00:00','2010'),"
    " (7,'zebra',1,5,140,'2026-12-12 00:00:00','1999'),"
    " (8,'Äpfel',2,2,100,'2026-03-01 00:00:00','2020'),"
    " (9,'100%',1,1,80,'2026-02-28 10:00:00','2026'),"
    " (10,'Cello',2,9,110,'2024-12-31 00:00:00','1950');";

// Each test gets its own folder and file, so edits in one test never reach another.
struct Titles {
    TempDir dir;
    jet::Connection conn;
    Titles()
    {
        MakeDatabase(dir.File("t.db"), "", kTitles);
        conn.Open("Data Source=" + dir.File("t.db"));
    }
    // The default source selects every column of tblTitel with no ORDER BY.
    jet::Recordset Open(const std::string& sql = "SELECT * FROM tblTitel") { return conn.OpenRecordset(sql); }
};

// The TitelIDs of the rows from the current one to the end, joined by ",".
std::string Ids(jet::Recordset& rs)
{
    std::string out;
    // Checked first because MoveFirst on an empty recordset raises errNoCurrentRecord.
    if (rs.RecordCount() == 0)
        return out;
    // Despite the name's mention of the current row, this starts from the first row every time and
    // leaves the cursor at EOF.
    rs.MoveFirst();
    while (!rs.Eof()) {
        out += (out.empty() ? "" : ",") + rs.GetValue("TitelID").AsText();
        rs.MoveNext();
    }
    return out;
}

} // namespace

TEST(Recordset, NavigationAtTheEdges)
{
    Titles db;
    jet::Recordset empty = db.Open("SELECT * FROM tblTitel WHERE 0");
    // An empty recordset is at both BOF and EOF with no known position, and every move raises
    // errNoCurrentRecord instead of doing nothing.
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.AbsolutePosition(), jet::kPosUnknown);
    // Pointers to members let one loop try all four moves.
    for (auto move : {&jet::Recordset::MoveFirst, &jet::Recordset::MoveLast, &jet::Recordset::MoveNext,
                      &jet::Recordset::MovePrevious})
        EXPECT_EQ(ErrorOf([&] { (empty.*move)(); }), jet::errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { (void)empty.GetValue("TitelID"); }), jet::errNoCurrentRecord);

    // A new recordset stands on its first row, and positions count from 1.
    jet::Recordset rs = db.Open("SELECT TitelID FROM tblTitel ORDER BY TitelID");
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 10);
    // Past the last row the position is kPosEOF and a further MoveNext fails, while MovePrevious
    // returns to row 10.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AbsolutePosition(), jet::kPosEOF);
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), jet::errNoCurrentRecord);
    rs.MovePrevious();
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 10);
    // Move is relative to the cursor: 10 - 4 = 6. Move(-100) stops at BOF rather than failing, and
    // MoveNext from BOF gives row 1.
    rs.Move(-4);
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 6);
    rs.Move(-100);
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), jet::kPosBOF);
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), jet::errNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 1);
    rs.Move(100);
    EXPECT_TRUE(rs.Eof());
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 3);
    // A position past RecordCount (11 of 10) is an argument error, not EOF.
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(11); }), jet::errArgument);
}

TEST(Recordset, FieldsByNameAndIndex)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT TitelID, TagTitel, BPM, LetztesAbspiel, Vorrang * 2 AS Doppelt FROM tblTitel WHERE TitelID = 5");
    EXPECT_EQ(rs.FieldCount(), 5);
    EXPECT_EQ(rs.Fields(1).Name(), "TagTitel");
    // Field names match regardless of case; row 5 has a Null TagTitel.
    EXPECT_TRUE(rs["tagtitel"].IsNull());
    EXPECT_EQ(rs["TITELID"].GetValue(), jet::Value(5));
    EXPECT_EQ(rs["bpm"].GetValue(), jet::Value(60.0));
    EXPECT_EQ(rs["LetztesAbspiel"].GetValue().AsText(), "2026-12-12 17:05:01");
    // Field types follow the declared column types (REAL gives Double, DATETIME gives DateTime).
    // The computed column has no declared type, so it is a Variant with no base column.
    EXPECT_EQ(rs[0].Type(), jet::FieldType::Integer);
    EXPECT_EQ(rs[1].Type(), jet::FieldType::Text);
    EXPECT_EQ(rs[2].Type(), jet::FieldType::Double);
    EXPECT_EQ(rs[3].Type(), jet::FieldType::DateTime);
    EXPECT_EQ(rs[4].Type(), jet::FieldType::Variant);
    EXPECT_EQ(rs[4].GetValue().AsInt(), 20);
    EXPECT_EQ(rs[1].BaseTable(), "tblTitel");
    EXPECT_EQ(rs[4].BaseColumn(), "");
    // FieldIndex reports an unknown name as -1, while operator[] raises errArgument for it.
    EXPECT_EQ(rs.FieldIndex("nope"), -1);
    EXPECT_EQ(ErrorOf([&] { (void)rs["nope"]; }), jet::errArgument);
    EXPECT_EQ(rs.Source(), "SELECT TitelID, TagTitel, BPM, LetztesAbspiel, Vorrang * 2 AS Doppelt FROM tblTitel WHERE TitelID = 5");

    // Texts and blobs of every size come back whole, also beside small ones.
    jet::Recordset big = db.Open("SELECT TitelID, TagTitel, TagJahr FROM tblTitel ORDER BY TitelID");
    // Both sizes lie above the 64 KB at which the long-value tests say a value is kept on its own.
    // The short "klein" on the next row checks that a large value leaves its neighbour intact. The
    // blob is written into the TEXT column TagJahr and must come back as a blob.
    const std::string large(300000, 'x');
    const jet::Blob bytes{std::vector<std::uint8_t>(70000, 0xAB)};
    // Update without a move writes the current row, which is TitelID 1. Requery then rereads from
    // the file, so the checks below see stored values, not the snapshot.
    big.Update({"TagTitel", "TagJahr"}, {large, bytes});
    big.MoveNext();
    big.Update({"TagTitel"}, {"klein"});
    big.Requery();
    EXPECT_EQ(big.GetValue("TagTitel").AsText(), large);
    EXPECT_EQ(big.GetValue("TagJahr"), jet::Value(bytes));
    big.MoveNext();
    EXPECT_EQ(big.GetValue("TagTitel").AsText(), "klein");

    // A field kept across a requery that finds fewer columns reports it instead of reading past them.
    jet::Recordset all = db.Open("SELECT * FROM tblInterpreten");
    // The Field is kept across the requery; after the table is recreated with a single column, its
    // index 1 no longer exists, and both its value and its name raise errArgument.
    jet::Field second = all.Fields(1);
    db.conn.Execute("DROP TABLE tblInterpreten");
    db.conn.Execute("CREATE TABLE tblInterpreten(InterpretID INTEGER PRIMARY KEY)");
    db.conn.Execute("INSERT INTO tblInterpreten VALUES(1)");
    all.Requery();
    EXPECT_EQ(ErrorOf([&] { (void)second.GetValue(); }), jet::errArgument);
    EXPECT_EQ(ErrorOf([&] { (void)second.Name(); }), jet::errArgument);
}

TEST(Recordset, CriterionGrammar)
{
    Titles db;
    jet::Recordset rs = db.Open();
    struct Case {
        const char* criterion;
        const char* ids;
    };
    // Both wildcard pairs work (* or %, ? or _). = Null acts as Is Null and <> Null as Is Not
    // Null. Dates in #...# may be ISO, US with or without AM/PM, or dotted. True matches Vorrang 1
    // and False matches 0. Text holding a number compares numerically, so TagJahr > 2010 finds
    // 2020 and 2026 but not 'abc'. A Null title never satisfies < 'B'. '100%' used with LIKE
    // matches its own text because % stands for any rest, including none.
    const Case cases[] = {
        {"TitelID=3", "3"},
        {"TitelID = 3 OR TitelID=4", "3,4"},
        {"Vorrang=5 AND InterpretID=1", "1,7"},
        {"Vorrang >= 9", "5,10"},
        {"Vorrang<2", "4,9"},
        {"Vorrang <> 5 AND Vorrang <= 2", "4,8,9"},
        {"Vorrang != 5 AND (InterpretID = 1 OR TitelID = 10)", "2,5,9,10"},
        {"NOT Vorrang = 5 AND InterpretID = 1", "2,5,9"},
        {"TagTitel = 'ZEBRA'", "1,7"},                          // case-insensitive
        {"TagTitel = \"zebra\"", "1,7"},
        {"TagTitel = 'ärzte'", "2"},
        {"TagTitel = 'Arzte'", ""},                              // accents count
        {"TagTitel = 'O''Brien'", "6"},
        {"TagTitel < 'B'", "2,3,8,9"},                           // Ä sorts with the A's, digits first
        {"TagTitel LIKE 'z*'", "1,7"},
        {"TagTitel LIKE '%EBR%'", "1,7"},
        {"TagTitel LIKE 'ä*'", "2,8"},
        {"TagTitel LIKE '?pfel'", "3,8"},
        {"TagTitel LIKE '_ebra'", "1,7"},
        {"TagTitel NOT LIKE '*e*'", "9"},
        {"[TagTitel] Like '100%'", "9"},
        {"TagTitel Is Null", "5"},
        {"TagTitel = Null", "5"},
        {"BPM Is Not Null AND BPM < 100", "3,5,9"},
        {"BPM <> Null AND Vorrang = 5", "1,3,7"},
        {"BPM >= 99.5 AND BPM <= 110", "6,8,10"},
        {"BPM = 1.2e2", "1"},
        {"LetztesAbspiel >= #2026-12-12# AND LetztesAbspiel < #2026-12-13#", "1,5,7"},
        {"LetztesAbspiel = #12/12/2026 17:05:00#", "1"},
        {"LetztesAbspiel = #12.12.2026 17:05:01#", "5"},
        {"LetztesAbspiel < #1/31/2025 11:59:59 PM#", "10"},
        {"LetztesAbspiel > '2026-12-12 17:05:00'", "5"},
        {"TagJahr = 1999", "1,7"},                               // numbers in text compare as numbers
        {"TagJahr > 2010", "8,9"},
        {"Vorrang = '7'", "2"},
        {"Vorrang = True", "9"},
        {"Vorrang = False", "4"},
        {"TitelID = -1", ""},
    };
    // Each SetFilter replaces the previous filter rather than adding to it.
    for (const Case& c : cases) {
        rs.SetFilter(c.criterion);
        EXPECT_EQ(Ids(rs), c.ids) << c.criterion;
    }

    // Every one of these is a syntax error. Ordering against Null is among them: only = and <>
    // accept Null.
    const Case faults[] = {
        {"TitelID =", nullptr},
        {"TitelID 3", nullptr},
        {"= 3", nullptr},
        {"TitelID = 'open", nullptr},
        {"TitelID = #2026-13-45#", nullptr},
        {"(TitelID = 3", nullptr},
        {"TitelID = 3 AND", nullptr},
        {"TitelID > Null", nullptr},
        {"TitelID LIKE", nullptr},
        {"TitelID = 3 TitelID = 4", nullptr},
    };
    // A working filter is set first, so the check after the faults can show that a refused filter
    // leaves it in place.
    rs.SetFilter("TitelID = 4");
    for (const Case& c : faults)
        EXPECT_EQ(ErrorOf([&] { rs.SetFilter(c.criterion); }), jet::errSyntax) << c.criterion;
    // 100000 nested parentheses pass the nesting limit and are refused as a syntax error instead
    // of being parsed recursively.
    EXPECT_EQ(ErrorOf([&] { rs.SetFilter(std::string(100000, '(') + "TitelID = 1" + std::string(100000, ')')); }), jet::errSyntax);
    // A well-formed criterion that names an unknown field is an argument error, not a syntax
    // error.
    EXPECT_EQ(ErrorOf([&] { rs.SetFilter("Nirgends = 3"); }), jet::errArgument);
    EXPECT_EQ(Ids(rs), "4") << "a refused filter leaves the old one";
    // A refused criterion is quoted by its start only, and the message says so; a short one whole.
    for (const std::string& lang : {std::string(100000, '(') + "TitelID = 1", "TitelID = 'ä" + std::string(300, 'x')}) {
        // Both criteria are longer than 200 characters; the second one ends inside an open quote.
        std::string text;
        try {
            rs.SetFilter(lang);
        } catch (const jet::JetError& e) {
            text = e.what();
        }
        // substr keeps the failure output short if the message turns out too long.
        EXPECT_LT(text.size(), 400u) << text.substr(0, 400);
        EXPECT_NE(text.find(lang.substr(0, 150)), std::string::npos) << text;
        EXPECT_NE(text.find("first 200 characters"), std::string::npos) << text;
    }
    // A criterion shorter than the limit is quoted whole, in double quotes, with no note that it
    // was cut.
    std::string kurz;
    try {
        rs.SetFilter("TitelID = 'open");
    } catch (const jet::JetError& e) {
        kurz = e.what();
    }
    EXPECT_NE(kurz.find("\"TitelID = 'open\""), std::string::npos) << kurz;
    EXPECT_EQ(kurz.find("first 200"), std::string::npos) << kurz;
    rs.SetFilter("");
    // The empty filter cleared the filter, so all ten rows show again.
    EXPECT_EQ(rs.RecordCount(), 10);
}

TEST(Recordset, LongCriterionChainsRunWithoutDeepRecursion)
{
    // Nesting is limited; a chain of terms is not, and a long one must neither overflow the stack
    // when it is parsed, bound, matched or freed.
    Titles db;
    jet::Recordset rs = db.Open();
    for (const char* joiner : {" OR ", " AND "}) {
        std::string chain;
        // Only the last term differs. Under OR every row passes except 9, which fails every <>
        // term and is not 7; under AND only row 7 passes all terms.
        for (int i = 0; i < 60000; ++i)
            chain += (i ? joiner : "") + std::string(i == 59999 ? "TitelID = 7" : "TitelID <> 9");
        SCOPED_TRACE(joiner);
        rs.SetFilter(chain);
        // Find is given the same chain as well, so the search also runs through the long chain.
        EXPECT_EQ(Ids(rs), std::string(joiner) == " OR " ? "1,2,3,4,5,6,7,8,10" : "7");
        EXPECT_TRUE(rs.Find(chain, 0, jet::SearchDirection::Forward, jet::FindStart::First));
    }
    rs.SetFilter("");
}

TEST(Recordset, SortUsesJetTextOrder)
{
    Titles db;
    jet::Recordset rs = db.Open();
    struct Case {
        const char* sort;
        const char* ids;
    };
    // JETTEXT order puts Null first, then digits, then Ä with the A's after its plain twin. Titles
    // equal when case is ignored keep their source order (1 before 7), in DESC as well. BPM ASC
    // puts the Null of row 2 first. An empty sort gives back the query's own order.
    const Case cases[] = {
        {"TagTitel", "5,9,3,8,2,4,10,6,1,7"},          // Null first; Ä with the A's; case ignored, stable
        {"TagTitel DESC", "1,7,6,10,4,2,8,3,9,5"},
        {"Vorrang DESC, TagTitel", "5,10,2,3,1,7,6,8,9,4"},
        {"[InterpretID], BPM DESC", "7,1,9,5,2,4,10,6,8,3"},
        {"BPM ASC", "2,5,9,3,6,8,10,1,4,7"},
        {"", "1,2,3,4,5,6,7,8,9,10"},
    };
    for (const Case& c : cases) {
        rs.SetSort(c.sort);
        EXPECT_EQ(Ids(rs), c.ids) << c.sort;
    }
    // An unknown column is an argument error; a trailing comma is a syntax error.
    EXPECT_EQ(ErrorOf([&] { rs.SetSort("Nirgends"); }), jet::errArgument);
    EXPECT_EQ(ErrorOf([&] { rs.SetSort("TagTitel,"); }), jet::errSyntax);

    // Filter and sort together; a new sort makes the first row current.
    rs.SetFilter("InterpretID = 2");
    // The sort applies to the filtered rows, and setting it moves the cursor to the first of them,
    // O'Brien (6).
    rs.SetSort("TagTitel DESC");
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 6);
    EXPECT_EQ(Ids(rs), "6,10,4,8,3");
}

TEST(Recordset, FindSearchesFromItsStart)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT * FROM tblTitel ORDER BY TitelID");
    // Without a skip count the search includes the current row, so from row 1 it finds row 1. A
    // skip of 1 starts at the next row, which finds 7, or backward at the previous one, which from
    // 7 finds 3.
    EXPECT_TRUE(rs.Find("TagTitel='ZEBRA'"));
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 1);
    EXPECT_TRUE(rs.Find("TagTitel='ZEBRA'", 1));                        // past the current row
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 7);
    EXPECT_TRUE(rs.Find("Vorrang=5", 1, jet::SearchDirection::Backward));
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 3);
    // FindStart::Last and ::First start from the ends whatever the cursor.
    EXPECT_TRUE(rs.Find("Vorrang=5", 0, jet::SearchDirection::Backward, jet::FindStart::Last));
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 7);
    EXPECT_TRUE(rs.Find("Vorrang=5", 0, jet::SearchDirection::Forward, jet::FindStart::First));
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 1);

    // A failed forward Find leaves the cursor at EOF, a failed backward one at BOF.
    EXPECT_FALSE(rs.Find("TitelID=42"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.Find("TitelID=42", 0, jet::SearchDirection::Backward, jet::FindStart::Last));
    EXPECT_TRUE(rs.Bof());

    rs.MoveFirst();
    // Move(2) from the first row reaches row 3. A Find forward from that bookmark skips rows 3 and
    // 4, whose InterpretID is 2, and stops at 5.
    const jet::Bookmark third = [&] { rs.Move(2); return rs.GetBookmark(); }();
    EXPECT_TRUE(rs.Find("InterpretID=1", 0, jet::SearchDirection::Forward, third));
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 5);
    EXPECT_EQ(ErrorOf([&] { rs.Find("TitelID=="); }), jet::errSyntax);
}

TEST(Recordset, BookmarksSurviveSortFilterCloneAndRequery)
{
    Titles db;
    // A bookmark is checked on a single table and on a join; in both it names the row, not its
    // position.
    for (const char* sql : {"SELECT * FROM tblTitel", "SELECT t.*, i.Interpret FROM tblTitel t JOIN tblInterpreten i USING(InterpretID)"}) {
        jet::Recordset rs = db.Open(sql);
        rs.SetAbsolutePosition(4);
        const jet::Bookmark b = rs.GetBookmark();
        const std::int64_t id = rs.GetValue("TitelID").AsInt();

        // After the sort the bookmark finds the same row, and that row gives back an equal
        // bookmark.
        rs.SetSort("TagTitel DESC");
        rs.SetBookmark(b);
        EXPECT_EQ(rs.GetValue("TitelID").AsInt(), id) << sql;
        EXPECT_EQ(rs.GetBookmark(), b);

        rs.SetFilter("InterpretID = 2");
        rs.SetBookmark(b);
        EXPECT_EQ(rs.GetValue("TitelID").AsInt(), id) << sql;
        // Row 4 has InterpretID 2, so this filter hides it and SetBookmark refuses it instead of
        // moving elsewhere.
        rs.SetFilter("InterpretID = 1");
        EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(b); }), jet::errArgument) << sql;

        // The clone starts without the filter (compare the 10 rows of the clone further down), so
        // the hidden row can be reached in it.
        jet::Recordset clone = rs.Clone();
        clone.SetBookmark(b);
        EXPECT_EQ(clone.GetValue("TitelID").AsInt(), id) << sql;
    }

    // An updatable recordset's bookmark is its table and rowid: it outlives a requery.
    jet::Recordset rs = db.Open();
    rs.SetAbsolutePosition(6);
    const jet::Bookmark b = rs.GetBookmark();
    // The rowid equals TitelID because an INTEGER PRIMARY KEY column is SQLite's rowid; in the
    // unsorted source position 6 is TitelID 6, O'Brien.
    EXPECT_EQ(b.table, "tblTitel");
    EXPECT_EQ(b.rowid, 6);
    rs.Requery();
    rs.SetBookmark(b);
    EXPECT_EQ(rs.GetValue("TagTitel").AsText(), "O'Brien");
}

TEST(Recordset, FilterByBookmarksKeepsTheirOrder)
{
    Titles db;
    jet::Recordset rs = db.Open();
    std::vector<jet::Bookmark> picked;
    // Row 2 is picked twice but shows once; the rows keep the order in which they were first
    // picked.
    for (int id : {7, 2, 9, 2}) {
        rs.Find("TitelID=" + std::to_string(id), 0, jet::SearchDirection::Forward, jet::FindStart::First);
        picked.push_back(rs.GetBookmark());
    }
    picked.push_back({"tblTitel", 999});        // gone rows are left out
    rs.SetFilter(picked);
    EXPECT_EQ(Ids(rs), "7,2,9");
    // Filter() reports the filter as a list of bookmarks, so it can be handed on to a clone.
    EXPECT_TRUE(rs.Filter().byBookmarks);

    // A clone given the same filter and sort walks the same rows; the original keeps its place.
    rs.MoveFirst();
    // The original is put on its second row, 2, so the end can show the clone's filter and sort
    // did not move it.
    rs.MoveNext();
    jet::Recordset clone = rs.Clone();
    // A clone starts with none of the original's filter.
    EXPECT_EQ(clone.RecordCount(), 10);
    clone.SetFilter(rs.Filter());
    // With a sort, the bookmark filter's rows follow the sort, not the list order.
    clone.SetSort("TitelID");
    EXPECT_EQ(Ids(clone), "2,7,9");
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 2);
    rs.SetFilter("");
    EXPECT_EQ(rs.RecordCount(), 10);
}

TEST(Recordset, ClonesShareRowsButNotTheirCursor)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT * FROM tblTitel ORDER BY TitelID");
    // Copying yields another handle on the same recordset, cursor included; only Clone gives a
    // cursor of its own.
    jet::Recordset same = rs;                // a copy is the same recordset
    jet::Recordset clone = rs.Clone();
    rs.MoveLast();
    EXPECT_EQ(same.GetValue("TitelID").AsInt(), 10);
    EXPECT_EQ(clone.GetValue("TitelID").AsInt(), 1);
    clone.SetFilter("Vorrang = 5");
    EXPECT_EQ(rs.RecordCount(), 10);
    EXPECT_EQ(clone.RecordCount(), 3);

    // A change through the clone shows in the original at once.
    clone.Update({"TagTitel"}, {"Zebra neu"});
    // The clone's filter left it on TitelID 1, the first row with Vorrang 5, so its Update changed
    // row 1 and the original shows it without a requery.
    rs.MoveFirst();
    EXPECT_EQ(rs.GetValue("TagTitel").AsText(), "Zebra neu");

    // A row deleted through one cursor leaves the others.
    clone.Delete();
    // Row 1 is gone from both cursors: the count drops to 9, the original has no current record,
    // and MoveNext carries it on to row 2.
    EXPECT_EQ(rs.RecordCount(), 9);
    EXPECT_EQ(ErrorOf([&] { (void)rs.GetValue("TitelID"); }), jet::errNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 2);
}

TEST(Recordset, AddNewReadsTheAutonumberBack)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT * FROM tblTitel ORDER BY TagTitel");
    rs.SetFilter("Vorrang = 5");
    // AddNew with names and values writes the row at once. AUTOINCREMENT gives 11 after the
    // highest ID 10. The new row stays current at the end, although Vorrang 1 fails the filter and
    // the sort would place it elsewhere.
    rs.AddNew({"TagTitel", "Vorrang", "LetztesAbspiel"}, {"Neu", 1, "2026-12-12 18:00:00"});
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 11);
    EXPECT_EQ(rs.GetValue("TagTitel").AsText(), "Neu");
    EXPECT_TRUE(rs.GetValue("BPM").IsNull());
    EXPECT_EQ(rs.AbsolutePosition(), rs.RecordCount());          // at the end, whatever the filter

    // The ADO way: AddNew, set fields, Update.
    rs.AddNew();
    // AddNew without values enters Adding mode; assignments are held and can be read back before
    // Update stores them as TitelID 12.
    EXPECT_EQ(rs.GetEditMode(), jet::EditMode::Adding);
    rs["TagTitel"] = "Noch einer";
    rs["BPM"] = 99.0;
    EXPECT_EQ(rs["TagTitel"].GetValue().AsText(), "Noch einer");
    rs.Update();
    EXPECT_EQ(rs.GetEditMode(), jet::EditMode::None);
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 12);

    // Moving with a pending change stores it.
    rs.MoveFirst();
    // An assignment outside AddNew starts an edit of the current row, and the MoveNext stores it
    // without Update. The Requery rereads the file, so Find proves the value reached it.
    rs["TagJahr"] = "1977";
    rs.MoveNext();
    rs.Requery();
    EXPECT_TRUE(rs.Find("TagJahr = '1977'", 0, jet::SearchDirection::Forward, jet::FindStart::First));

    jet::Recordset check = db.Open("SELECT TagTitel, BPM FROM tblTitel WHERE TitelID = 12");
    EXPECT_EQ(check.GetValue("TagTitel").AsText(), "Noch einer");
    EXPECT_EQ(check.GetValue("BPM").AsDouble(), 99.0);
    // An unknown field name, or name and value lists of different lengths, raise errArgument.
    EXPECT_EQ(ErrorOf([&] { rs.AddNew({"Nirgends"}, {1}); }), jet::errArgument);
    EXPECT_EQ(ErrorOf([&] { rs.AddNew({"TagTitel", "BPM"}, {"x"}); }), jet::errArgument);
}

TEST(Recordset, WritesToAVanishedRowAreErrors)
{
    Titles db;
    jet::Recordset rs = db.Open();
    rs.SetAbsolutePosition(3);
    // The row is deleted behind the recordset's back through the connection, while the recordset
    // stands on it.
    db.conn.Execute("DELETE FROM tblTitel WHERE TitelID = 3");

    std::string text;
    // Update and Delete both find the row gone and raise errRowChanged; CancelUpdate drops the
    // failed edit before the Delete is tried.
    EXPECT_EQ(ErrorOf([&] { rs.Update({"TagTitel"}, {"x"}); }, &text), jet::errRowChanged);
    EXPECT_NE(text.find("no longer exists"), std::string::npos);
    rs.CancelUpdate();
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), jet::errRowChanged);
    EXPECT_EQ(rs.RecordCount(), 10);                 // the snapshot still shows it

    // Delete, then MoveNext, walks on to the following row.
    rs.MoveFirst();
    // Deleting row 1 lowers the count to 9; row 3 is still in the snapshot until the Requery drops
    // it too, giving 8.
    rs.Delete();
    rs.MoveNext();
    EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 2);
    EXPECT_EQ(rs.RecordCount(), 9);
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 8);
}

TEST(Recordset, ResultsWithoutOneBaseTableAreReadOnly)
{
    Titles db;
    struct Case {
        const char* sql;
        bool updatable;
    };
    // The results that stay updatable trace every row to one table: an alias and a computed column
    // are allowed, and so is tblTitel.* from a comma join. An explicit JOIN, grouping, DISTINCT, a
    // subquery in FROM and a constant select are all read-only.
    const Case cases[] = {
        {"SELECT * FROM tblTitel", true},
        {"SELECT t.TagTitel, t.Vorrang * 2 AS x FROM tblTitel AS t WHERE t.TitelID > 1", true},
        {"SELECT tblTitel.* FROM tblTitel, tblInterpreten WHERE tblTitel.InterpretID = tblInterpreten.InterpretID", true},
        {"SELECT TagTitel, Interpret FROM tblTitel JOIN tblInterpreten USING(InterpretID)", false},
        {"SELECT InterpretID, count(*) AS n FROM tblTitel GROUP BY InterpretID", false},
        {"SELECT DISTINCT Vorrang FROM tblTitel", false},
        {"SELECT x FROM (SELECT TagTitel AS x FROM tblTitel)", false},
        {"SELECT 1 AS one", false},
    };
    for (const Case& c : cases) {
        jet::Recordset rs = db.Open(c.sql);
        EXPECT_EQ(rs.IsUpdatable(), c.updatable) << c.sql;
        if (!c.updatable) {
            // A read-only recordset refuses each of the three kinds of write with errReadOnly.
            EXPECT_EQ(ErrorOf([&] { rs.Update({rs.Fields(0).Name()}, {"x"}); }), jet::errReadOnly) << c.sql;
            EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), jet::errReadOnly) << c.sql;
            EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), jet::errReadOnly) << c.sql;
        }
    }
    // In an updatable recordset a computed field cannot be written.
    jet::Recordset rs = db.Open(cases[1].sql);
    // The computed column x refuses a write, while TagTitel of the current row, TitelID 2 (the
    // first with TitelID > 1), is written through the alias t.
    EXPECT_EQ(ErrorOf([&] { rs["x"] = 3; }), jet::errReadOnly);
    rs.Update({"TagTitel"}, {"über t"});
    EXPECT_EQ(db.Open("SELECT TagTitel FROM tblTitel WHERE TitelID = 2").GetValue("TagTitel").AsText(), "über t");

    // Changing the key that is the rowid moves the row; the recordset follows it.
    jet::Recordset keyed = db.Open("SELECT * FROM tblTitel WHERE TitelID = 4");
    // Changing TitelID changes the rowid from 4 to 40. The next Update still finds the row, and
    // its bookmark now carries 40.
    keyed.Update({"TitelID"}, {40});
    keyed.Update({"TagTitel"}, {"Banane neu"});
    EXPECT_EQ(keyed.GetBookmark().rowid, 40);
    EXPECT_EQ(db.Open("SELECT TagTitel FROM tblTitel WHERE TitelID = 40").GetValue("TagTitel").AsText(), "Banane neu");

    // A read-only lock stays read-only.
    jet::Recordset ro;
    // LockType::ReadOnly keeps even a plain single-table select read-only.
    ro.Open(db.conn, "SELECT * FROM tblTitel", {}, jet::LockType::ReadOnly);
    EXPECT_FALSE(ro.IsUpdatable());
}

TEST(Recordset, GetStringLayout)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT TitelID, TagTitel, BPM FROM tblTitel WHERE TitelID IN (2, 3, 5) ORDER BY TitelID");
    // The arguments are the field separator, the row separator and the text for Null. The string
    // runs from the current row to the end and leaves the cursor at EOF, so a second call gives
    // "".
    EXPECT_EQ(rs.GetString("\t", "\r\n", "NULL"), "2\tÄrzte\tNULL\r\n3\tapfel\t95.5\r\n5\tNULL\t60\r\n");
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.GetString(), "");
    rs.MoveLast();
    // From the last row, only that row is written, and the default text for Null is empty.
    EXPECT_EQ(rs.GetString(";", "|"), "5;;60|");
}

TEST(Recordset, JoinWritesOnlyTheNamedTable)
{
    Titles db;
    const std::string join = "SELECT tblTitel.*, tblInterpreten.Interpret FROM tblTitel "
                             "LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID";
    EXPECT_FALSE(db.Open(join).IsUpdatable());

    jet::Recordset rs;
    // The last argument names the table to write to, matched regardless of case. The join is
    // otherwise read-only, as the line above shows.
    rs.Open(db.conn, join, {}, jet::LockType::Optimistic, 0, "tbltitel");
    ASSERT_TRUE(rs.IsUpdatable());
    // No column named __jet_rowid appears among the fields.
    EXPECT_EQ(rs.FieldIndex("__jet_rowid"), -1);
    EXPECT_TRUE(rs["TagTitel"].IsUpdatable());
    // Only fields of the named table can be written; the joined Interpret refuses both Update and
    // assignment.
    EXPECT_FALSE(rs["Interpret"].IsUpdatable());
    ASSERT_TRUE(rs.Find("TitelID = 6", 0, jet::SearchDirection::Forward, jet::FindStart::First));
    EXPECT_EQ(ErrorOf([&] { rs.Update({"Interpret"}, {"Neu"}); }), jet::errReadOnly);
    EXPECT_EQ(ErrorOf([&] { rs["Interpret"] = "Neu"; }), jet::errReadOnly);
    rs.Update({"Vorrang"}, {8});
    EXPECT_EQ(db.Open("SELECT Vorrang FROM tblTitel WHERE TitelID = 6").GetValue("Vorrang").AsInt(), 8);
    // The write changed tblTitel alone; the joined table is untouched.
    EXPECT_EQ(db.Open("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 2").GetValue("Interpret").AsText(), "Zappa");

    // The row's identity is the title's rowid: it survives a sort and a requery, which keeps the table.
    const jet::Bookmark b = rs.GetBookmark();
    // The bookmark carries the table in its own spelling, tblTitel, although it was named as
    // tbltitel.
    EXPECT_EQ(b, (jet::Bookmark {"tblTitel", 6}));
    // Title 6 is moved to the other interpreter behind the recordset's back. After the sort and
    // the requery, the bookmark still finds it, now joined to Abba.
    db.conn.Execute("UPDATE tblTitel SET InterpretID = 1 WHERE TitelID = 6");
    rs.SetSort("Interpret DESC, TagTitel");
    rs.Requery();
    ASSERT_TRUE(rs.IsUpdatable());
    rs.SetBookmark(b);
    EXPECT_EQ(rs.GetValue("Interpret").AsText(), "Abba");

    // A table the query does not read, or a query that groups, leaves the recordset read-only.
    jet::Recordset fremd;
    // A named table the query does not read, or a grouping query, leaves the recordset read-only.
    fremd.Open(db.conn, join, {}, jet::LockType::Optimistic, 0, "tblListen");
    EXPECT_FALSE(fremd.IsUpdatable());
    jet::Recordset gruppiert;
    gruppiert.Open(db.conn, "SELECT InterpretID, COUNT(*) AS n FROM tblTitel GROUP BY InterpretID", {},
                   jet::LockType::Optimistic, 0, "tblTitel");
    EXPECT_FALSE(gruppiert.IsUpdatable());
}

TEST(Recordset, ValueAtReadsWithoutMovingTheCursor)
{
    Titles db;
    jet::Recordset rs = db.Open("SELECT TitelID, TagTitel FROM tblTitel");
    rs.SetSort("TitelID DESC");
    rs.SetAbsolutePosition(3);
    // The row number is the position in the current order, so 1 is TitelID 10 under DESC; the
    // column index counts from 0.
    EXPECT_EQ(rs.ValueAt(1, 0).AsInt(), 10);
    EXPECT_EQ(rs.ValueAt(10, 1).AsText(), "Zebra");
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // Row 11 of 10 and column 2 of 2 are both argument errors; neither moves the cursor.
    EXPECT_EQ(ErrorOf([&] { rs.ValueAt(11, 0); }), jet::errArgument);
    EXPECT_EQ(ErrorOf([&] { rs.ValueAt(1, 2); }), jet::errArgument);
}

// ---- Reading in steps ----

namespace {

// A title table of `n` rows (TitelID 1..n, TagTitel "T<n>", Vorrang n % 7), for reading in steps.
struct ManyTitles {
    TempDir dir;
    jet::Connection conn;
    explicit ManyTitles(int n)
    {
        // A recursive CTE generates rows 1 to n inside SQLite, so no loop of inserts is needed.
        MakeDatabase(dir.File("m.db"), "",
                     "CREATE TABLE tblTitel(TitelID INTEGER PRIMARY KEY, TagTitel TEXT COLLATE JETTEXT, Vorrang INTEGER);"
                     "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < " +
                         std::to_string(n) + ") INSERT INTO tblTitel SELECT i, 'T' || i, i % 7 FROM z;");
        conn.Open("Data Source=" + dir.File("m.db"));
    }
    jet::Recordset FirstRows(std::size_t rows)
    {
        // Only the first `rows` rows are read when the recordset opens; Reading() stays true until
        // the rest have come through later steps.
        return jet::OpenCondition(conn, "SELECT * FROM tblTitel", {}, jet::LockType::Optimistic, {}, rows);
    }
};

} // namespace

TEST(RecordsetInSteps, RowsComeInStepsIntoEveryCursorAndReadBackExactly)
{
    // 10,000 rows cross the store's growing blocks (16, 32, ... 4096 rows) and two full ones.
    ManyTitles db(10000);
    jet::Recordset rs = db.FirstRows(20);
    // The first 20 rows are available at once, while the read goes on.
    ASSERT_TRUE(rs.Reading());
    EXPECT_EQ(rs.RecordCount(), 20);
    EXPECT_EQ(rs.ValueAt(20, 1).AsText(), "T20");
    // A clone made while reading receives the later rows too.
    jet::Recordset clone = rs.Clone();
    clone.SetAbsolutePosition(3);
    int steps = 0;
    // FetchMore returns false while rows may remain. With a zero time slice each call reads only a
    // few rows, so more than one step is needed.
    while (!rs.FetchMore(std::chrono::milliseconds(0)))
        ++steps;
    EXPECT_GT(steps, 1);   // a step without time reads only a few rows
    EXPECT_FALSE(rs.Reading());
    EXPECT_FALSE(clone.Reading());
    EXPECT_EQ(rs.RecordCount(), 10000);
    EXPECT_EQ(clone.RecordCount(), 10000);
    // Rows arriving do not move a cursor that stands on an earlier row.
    EXPECT_EQ(clone.AbsolutePosition(), 3);   // the rows coming left the clone's cursor alone
    for (int i = 1; i <= 10000; ++i) {
        ASSERT_EQ(rs.ValueAt(i, 0).AsInt(), i);
        ASSERT_EQ(rs.ValueAt(i, 1).AsText(), "T" + std::to_string(i));
        ASSERT_EQ(rs.ValueAt(i, 2).AsInt(), i % 7);
    }
    EXPECT_TRUE(rs.FetchMore(std::chrono::milliseconds(0)));   // nothing more to come
}

TEST(RecordsetInSteps, WhatNeedsEveryRowReadsTheRestFirst)
{
    struct Fall {
        const char* what;
        std::function<void(jet::Recordset&)> tun;
        std::function<void(jet::Recordset&)> pruefe;
    };
    // Each operation needs rows not yet read: the last row, a position or bookmark past 20, a
    // search, a filter, a sort, the whole string, or an edit. Each must finish the read first. The
    // filter keeps 500 / 7 = 71 rows, those with i % 7 == 0 from 7 to 497.
    const std::vector<Fall> faelle = {
        {"MoveLast", [](jet::Recordset& rs) { rs.MoveLast(); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 500); }},
        {"MoveNext past the rows read",
         [](jet::Recordset& rs) {
             // At the last row read, MoveNext must read on instead of reporting EOF.
             rs.SetAbsolutePosition(20);   // the last row read
             rs.MoveNext();
         },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 21); }},
        {"a walk to EOF", [](jet::Recordset& rs) { while (!rs.Eof()) rs.MoveNext(); }, [](jet::Recordset&) {}},
        {"position past the rows read", [](jet::Recordset& rs) { rs.SetAbsolutePosition(400); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 400); }},
        {"bookmark of a row not yet read", [](jet::Recordset& rs) { rs.SetBookmark({"tblTitel", 321}); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.AbsolutePosition(), 321); }},
        {"Find", [](jet::Recordset& rs) { EXPECT_TRUE(rs.Find("TagTitel = 'T499'", 0, jet::SearchDirection::Forward, jet::FindStart::First)); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 499); }},
        {"Filter", [](jet::Recordset& rs) { rs.SetFilter("Vorrang = 0"); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.RecordCount(), 500 / 7); }},
        {"Sort", [](jet::Recordset& rs) { rs.SetSort("TitelID DESC"); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.GetValue("TitelID").AsInt(), 500); }},
        {"GetString",
         [](jet::Recordset& rs) {
             const std::string t = rs.GetString();
             // One '\r' per row shows that the string covers all 500 rows.
             EXPECT_EQ(std::count(t.begin(), t.end(), '\r'), 500);
         },
         [](jet::Recordset&) {}},
        {"an edit", [](jet::Recordset& rs) { rs.Update({"Vorrang"}, {jet::Value(9)}); },
         [](jet::Recordset& rs) { EXPECT_EQ(rs.ValueAt(1, 2).AsInt(), 9); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.what);
        // A fresh database for each case, so the edit case cannot change what the others read.
        ManyTitles db(500);
        jet::Recordset rs = db.FirstRows(20);
        ASSERT_TRUE(rs.Reading());
        f.tun(rs);
        EXPECT_FALSE(rs.Reading());
        // The filter case is skipped here because its count is lower.
        if (std::string(f.what) != "Filter")
            EXPECT_EQ(rs.RecordCount(), 500);
        f.pruefe(rs);
    }
}

TEST(RecordsetInSteps, ClosingTheConnectionEndsTheReadAndFreesTheFile)
{
    ManyTitles db(2000);
    jet::Recordset rs = db.FirstRows(10);
    ASSERT_TRUE(rs.Reading());
    // Closing the connection closes the recordset, and a later FetchMore raises errClosed.
    db.conn.Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(ErrorOf([&] { rs.FetchMore(std::chrono::milliseconds(10)); }), jet::errClosed);
    // No read is left on the file: another connection writes at once.
    jet::Connection andere;
    andere.Open("Data Source=" + db.dir.File("m.db"));
    // The exclusive transaction and the update must go through while the recordset still exists.
    andere.Execute("BEGIN EXCLUSIVE");
    andere.Execute("UPDATE tblTitel SET Vorrang = 1");
    andere.Execute("COMMIT");
}

TEST(Recordset, ReadInStepsGivesTheRowsOfAReadAtOnceWhileTheConnectionGoesOnWorking)
{
    Titles db;
    const std::string sql =
        "SELECT tblTitel.TitelID, TagTitel, Interpret FROM tblTitel LEFT JOIN tblInterpreten ON "
        "tblInterpreten.InterpretID = tblTitel.InterpretID";
    jet::Recordset rs;
    // Nothing is read at open, so the count is 0, yet the fields are already known.
    rs.OpenInSteps(db.conn, sql);
    EXPECT_TRUE(rs.Reading());
    EXPECT_EQ(rs.Source(), sql);
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.FieldCount(), 3);
    jet::Recordset clone = rs.Clone();

    // ReadOn(n) reads up to n more rows. It returns true while the read goes on and false once it
    // has ended, even when that call brought rows, as the second ReadOn(5) does with the tenth
    // row.
    EXPECT_TRUE(rs.ReadOn(4));
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(clone.RecordCount(), 4);
    // The connection reads and writes between the steps; the pending read is not in the way.
    db.conn.Execute("INSERT INTO tblInterpreten VALUES(3, 'Ravel')");
    // The connection runs its own statements between steps; the count includes the row just
    // inserted.
    jet::Recordset zaehlung = db.conn.OpenRecordset("SELECT COUNT(*) FROM tblInterpreten");
    EXPECT_EQ(zaehlung.Fields(0).GetValue().AsInt(), 3);
    EXPECT_TRUE(rs.ReadOn(5));
    EXPECT_FALSE(rs.ReadOn(5));
    EXPECT_FALSE(rs.Reading());
    EXPECT_FALSE(rs.ReadOn(5));

    // A cursor that stood at the end of no rows stays there until it moves.
    rs.MoveFirst();
    jet::Recordset aufEinmal = db.conn.OpenRecordset(sql);
    EXPECT_EQ(rs.GetString(), aufEinmal.GetString());
    // The clone, made before any row was read, now walks all ten.
    EXPECT_EQ(Ids(clone), "1,2,3,4,5,6,7,8,9,10");

    // One table's rows read in steps are written through like those read at once.
    jet::Recordset titel;
    titel.OpenInSteps(db.conn, "SELECT * FROM tblTitel");
    // A single-table query read in steps is updatable like one read at once.
    while (titel.ReadOn(3)) {
    }
    EXPECT_TRUE(titel.IsUpdatable());
    titel.MoveFirst();
    titel.Update({"TagTitel"}, {jet::Value("Zebra 2")});
    jet::Recordset bar = db.conn.OpenRecordset("SELECT TagTitel FROM tblTitel WHERE TitelID = 1");
    EXPECT_EQ(bar.GetValue("TagTitel").AsText(), "Zebra 2");
}

TEST(Recordset, AClosingConnectionEndsAReadInStepsAndKeepsItsRows)
{
    Titles db;
    jet::Recordset rs;
    rs.OpenInSteps(db.conn, "SELECT TitelID FROM tblTitel");
    EXPECT_TRUE(rs.ReadOn(3));
    // The connection is closed in the middle of the read.
    db.conn.Close();
    // The file is free at once, before the recordset is touched again: another connection writes.
    jet::Connection andere;
    // The busy timeout bounds the wait at 200 ms, so a read still held on the file would make the
    // DELETE fail rather than hang.
    andere.SetBusyTimeout(200);
    andere.Open("Data Source=" + db.dir.File("t.db"));
    EXPECT_EQ(andere.Execute("DELETE FROM tblTitel WHERE TitelID = 10"), 1);
    jet::Recordset zaehlung = andere.OpenRecordset("SELECT COUNT(*) FROM tblTitel");
    EXPECT_EQ(zaehlung.Fields(0).GetValue().AsInt(), 9);
    // The recordset kept its rows but cannot read on: ReadOn raises errClosed and Reading() is
    // false.
    EXPECT_EQ(ErrorOf([&] { rs.ReadOn(3); }), jet::errClosed);
    EXPECT_FALSE(rs.Reading());
}
