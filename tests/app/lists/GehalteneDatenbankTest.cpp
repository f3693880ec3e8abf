// The list windows' timers while another program holds the database: no tick waits for it, and
// the first tick after the hold does what the held ones left.
#include "ListenFixture.h"

#include "lists/frmBewertungenSuchen.h"
#include "lists/frmExplorer.h"
#include "lists/frmTitelliste.h"
#include "support/Sperrhalter.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Texts of the children of the node with this key, in order; a key with no node gives an empty
// list.
QStringList Kinder(frmExplorer* e, const QString& key)
{
    QStringList t;
    QTreeWidgetItem* k = e->Knoten(key);
    for (int i = 0; k && i < k->childCount(); ++i)
        t << k->child(i)->text(0);
    return t;
}

} // namespace

// Runs on the plain fixture; the explorer is opened through its menu command and fetched as the
// shared window.
TEST_F(MitListen, TheListTimersDoNotWaitForAHeldDatabaseAndCatchUpAfterIt)
{
    haupt->Befehl(QStringLiteral("mnuListenExplorer"));
    Warte();
    auto* explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    ASSERT_NE(explorer, nullptr);
    // A QPointer, as the title list may close itself.
    QPointer<frmTitelliste> liste = qobject_cast<frmTitelliste*>(haupt->OeffneKind(
        QStringLiteral("frmTitelliste"), {{QStringLiteral("Filter"), QStringLiteral("WHERE Vorrang > 5")},
                                          {QStringLiteral("Ueberschrift"), QStringLiteral("Suche")}}));
    Warte();
    ASSERT_FALSE(liste.isNull());
    frmBewertungenSuchen bewertung;
    bewertung.Bewertung(0)->setChecked(true);

    // The holder keeps the database file busy from a separate connection.
    testsupport::Sperrhalter halter(Pfad(QStringLiteral("ZQ.mdb")).toStdString());
    halter.Halte();
    // Written under the hold; the explorer must show it only after release.
    halter.Schreibe("INSERT INTO tblListen (ListenTitel) VALUES ('Waehrenddessen')");
    bewertung.Ziehe(0, 5, 9);   // titles 1, 2 and 4: a count to take
    halter.Zaehle();
    // Three rounds of every tick while held; none may wait or show a message.
    for (int takt = 0; takt < 3; ++takt) {
        explorer->Timer1_Timer();
        liste->SLTimer_Timer();
        bewertung.Timer1_Timer();
    }
    // Prints how long ticks waited whenever a pause was counted.
    EXPECT_EQ(halter.pausen, 0) << halter.gewartetMs << " ms";
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(systemmeldungen.isEmpty()) << systemmeldungen.join(QLatin1Char('|')).toStdString();
    // The held row stays hidden, and the rating title still lacks its count text.
    EXPECT_TRUE(Kinder(explorer, QStringLiteral("Sammellisten")).isEmpty());
    EXPECT_FALSE(bewertung.windowTitle().contains(bewertung.Text(1)));

    // After release, one tick of each catches up: the held row appears and the count of 3 reaches
    // the title.
    halter.Frei();
    explorer->Timer1_Timer();
    liste->SLTimer_Timer();
    bewertung.Timer1_Timer();
    EXPECT_EQ(Kinder(explorer, QStringLiteral("Sammellisten")), QStringList{QStringLiteral("Waehrenddessen")});
    EXPECT_TRUE(bewertung.windowTitle().endsWith(bewertung.Text(1) + QStringLiteral("3]"))) << bewertung.windowTitle().toStdString();
    EXPECT_TRUE(bewertung.OKButton()->isEnabled());
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}
