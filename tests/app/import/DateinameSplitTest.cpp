/*
 * Tests how file names are cut at separators into parts mapped to targets, how a year is read from
 * a part, and how FuehreSplitAus writes those parts into title rows. The table tests call
 * MachSplitStrings and JahrAusTeil directly. The fixture tests build titles through DateiAktionen
 * and read their columns back. Together they pin down the three run modes, lookup of interpreters
 * and genres by equality, that the edit stamp is left alone, and that one failing title rolls back
 * the whole run with a message made from a language-table sentence and the engine's words.
 */
#include "import/DateinameSplit.h"

#include "DateiAktionenFixture.h"

#include "core/texts/Sprachtexte.h"
#include "jet/Error.h"

using namespace einlesen;
using testsupport::DateiAktionen;

namespace {

// One row of the table: the name to cut, the separators in order, the five targets by position,
// the expected return value, and the expected parts, each with the target taken from ziele at that
// part's position.
struct SplitFall {
    const char* name;
    QStringList trenner;
    std::array<int, 5> ziele;
    bool passt;
    QVector<SplitTeil> teile;
};

TEST(DateinameSplit, NamesCutAtTheMarkedSeparators)
{
    // The position in this array decides which part gets which target; for example, the third part
    // of "A - B (C)" gets kZielAlbum.
    const std::array<int, 5> z{kZielInterpret, kZielTitel, kZielAlbum, kZielJahr, kZielGenre};
    const SplitFall faelle[] = {
        {"Künstler - Lied", {" - "}, z, true, {{"Künstler", 2}, {"Lied", 1}}},
        {"Künstler Lied", {" - "}, z, false, {{"Künstler Lied", 2}}},
        // Nothing is trimmed; the blank before "(" stays with B.
        {"A - B (C)", {" - ", "("}, z, true, {{"A", 2}, {"B ", 1}, {"C)", 3}}},
        // A separator is found at its first occurrence.
        {"A-B-C", {"-"}, z, true, {{"A", 2}, {"B-C", 1}}},
        // The trailing blank decides: an empty rest does not fit, a missing separator keeps the rest.
        {"A - B - ", {" - ", " - ", " - "}, z, false, {{"A", 2}, {"B", 1}}},
        {"A - B -", {" - ", " - ", " - "}, z, false, {{"A", 2}, {"B -", 1}}},
        {"Name", {"\t"}, z, true, {{"Name", 2}}},
        {"1-2-3-4-5-6", {"-", "-", "-", "-"}, z, true, {{"1", 2}, {"2", 1}, {"3", 3}, {"4", 4}, {"5-6", 5}}},
    };
    // The rows show that passt is false when a separator is missing or the rest after the last one
    // is empty, while teile is still filled as far as the cutting got. With four "-" separators,
    // "1-2-3-4-5-6" gives five parts, and the last one keeps "5-6".
    for (const SplitFall& f : faelle) {
        QVector<SplitTeil> teile;
        EXPECT_EQ(MachSplitStrings(f.trenner, f.ziele, QString::fromUtf8(f.name), teile), f.passt) << f.name;
        EXPECT_EQ(teile, f.teile) << f.name;
    }
}

TEST(DateinameSplit, YearIsTheNumberAtTheStartOrNothing)
{
    // In these cases blanks between digits are dropped and a dot is kept, so " 19 99" gives "1999"
    // and "19.5x" gives "19.5". Reading stops at the first other character. A part without a
    // leading digit, an empty part or a lone dot gives nullopt rather than an empty string.
    const std::pair<const char*, std::optional<QString>> faelle[] = {
        {"1999", QStringLiteral("1999")},       {"1999 Remaster", QStringLiteral("1999")},
        {" 19 99", QStringLiteral("1999")},     {"19.5x", QStringLiteral("19.5")},
        {"Remaster 1999", std::nullopt},        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [teil, jahr] : faelle)
        EXPECT_EQ(JahrAusTeil(QString::fromUtf8(teil)), jahr) << teil;
}

TEST_F(DateiAktionen, SplitModesWriteSkipOrStopAndKeepTheEditStamp)
{
    jet::Connection& db = DB().TitelDB;
    const qint64 a = Titel(Mp3("Abba - Waterloo.mp3"));
    const qint64 b = Titel(Mp3("ohne Trenner.mp3"));
    const qint64 c = Titel(Mp3("Queen - Bohemian.mp3"));
    // Only two targets are set, so a third part, if any, would have nowhere to go.
    const std::array<int, 5> ziele{kZielInterpret, kZielTitel, 0, 0, 0};

    struct Fall {
        int modus;
        int geschrieben, uebersprungen;
        bool gestoppt;
        bool cGeschrieben;
    };
    // Expected results per mode. Mode 0 writes a and c and skips b, which has no separator. Mode 1
    // also writes b, so nothing is skipped. Mode 2 writes a, stops at b and never reaches c, so c
    // keeps "x".
    for (const Fall& f : {Fall{0, 2, 1, false, true}, Fall{1, 3, 0, false, true}, Fall{2, 1, 0, true, false}}) {
        // Reset before each mode so that every run starts from the same row values and "x" tells
        // an untouched title from a written one.
        db.Execute("UPDATE tblTitel SET TagTitel = 'x', InterpretID = NULL");
        const SplitBilanz bilanz = FuehreSplitAus(db, {a, b, c}, {QStringLiteral(" - ")}, ziele, f.modus);
        EXPECT_TRUE(bilanz.fehler.isEmpty()) << bilanz.fehler.toStdString();
        EXPECT_EQ(bilanz.geschrieben, f.geschrieben) << f.modus;
        EXPECT_EQ(bilanz.uebersprungen, f.uebersprungen) << f.modus;
        EXPECT_EQ(bilanz.gestoppt, f.gestoppt) << f.modus;
        EXPECT_EQ(Wert(a, "TagTitel").AsText(), "Waterloo") << f.modus;
        EXPECT_EQ(Wert(c, "TagTitel").AsText(), f.cGeschrieben ? "Bohemian" : "x") << f.modus;
        // Mode 1 gives the whole name to the first target and leaves the title alone.
        EXPECT_EQ(Wert(b, "TagTitel").AsText(), "x") << f.modus;
        // Only mode 1 gives b an interpreter; the other modes leave InterpretID null.
        EXPECT_EQ(Wert(b, "InterpretID").IsNull(), f.modus != 1) << f.modus;
        if (f.modus == 1) {
            const jet::Recordset rs = db.OpenRecordset("SELECT Interpret FROM tblInterpreten i JOIN tblTitel t ON "
                                                       "t.InterpretID = i.InterpretID WHERE t.TitelID = ?",
                                                       {static_cast<long long>(b)});
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.GetValue("Interpret").AsText(), "ohne Trenner");
        }
    }
    // Checked after all three modes: writing the parts never changed a's edit stamp.
    EXPECT_EQ(Wert(a, "GeändertAm").AsText(), "2020-01-01 00:00:00");
    EXPECT_EQ(Wert(a, "GeändertVon").AsText(), "alt");
}

TEST_F(DateiAktionen, SplitFindsLookupsByEqualityNotByPattern)
{
    jet::Connection& db = DB().TitelDB;
    // Under LIKE, 'ABC' would match "A_C" and 'A%' would match anything starting with A. 'abba' is
    // there to show that the equality lookup still ignores letter case.
    db.Execute("INSERT INTO tblInterpreten (Interpret) VALUES ('ABC'), ('A%'), ('abba')");
    db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (147, 'Synthpop')");
    const qint64 t1 = Titel(Mp3("A_C - 1999 - Rock'n Roll.mp3"));
    const qint64 t2 = Titel(Mp3("ABBA - 1980 x - Synthpop.mp3"));
    const qint64 t3 = Titel(Mp3("A% - Remaster - Neu.mp3"));
    const std::array<int, 5> ziele{kZielInterpret, kZielJahr, kZielGenre, 0, 0};
    // A preset year lets t3 show that a part without leading digits leaves the stored year as it
    // was.
    db.Execute("UPDATE tblTitel SET TagJahr = '1970'");
    // Two separators give three parts, which go to interpreter, year and genre in that order.
    const SplitBilanz bilanz = FuehreSplitAus(db, {t1, t2, t3}, {QStringLiteral(" - "), QStringLiteral(" - ")}, ziele, 0);
    ASSERT_TRUE(bilanz.fehler.isEmpty()) << bilanz.fehler.toStdString();
    const auto interpret = [&](qint64 t) {
        return db.OpenRecordset("SELECT i.Interpret FROM tblInterpreten i JOIN tblTitel t ON t.InterpretID = "
                                "i.InterpretID WHERE t.TitelID = ?",
                                {static_cast<long long>(t)})
            .GetValue("Interpret")
            .AsText();
    };
    EXPECT_EQ(interpret(t1), "A_C");    // a new entry, not "ABC" by pattern
    EXPECT_EQ(interpret(t2), "abba");   // found in other letter case
    EXPECT_EQ(interpret(t3), "A%");
    EXPECT_EQ(Wert(t1, "TagJahr").AsText(), "1999");
    EXPECT_EQ(Wert(t2, "TagJahr").AsText(), "1980");
    EXPECT_EQ(Wert(t3, "TagJahr").AsText(), "1970");   // no digits: the year stays
    EXPECT_EQ(Wert(t2, "GenreID").AsInt(), 147);
    EXPECT_EQ(Wert(t1, "GenreID").AsInt(), 256);       // "Rock'n Roll" added under the next user key
    EXPECT_EQ(Wert(t3, "GenreID").AsInt(), 257);
}

TEST_F(DateiAktionen, SplitErrorRollsTheWholeRunBack)
{
    jet::Connection& db = DB().TitelDB;
    const qint64 a = Titel(Mp3("Abba - Waterloo.mp3"));
    const qint64 b = Titel(Mp3("Neu - Lied.mp3"));
    // The second title needs a new interpreter, which the database refuses.
    db.Execute("INSERT INTO tblInterpreten (Interpret) VALUES ('Abba')");
    // a finds the existing 'Abba' and is written first, while b needs a new interpreter that the
    // trigger aborts. The test can therefore show that a's write is undone too.
    db.Execute("CREATE TRIGGER kein_neuer BEFORE INSERT ON tblInterpreten BEGIN SELECT RAISE(ABORT, 'voll'); END");
    const SplitBilanz bilanz =
        FuehreSplitAus(db, {a, b}, {QStringLiteral(" - ")}, {kZielInterpret, kZielTitel, 0, 0, 0}, 0);
    EXPECT_FALSE(bilanz.fehler.isEmpty());
    // Told by the language table's sentence for the cause, the engine's words on their own line.
    const bool sprachenOffen = DB().ZQSprachen.IsOpen();
    if (!sprachenOffen)
        DB().ZQSprachen.Open("Data Source=" QUILVAREN_BINARY_DIR "/share/quilvaren/_ZQSprachen.mdb;Mode=Read");
    const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errConstraint);
    if (!sprachenOffen)
        DB().ZQSprachen.Close();
    ASSERT_FALSE(satz.isEmpty());
    // The sentence and the engine's text are joined by a carriage return; the engine's text here
    // is the trigger's 'voll'.
    EXPECT_TRUE(bilanz.fehler.startsWith(satz + QLatin1Char('\r'))) << bilanz.fehler.toStdString();
    EXPECT_TRUE(bilanz.fehler.endsWith(QLatin1String("voll"))) << bilanz.fehler.toStdString();
    EXPECT_EQ(Wert(a, "TagTitel").AsText(), "Lied");   // the fixture's title: a's write was rolled back
    EXPECT_TRUE(Wert(a, "InterpretID").IsNull());
    // No transaction may be left open after the rollback.
    EXPECT_EQ(db.TransactionLevel(), 0);
}

} // namespace
