// The list records: new, copy, rename, delete and the refill of a scan's list, with names that
// hold quotes and placeholders.
#include "ListenFixture.h"

#include "core/db/DataEnvironment.h"
#include "lists/ListenDaten.h"

using listen::ListenDaten;

// Adds nothing to MitListen; each test builds its own ListenDaten on TitelDB.
class ListenDatenTest : public MitListen {};

TEST_F(ListenDatenTest, NewAndCopiedListsKeepTheirNamesAndTitles)
{
    ListenDaten d(TitelDB());
    // A plain new list gets the name "Leere Liste" and a stamp of user and time.
    const qint64 leer = d.NeueListe();
    EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(leer)), QStringLiteral("Leere Liste"));
    EXPECT_EQ(Wert("SELECT ZuletztBearbeitetVon FROM tblListen WHERE ListenID = " + std::to_string(leer)), QStringLiteral("Quilvaren"));
    // Only the stamp's length is checked, as its value depends on the clock.
    EXPECT_EQ(Wert("SELECT ZuletztBearbeitetAm FROM tblListen WHERE ListenID = " + std::to_string(leer)).size(), 19);

    // Quotes and @ placeholders must survive creation and copy; "Leer" checks a copy of a list
    // without titles.
    for (const QString& name : {QStringLiteral("Rock 'n' Roll"), QStringLiteral("Mix @2 @1"), QStringLiteral("Leer")}) {
        SCOPED_TRACE(name.toStdString());
        const qint64 quelle = d.NeueListeAusAuswahl(name);
        if (name != QLatin1String("Leer"))
            Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(quelle) + ", 3), (" +
                std::to_string(quelle) + ", 1), (" + std::to_string(quelle) + ", 4)");
        // Another list with titles, made later: a copy must never take its key or its titles.
        const qint64 andere = d.NeueListeAusAuswahl(QStringLiteral("Andere"));
        Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(andere) + ", 5)");
        // The copy is made after andere exists, so its id and titles can be checked against
        // andere's.
        const qint64 kopie = d.KopiereListe(quelle, name + QStringLiteral(" - Kopie"));
        EXPECT_NE(kopie, andere);
        EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(kopie)), name + QStringLiteral(" - Kopie"));
        EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(quelle)), name);
        EXPECT_EQ(TitelVon(kopie), TitelVon(quelle));
        EXPECT_EQ(TitelVon(andere), QStringLiteral("5"));
    }
}

TEST_F(ListenDatenTest, SearchCopiesKeepConditionAndCategory)
{
    // The doubled quote stores Best's; char(13,10) puts CR LF between the first line and the
    // condition.
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (4, 'Best''s', 'x' || char(13,10) || 'WHERE Vorrang > 5', 2)");
    ListenDaten d(TitelDB());
    // KopiereSuche hands back the new id as an optional, dereferenced here because the source
    // exists.
    const qint64 eins = *d.KopiereSuche(4);
    // Copying a copy appends " (Kopie)" once more, giving "Best's (Kopie) (Kopie)".
    const qint64 zwei = *d.KopiereSuche(eins);
    EXPECT_EQ(Wert("SELECT SuchName FROM tblCrossquery WHERE CrossqueryID = " + std::to_string(zwei)), QStringLiteral("Best's (Kopie) (Kopie)"));
    EXPECT_EQ(Wert("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID = " + std::to_string(zwei)),
              QStringLiteral("x\r\nWHERE Vorrang > 5"));
    EXPECT_EQ(Zahl("SELECT SuchKategorie FROM tblCrossquery WHERE CrossqueryID = " + std::to_string(zwei)), 2);
    EXPECT_FALSE(d.KopiereSuche(99).has_value());   // gone: nothing is written
    // The original and its two copies: 3 rows.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery"), 3);
}

TEST_F(ListenDatenTest, RenameStampsAndDeletesTakeTheirRows)
{
    ListenDaten d(TitelDB());
    const qint64 a = d.NeueListeAusAuswahl(QStringLiteral("A"));
    const qint64 b = d.NeueListeAusAuswahl(QStringLiteral("B"));
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(a) + ", 1), (" + std::to_string(b) + ", 2)");
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchKategorie) VALUES (1, 'S1', 1), (2, 'S2', 2)");
    // The quote and the @1 must be stored as given.
    d.BenenneListeUm(a, QStringLiteral("O'Neil @1"));
    EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(a)), QStringLiteral("O'Neil @1"));
    EXPECT_FALSE(Wert("SELECT ZuletztBearbeitetAm FROM tblListen WHERE ListenID = " + std::to_string(a)).isEmpty());
    d.BenenneSucheUm(2, QStringLiteral("Neu"));
    // A missing search id must neither throw nor touch the other rows.
    d.BenenneSucheUm(77, QStringLiteral("niemand"));
    EXPECT_EQ(Wert("SELECT SuchName FROM tblCrossquery WHERE CrossqueryID = 2"), QStringLiteral("Neu"));

    // Deleting A also takes its title rows; B keeps its title 2.
    d.LoescheListe(a);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 1);
    // A list without title rows reads back as an empty string.
    EXPECT_EQ(TitelVon(a), QString());
    EXPECT_EQ(TitelVon(b), QStringLiteral("2"));
    d.LoescheSuche(1);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery"), 1);
    // Both bulk deletes together leave all three tables empty, checked as one sum.
    d.LoescheAlleListen();
    d.LoescheAlleSuchen();
    EXPECT_EQ(Zahl("SELECT (SELECT COUNT(*) FROM tblListen) + (SELECT COUNT(*) FROM tblListenTitel) + (SELECT COUNT(*) FROM tblCrossquery)"), 0);
}

TEST_F(ListenDatenTest, RefillKeepsTheListRowAndTakesTheFirstOfTheName)
{
    ListenDaten d(TitelDB());
    // The first refill under this name makes the list; {4, 2} reads back as "2;4".
    const qint64 l = d.FuelleListe(QStringLiteral("Titel ohne Soundfile"), {4, 2});
    EXPECT_EQ(TitelVon(l), QStringLiteral("2;4"));
    // The same name gives the same id, and its titles are replaced, not added to; an empty set
    // keeps the row with no titles.
    EXPECT_EQ(d.FuelleListe(QStringLiteral("Titel ohne Soundfile"), {1}), l);
    EXPECT_EQ(TitelVon(l), QStringLiteral("1"));
    EXPECT_EQ(d.FuelleListe(QStringLiteral("Titel ohne Soundfile"), {}), l);
    EXPECT_EQ(TitelVon(l), QString());
    // Three refills, still a single list row.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 1);
    // Renamed by the user: left alone, the next refill makes a new list of the fixed name.
    d.BenenneListeUm(l, QStringLiteral("Meine"));
    // After the rename no list has the fixed name, so a new one is made.
    const qint64 neu = d.FuelleListe(QStringLiteral("Titel ohne Soundfile"), {3});
    EXPECT_NE(neu, l);
    EXPECT_EQ(TitelVon(neu), QStringLiteral("3"));
}

TEST_F(ListenDatenTest, AFailedCopyLeavesNoListBehind)
{
    ListenDaten d(TitelDB());
    const qint64 quelle = d.NeueListeAusAuswahl(QStringLiteral("Q"));
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(quelle) + ", 1)");
    // The titles' insert fails after the list row was written.
    Sql("CREATE TEMP TRIGGER voll BEFORE INSERT ON tblListenTitel BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The failure must reach the caller as an exception.
    EXPECT_ANY_THROW(d.KopiereListe(quelle, QStringLiteral("K")));
    // Dropping the trigger puts the database back as it was for the count and the fixture's
    // teardown.
    Sql("DROP TRIGGER voll");
    // Only the source is left: the copy's list row did not stay behind.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 1);
}
