// The rating search: its condition, the live count, the result window, and the saved rating
// searches with their state text.
#include "ListenFixture.h"

#include "lists/frmBewertungenSuchen.h"
#include "lists/frmTitelliste.h"

#include "core/basTools.h"
#include "planning/Bereichsregler.h"

#include "jet/QtValue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

// Converts to std::string so that a failing EXPECT_EQ prints both texts in readable form.
static std::string S(const QString& s) { return s.toStdString(); }

using bewertungen::Genres;
using bewertungen::Zeile;

// Each case gives five rows (Vorrang, then Def2 to Def5) and a genre part, and compares the WHERE
// text exactly. The table shows how a row's OR flag works: it joins that row to the next one. In
// "OR then AND" only row 0 has the flag, which gives (Vorrang=1 OR Def2=2) AND Def3=3.
TEST(BewertungssucheBedingung, RowsAndGenres)
{
    // A default row is switched off and adds nothing to the condition.
    const Zeile aus;
    // Start 3 with length 4 covers 3 to 7, so the condition is Vorrang>=3 AND Vorrang<=7.
    const Zeile bereich37{true, 0, 3, 4, 0};
    struct Fall {
        const char* name;
        std::array<Zeile, 5> zeilen;
        Genres genres;
        const char* where;
    };
    // The arguments come in a different order from Zeile's fields. A length of 0 makes a single
    // comparison, and op 1 turns = into <> or a range into NOT(...).
    auto z = [](int start, int laenge, int oder, int op = 0) { return Zeile{true, op, start, laenge, oder}; };
    const Fall faelle[] = {
        {"range and single <>", {bereich37, aus, z(5, 0, 0, 1), aus, aus}, {}, "WHERE (Vorrang>=3 AND Vorrang<=7) AND Def3<>5"},
        {"negated range alone", {z(3, 4, 0, 1), aus, aus, aus, aus}, {}, "WHERE  NOT(Vorrang>=3 AND Vorrang<=7)"},
        {"OR then AND", {z(1, 0, 1), z(2, 0, 0), z(3, 0, 0), aus, aus}, {}, "WHERE (Vorrang=1 OR Def2=2) AND Def3=3"},
        {"AND then OR", {z(1, 0, 0), z(2, 0, 1), z(3, 0, 1), aus, aus}, {}, "WHERE Vorrang=1 AND (Def2=2 OR Def3=3)"},
        {"OR OR AND OR", {z(1, 0, 1), z(2, 0, 1), z(3, 0, 0), z(4, 0, 1), z(5, 0, 1)}, {},
         "WHERE (Vorrang=1 OR Def2=2 OR Def3=3) AND (Def4=4 OR Def5=5)"},
        {"genre with OR", {z(8, 0, 0), aus, aus, aus, aus}, Genres{true, 0, 1, {7, 12}},
         "WHERE Vorrang=8 OR ( tblTitel.GenreID=7 OR  tblTitel.GenreID=12)"},
        {"genre alone <>", {aus, aus, aus, aus, aus}, Genres{true, 1, 0, {7}}, "WHERE NOT( tblTitel.GenreID=7)"},
        {"genre on, none chosen", {aus, aus, aus, aus, aus}, Genres{true, 0, 0, {}}, ""},
        {"nothing", {aus, aus, aus, aus, aus}, Genres{false, 0, 0, {7}}, ""},
    };
    // The expected strings keep their double spaces, such as after WHERE and before tblTitel,
    // because the comparison is character for character.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(bewertungen::MachWhereString(f.zeilen, f.genres), QString::fromUtf8(f.where));
    }
}

class BewertungssucheTest : public MitListen {
protected:
    void SetUp() override
    {
        MitListen::SetUp();
        // Genres 7 and 12 are the example's choice and 13 is a third genre. Titles 1 and 2 get
        // genre 7 and title 5 gets 13, so a genre condition can match some titles but not all.
        Sql("INSERT OR REPLACE INTO tblID3Genres (GenreID, Genre) VALUES (7, 'Blues'), (12, 'Pop'), (13, 'Jazz');"
            "UPDATE tblTitel SET GenreID = 7 WHERE TitelID IN (1, 2);"
            "UPDATE tblTitel SET GenreID = 13 WHERE TitelID = 5;");
    }
    // Clears the selection first, so that only items whose UserRole id is in ids stay selected,
    // whatever was selected before.
    static void Waehle(QListWidget* l, std::initializer_list<qint64> ids)
    {
        l->clearSelection();
        for (int i = 0; i < l->count(); ++i)
            if (std::find(ids.begin(), ids.end(), l->item(i)->data(Qt::UserRole).toLongLong()) != ids.end())
                l->item(i)->setSelected(true);
    }
    // The worked example: Vorrang 3 to 7 AND, Def3 <> 5 OR, genres 7 and 12, name Abend.
    void Beispiel(frmBewertungenSuchen& w)
    {
        w.Bewertung(0)->setChecked(true);
        w.Ziehe(0, 3, 7);
        w.Bewertung(2)->setChecked(true);
        // Operator index 1 is the one that gives Def3<>5 in kBeispielWhere.
        w.Op(2)->setCurrentIndex(1);
        w.Ziehe(2, 5, 5);
        w.UndOder(2)->setCurrentIndex(1);
        w.Genre()->setChecked(true);
        Waehle(w.GenreListe(), {7, 12});
        // The name goes only into the combo's edit text; nothing is saved until cmbSuchen_Validate
        // runs.
        w.Suchen()->setEditText(QStringLiteral("Abend"));
    }
    // Reads the form's stored state for this window under key -1, or an empty text if none is
    // stored.
    static QString Zustand() { return basTools::HoleFormWert(QStringLiteral("frmBewertungenSuchen"), -1, QString()); }
    QString Daten(const QString& name)
    {
        // Returns the saved SuchDaten of the search with this name in category 2, the category
        // every saved search in these tests uses.
        return Wert("SELECT SuchDaten FROM tblCrossquery WHERE SuchKategorie = 2 AND SuchName = '" + name.toStdString() + "'");
    }
    static const QString kBeispielZustand;
    static const QString kBeispielWhere;
};

// The five rows are separated by tabs. Then comes \r, the genre part (on, operator, count 2, ids 7
// and 12), and after another \r the name, a tab and a flag. Row 0 holds 3, 4 and 7 for its range 3
// to 7.
const QString BewertungssucheTest::kBeispielZustand = QStringLiteral(
    "1;0;3;3;4;7;0\t0;0;0;0;0;0;0\t1;1;5;5;0;5;1\t0;0;0;0;0;0;0\t0;0;0;0;0;0;0\r1;0;2;7;12\rAbend\t1");
const QString BewertungssucheTest::kBeispielWhere =
    QStringLiteral("WHERE (Vorrang>=3 AND Vorrang<=7) AND Def3<>5 AND ( tblTitel.GenreID=7 OR  tblTitel.GenreID=12)");

TEST_F(BewertungssucheTest, DragLiveCountAndRestoredStateStartsNoCount)
{
    frmBewertungenSuchen w;
    w.Bewertung(0)->setChecked(true);
    w.Ziehe(0, 7, 2);
    // The drag went from 7 down to 2, yet the selection is stored as start 2 with length 5, low
    // end first.
    EXPECT_EQ(w.Regler(0)->Auswahl().start, 2);
    EXPECT_EQ(w.Regler(0)->Auswahl().laenge, 5);
    EXPECT_EQ(w.Low(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.High(0)->text(), QStringLiteral("7"));

    // OK stays off until a count has found at least one title.
    EXPECT_FALSE(w.OKButton()->isEnabled());
    w.Ziehe(0, 10, 10);   // no title has 10
    w.Timer1_Timer();
    // The count shows at the end of the window title, after Text(1).
    EXPECT_TRUE(w.windowTitle().endsWith(w.Text(1) + QStringLiteral("0]")));
    EXPECT_FALSE(w.OKButton()->isEnabled());
    EXPECT_TRUE(w.Geaendert());
    w.Ziehe(0, 5, 9);     // titles 1, 2 and 4
    w.Timer1_Timer();
    EXPECT_TRUE(w.windowTitle().endsWith(w.Text(1) + QStringLiteral("3]")));
    EXPECT_TRUE(w.OKButton()->isEnabled());

    // A switched-off row keeps its values and disables its controls.
    w.Bewertung(0)->setChecked(false);
    // Switching the row off greys out its controls and drops it from the condition, although it
    // keeps its values.
    EXPECT_FALSE(w.Regler(0)->isEnabled());
    EXPECT_FALSE(w.Op(0)->isEnabled());
    EXPECT_EQ(S(w.MachWhereString()), S(QString()));

    frmBewertungenSuchen neu;
    const QString vorher = neu.windowTitle();
    // A state restored with a row at 9 leaves the title unchanged and the form unchanged.
    // Restoring does not start a count.
    neu.SetzeFormZustand(QStringLiteral("1;0;9;9;0;9;0\r0;0;0\r\t0"));
    neu.Timer1_Timer();
    EXPECT_EQ(neu.windowTitle(), vorher);
    EXPECT_FALSE(neu.OKButton()->isEnabled());
    EXPECT_FALSE(neu.Geaendert());
}

TEST_F(BewertungssucheTest, WorkedExampleStateTextWrittenAndReadBack)
{
    {
        frmBewertungenSuchen w;
        Beispiel(w);
        // Counting marks the inputs as changed, so the validate step below has something to save.
        w.Timer1_Timer();   // counts, so the inputs are changed
        EXPECT_EQ(S(w.GibFormZustand()), S(kBeispielZustand));
        EXPECT_EQ(S(w.MachWhereString()), S(kBeispielWhere));
        w.cmbSuchen_Validate();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w.Geaendert());
        // A saved search stores the state text, then \r\n, then the WHERE text.
        EXPECT_EQ(S(Daten(QStringLiteral("Abend"))), S(kBeispielZustand + QStringLiteral("\r\n") + kBeispielWhere));
        EXPECT_GE(w.Suchen()->currentIndex(), 0);
        w.close();
    }
    // After the window closes, the stored form state ends with the name and the flag 0.
    EXPECT_TRUE(Zustand().endsWith(QStringLiteral("Abend\t0")));

    frmBewertungenSuchen w;   // restores the user's state
    w.SetzeFormZustand(kBeispielZustand);
    EXPECT_EQ(S(w.GibFormZustand()), S(kBeispielZustand));
    EXPECT_EQ(S(w.MachWhereString()), S(kBeispielWhere));
    EXPECT_TRUE(w.Geaendert());
}

TEST_F(BewertungssucheTest, NamesTrimmedCaseAndEnter)
{
    frmBewertungenSuchen w;
    w.Bewertung(1)->setChecked(true);
    w.Ziehe(1, 4, 4);
    w.Suchen()->setEditText(QStringLiteral("  Abend "));
    w.cmbSuchen_Validate();
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery WHERE SuchKategorie = 2 AND SuchName = 'Abend'"), 1);
    // The entry is stored under the trimmed name, but the state text inside it keeps the name as
    // it was typed, spaces included.
    EXPECT_TRUE(Daten(QStringLiteral("Abend")).startsWith(QStringLiteral("0;0;0;0;0;0;0\t1;0;4;4;0;4;0")));
    EXPECT_TRUE(Daten(QStringLiteral("Abend")).contains(QStringLiteral("\r  Abend \t")));

    // The same name selects the entry; another letter case is another search.
    w.Suchen()->setEditText(QStringLiteral("Abend"));
    w.cmbSuchen_Validate();
    w.Suchen()->setEditText(QStringLiteral("abend"));
    w.cmbSuchen_Validate();
    // "Abend" selects the existing entry and "abend" adds a second one, so names are matched with
    // letter case.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery WHERE SuchKategorie = 2"), 2);

    // A name confirmed with Enter becomes a search.
    w.show();
    w.Suchen()->lineEdit()->setText(QStringLiteral("Nacht"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter in the combo's line edit saves the name as a new entry, which makes three.
    QApplication::sendEvent(w.Suchen()->lineEdit(), &enter);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery WHERE SuchKategorie = 2 AND SuchName = 'Nacht'"), 1);
    EXPECT_EQ(w.Suchen()->count(), 3);
    EXPECT_TRUE(meldungen.isEmpty());
}

TEST_F(BewertungssucheTest, GenrePieceRestoresNoneSomeOrAll)
{
    frmBewertungenSuchen w;
    const int alle = w.GenreListe()->count();
    ASSERT_GE(alle, 3);
    struct Fall {
        const char* stueck;
        int gewaehlt;
    };
    // A count with its ids selects those ids. Count 0 selects none, and a count with no ids after
    // it selects every genre. An id that is not in the list selects nothing.
    const Fall faelle[] = {{"1;0;2;7;13", 2}, {"1;0;0", 0}, {"1;0;3", alle}, {"1;0;1;99", 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.stueck);
        // Genre 12 is selected before each case, which shows that a restore replaces the earlier
        // selection rather than adding to it.
        Waehle(w.GenreListe(), {12});
        w.SetzeFormZustand(QStringLiteral("0;0;0;0;0;0;0\r") + QString::fromUtf8(f.stueck) + QStringLiteral("\r\t0"));
        EXPECT_EQ(w.GenreListe()->selectedItems().size(), f.gewaehlt);
    }
    // All selected writes the count without ids.
    w.GenreListe()->selectAll();
    EXPECT_TRUE(w.GibFormZustand().contains(QStringLiteral("\r1;0;") + QString::number(alle) + QStringLiteral("\r")));
}

TEST_F(BewertungssucheTest, OkOnAChangedSavedSearchAsksAndTheResultWindowIsKept)
{
    frmBewertungenSuchen w;
    Beispiel(w);
    w.cmbSuchen_Validate();
    const QString gespeichert = Daten(QStringLiteral("Abend"));
    w.Ziehe(0, 1, 9);
    w.Timer1_Timer();
    ASSERT_TRUE(w.Geaendert());

    // The answer to the question decides what happens: 1 shows the result without saving, 2
    // cancels and 0 saves.
    antwort = 1;   // No: show without saving
    w.OK();
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_EQ(S(Daten(QStringLiteral("Abend"))), S(gespeichert));
    Warte();
    QPointer<frmTitelliste> liste = qobject_cast<frmTitelliste*>(w.Ergebnis());
    ASSERT_TRUE(liste);
    EXPECT_TRUE(liste->Filter().startsWith(QStringLiteral("WHERE (Vorrang>=1 AND Vorrang<=9)")));
    EXPECT_EQ(liste->Ueberschrift(), QApplication::applicationDisplayName() + QStringLiteral(" - Abend"));

    // The same condition shows the same window; once closed, a new one.
    w.ZeigeSuchErgebnis();
    EXPECT_EQ(w.Ergebnis(), liste.data());
    liste->parentWidget()->close();
    Warte();
    EXPECT_TRUE(liste.isNull());
    w.ZeigeSuchErgebnis();
    Warte();
    EXPECT_TRUE(w.Ergebnis());

    antwort = 2;   // Cancel: back to the window, nothing shown
    meldungen.clear();
    const int fenster = Fenster(QStringLiteral("frmTitelliste")).size();
    w.OK();
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), fenster);

    antwort = 0;   // Yes: saved
    w.OK();
    EXPECT_NE(Daten(QStringLiteral("Abend")), gespeichert);
    EXPECT_FALSE(w.Geaendert());

    // A saved search deleted elsewhere is not written and stays changed.
    Sql("DELETE FROM tblCrossquery");
    w.Ziehe(0, 2, 2);
    w.Timer1_Timer();
    meldungen.clear();
    EXPECT_FALSE(w.SpeichereSuche());
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(w.Geaendert());
}

TEST_F(BewertungssucheTest, DeleteAsksAndNeedsAChosenEntry)
{
    frmBewertungenSuchen w;
    Beispiel(w);
    w.cmbSuchen_Validate();
    w.Timer1_Timer();
    EXPECT_TRUE(w.Taste(QStringLiteral("Löschen"))->isEnabled());
    // Answer 1 keeps the entry and 0 deletes it. Deleting also empties the name and the rows, and
    // the next timer tick disables Löschen and Speichern.
    antwort = 1;
    w.Loeschen();
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery WHERE SuchKategorie = 2"), 1);
    antwort = 0;
    w.Loeschen();
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblCrossquery WHERE SuchKategorie = 2"), 0);
    EXPECT_EQ(w.Suchen()->currentText(), QString());
    EXPECT_FALSE(w.Bewertung(0)->isChecked());
    w.Timer1_Timer();
    EXPECT_FALSE(w.Taste(QStringLiteral("Löschen"))->isEnabled());
    EXPECT_FALSE(w.Taste(QStringLiteral("Speichern"))->isEnabled());

    // Choosing a saved search loads it.
    Beispiel(w);
    w.cmbSuchen_Validate();
    w.NeueSuche();
    // Index 0 is the only saved entry at this point, since the earlier one was deleted.
    w.cmbSuchen_Click(0);
    EXPECT_EQ(S(w.MachWhereString()), S(kBeispielWhere));
    EXPECT_EQ(w.Suchen()->currentText(), QStringLiteral("Abend"));
}

TEST_F(BewertungssucheTest, DeletingTheShownWindowWithATypedNameSavesNothing)
{
    // Deleting the shown window takes the focus from the name field, which then reports its edit
    // while the window is half gone; no search may be stored from what is left of it.
    auto* w = new frmBewertungenSuchen;
    w->show();
    QApplication::processEvents();
    w->Suchen()->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->Suchen()->lineEdit()->hasFocus());
    w->Suchen()->setEditText(QStringLiteral("Halb weg"));
    // Deleting the window while the name field has focus makes the field report its edit during
    // destruction; the count of 0 shows that nothing was saved.
    delete w;
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblCrossquery WHERE SuchName = 'Halb weg'"), QStringLiteral("0"));
}
