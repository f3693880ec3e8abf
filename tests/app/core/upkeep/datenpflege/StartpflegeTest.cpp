#include "Lieferung.h"
#include "Pflegeumgebung.h"

#include "core/upkeep/Komprimierung.h"
#include "core/upkeep/Migration.h"
#include "core/upkeep/Startpflege.h"
#include "core/texts/Sprachtexte.h"
#include "core/basGlobal.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using pflege::PflegeTest;

struct SuchFall {
    const char* name;
    bool titel;
    bool sucheDa;
    const char* option21;
    bool sucheDanach;
    const char* option21Danach;   // "id" = the default search's id
};

void PrintTo(const SuchFall& f, std::ostream* os) { *os << f.name; }

class StandardSuche : public PflegeTest, public ::testing::WithParamInterface<SuchFall> {};

TEST_P(StandardSuche, FollowsWhetherThereAreTitles)
{
    const SuchFall& f = GetParam();
    if (f.titel)
        Sql("INSERT INTO tblTitel (Dateiname, VollerPfad) VALUES ('a.mp3', '/a.mp3')");
    if (f.sucheDa)
        Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) "
            "VALUES (9, '<all songs with soundfile>', 'x', 1)");
    Option(21, QString::fromUtf8(f.option21));
    bool knopf = !f.titel;
    basGlobal::HauptfensterGeladen = true;
    Startpflege::SetzeMixerKnopf([&](bool an) { knopf = an; });

    Startpflege::PruefeStandardSuche();

    const long long id = Zahl("SELECT coalesce(max(CrossqueryID), -99) FROM tblCrossquery "
                              "WHERE SuchName = '<all songs with soundfile>'");
    EXPECT_EQ(id != -99, f.sucheDanach);
    const QString erwartet = QString::fromUtf8(f.option21Danach) == QLatin1String("id") ? QString::number(id)
                                                                                         : QString::fromUtf8(f.option21Danach);
    EXPECT_EQ(Option(21), erwartet);
    EXPECT_EQ(knopf, f.titel);
    if (f.sucheDanach) {
        EXPECT_EQ(Text("SELECT SuchKategorie FROM tblCrossquery WHERE CrossqueryID = " + std::to_string(id)), "1");
        if (!f.sucheDa) {
            EXPECT_EQ(QString::fromStdString(Text("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID = " +
                                                  std::to_string(id))),
                      Startpflege::StandardSucheDaten());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, StandardSuche,
    ::testing::Values(SuchFall{"LeerMitSuche", false, true, "9", false, "0"},
                      SuchFall{"LeerOhneSuche", false, false, "-4", false, "-4"},
                      SuchFall{"TitelOhneSuche", true, false, "-4", true, "id"},
                      SuchFall{"TitelSucheNull", true, true, "0", true, "id"},
                      SuchFall{"TitelSucheListe", true, true, "-4", true, "-4"},
                      SuchFall{"TitelSucheAndere", true, true, "7", true, "7"},
                      SuchFall{"TitelSucheKeineZahl", true, true, "abc", true, "id"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PflegeTest, StartupUpkeepDropsScratchTablesAndRecreatesTempLog)
{
    Sql("CREATE TABLE TitelPool (x INTEGER); CREATE TABLE StundenLog (y INTEGER);"
        "CREATE TABLE TempLog (z INTEGER); INSERT INTO TempLog VALUES (1);");
    Startpflege::LoescheTempTabellen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM sqlite_master WHERE name IN ('TitelPool','StundenLog','PLTitelPool','StreamingLog')"), 0);
    EXPECT_EQ(Zahl("SELECT count(*) FROM TempLog"), 0);
    EXPECT_EQ(Zahl("SELECT count(TitLogID) + count(TitelID) + count(Einsatz) FROM TempLog"), 0);   // its columns
    // Again, with none of them left but TempLog: quietly.
    Startpflege::LoescheTempTabellen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM TempLog"), 0);
}

// A database from before the log tables had their time index: the start adds what is missing
// and leaves the rows alone.
TEST_F(PflegeTest, StartupGivesAnOldPlaylistLogAndTempLogTheirTimeIndex)
{
    Sql("CREATE TABLE PlaylistLog (TitLogID INTEGER, TitelID INTEGER, Einsatz DATETIME TEXT);"
        "INSERT INTO PlaylistLog VALUES (1, 7, '2024-03-10 08:00:00');");
    Startpflege::LoescheTempTabellen();
    for (const char* t : {"PlaylistLog", "TempLog"})
        EXPECT_EQ(Zahl(std::string("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '") + t +
                       "' AND sql LIKE '%(Einsatz)%'"),
                  1)
            << t;
    EXPECT_EQ(Zahl("SELECT count(*) FROM PlaylistLog"), 1);
    Startpflege::LoescheTempTabellen();   // a second start: nothing to add, quietly
    EXPECT_EQ(Zahl("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PlaylistLog'"), 1);
}

// The indexes that later versions read along (the play-log window's ranges of the real plays; the
// pool and the count of a search over each title's interpreter and priority): a database that
// lacks one (dropped, or made by another tool) gets it at its next start, keeps its rows, and a
// second start adds none again.
TEST_F(PflegeTest, StartupGivesADatabaseTheIndexesItLacks)
{
    struct Fall {
        const char* tabelle;
        const char* index;
        const char* spalten;
    };
    for (const Fall& f : {Fall{"tblTitelLog", "tblTitelLog_Einsatz", "(Einsatz)"},
                          Fall{"tblTitel", "tblTitel_InterpretVorrang", "(InterpretID, Vorrang)"}}) {
        SCOPED_TRACE(f.index);
        const std::string frage = std::string("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '") +
                                  f.tabelle + "' AND sql LIKE '%" + f.spalten + "%'";
        ASSERT_EQ(Zahl(frage), 1) << "the shipped database holds it";
        const long long zeilen = Zahl(std::string("SELECT count(*) FROM ") + f.tabelle);
        Sql(std::string("DROP INDEX ") + f.index);
        ASSERT_EQ(Zahl(frage), 0);
        Startpflege::LoescheTempTabellen();
        EXPECT_EQ(Zahl(frage), 1);
        EXPECT_EQ(Zahl(std::string("SELECT count(*) FROM ") + f.tabelle), zeilen);
        Startpflege::LoescheTempTabellen();   // a second start: nothing to add, quietly
        EXPECT_EQ(Zahl(frage), 1);
    }
}

TEST_F(PflegeTest, EmptyLookupRowsAreFoundOrMadeAndNullNamedOnesRedirected)
{
    Sql("INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (4, NULL), (5, ''), (6, '');"
        "INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (2, 'K');"
        "INSERT INTO tblTitel (Dateiname, VollerPfad, AlbumID, KomponistID, TagTitel) VALUES"
        " ('a', '/a', 4, 2, ''), ('b', '/b', 4, 2, NULL), ('c', '/c', 4, NULL, 'Eigener');");
    Startpflege::NULLFelderEntfernen();
    Startpflege::SetzeLeereTagTitel();

    EXPECT_EQ(basGlobal::LeereStammdatenIDs[2], 5);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE AlbumID = 5"), 3);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblAlben WHERE AlbumID = 4"), 1);   // the Null-named row stays
    const long long leerInterpret = Zahl("SELECT InterpretID FROM tblInterpreten WHERE Interpret = ''");
    EXPECT_EQ(basGlobal::LeereStammdatenIDs[0], leerInterpret);
    EXPECT_EQ(basGlobal::LeereStammdatenIDs[1], Zahl("SELECT KomponistID FROM tblKomponisten WHERE Komponist = ''"));
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE KomponistID = 2"), 2);   // named lookups untouched
    EXPECT_EQ(Text("SELECT group_concat(TagTitel, '|') FROM (SELECT TagTitel FROM tblTitel ORDER BY Dateiname)"),
              "a|b|Eigener");
    // A second start finds the rows it made instead of adding more.
    Startpflege::NULLFelderEntfernen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblInterpreten WHERE Interpret = ''"), 1);
}


// An earlier scan kept the pictures of Ogg files in their titles' comments. The next start cuts
// them out once: the rest of each comment stays as it was, and no title is stamped as edited.
TEST_F(PflegeTest, OggPicturesLeaveStoredCommentsOnceAtTheNextStart)
{
    struct Fall {
        const char* pfad;
        const char* vorher;
        const char* nachher;
    } faelle[] = {
        {"/m/a.ogg", "REPLAYGAIN=x;METADATA_BLOCK_PICTURE=AAAQ;DESCRIPTION=a;b;COVERART=/9j/4A;COVERARTMIME=image/jpeg",
         "REPLAYGAIN=x;DESCRIPTION=a;b"},
        {"/m/b.OGG", "metadata_block_picture=AAAQ", ""},
        {"/m/c.ogg", "COVERART_X=1;METADATA_BLOCK=2;X=COVERART=", "COVERART_X=1;METADATA_BLOCK=2;X=COVERART="},
        {"/m/d.ogg", "Nice", "Nice"},
        // Only the Ogg reader appended fields; another file's comment is its own text.
        {"/m/e.mp3", "COVERART=x, Track: 1", "COVERART=x, Track: 1"},
    };
    for (const Fall& f : faelle)
        TitelDB().Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, TagKommentar, GeändertAm, GeändertVon) "
                          "VALUES ('x', ?, ?, '2020-01-02 03:04:05', 'jemand')",
                          {std::string(f.pfad), std::string(f.vorher)});
    Neustart();
    for (const Fall& f : faelle)
        EXPECT_EQ(Text(std::string("SELECT TagKommentar FROM tblTitel WHERE VollerPfad = '") + f.pfad + "'"), f.nachher)
            << f.pfad;
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE GeändertAm = '2020-01-02 03:04:05' AND GeändertVon = 'jemand'"),
              static_cast<long long>(std::size(faelle)));

    // Once: later starts leave comments alone.
    Sql("UPDATE tblTitel SET TagKommentar = 'COVERART=Zz' WHERE VollerPfad = '/m/d.ogg'");
    Neustart();
    EXPECT_EQ(Text("SELECT TagKommentar FROM tblTitel WHERE VollerPfad = '/m/d.ogg'"), "COVERART=Zz");
}

// The clean-up can take a while on a large library: the start shows it in the progress window,
// in the user's language, and closes the window when it is done; a later start shows nothing.
TEST_F(PflegeTest, TheCommentCleanUpShowsItsProgress)
{
    struct Wache : QObject {
        std::vector<QString> texte;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmVerlaufAnzeigen")) {
                const auto* l = o->findChild<QLabel*>(QStringLiteral("Label1"));
                texte.push_back(l ? l->text() : QString());
            }
            return false;
        }
    } wache;
    for (const char* pfad : {"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"})
        TitelDB().Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, TagKommentar) VALUES ('x', ?, ?)",
                          {std::string(pfad), "COMMENT=x;METADATA_BLOCK_PICTURE=" + std::string(300000, 'A')});
    qApp->installEventFilter(&wache);
    Neustart();
    ASSERT_EQ(wache.texte.size(), 1u);
    EXPECT_EQ(wache.texte[0], Sprachtexte::Text(QStringLiteral("Startablauf"), 7, QString()));
    EXPECT_FALSE(wache.texte[0].isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("frmVerlaufAnzeigen") && w->isVisible());
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TagKommentar = 'COMMENT=x'"), 3);
    Neustart();
    qApp->removeEventFilter(&wache);
    EXPECT_EQ(wache.texte.size(), 1u);
}

// The clean-up stays done when the window settings go: a comment that the user typed since is
// the user's own, even when it looks like a picture field.
struct Tuer {
    const char* name;
    bool migration;
};
void PrintTo(const Tuer& t, std::ostream* os) { *os << t.name; }

class BildfelderEinmal : public PflegeTest, public ::testing::WithParamInterface<Tuer> {};

TEST_P(BildfelderEinmal, ACommentTypedAfterTheCleanUpStays)
{
    pflege::Lieferung lieferung;
    TitelDB().Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, TagKommentar) VALUES ('x', '/m/a.ogg', ?)",
                      {std::string("COMMENT=x;METADATA_BLOCK_PICTURE=AAAQ")});
    Neustart();
    ASSERT_EQ(Text("SELECT TagKommentar FROM tblTitel"), "COMMENT=x");
    Sql("UPDATE tblTitel SET TagKommentar = 'COVERART=my own note'");
    if (GetParam().migration) {
        lieferung.Lege();
        const Migration::Ergebnis e = Migration::Updaten();
        ASSERT_TRUE(e.erfolg) << e.fehler.toStdString();
    } else {
        Komprimierung::mnuDBUserdatenLoeschen();
    }
    Neustart();
    EXPECT_EQ(Text("SELECT TagKommentar FROM tblTitel"), "COVERART=my own note");
}

INSTANTIATE_TEST_SUITE_P(Tueren, BildfelderEinmal,
                         ::testing::Values(Tuer{"UserSettingsDeleted", false}, Tuer{"UpdateMigration", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan the engine picks for `sql`, one line per step.
std::vector<std::string> Plan(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> zeilen;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n" << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        zeilen.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return zeilen;
}

int MerkeAnweisung(unsigned, void* ziel, void* anweisung, void*)
{
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(anweisung))) {
        static_cast<std::vector<std::string>*>(ziel)->emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// What the start does to the titles costs what the titles needing it cost: every statement it
// runs on tblTitel finds its rows by an index, on a new database and on one made before the
// index existed (the tag-title step adds it), and the rows come out as they always did.
TEST_F(PflegeTest, TitleUpkeepReadsOnlyTheTitlesItChanges)
{
    for (const bool alteDatei : {false, true}) {
        SCOPED_TRACE(alteDatei ? "older database" : "new database");
        Sql("DELETE FROM tblTitel; DELETE FROM tblAlben; DELETE FROM tblInterpreten; DELETE FROM tblKomponisten;"
            "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (4, NULL), (5, ''), (7, 'Platte');"
            "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, AlbumID, TagTitel) VALUES"
            " (1, 'a', '/a', 4, NULL), (2, 'b', '/b', 7, ''), (3, 'c', '/c', 7, 'Eigener'),"
            " (4, 'd', '/d', 4, 'x'), (5, 'e', '/e', NULL, 'E');");
        if (alteDatei) {
            std::vector<std::string> teilIndizes;
            for (jet::Recordset rs = TitelDB().OpenRecordset(
                     "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tblTitel' AND sql LIKE '%WHERE%'", {},
                     jet::LockType::ReadOnly);
                 !rs.Eof(); rs.MoveNext())
                teilIndizes.push_back(rs.GetValue("name").AsText());
            for (const std::string& n : teilIndizes)
                Sql("DROP INDEX \"" + n + "\"");
        }

        std::vector<std::string> anweisungen;
        sqlite3_trace_v2(TitelDB().Handle(), SQLITE_TRACE_STMT, MerkeAnweisung, &anweisungen);
        Startpflege::NULLFelderEntfernen();
        Startpflege::SetzeLeereTagTitel();
        sqlite3_trace_v2(TitelDB().Handle(), 0, nullptr, nullptr);

        EXPECT_EQ(Text("SELECT group_concat(TitelID || ':' || coalesce(AlbumID, '-') || ':' || TagTitel, '|') "
                       "FROM (SELECT * FROM tblTitel ORDER BY TitelID)"),
                  "1:5:a|2:7:b|3:7:Eigener|4:5:x|5:-:E");
        int aufTitel = 0;
        for (const std::string& sql : anweisungen) {
            if (!QString::fromStdString(sql).contains(QLatin1String("tblTitel"), Qt::CaseInsensitive))
                continue;
            ++aufTitel;
            for (const std::string& schritt : Plan(TitelDB().Handle(), sql))
                EXPECT_FALSE(schritt.find("SCAN TABLE tblTitel") != std::string::npos &&
                             schritt.find("INDEX") == std::string::npos)
                    << schritt << "\n" << sql;
        }
        EXPECT_GE(aufTitel, 4);   // the three lookups and the tag titles
    }
}

} // namespace
