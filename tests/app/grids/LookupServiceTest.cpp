/*
 * Checks the service that turns names into keys of the name tables (interpreters, composers,
 * albums, genres) in a database built from the shipped schema script. The fixture makes a fresh
 * database file for each test, runs the schema on it, opens it through the connection and seeds
 * six standard genres. Its helpers count a table's rows and read a name back by key, taking table
 * and column names from the service's own table description. The tests cover whole-text matching
 * without regard to letter case, the lowest of equal keys, genre texts in parentheses, keys for
 * added genres, and the use of the name indexes.
 */
#include "grids/LookupService.h"

#include "../../support/TempDir.h"
#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using grids::LookupService;
using Art = LookupService::Art;

namespace {

class LookupServiceTest : public ::testing::Test {
protected:
    // The raw handle is closed before the connection opens the same file. A schema that fails is
    // only reported, so later failures in the test may follow from it.
    LookupServiceTest() : dir("lookup")
    {
        std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        const std::string pfad = dir / "zq.mdb";
        sqlite3* h = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
        EXPECT_EQ(sqlite3_exec(h, schema.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(h);
        db.Open("Data Source=" + pfad);
        // Turns off SQLite's waits for disk writes; it only speeds up the test.
        db.Execute("PRAGMA synchronous=OFF");
        // A few of the shipped standard genres; the largest shipped key is 147.
        for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
                 {0, "Blues"}, {12, "Other"}, {16, "Reggae"}, {17, "Rock"}, {18, "Techno"}, {147, "Synthpop"}})
            db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, ?)", {id, name});
    }

    // The table name is pasted into the SQL, so only fixed table names from the tests belong here.
    std::int64_t Anzahl(const std::string& tabelle)
    {
        return db.OpenRecordset("SELECT COUNT(*) FROM " + tabelle).Fields(0).GetValue().AsInt();
    }
    std::string Name(Art art, std::int64_t key)
    {
        const auto& t = LookupService::TabelleVon(art);
        auto rs = db.OpenRecordset(std::string("SELECT ") + t.name + " FROM " + t.tabelle + " WHERE " + t.schluessel +
                                   " = ?", {key});
        return rs.Eof() ? std::string("<none>") : rs.Fields(0).GetValue().AsText();
    }

    testsupport::TempDir dir;
    jet::Connection db;
};

TEST_F(LookupServiceTest, NamesAreFoundByCaseInsensitiveWholeTextAndAddedOnce)
{
    LookupService s(db);
    for (Art art : {Art::Interpret, Art::Komponist, Art::Album}) {
        SCOPED_TRACE(LookupService::TabelleVon(art).tabelle);
        bool neu = false;
        // The empty text is a name like any other: the first call adds it and the second finds the
        // same key.
        const std::int64_t leer = s.FindeOderLege(art, "", &neu);
        EXPECT_TRUE(neu);
        EXPECT_EQ(s.FindeOderLege(art, "", &neu), leer);
        EXPECT_FALSE(neu);

        const std::int64_t abba = s.FindeOderLege(art, "ABBA", &neu);
        EXPECT_TRUE(neu);
        struct Fall { const char* text; bool gleich; };
        for (const Fall& f : {Fall{"abba", true}, Fall{"AbBa", true}, Fall{" ABBA", false}, Fall{"ABBA ", false},
                              Fall{"ÄBBA", false}, Fall{"AB_A", false}, Fall{"AB%", false}}) {
            SCOPED_TRACE(f.text);
            // A miss converts to false, so the cases with spaces, another letter or LIKE wildcards
            // must all come back unequal to the key of "ABBA".
            EXPECT_EQ(s.Finde(art, f.text) == abba, f.gleich);
        }
        // Accents are significant, letter case of accented letters is not.
        const std::int64_t aerzte = s.FindeOderLege(art, "Die Ärzte");
        EXPECT_NE(aerzte, s.FindeOderLege(art, "Die Arzte"));
        EXPECT_EQ(s.FindeOderLege(art, "DIE äRZTE", &neu), aerzte);
        EXPECT_FALSE(neu);

        // Quotes and wildcards are stored and found literally.
        const std::string schlimm = "Rock'n'Roll \"50%\" *; DROP TABLE tblTitel; --";
        const std::int64_t k = s.FindeOderLege(art, schlimm);
        EXPECT_EQ(Name(art, k), schlimm);
        EXPECT_EQ(s.Finde(art, schlimm), k);
        EXPECT_FALSE(s.Finde(art, "Rock'n'Roll \"5_%\" *; DROP TABLE tblTitel; --"));
    }
    // Each kind ends with five rows: the empty text, "ABBA", "Die Ärzte", "Die Arzte" and the
    // quoted text. The count of zero shows tblTitel still exists and was never written to.
    EXPECT_EQ(Anzahl("tblInterpreten"), 5);
    EXPECT_EQ(Anzahl("tblTitel"), 0);
}

TEST_F(LookupServiceTest, OfEqualNamesTheLowestKeyWins)
{
    // The three rows differ only in letter case and are inserted out of key order, so key 3 must
    // win by its value, not by the order of insertion.
    db.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (7, 'queen'), (3, 'QUEEN'), (9, 'Queen')");
    LookupService s(db);
    EXPECT_EQ(s.FindeOderLege(Art::Interpret, "Queen"), 3);
}

TEST_F(LookupServiceTest, GenreTextsGiveTheirKeys)
{
    struct Fall {
        const char* text;
        std::int64_t key;     // -1: a new genre under the text as it stands
    };
    // Largest shipped key 147, so the first added genre gets 256, then 257, ...
    const Fall faelle[] = {
        {"", 12},           {"(17)", 17},         {"(17)Rock", 17},  {"( 1 7 )", 17},
        {"(17.5)", 18},     {"(16.5)", 16},       {"(0)", 0},
        {"rock", 17},       {"ROCK", 17},         {"(200)", -1},     {"(999)", -1},
        {"(-1)", -1},       {"(99999999999999999999999)", -1},        {"Rock ", -1},
        {"(", -1},          {"17", -1},           {"Rock'n'Roll", -1},
    };
    LookupService s(db);
    // The counter moves on only at new cases, so the table order fixes each key: "(200)" gets 256,
    // "(999)" 257, "(-1)" 258, and so on up to "Rock'n'Roll" at 263.
    std::int64_t naechster = 256;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        bool neu = false;
        const std::int64_t key = s.GenreSchluessel(f.text, &neu);
        if (f.key >= 0) {
            EXPECT_EQ(key, f.key);
            EXPECT_FALSE(neu);
        } else {
            EXPECT_EQ(key, naechster++);
            EXPECT_TRUE(neu);
            // The stored name is the raw text, parentheses included.
            EXPECT_EQ(Name(Art::Genre, key), f.text);
            // Found again, not added twice.
            EXPECT_EQ(s.GenreSchluessel(f.text, &neu), key);
            EXPECT_FALSE(neu);
        }
    }
}

TEST_F(LookupServiceTest, ANumberFormTheTableLacksIsNotTakenAsKey)
{
    // With genre 0 gone, "(0)" cannot be read as a key, so it is added under its own text at the
    // first added key, 256.
    db.Execute("DELETE FROM tblID3Genres WHERE GenreID = 0");
    LookupService s(db);
    EXPECT_EQ(s.GenreSchluessel("(0)"), 256);
    EXPECT_EQ(Name(Art::Genre, 256), "(0)");
}

TEST_F(LookupServiceTest, RemixAndCoverAreGenresOfTheirOwn)
{
    struct Fall {
        const char* text;
        std::int64_t key;
        const char* name;   // of the genre the key belongs to
    };
    // "(RX)" and "(CR)" stand for Remix and Cover, never for genre 0; text after them names the
    // genre, as after "(17)".
    const Fall faelle[] = {
        {"(RX)", 256, "Remix"},     {"(CR)", 257, "Cover"},     {"(RX)", 256, "Remix"},
        {"(rx)", 256, "Remix"},     {"(CR)Rock", 17, "Rock"},   {"(RX)Club Mix", 258, "Club Mix"},
        {"(CR)Cover", 257, "Cover"}, {"(RX)(17)", 17, "Rock"},
    };
    // Trace: "(RX)" adds Remix at 256 and "(CR)" adds Cover at 257. "(rx)" finds 256 again.
    // "(RX)Club Mix" adds 258. "(CR)Cover" finds 257, and "(RX)(17)" gives 17.
    LookupService s(db);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(s.GenreSchluessel(f.text), f.key);
        EXPECT_EQ(Name(Art::Genre, f.key), f.name);
    }
    // Genre 0 keeps its name, so neither form took or renamed it.
    EXPECT_EQ(Name(Art::Genre, 0), "Blues");

    // A genre of that name that the user keeps is found, in any case.
    db.Execute("DELETE FROM tblID3Genres WHERE GenreID >= 256");
    db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (300, 'REMIX')");
    LookupService t(db);
    // The new service finds the user's 'REMIX' at 300 by its name, not by letter case.
    EXPECT_EQ(t.GenreSchluessel("(RX)"), 300);
}

TEST_F(LookupServiceTest, AddedGenresNeverTakeAStandardKey)
{
    struct Fall { std::int64_t groesster; std::int64_t neu; };
    // The new key is one past the largest key, but never below 256. An empty table (-1) gives 256,
    // 147 and 255 give 256, 256 gives 257 and 300 gives 301.
    for (const Fall& f : {Fall{-1, 256}, Fall{147, 256}, Fall{254, 256}, Fall{255, 256}, Fall{256, 257},
                          Fall{300, 301}}) {
        SCOPED_TRACE(f.groesster);
        db.Execute("DELETE FROM tblID3Genres");
        if (f.groesster >= 0)
            db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, 'x')", {f.groesster});
        LookupService s(db);
        EXPECT_EQ(s.NeuerGenreSchluessel(), f.neu);
        EXPECT_EQ(s.FindeOderLege(Art::Genre, "Neu"), f.neu);
    }
}

TEST(LookupServiceZahl, NumberAfterTheParenthesis)
{
    struct Fall { const char* text; std::int64_t zahl; };
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4). Reading stops at the first
    // character that cannot continue the number, so "1.2.3" gives 1 and "12abc" gives 12. A text
    // with no number gives 0.
    for (const Fall& f : {Fall{"(17)", 17}, Fall{"(RX)", 0}, Fall{"()", 0}, Fall{"(2.5)", 2}, Fall{"(3.5)", 4},
                          Fall{"(1.2.3)", 1}, Fall{"(+4)", 4}, Fall{"(-4)", -4}, Fall{"(12abc)", 12}}) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(LookupService::ZahlNachKlammer(f.text), f.zahl);
    }
    EXPECT_TRUE(LookupService::IstKlammerForm("(x)y"));
    EXPECT_FALSE(LookupService::IstKlammerForm("x(1)"));
    // The text must start with "(" and hold a closing ")": "x(1)" and "(1" are both refused.
    EXPECT_FALSE(LookupService::IstKlammerForm("(1"));
}

} // namespace

namespace {

TEST_F(LookupServiceTest, NameLookupsAreIndexSearches)
{
    // A database made before the indexes shipped gets them.
    for (const char* i : {"tblInterpreten_Interpret", "tblKomponisten_Komponist", "tblAlben_AlbumName",
                          "tblID3Genres_Genre"})
        db.Execute(std::string("DROP INDEX ") + i);
    LookupService::SorgeFuerIndizes(db);
    // The second call must succeed on indexes that already exist.
    LookupService::SorgeFuerIndizes(db);   // once is enough
    for (Art art : {Art::Interpret, Art::Komponist, Art::Album, Art::Genre}) {
        const auto& t = LookupService::TabelleVon(art);
        SCOPED_TRACE(t.tabelle);
        // The query has the shape of the service's name lookup: exact name under JETTEXT, lowest
        // key first.
        auto plan = db.OpenRecordset(std::string("EXPLAIN QUERY PLAN SELECT ") + t.schluessel + " FROM " + t.tabelle +
                                     " WHERE " + t.name + " = ? COLLATE JETTEXT ORDER BY " + t.schluessel + " LIMIT 1",
                                     {"x"});
        std::string text;
        for (; !plan.Eof(); plan.MoveNext())
            text += plan.Fields(plan.FieldCount() - 1).GetValue().AsText() + "\n";
        // The index is expected under the name table_namecolumn, joined by an underscore.
        EXPECT_NE(text.find(std::string("INDEX ") + t.tabelle + "_" + t.name), std::string::npos) << text;
    }
}

} // namespace
