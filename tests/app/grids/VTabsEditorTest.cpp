// The lookup table editor: opened through the main window's four table commands; search and its
// history; where the cell editor opens; rename, merge (by key, in one transaction) and the
// clean-up that keeps the entries without a name and the standard genres.
#include "GitterFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "grids/VTabsModul.h"
#include "grids/frmVTabsBearbeiten.h"

#include "jet/QtValue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTreeView>

namespace {

// Fixture for the editor tests: on top of the title-database fixture it shows a main window and
// counts beeps through the editor's beep hook, and its helpers open editors through the main
// window's commands.
class VTabsEditor : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        // Rating names separated by "\r"; the first one, "Vorrang]x", is the last column heading
        // the first test expects for every table.
        basTools::SetzeOption(6, QStringLiteral("Vorrang]x\rStimmung\rTanzbar\rGesang\rAlter"));
        // The table commands must be registered before the main window is built, or Oeffne would
        // find no action to trigger.
        VTabsModul::Registriere();
        // Beeps only increment the counter; TearDown clears the hook so no later editor calls into
        // a destroyed fixture.
        frmVTabsBearbeiten::SetzePiep([this] { ++pieps; });
        haupt = new frmMain;
        haupt->resize(1000, 700);
        haupt->show();
        // Lets the main window show and lay out before a test triggers its first command.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete haupt;
        // Cleared after the main window is deleted, so an editor closing with it can still reach
        // the counter.
        frmVTabsBearbeiten::SetzePiep({});
        MitTitelgitter::TearDown();
    }

    // Opens the editor as the menu command does; the newest editor window.
    frmVTabsBearbeiten* Oeffne(const char* befehl)
    {
        // Triggered through the action, as the menu command does; the events that follow let the
        // editor window open.
        haupt->Aktion(QString::fromUtf8(befehl))->trigger();
        QApplication::processEvents();
        const auto alle = haupt->MdiArea()->findChildren<frmVTabsBearbeiten*>();
        // Null when no editor window exists; otherwise the last child found, taken as the newest
        // window.
        return alle.isEmpty() ? nullptr : alle.last();
    }
    QStringList Kopf(frmVTabsBearbeiten* f)
    {
        QStringList k;
        // Headings in model column order, so a test compares the whole caption row at once.
        for (int i = 0; i < f->Modell()->columnCount(); ++i)
            k << f->Modell()->headerData(i, Qt::Horizontal).toString();
        return k;
    }
    QStringList Namen(frmVTabsBearbeiten* f)
    {
        QStringList n;
        // Column 1 of each top-level row, the name column; child title rows are not counted.
        for (int i = 0; i < f->Modell()->rowCount(); ++i)
            n << f->Modell()->index(i, 1).data().toString();
        return n;
    }
    // Rows are found by key, so the tests do not depend on the order in which entries are sorted.
    int Zeile(frmVTabsBearbeiten* f, qint64 schluessel) { return f->Daten()->ZeileVon(schluessel); }
    // Opens the cell editor on entry `schluessel`, column `spalte`, types `text` and presses Enter.
    void Tippe(frmVTabsBearbeiten* f, qint64 schluessel, int spalte, const QString& text)
    {
        // The cell is made current first, because ShowCellEditor opens on the current index.
        f->Gitter()->setCurrentIndex(f->Modell()->index(Zeile(f, schluessel), spalte));
        f->ShowCellEditor();
        // A fatal assertion here only leaves this helper; the calling test goes on with its next
        // check.
        ASSERT_TRUE(f->Zelleneditor()->isVisibleTo(f));
        f->Zelleneditor()->setText(text);
        // Return commits the text; callers then read the database and the model to see what was
        // stored.
        QTest::keyClick(f->Zelleneditor(), Qt::Key_Return);
    }
    // Fields are joined with "=" and rows with ","; rows (1, empty) and (2, ABBA) give
    // "1=,2=ABBA", and an empty result gives an empty string.
    QString Aus(const std::string& sql)
    {
        jet::Recordset rs = TitelDB().OpenRecordset(sql);
        QStringList z;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs.FieldCount(); ++i)
                f << jet::ToQString(rs.Fields(i).GetValue());
            z << f.join(QLatin1Char('='));
        }
        return z.join(QLatin1Char(','));
    }
    // Text of the main window's status label, where the clean-up reports how many entries it
    // deleted.
    QString Meldung() { return haupt->findChild<QLabel*>(QStringLiteral("Meldung"))->text(); }

    frmMain* haupt = nullptr;
};

TEST_F(VTabsEditor, EachTableCommandOpensItsTableWithCaptions)
{
    struct Fall {
        const char* befehl;
        const char* titel;
        QStringList kopf;
        QStringList namen;
    } faelle[] = {
        {"mnuTabsInterpreten", "Interpreters", {"", "Interpreter"}, {"", "ABBA", "Beatles", "Zappa"}},
        {"mnuTabsKomponisten", "Composers", {"", "Composer"}, {"", "Bach"}},
        {"mnuTabsAlben", "Albums", {"", "Album", "Label", "Industry number", "LC number"}, {"", "Arrival"}},
        {"mnuTabsGenres", "Genres", {"", "Genre"}, {"Eigenes", "Other", "Rock"}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.befehl);
        frmVTabsBearbeiten* f = Oeffne(c.befehl);
        ASSERT_NE(f, nullptr);
        // Only the end of the caption is checked; whatever precedes " - Edit tables: " is left
        // open.
        EXPECT_TRUE(f->windowTitle().endsWith(QString::fromUtf8(" - Edit tables: ") + QLatin1String(c.titel)));
        // The rating name with "]" is only a caption: nothing is built from it.
        EXPECT_EQ(Kopf(f), c.kopf + QStringList({"Title", "Year", "Vorrang]x"}));
        EXPECT_EQ(Namen(f), c.namen);
        EXPECT_TRUE(meldungen.isEmpty());
    }
    // Each command opens a window of its own, even though no earlier window was closed.
    EXPECT_EQ(haupt->MdiArea()->subWindowList().size(), 4);   // a new window for each command
}

TEST_F(VTabsEditor, TitlesUnderEachEntryGreyAndStandardGenresInItalics)
{
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    // Entry 2 (ABBA) carries its two titles as child rows.
    const QModelIndex abba = f->Modell()->index(Zeile(f, 2), 0);
    ASSERT_EQ(f->Modell()->rowCount(abba), 2);
    // Child rows shift right past the name column: for interpreters the title is in column 2, the
    // year in column 3 and the first rating in column 4.
    const QModelIndex erster = f->Modell()->index(0, 2, abba);   // title column right of the one name column
    EXPECT_EQ(erster.data().toString(), "Dancing Queen");
    EXPECT_EQ(f->Modell()->index(0, 3, abba).data().toString(), "1976");
    EXPECT_EQ(f->Modell()->index(1, 4, abba).data().toInt(), 9);
    // Title rows are drawn in the palette's disabled text colour, so they look read-only.
    EXPECT_EQ(erster.data(Qt::ForegroundRole).value<QColor>(), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(f->Modell()->rowCount(f->Modell()->index(Zeile(f, 3), 0)), 2);   // Zappa

    frmVTabsBearbeiten* g = Oeffne("mnuTabsGenres");
    // Genre 17 is drawn in italics as a standard genre; genre 300 is not.
    EXPECT_TRUE(g->Modell()->index(g->Daten()->ZeileVon(17), 1).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(g->Modell()->index(g->Daten()->ZeileVon(300), 1).data(Qt::FontRole).value<QFont>().italic());
    // The genre grid carries a tooltip of its own, different from the other tables' one.
    EXPECT_EQ(g->Gitter()->toolTip(), g->Text(16));
    EXPECT_EQ(f->Gitter()->toolTip(), f->Text(15));
}

TEST_F(VTabsEditor, EmptyTableShowsTheStopMessageAndCloses)
{
    // The titles lose their composer before the composer table is emptied.
    Sql("UPDATE tblTitel SET KomponistID = NULL; DELETE FROM tblKomponisten");
    frmVTabsBearbeiten* f = Oeffne("mnuTabsKomponisten");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(meldungen, QStringList{"tblKomponisten holds no entries."});
    QApplication::processEvents();
    // Two rounds of events give the closing window time to be removed; either no editor or no
    // child window may remain.
    QApplication::processEvents();
    EXPECT_TRUE(haupt->MdiArea()->findChildren<frmVTabsBearbeiten*>().isEmpty() ||
                haupt->MdiArea()->subWindowList().isEmpty());
}

TEST_F(VTabsEditor, AnOpeningThatFailsIsShownAndTheWindowStays)
{
    struct Fall {
        const char* tabelle;
        const char* schluessel;
        const char* felder;
    } faelle[] = {
        {"tblFremd", "ID", "Name"},                              // no lookup table
        {"tblInterpreten", "TitelID", "Interpret"},              // another key column
        {"tblAlben", "AlbumID", "AlbumName, VollerPfad"},        // a column the editor does not show
        {"tblInterpreten", "InterpretID", "Interpret; DROP TABLE tblTitel"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.felder);
        meldungen.clear();
        // Built directly rather than through the main window, so only InitTab's failure is
        // measured.
        frmVTabsBearbeiten f;
        f.InitTab(QString::fromUtf8(c.tabelle), QString::fromUtf8(c.schluessel), QString::fromUtf8(c.felder));
        ASSERT_EQ(meldungen.size(), 1);
        // Each failure shows exactly one message, beginning with "Nr: ".
        EXPECT_TRUE(meldungen.at(0).startsWith("Nr: "));
        EXPECT_EQ(f.Modell(), nullptr);
        // With no model, all three toolbar calls must return without touching anything.
        f.Suchen();   // the toolbar does nothing on an unopened editor
        f.LoescheAlleOhneTitel();
        f.ShowCellEditor();
    }
    // The field list carrying a second statement was never run: all eight titles are still there.
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblTitel"), "8");
}

TEST_F(VTabsEditor, SearchFindsContinuesBeepsAndStartsAgain)
{
    // Adds names with "bb" in other cases and a name with an apostrophe.
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (10, 'Abbado'), (11, 'O''Brien'), (12, 'Babba')");
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    f->Suchbox()->setEditText(QStringLiteral("bb"));
    const auto aktuell = [&] { return f->Gitter()->currentIndex().data().toString(); };
    // The search ignores case: "bb" finds ABBA, then Abbado, then Babba, in grid order.
    f->Suchen();
    EXPECT_EQ(aktuell(), "ABBA");
    EXPECT_TRUE(f->SucheGehtWeiter());
    // While a search can continue, the button's tooltip switches from Text(3) to Text(4).
    EXPECT_EQ(f->Taste(QStringLiteral("Suchen"))->toolTip(), f->Text(4));
    f->Suchen();
    EXPECT_EQ(aktuell(), "Abbado");
    f->Suchen();
    EXPECT_EQ(aktuell(), "Babba");
    EXPECT_EQ(pieps, 0);
    // No match remains: one beep, the search resets, and the next call starts again from the top.
    f->Suchen();   // past the last match
    EXPECT_EQ(pieps, 1);
    EXPECT_FALSE(f->SucheGehtWeiter());
    EXPECT_EQ(f->Taste(QStringLiteral("Suchen"))->toolTip(), f->Text(3));
    f->Suchen();
    EXPECT_EQ(aktuell(), "ABBA");

    // A new word starts at the top; an apostrophe is an ordinary character.
    f->Suchbox()->setEditText(QStringLiteral("o'b"));
    // Changing the search text resets the continuation even before a search is run.
    EXPECT_FALSE(f->SucheGehtWeiter());
    f->Suchen();
    EXPECT_EQ(aktuell(), "O'Brien");
}

TEST_F(VTabsEditor, SearchHistoryKeepsTenWordsDropsExactDuplicatesOldestOut)
{
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    // Twelve searches, eleven of them distinct; the limit of ten pushes out the oldest, "a".
    const QStringList woerter = {"a", "b", "c", "d", "e", "b", "B", "f", "g", "h", "i", "j"};
    for (const QString& w : woerter) {
        f->Suchbox()->setEditText(w);
        f->Suchen();
    }
    QStringList liste;
    for (int i = 0; i < f->Suchbox()->count(); ++i)
        liste << f->Suchbox()->itemText(i);
    // "b" a second time adds nothing; "B" differs in case and is kept; "a" went out for "j".
    EXPECT_EQ(liste, (QStringList{"b", "c", "d", "e", "B", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(f->Suchbox()->currentText(), "j");
}

TEST_F(VTabsEditor, CellEditorOpensOnlyOnShownFieldsOfEditableEntries)
{
    // Keys 255 and 256 test the boundary: the cases expect 255 to refuse like standard genre 17
    // and 256 to open.
    Sql("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (255, 'Letzter Standard'), (256, 'Erster Eigener')");
    struct Fall {
        const char* befehl;
        qint64 schluessel;
        int spalte;
        bool titelzeile;
        bool oeffnet;
        int piep;
    } faelle[] = {
        {"mnuTabsInterpreten", 2, 1, false, true, 0},    // the name
        {"mnuTabsInterpreten", 2, 2, false, false, 0},   // right of the shown fields
        {"mnuTabsInterpreten", 2, 2, true, false, 0},    // a title row
        {"mnuTabsInterpreten", 1, 1, false, false, 1},   // the kept entry without a name
        {"mnuTabsAlben", 2, 2, false, true, 0},          // the label
        {"mnuTabsAlben", 2, 4, false, true, 0},          // the LC number
        {"mnuTabsAlben", 1, 3, false, false, 1},
        {"mnuTabsGenres", 17, 1, false, false, 1},       // a standard genre
        {"mnuTabsGenres", 255, 1, false, false, 1},
        {"mnuTabsGenres", 256, 1, false, true, 0},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(std::string(c.befehl) + " " + std::to_string(c.schluessel) + " " + std::to_string(c.spalte));
        // Each case counts its own beeps and opens a fresh editor window.
        pieps = 0;
        frmVTabsBearbeiten* f = Oeffne(c.befehl);
        QModelIndex i = f->Modell()->index(Zeile(f, c.schluessel), c.spalte);
        if (c.titelzeile)
            i = f->Modell()->index(0, c.spalte, f->Modell()->index(Zeile(f, c.schluessel), 0));
        f->Gitter()->setCurrentIndex(i);
        f->ShowCellEditor();
        EXPECT_EQ(f->Zelleneditor()->isVisibleTo(f), c.oeffnet);
        EXPECT_EQ(pieps, c.piep);
        if (c.oeffnet) {
            // The editor opens holding the cell's current text.
            EXPECT_EQ(f->Zelleneditor()->text(), i.data().toString());
        }
    }
}

TEST_F(VTabsEditor, TypingEscapeAndLeavingTheCell)
{
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    f->Gitter()->setCurrentIndex(f->Modell()->index(Zeile(f, 3), 1));
    // A letter typed on the grid opens the editor with that letter alone, replacing the old text.
    QTest::keyClick(f->Gitter(), Qt::Key_X);   // a letter opens the editor with that letter alone
    ASSERT_TRUE(f->Zelleneditor()->isVisibleTo(f));
    EXPECT_EQ(f->Zelleneditor()->text(), "x");
    QTest::keyClick(f->Zelleneditor(), Qt::Key_Escape);
    EXPECT_FALSE(f->Zelleneditor()->isVisibleTo(f));
    // Escape leaves both the model and the database unchanged.
    EXPECT_EQ(f->Modell()->index(Zeile(f, 3), 1).data().toString(), "Zappa");
    // Hidden without Cancel (the focus left): the text stays shown, nothing is stored.
    f->ShowCellEditor();
    f->Zelleneditor()->setText(QStringLiteral("Frank"));
    f->HideCellEditor(false);
    // Hiding without storing keeps the typed text in the model while the database still holds the
    // old name.
    EXPECT_EQ(f->Modell()->index(Zeile(f, 3), 1).data().toString(), "Frank");
    EXPECT_EQ(Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 3"), "Zappa");
}

TEST_F(VTabsEditor, RenameAndOtherColumnsWriteByKey)
{
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    // The only other entry matching "ZAPPA" without regard to case is itself, so this is a rename
    // and not a merge.
    Tippe(f, 3, 1, QStringLiteral("ZAPPA"));   // only the case: a rename, no merge
    EXPECT_EQ(Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 3"), "ZAPPA");
    EXPECT_EQ(f->Modell()->index(Zeile(f, 3), 1).data().toString(), "ZAPPA");
    Tippe(f, 3, 1, QStringLiteral("Frank Zappa"));
    EXPECT_EQ(Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 3"), "Frank Zappa");
    EXPECT_TRUE(meldungen.isEmpty());
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 3"), "2");
    // No title row records a change: a rename writes only the lookup entry.
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblTitel WHERE GeändertVon IS NOT NULL"), "0");

    frmVTabsBearbeiten* a = Oeffne("mnuTabsAlben");
    // Other columns never merge, even when the text equals another entry's name, as "Arrival" does
    // in the industry number column.
    Tippe(a, 2, 2, QStringLiteral("Polar"));   // the label; never a merge, even onto a name
    Tippe(a, 2, 4, QStringLiteral("1234"));
    Tippe(a, 2, 3, QStringLiteral("Arrival"));
    EXPECT_EQ(Aus("SELECT AlbumName, Label, IndustrieNummer, LCNR FROM tblAlben WHERE AlbumID = 2"), "Arrival=Polar=Arrival=1234");
    // A text that is not a number for the LC number brings one message; neither the database nor
    // the grid changes.
    Tippe(a, 2, 4, QStringLiteral("zwölf"));   // not a number: said, nothing stored
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Aus("SELECT LCNR FROM tblAlben WHERE AlbumID = 2"), "1234");
    EXPECT_EQ(a->Modell()->index(Zeile(a, 2), 4).data().toString(), "1234");
}

TEST_F(VTabsEditor, ANameThatAnotherEntryCarriesMerges)
{
    struct Fall {
        const char* was;
        qint64 von;
        const char* text;
        int antwort;
        bool frage;
        const char* interpreten;
        const char* titelVon4;
    } faelle[] = {
        // Beatles (4, two titles) onto ABBA (2): asked; merged, titles re-pointed, 4 gone.
        {"merge", 4, "abba", 0, true, "1=,2=ABBA,3=Zappa,10=Leer", "2"},
        // Answered with the second button: nothing changes.
        {"keep", 4, "ABBA", 1, true, "1=,2=ABBA,3=Zappa,4=Beatles,10=Leer", "4"},
        // An entry without titles merges without a question.
        {"no titles", 10, "Zappa", 1, false, "1=,2=ABBA,3=Zappa,4=Beatles", "4"},
        // An empty name merges into the kept entry without a name.
        {"empty", 4, "", 0, true, "1=,2=ABBA,3=Zappa,10=Leer", "1"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.was);
        // Each case starts from a fresh database, since a merge deletes entries.
        SetUpFrisch();
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (10, 'Leer')");
        // Button index for the question: 0 merges, 1 keeps everything.
        antwort = c.antwort;
        frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
        Tippe(f, c.von, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(meldungen.size(), c.frage ? 1 : 0);
        if (c.frage) {
            // The question names the target upper-cased, followed by Text(2); its buttons are
            // Text(1) and Text(0), in that order.
            EXPECT_EQ(meldungen.value(0), QString::fromUtf8(c.text).toUpper() + f->Text(2));
            EXPECT_EQ(knoepfe.value(0), (QStringList{f->Text(1), f->Text(0)}));
        }
        EXPECT_EQ(Aus("SELECT InterpretID, Interpret FROM tblInterpreten ORDER BY InterpretID"),
                  QString::fromUtf8(c.interpreten));
        // Title 6 starts on entry 4, so its key shows where a merge sent the titles.
        EXPECT_EQ(Aus("SELECT InterpretID FROM tblTitel WHERE TitelID = 6"), QString::fromUtf8(c.titelVon4));
        EXPECT_FALSE(f->Zelleneditor()->isVisibleTo(f));
        if (QString::fromUtf8(c.was) == QLatin1String("merge")) {
            // The target is current, expanded with its titles, and the top row shown.
            const QModelIndex ziel = f->Gitter()->currentIndex();
            EXPECT_EQ(ziel.data(grids::VTabsModell::kSchluesselRolle).toLongLong(), 2);
            EXPECT_TRUE(f->Gitter()->isExpanded(f->Modell()->index(ziel.row(), 0)));
            // ABBA's two titles plus the two from Beatles.
            EXPECT_EQ(f->Modell()->rowCount(f->Modell()->index(ziel.row(), 0)), 4);
            EXPECT_EQ(Namen(f), (QStringList{"", "ABBA", "Leer", "Zappa"}));
        }
        meldungen.clear();
        knoepfe.clear();
    }
}

TEST_F(VTabsEditor, TwoEntriesOfOneNameTheSecondIsEditedByItsKey)
{
    // Two entries share a name; titles 2 and 7 belong to the second one.
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (5, 'Twin'), (9, 'Twin');"
        "UPDATE tblTitel SET InterpretID = 9 WHERE TitelID IN (2, 7)");
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    // The two are adjacent rows, so an edit addressed by name could reach the wrong one; the write
    // goes by key.
    ASSERT_EQ(Zeile(f, 9), Zeile(f, 5) + 1);
    Tippe(f, 9, 1, QStringLiteral("Twin B"));
    EXPECT_EQ(Aus("SELECT InterpretID, Interpret FROM tblInterpreten WHERE InterpretID IN (5, 9) ORDER BY InterpretID"),
              "5=Twin,9=Twin B");
    // Back to "Twin": the other entry of that name is the target, the second one merges into it.
    Tippe(f, 9, 1, QStringLiteral("Twin"));
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Aus("SELECT InterpretID FROM tblInterpreten WHERE InterpretID IN (5, 9)"), "5");
    EXPECT_EQ(Aus("SELECT InterpretID FROM tblTitel WHERE TitelID IN (2, 7) ORDER BY TitelID"), "5,5");
}

TEST_F(VTabsEditor, AFailingMergeChangesNothingAndIsShown)
{
    // A trigger that refuses every delete makes the merge fail after its question.
    Sql("CREATE TRIGGER nein BEFORE DELETE ON tblInterpreten BEGIN SELECT RAISE(ABORT, 'refused'); END");
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    Tippe(f, 4, 1, QStringLiteral("ABBA"));
    ASSERT_EQ(meldungen.size(), 2);   // the question, then the failure
    EXPECT_TRUE(meldungen.at(1).startsWith("Nr: ")) << meldungen.at(1).toStdString();
    // The titles still point at 4: the re-pointing was rolled back along with the refused delete.
    EXPECT_EQ(Aus("SELECT InterpretID FROM tblTitel WHERE TitelID IN (3, 6) ORDER BY TitelID"), "4,4");
    EXPECT_EQ(Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 4"), "Beatles");
    // No transaction is left open after the failure.
    EXPECT_EQ(TitelDB().TransactionLevel(), 0);
}

TEST_F(VTabsEditor, CleanUpKeepsEntriesWithoutNameAndStandardGenres)
{
    // Entry 1 loses its titles; 20, 21, genre 20 and genre 301 are added without any titles.
    Sql("UPDATE tblTitel SET InterpretID = 2 WHERE InterpretID = 1;"
        "INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (20, 'Niemand'), (21, 'Keiner');"
        "INSERT INTO tblID3Genres (GenreID, Genre) VALUES (20, 'Soul'), (301, 'Ungenutzt')");
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    // The default answer cancels; the buttons are Text(9), then Text(8), and all six entries stay.
    antwort = 1;   // the default button: nothing
    f->LoescheAlleOhneTitel();
    EXPECT_EQ(knoepfe.value(0), (QStringList{f->Text(9), f->Text(8)}));
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblInterpreten"), "6");
    antwort = 0;
    f->LoescheAlleOhneTitel();
    // 1 has no titles now but is the kept entry without a name; Zappa (3) has titles.
    EXPECT_EQ(Aus("SELECT InterpretID FROM tblInterpreten ORDER BY InterpretID"), "1,2,3,4");
    // The status label shows the number deleted, 2, followed by Text(5).
    EXPECT_EQ(Meldung(), "2" + f->Text(5));
    EXPECT_EQ(Namen(f), (QStringList{"", "ABBA", "Beatles", "Zappa"}));

    frmVTabsBearbeiten* g = Oeffne("mnuTabsGenres");
    g->LoescheAlleOhneTitel();
    // The genre clean-up's message mentions Text(12) among what it keeps.
    EXPECT_TRUE(meldungen.last().contains(g->Text(12)));
    // Only 301 goes; 20 stays as a standard genre key.
    EXPECT_EQ(Aus("SELECT GenreID FROM tblID3Genres ORDER BY GenreID"), "12,17,20,300");
    EXPECT_EQ(Meldung(), "1" + g->Text(5));
}

TEST_F(VTabsEditor, EditCommandsOfTheMainWindowReachTheEditor)
{
    frmVTabsBearbeiten* f = Oeffne("mnuTabsInterpreten");
    f->Gitter()->setCurrentIndex(f->Modell()->index(Zeile(f, 3), 1));
    f->ShowCellEditor();
    f->Zelleneditor()->setText(QStringLiteral("Frank Zappa"));
    f->Zelleneditor()->setSelection(0, 5);
    f->Zelleneditor()->setFocus();
    QApplication::processEvents();
    // Without real keyboard focus the edit commands could not reach the cell editor.
    if (QApplication::focusWidget() != f->Zelleneditor())
        GTEST_SKIP() << "no keyboard focus on this platform";
    // The main window's Cut and Paste act on the focused cell editor: "Frank" moves to the
    // clipboard and back.
    haupt->Aktion(QStringLiteral("mnuEditCut"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Frank");
    EXPECT_EQ(f->Zelleneditor()->text(), " Zappa");
    f->Zelleneditor()->setCursorPosition(0);
    haupt->Aktion(QStringLiteral("mnuEditPaste"))->trigger();
    EXPECT_EQ(f->Zelleneditor()->text(), "Frank Zappa");
}

} // namespace
