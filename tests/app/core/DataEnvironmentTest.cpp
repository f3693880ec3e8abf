/*
 * Checks the data environment's commands against a small fixture library. Each parameterised case
 * runs one command, reads the named columns of the recordset it filled with Zeilen, and compares
 * that text with the rows the command must return. Befehle loads the fixture on top of the main
 * database, creates the playlist log and fills it, so every test starts from the same rows. The
 * other tests cover a command whose recordset is still open, the 500-row limit, the texts the
 * planners cut at their FROM, the action commands and the creation of the playlist log.
 */
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"

#include "jet/Error.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace {

using testumgebung::MitHauptdatenbank;

// A small library: interpreters with the empty name, lookups that are missing, a title played
// after it was deleted, duplicates that differ in case, empty and Null tag titles.
const char* kFixture = R"sql(
INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, ''), (2, 'Abba'), (3, 'Queen');
INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (1, ''), (2, 'Bach');
INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, ''), (2, 'Arrival');
INSERT INTO tblID3Genres (GenreID, Genre) VALUES (13, 'Pop'), (17, 'Rock');
INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, KomponistID, AlbumID, GenreID,
                      Vorrang, Größe, TitelGruppenID) VALUES
  (1, 'a.mp3', '/m/a.mp3', 'Song', 2, 2, 2, 13, 5, 4096, 7),
  (2, 'b.mp3', '/m/b.mp3', 'song', 2, 1, 1, 13, 3, NULL, NULL),
  (3, 'c.mp3', '/m/c.mp3', 'Other', 3, 1, 1, 300, 8, NULL, 8),
  (4, 'd.mp3', '/m/d.mp3', '', 3, 1, 1, 17, 1, NULL, NULL),
  (5, 'e.mp3', '/m/e.mp3', '', 3, 1, 1, 17, 1, NULL, NULL),
  (6, 'f.mp3', '/m/f.mp3', 'Song', 1, 1, 1, 17, 1, NULL, NULL),
  (7, 'g.mp3', '/m/g.mp3', 'Song', 1, 1, 1, 17, 1, NULL, NULL),
  (8, 'h.mp3', '/m/h.mp3', NULL, 3, 1, 1, NULL, 1, NULL, NULL),
  (9, 'i.mp3', '/m/i.mp3', NULL, 3, 1, 1, NULL, 1, NULL, NULL);
INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES
  (1, 1, '2024-03-01 09:30:00'), (2, 3, '2024-03-01 14:00:00'), (3, 99, '2024-03-02 08:00:00'),
  (4, 1, '2024-02-28 23:00:00');
INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Zweite'), (2, 'erste');
INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (1, 1), (1, 3), (2, 2);
INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES
  (1, 'Alle', 'x', 1), (2, 'Top', 'y', 2);
INSERT INTO tblUserFormDaten (UserName, Formular, FormPos, SonstigeWerte) VALUES ('Quilvaren', 'frmMain', '1;2;3;4', 'x');
INSERT INTO tblTips ("1031_TipTexte", "1033_TipTexte") VALUES ('Tipp', 'Tip');
CREATE TABLE TempLog (TitLogID INTEGER, TitelID INTEGER, Einsatz DATETIME TEXT);
INSERT INTO TempLog VALUES (1, 1, '2024-03-01 09:30:00'), (2, 99, '2024-03-01 10:00:00'),
  (3, 3, '2024-03-03 10:00:00'), (4, 1, '2024-03-01 11:00:00'), (5, 1, '2024-03-01 23:30:00');
CREATE TABLE StreamingLog (StrID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME TEXT);
INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (1, '2024-03-01 10:00:00'), (3, '2024-03-01 11:00:00'),
  (1, '2024-03-01 12:00:00');
CREATE TABLE TitelPool (TitelID INTEGER, TagTitel TEXT, DauerInSeks INTEGER, VollerPfad TEXT, BPM INTEGER,
  Vorrang INTEGER, InterpretID INTEGER, KomponistID INTEGER, LetztesAbspiel DATETIME TEXT);
INSERT INTO TitelPool (TitelID, LetztesAbspiel) VALUES (1, '2024-01-01 00:00:00'), (5, '2024-01-02 00:00:00');
CREATE TABLE PLTitelPool (TitelID INTEGER, LetztesAbspiel DATETIME TEXT);
INSERT INTO PLTitelPool VALUES (1, '2023-12-31 10:00:00'), (2, '2024-01-05 10:00:00'), (3, '2024-01-03 00:00:00');
)sql";

// Fixture for every test here: the base set-up must have opened the main database before the
// fixture SQL runs, and ErzeugePlaylistenLog must run before the insert, because the insert writes
// into the PlaylistLog it creates.
class Befehle : public MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        Sql(kFixture);
        DB().ErzeugePlaylistenLog();
        // Three plays of the planned playlist; the third, at 08:59:59, lies just before a 09:00
        // start, so the cases that begin at 09:00 show whether a lower bound lets in what comes
        // before it.
        Sql("INSERT INTO PlaylistLog VALUES (1, 1, '2024-03-01 09:30:00'), (2, 3, '2024-03-01 14:00:00'), "
            "(3, 1, '2024-03-01 08:59:59')");
    }
};

// The rows of a recordset, the given columns joined by "|", rows by newlines; Null as NULL.
std::string Zeilen(jet::Recordset& rs, const std::vector<std::string>& spalten, bool sortieren)
{
    // Reads the recordset forward to Eof, so it is spent afterwards. Sorting is for commands whose
    // row order is not fixed; the expected text of such a case must then be written in sorted
    // order too.
    std::vector<std::string> zeilen;
    while (!rs.Eof()) {
        std::string z;
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            const jet::Value v = rs.GetValue(spalten[i]);
            z += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : v.AsText());
        }
        zeilen.push_back(z);
        rs.MoveNext();
    }
    if (sortieren)
        std::sort(zeilen.begin(), zeilen.end());
    std::string text;
    for (const auto& z : zeilen)
        text += z + "\n";
    return text;
}

// One case: the name used for the test name and for printing, a callable that runs the command and
// returns the recordset member it filled, the columns to read, the expected text, and whether rows
// are sorted first.
struct Abfrage {
    const char* name;
    std::function<jet::Recordset&(DataEnvironment&)> ausfuehren;
    std::vector<std::string> spalten;
    std::string erwartet;
    bool sortieren = false;
};

// Googletest calls this to print a parameter, so a failing case shows its name rather than the
// bytes of the struct.
void PrintTo(const Abfrage& a, std::ostream* os) { *os << a.name; }

class BefehlsZeilen : public Befehle, public ::testing::WithParamInterface<Abfrage> {};

TEST_P(BefehlsZeilen, ReturnsTheRowsItMust)
{
    const Abfrage& a = GetParam();
    // The callable returns a reference to a recordset that belongs to the data environment, so it
    // is still open after the lambda has returned.
    jet::Recordset& rs = a.ausfuehren(DB());
    EXPECT_EQ(Zeilen(rs, a.spalten, a.sortieren), a.erwartet);
}

// One day, the first of March, with the day after as the upper bound.
const char* kMaerzVon = "2024-03-01 00:00:00";
const char* kMaerzBis = "2024-03-02 00:00:00";

// The generator names each case after Abfrage::name, so the names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, BefehlsZeilen,
    ::testing::Values(
        Abfrage{"tblTitel", [](auto& db) -> auto& { db.tblTitel(); return db.rstblTitel; },
                {"TitelID"}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n"},
        Abfrage{"TitelInLogKeepsPlaysOfDeletedTitles",
                [](auto& db) -> auto& { db.TitelInLog(kMaerzVon, "2024-03-02 23:59:59"); return db.rsTitelInLog; },
                {"TitelID", "Einsatz", "Interpret", "TagTitel"},
                "99|2024-03-02 08:00:00|NULL|NULL\n3|2024-03-01 14:00:00|Queen|Other\n1|2024-03-01 09:30:00|Abba|Song\n"},
        Abfrage{"cmdUserFormDatenIgnoresCase",
                [](auto& db) -> auto& { db.cmdUserFormDaten("QUILVAREN", "frmmain"); return db.rscmdUserFormDaten; },
                {"FormPos", "SonstigeWerte"}, "1;2;3;4|x\n"},
        Abfrage{"tblInterpreten", [](auto& db) -> auto& { db.tblInterpreten(); return db.rstblInterpreten; },
                {"InterpretID", "Interpret"}, "1|\n2|Abba\n3|Queen\n"},
        Abfrage{"HoleTitelAusLogExclusiveBounds",
                [](auto& db) -> auto& {
                    // Both bounds fall exactly on plays (log rows 4 and 3); neither is returned,
                    // leaving the 14:00 play of title 3 and the 09:30 play of title 1, newest
                    // first.
                    db.HoleTitelAusLog("2024-02-28 23:00:00", "2024-03-02 08:00:00");
                    return db.rsHoleTitelAusLog;
                },
                {"TitelID", "TagTitel"}, "3|Other\n1|Song\n"},
        Abfrage{"PlaylistLogCheckHoursFromTo",
                [](auto& db) -> auto& { db.PlaylistLogCheck(kMaerzVon, kMaerzBis, "9", "14"); return db.rsPlaylistLogCheck; },
                {"TitLogID"}, "1\n"},
        Abfrage{"HoleLogDaten",
                [](auto& db) -> auto& { db.HoleLogDaten(kMaerzVon, kMaerzBis, "0", "23"); return db.rsHoleLogDaten; },
                {"TitLogID", "TagTitel", "Interpret", "Genre", "AlbumName", "Größe"},
                "1|Song|Abba|Pop|Arrival|4096\n2|NULL|NULL|NULL|NULL|NULL\n4|Song|Abba|Pop|Arrival|4096\n"},
        Abfrage{"TitelImZeitraum",
                [](auto& db) -> auto& { db.TitelImZeitraum(kMaerzVon, kMaerzBis, 0, 24); return db.rsTitelImZeitraum; },
                {"TitelID", "CntTitel", "TitelMitDaten"}, "1|3|Song (3/5)\n"},
        Abfrage{"AlleTitelDatenKeepsTitlesWithoutLookups",
                [](auto& db) -> auto& { db.AlleTitelDaten(); return db.rsAlleTitelDaten; },
                {"TitelID", "Interpret", "Komponist", "Genre", "AlbumName"},
                "1|Abba|Bach|Pop|Arrival\n2|Abba||Pop|\n3|Queen||NULL|\n4|Queen||Rock|\n5|Queen||Rock|\n"
                "6|||Rock|\n7|||Rock|\n8|Queen||NULL|\n9|Queen||NULL|\n",
                true},
        Abfrage{"tblAlben", [](auto& db) -> auto& { db.tblAlben(); return db.rstblAlben; },
                {"AlbumID", "AlbumName"}, "1|\n2|Arrival\n"},
        Abfrage{"tblListenSortsWithoutCase", [](auto& db) -> auto& { db.tblListen(); return db.rstblListen; },
                {"ListenTitel"}, "erste\nZweite\n"},
        Abfrage{"GleicherTitelUndInterpretNeedsTextAndInterpreter",
                [](auto& db) -> auto& { db.GleicherTitelUndInterpret(); return db.rsGleicherTitelUndInterpret; },
                {"AnzahlvonTagTitel", "InterpretID", "Interpret"}, "2|2|Abba\n"},
        Abfrage{"SuchenAuswahlByCategoryText",
                [](auto& db) -> auto& { db.SuchenAuswahl("2"); return db.rsSuchenAuswahl; },
                {"CrossqueryID", "SuchName"}, "2|Top\n"},
        Abfrage{"AlleTitelAusListe",
                [](auto& db) -> auto& { db.AlleTitelAusListe(1); return db.rsAlleTitelAusListe; },
                {"TitelID", "Interpret", "ListenID"}, "1|Abba|1\n3|Queen|1\n", true},
        Abfrage{"tblListenTitel", [](auto& db) -> auto& { db.tblListenTitel(); return db.rstblListenTitel; },
                {"ListenID", "TitelID"}, "1|1\n1|3\n2|2\n"},
        Abfrage{"AlleGenresNameOrIdByName", [](auto& db) -> auto& { db.AlleGenres(); return db.rsAlleGenres; },
                {"GenreID", "GenreName"}, "NULL|NULL\n300|300\n13|Pop\n17|Rock\n"},
        Abfrage{"tblCrossqueryn", [](auto& db) -> auto& { db.tblCrossqueryn(); return db.rstblCrossqueryn; },
                {"CrossqueryID"}, "1\n2\n"},
        Abfrage{"VorrangVorDatumCheckNewestFirst",
                [](auto& db) -> auto& { db.VorrangVorDatumCheck("2024-03-01 14:00:00"); return db.rsVorrangVorDatumCheck; },
                {"Einsatz", "Vorrang"}, "2024-03-01 09:30:00|5\n2024-02-28 23:00:00|5\n"},
        Abfrage{"tblKomponisten", [](auto& db) -> auto& { db.tblKomponisten(); return db.rstblKomponisten; },
                {"Komponist"}, "\nBach\n"},
        Abfrage{"TagesTipps", [](auto& db) -> auto& { db.TagesTipps(); return db.rsTagesTipps; },
                {"1031_TipTexte", "1033_TipTexte"}, "Tipp|Tip\n"},
        Abfrage{"HoleVorgaenger",
                [](auto& db) -> auto& {
                    // Of the streaming plays at 10:00, 11:00 and 12:00, the one at the lower bound
                    // is returned and the one at the upper bound is not, newest first, each with
                    // the TitelGruppenID of its title (8 and 7).
                    db.HoleVorgaenger("2024-03-01 10:00:00", "2024-03-01 12:00:00");
                    return db.rsHoleVorgaenger;
                },
                {"TitelID", "TitelGruppenID", "Einsatz"}, "3|8|2024-03-01 11:00:00\n1|7|2024-03-01 10:00:00\n"},
        Abfrage{"PL_MitTitelDaten", [](auto& db) -> auto& { db.PL_MitTitelDaten(); return db.rsPL_MitTitelDaten; },
                {"TitLogID", "TitelID", "TagTitel"}, "2|3|Other\n1|1|Song\n3|1|Song\n"},
        Abfrage{"HolePLVorgaenger",
                [](auto& db) -> auto& { db.HolePLVorgaenger("2024-03-01 09:00:00", kMaerzBis); return db.rsHolePLVorgaenger; },
                {"TitelID", "Einsatz"}, "3|2024-03-01 14:00:00\n1|2024-03-01 09:30:00\n"},
        Abfrage{"MaxAbspInPLTitelPool",
                [](auto& db) -> auto& { db.MaxAbspInPLTitelPool("2024-01-01 00:00:00"); return db.rsMaxAbspInPLTitelPool; },
                {"MaxEinsatz"}, "2024-01-05 10:00:00\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// tblSprachen reads from the language connection, so that connection has to be opened, read-only,
// on the database in the delivery folder first.
TEST_F(Befehle, LanguageTableFromTheLanguageConnection)
{
    DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                         ";Mode=Read");
    DB().tblSprachen();
    EXPECT_TRUE(DB().rstblSprachen.Find("Formular = 'frmSplash'"));
}

// A command cannot run again while its recordset is open and throws JetError instead; once the
// recordset is closed, the same call succeeds.
TEST_F(Befehle, CommandWhoseRecordsetIsOpenFailsUntilClosed)
{
    DB().tblTitel();
    EXPECT_THROW(DB().tblTitel(), jet::JetError);
    DB().rstblTitel.Close();
    EXPECT_NO_THROW(DB().tblTitel());
}

// Adds 600 plays a minute apart, from 00:01 to 10:00 on 2023-01-01, all before the given date; the
// fixture plays lie in 2024 and do not count. Only 500 come back, and the first is the 10:00 play
// (i = 600), so the newest come first.
TEST_F(Befehle, VorrangVorDatumCheckStopsAt500Rows)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT 1, datetime('2023-01-01', '+' || i || ' minutes') FROM n");
    DB().VorrangVorDatumCheck("2023-12-31 00:00:00");
    EXPECT_EQ(DB().rsVorrangVorDatumCheck.RecordCount(), 500);
    EXPECT_EQ(DB().rsVorrangVorDatumCheck.GetValue("Einsatz").AsText(), "2023-01-01 10:00:00");
}

// The planners cut these texts at the first " FROM " (without regard to case), put the list id
// for "?" and append their own conditions.
TEST_F(Befehle, PlannersCutAllTitlesTextsAtTheirFrom)
{
    // Each text has exactly one " FROM " and no WHERE, so the planners' cut is unambiguous and
    // their appended conditions are the only ones; only the list text carries the "?" for the list
    // id.
    for (const char* name : {"AlleTitelDaten", "AlleTitelAusListe"}) {
        const QString text = QString::fromStdString(DB().Befehl(name).CommandText());
        EXPECT_EQ(text.count(QStringLiteral(" FROM "), Qt::CaseInsensitive), 1) << name;
        EXPECT_FALSE(text.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)) << name;
        EXPECT_EQ(text.count(QLatin1Char('?')), name == std::string("AlleTitelAusListe") ? 1 : 0) << name;
    }
    // Builds a query as the planners do: list id 1 for "?", the text from FROM on (the +1 drops
    // the leading space), the planners' own column list in front and a condition behind; it
    // returns the sorted TitelIDs.
    auto pool = [](QString text, const QString& bedingung) {
        text.replace(QLatin1Char('?'), QStringLiteral("1"));
        const QString von = text.mid(text.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive) + 1);
        jet::Recordset rs = DB().TitelDB.OpenRecordset(
            (QStringLiteral("SELECT DISTINCT tblTitel.TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, "
                            "tblTitel.InterpretID, tblTitel.KomponistID, tblTitel.LetztesAbspiel ") +
             von + bedingung)
                .toStdString());
        return Zeilen(rs, {"TitelID"}, true);
    };
    DB().AlleTitelDaten();
    // Vorrang >= 5 keeps title 1 (5) and title 3 (8); title 2 (3) and the rest (1) drop out.
    EXPECT_EQ(pool(QString::fromStdString(DB().rsAlleTitelDaten.Source()), QStringLiteral(" WHERE  Vorrang >= 5")),
              "1\n3\n");
    DB().AlleTitelAusListe(1);
    // List 1 holds titles 1 and 3; Vorrang > 5 leaves only title 3.
    EXPECT_EQ(pool(QString::fromStdString(DB().rsAlleTitelAusListe.Source()), QStringLiteral(" WHERE Vorrang > 5")),
              "3\n");
}

TEST_F(Befehle, ActionCommandsChangeWhatTheyMust)
{
    DataEnvironment& db = DB();
    // One second of slack on each side, because the stored time has whole seconds.
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(db.TitelIDJetztInLog(42), 1);
    jet::Recordset log = db.TitelDB.OpenRecordset("SELECT Einsatz FROM tblTitelLog WHERE TitelID = 42");
    ASSERT_EQ(log.RecordCount(), 1);
    const QDateTime einsatz = QDateTime::fromString(QString::fromStdString(log.GetValue("Einsatz").AsText()),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(einsatz >= vorher && einsatz <= QDateTime::currentDateTime().addSecs(1));

    // Of the three playlist plays only one is removed: the 08:59:59 play lies before the start and
    // the 14:00 play sits on the end.
    EXPECT_EQ(db.PL_LoescheLogsVonBis("2024-03-01 09:00:00", "2024-03-01 14:00:00"), 1);
    EXPECT_EQ(db.TLogInStreamingLog(), 2);

    // Only the pool title without any play gets the time.
    EXPECT_EQ(db.FreieTPoolTitelAbspieleSetzen("2020-01-01 00:00:00"), 1);
    // Title 1 keeps its 2024-01-01 value; title 5 appears in no log and gets 2020-01-01.
    jet::Recordset frei = db.TitelDB.OpenRecordset("SELECT TitelID, LetztesAbspiel FROM TitelPool ORDER BY TitelID");
    EXPECT_EQ(Zeilen(frei, {"TitelID", "LetztesAbspiel"}, false),
              "1|2024-01-01 00:00:00\n5|2020-01-01 00:00:00\n");

    // Plays after the start move so that the latest lands on the new start.
    EXPECT_EQ(db.PLTPAbspVorStartSetzen("2024-01-05 10:00:00", "2024-02-01 08:00:00", "2024-01-01 00:00:00"), 2);
    // The shift is new start minus latest play, 2024-02-01 08:00 minus 2024-01-05 10:00, that is
    // 26 days 22 hours. Title 2 lands on 02-01 08:00, title 3 moves from 01-03 00:00 to 01-29
    // 22:00, and title 1, played before 2024-01-01, stays as it was.
    jet::Recordset pl = db.TitelDB.OpenRecordset("SELECT TitelID, LetztesAbspiel FROM PLTitelPool ORDER BY TitelID");
    EXPECT_EQ(Zeilen(pl, {"TitelID", "LetztesAbspiel"}, false),
              "1|2023-12-31 10:00:00\n2|2024-02-01 08:00:00\n3|2024-01-29 22:00:00\n");
}

// With PlaylistLog dropped, creating it copies only the play of title 0 (count 1), not the plays
// of titles 1, 3 and 99; a second creation, with the table already there, throws.
TEST_F(Befehle, ErzeugePlaylistenLogCopiesTheLayoutAndTheRowsOfTitleZero)
{
    Sql("DROP TABLE PlaylistLog; INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (0, '2024-01-01 00:00:00')");
    EXPECT_EQ(DB().ErzeugePlaylistenLog(), 1);
    EXPECT_THROW(DB().ErzeugePlaylistenLog(), jet::JetError);
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitLogID, TitelID, Einsatz FROM PlaylistLog");
    EXPECT_EQ(Zeilen(rs, {"TitelID", "Einsatz"}, false), "0|2024-01-01 00:00:00\n");
    rs.Close();

    // The planned-playlist log addresses its rows by TitLogID: an insert gets a fresh one, a
    // second row with a taken one is refused, and the planners' reads by time have their index.
    Sql("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (5, '2024-01-02 00:00:00')");
    jet::Recordset neu = DB().TitelDB.OpenRecordset("SELECT TitLogID FROM PlaylistLog WHERE TitelID = 5");
    // An insert without TitLogID still gets one.
    EXPECT_FALSE(neu[0].IsNull());
    neu.Close();
    // Inserting the smallest TitLogID that is already taken must be refused.
    const long long erste = DB().TitelDB.OpenRecordset("SELECT MIN(TitLogID) AS t FROM PlaylistLog").GetValue("t").AsInt();
    EXPECT_THROW(DB().TitelDB.Execute("INSERT INTO PlaylistLog (TitLogID, TitelID) VALUES (?, 6)", {erste}),
                 jet::JetError);
    // Counts the indexes on PlaylistLog whose definition names the Einsatz column; exactly one
    // must exist.
    EXPECT_EQ(DB().TitelDB.OpenRecordset("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = 'PlaylistLog' AND sql LIKE '%(Einsatz)%'")
                  .GetValue("n")
                  .AsInt(),
              1);
}

} // namespace
