// The list explorer: the tree of lists and saved searches, its popup commands, and its refresh.
#include "ListenFixture.h"

#include "lists/ListenDaten.h"
#include "lists/frmExplorer.h"
#include "lists/frmSammelListe.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmTitelliste.h"
#include "support/Sperrhalter.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Fixture for the explorer tests; it routes the explorer's popup display through a hook, so tests
// can count popups and act while one would be open.
class ExplorerTest : public MitListen {
protected:
    void SetUp() override
    {
        MitListen::SetUp();
        // The hook counts each popup shown and, if a test set waehrendPopup, runs it with the
        // menu, as if the user chose while the menu was open.
        frmExplorer::SetzeMenueAnzeige([this](QMenu* m, const QPoint&) {
            ++popups;
            if (waehrendPopup)
                waehrendPopup(m);
        });
    }
    void TearDown() override
    {
        // An empty function takes the hook out again, so it cannot reach this fixture after the
        // test ends.
        frmExplorer::SetzeMenueAnzeige({});
        MitListen::TearDown();
    }
    // Opens the explorer through the main window's menu command; Warte lets queued events run
    // first, and the cast gives null if no such shared window exists.
    frmExplorer* Explorer()
    {
        haupt->Befehl(QStringLiteral("mnuListenExplorer"));
        Warte();
        return qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    }
    // The children's texts of a node, in order.
    QStringList Kinder(frmExplorer* e, const QString& key)
    {
        QStringList t;
        QTreeWidgetItem* k = e->Knoten(key);
        // The loop test checks k first, so a key with no node gives an empty list instead of a
        // null dereference.
        for (int i = 0; k && i < k->childCount(); ++i)
            t << k->child(i)->text(0);
        return t;
    }
    // Tests compare this with 0 or 1 to see whether a popup was shown at all.
    int popups = 0;
    // Stands for what the user does while the popup is open; it is empty unless a test sets it.
    std::function<void(QMenu*)> waehrendPopup;
};

TEST_F(ExplorerTest, ThreeRootsAndNoPopupOnTheTop)
{
    frmExplorer* e = Explorer();
    ASSERT_NE(e, nullptr);
    QTreeWidget* baum = e->Baum();
    // A single top node holds both branches beneath it.
    ASSERT_EQ(baum->topLevelItemCount(), 1);
    QTreeWidgetItem* oben = baum->topLevelItem(0);
    EXPECT_EQ(frmExplorer::Schluessel(oben), QStringLiteral("Listen"));
    ASSERT_EQ(oben->childCount(), 2);
    EXPECT_EQ(frmExplorer::Schluessel(oben->child(0)), QStringLiteral("Sammellisten"));
    EXPECT_EQ(frmExplorer::Schluessel(oben->child(1)), QStringLiteral("Suchlisten"));
    // A fresh fixture has neither lists nor searches, so both branches start empty.
    EXPECT_EQ(oben->child(0)->childCount() + oben->child(1)->childCount(), 0);
    // On the top node no menu may appear, so the counter stays at 0.
    e->OeffnePopup(oben, {});
    EXPECT_EQ(popups, 0);
    // The explorer sits borderless at the left, 3500 twips wide.
    EXPECT_EQ(e->parentWidget()->width(), 3500 / 15);
    EXPECT_EQ(e->parentWidget()->x(), 0);
}

TEST_F(ExplorerTest, RenameOnTheListRootMakesANewListToName)
{
    frmExplorer* e = Explorer();
    // On the list branch root the rename entry reads as text 5, and copy is hidden.
    e->OeffnePopup(e->Knoten(QStringLiteral("Sammellisten")), {});
    EXPECT_EQ(haupt->Aktion(QStringLiteral("mnuExplorerPopRename"))->text(), e->Text(5));
    EXPECT_FALSE(haupt->Aktion(QStringLiteral("mnuExplorerPopKopieren"))->isVisible());
    // Rename on the branch root makes a list titled "Leere Liste", selects its node and opens its
    // label editor.
    e->MenuSelected(QStringLiteral("Umbenennen"));
    Warte();
    const qint64 id = Zahl("SELECT ListenID FROM tblListen WHERE ListenTitel = 'Leere Liste'");
    ASSERT_GT(id, 0);
    // List nodes are keyed "Sammel~" plus the list id, e.g. "Sammel~7" for id 7.
    QTreeWidgetItem* k = e->Knoten(QStringLiteral("Sammel~") + QString::number(id));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(e->Baum()->currentItem(), k);
    auto* editor = e->Baum()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The refresh waits while the label is edited.
    Sql("INSERT INTO tblListen (ListenTitel) VALUES ('Zwischendurch')");
    e->Timer1_Timer();
    EXPECT_EQ(Kinder(e, QStringLiteral("Sammellisten")), QStringList{QStringLiteral("Leere Liste")});
    // The quote and the @ check that the name is stored as typed.
    editor->setText(QStringLiteral("Party 'n' @2"));
    QTest::keyClick(editor, Qt::Key_Return);
    Warte();
    EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(id)), QStringLiteral("Party 'n' @2"));
    // The rename also stamps the row with the fixture's user name.
    EXPECT_EQ(Wert("SELECT ZuletztBearbeitetVon FROM tblListen WHERE ListenID = " + std::to_string(id)), QStringLiteral("Quilvaren"));
    e->Timer1_Timer();
    // Once editing is over, the next tick shows the row written meanwhile; children come in name
    // order.
    EXPECT_EQ(Kinder(e, QStringLiteral("Sammellisten")), (QStringList{QStringLiteral("Party 'n' @2"), QStringLiteral("Zwischendurch")}));
}

TEST_F(ExplorerTest, ChangesThatKeepTheCountShowAtTheNextTick)
{
    listen::ListenDaten d(TitelDB());
    const qint64 a = d.NeueListeAusAuswahl(QStringLiteral("Alt"));
    // SuchDaten holds a first line, then CR LF, then the condition; the node shows SuchName.
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (1, 'Gut', 'x' || char(13,10) || 'WHERE Vorrang > 5', 1)");
    frmExplorer* e = Explorer();
    EXPECT_EQ(Kinder(e, QStringLiteral("Sammellisten")), QStringList{QStringLiteral("Alt")});
    // One list goes and another comes, so the branch keeps one child: the tick must see the change
    // by content, not by count.
    d.LoescheListe(a);
    d.NeueListeAusAuswahl(QStringLiteral("Neu"));
    // Likewise the search keeps the count of one but changes its name and condition.
    Sql("UPDATE tblCrossquery SET SuchName = 'Besser', SuchDaten = 'x' || char(13,10) || 'WHERE Vorrang < 5'");
    e->Timer1_Timer();
    EXPECT_EQ(Kinder(e, QStringLiteral("Sammellisten")), QStringList{QStringLiteral("Neu")});
    EXPECT_EQ(Kinder(e, QStringLiteral("Suchlisten")), QStringList{QStringLiteral("Besser")});

    // A click on the search runs its present condition in a new title list.
    e->Knotenklick(e->Knoten(QStringLiteral("Suche~1")));
    Warte();
    ASSERT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), 1);
    // Of the five titles, Vorrang >= 5 matches 1, 2 and 4, so Vorrang < 5 leaves 3 and 5: two
    // rows.
    EXPECT_EQ(qobject_cast<frmTitelliste*>(Fenster(QStringLiteral("frmTitelliste")).at(0))->Gitter()->Modell()->rowCount(), 2);
}

TEST_F(ExplorerTest, DeleteAsksFirstAndHitsTheNodeOfThePopup)
{
    listen::ListenDaten d(TitelDB());
    const qint64 a = d.NeueListeAusAuswahl(QStringLiteral("A"));
    const qint64 b = d.NeueListeAusAuswahl(QStringLiteral("B"));
    frmExplorer* e = Explorer();

    // Answered No (the second button; Esc gives -1): nothing changes, also on a root.
    antwort = 1;
    // With the branch root current, delete still asks, and neither No nor Esc removes a row.
    e->Baum()->setCurrentItem(e->Knoten(QStringLiteral("Sammellisten")));
    e->MenuSelected(QStringLiteral("Löschen"));
    antwort = -1;
    e->MenuSelected(QStringLiteral("Löschen"));
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 2);
    // One question per delete: two messages.
    EXPECT_EQ(meldungen.size(), 2);

    // The popup opens on B; meanwhile a timer step rebuilds the branch (a list made elsewhere)
    // and the selection moves; the delete still goes to B.
    antwort = 0;
    // Inside the popup: a list appears, the tick rebuilds the branch, the selection moves to A,
    // and only then is delete triggered.
    waehrendPopup = [&](QMenu*) {
        // "0 zuerst" sorts before "A" and "B", so it shifts their places in the branch.
        d.NeueListeAusAuswahl(QStringLiteral("0 zuerst"));
        e->Timer1_Timer();
        e->Baum()->setCurrentItem(e->Knoten(QStringLiteral("Sammel~") + QString::number(a)));
        haupt->Aktion(QStringLiteral("mnuExplorerPopLöschen"))->trigger();
    };
    // The hook runs inside this call, so every check below sees its outcome.
    e->OeffnePopup(e->Knoten(QStringLiteral("Sammel~") + QString::number(b)), {});
    EXPECT_EQ(popups, 1);
    // The question names B, the popup's list, not A, the current item.
    EXPECT_TRUE(meldungen.last().contains(QStringLiteral("B")));
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen WHERE ListenID = " + std::to_string(b)), 0);
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen WHERE ListenID = " + std::to_string(a)), 1);
    e->Timer1_Timer();
    // After a tick B's node is gone and the new list sorts first.
    EXPECT_EQ(Kinder(e, QStringLiteral("Sammellisten")), (QStringList{QStringLiteral("0 zuerst"), QStringLiteral("A")}));
}

TEST_F(ExplorerTest, CopyAListAndClickItTwice)
{
    listen::ListenDaten d(TitelDB());
    const qint64 a = d.NeueListeAusAuswahl(QStringLiteral("A"));
    // A gets titles 1 and 2, so the copy can be checked to carry them.
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(a) + ", 1), (" + std::to_string(a) + ", 2)");
    frmExplorer* e = Explorer();
    e->Baum()->setCurrentItem(e->Knoten(QStringLiteral("Sammel~") + QString::number(a)));
    e->MenuSelected(QStringLiteral("Kopieren"));
    // The copy is the newest list, so it has the highest id.
    const qint64 kopie = Zahl("SELECT MAX(ListenID) FROM tblListen");
    // The copy's title is the source's title followed by text 14.
    EXPECT_EQ(Wert("SELECT ListenTitel FROM tblListen WHERE ListenID = " + std::to_string(kopie)), QStringLiteral("A") + e->Text(14));
    // TitelVon joins a list's title ids in ascending order with semicolons.
    EXPECT_EQ(TitelVon(kopie), QStringLiteral("1;2"));
    // The new copy's node becomes current.
    EXPECT_EQ(frmExplorer::Schluessel(e->Baum()->currentItem()), QStringLiteral("Sammel~") + QString::number(kopie));
    // Two clicks on the same node must still leave only one collection list window.
    for (int i = 0; i < 2; ++i)
        e->Knotenklick(e->Knoten(QStringLiteral("Sammel~") + QString::number(a)));
    Warte();
    EXPECT_EQ(Fenster(QStringLiteral("frmSammelListe")).size(), 1);
}

// The list windows' timers while another program holds the database: no tick waits for it, and
// the first tick after the hold does what the held ones left.
TEST_F(ExplorerTest, TheListTimersDoNotWaitForAHeldDatabaseAndCatchUpAfterIt)
{
    // Three timer-driven windows: the explorer, a title list with a condition, and a rating
    // search.
    frmExplorer* explorer = Explorer();
    ASSERT_NE(explorer, nullptr);
    // A QPointer, since the title list may close itself.
    QPointer<frmTitelliste> liste = qobject_cast<frmTitelliste*>(haupt->OeffneKind(
        QStringLiteral("frmTitelliste"), {{QStringLiteral("Filter"), QStringLiteral("WHERE Vorrang > 5")},
                                          {QStringLiteral("Ueberschrift"), QStringLiteral("Suche")}}));
    Warte();
    ASSERT_FALSE(liste.isNull());
    frmBewertungenSuchen bewertung;
    // Selecting the first rating gives the search something to count.
    bewertung.Bewertung(0)->setChecked(true);

    // The holder keeps the database file busy from a separate connection.
    testsupport::Sperrhalter halter(Pfad(QStringLiteral("ZQ.mdb")).toStdString());
    halter.Halte();
    // A row written under the hold; the ticks during the hold must not show it, the first tick
    // after must.
    halter.Schreibe("INSERT INTO tblListen (ListenTitel) VALUES ('Waehrenddessen')");
    bewertung.Ziehe(0, 5, 9);   // titles 1, 2 and 4: a count to take
    halter.Zaehle();
    // Three rounds of each tick; every one must return without waiting and without a message.
    for (int takt = 0; takt < 3; ++takt) {
        explorer->Timer1_Timer();
        liste->SLTimer_Timer();
        bewertung.Timer1_Timer();
    }
    // The time spent waiting is printed if any pause was counted.
    EXPECT_EQ(halter.pausen, 0) << halter.gewartetMs << " ms";
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(systemmeldungen.isEmpty()) << systemmeldungen.join(QLatin1Char('|')).toStdString();
    // The held row stays hidden, and the rating title has no count text yet.
    EXPECT_TRUE(Kinder(explorer, QStringLiteral("Sammellisten")).isEmpty());
    EXPECT_FALSE(bewertung.windowTitle().contains(bewertung.Text(1)));

    // After release, one tick of each must do the work the held ticks left.
    halter.Frei();
    explorer->Timer1_Timer();
    liste->SLTimer_Timer();
    bewertung.Timer1_Timer();
    EXPECT_EQ(Kinder(explorer, QStringLiteral("Sammellisten")), QStringList{QStringLiteral("Waehrenddessen")});
    // The title ends in text 1, then 3 and "]": titles 1, 2 and 4 counted.
    EXPECT_TRUE(bewertung.windowTitle().endsWith(bewertung.Text(1) + QStringLiteral("3]"))) << bewertung.windowTitle().toStdString();
    // OK becomes usable once the count is in.
    EXPECT_TRUE(bewertung.OKButton()->isEnabled());
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}
