// The frame: the backup reminder, database commands refused while the player or a planning
// runs, the collection of open collection lists, closing all child windows.
#include "Attrappe.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QLocale>
#include <QToolBar>

using attrappe::Protokoll;

namespace {

class RahmenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration runs before the window is built; a window made with an empty register
        // starts with its entries disabled until a timer tick, as the routing tests show.
        attrappe::RegistriereAlle();
        haupt_ = attrappe::NeuesHauptfenster();
    }
    void TearDown() override
    {
        // An empty target undoes the message box replacement that a test installs, so the next
        // test gets the normal box again.
        basTools::SetzeMsgBoxZiel({});
        // Tests that set MixerGeladen would otherwise leave the next window believing the player
        // runs, which refuses database commands and turns closing into hiding.
        basGlobal::MixerGeladen = false;
    }
    // Replacing this pointer destroys the previous main window, which the closing test relies on
    // when it builds a new window for each answer.
    std::unique_ptr<frmMain> haupt_;
};

TEST_F(RahmenTest, BackupReminderByDaysSinceTheLastBackup)
{
    // A fixed today makes the day counts exact: 2026-03-03 lies 7 days back and 2026-03-02 lies 8,
    // so the two cases sit on either side of the point where the reminder starts.
    const QDate heute(2026, 3, 10);
    struct Fall {
        const char* name;
        // The last backup's time as text; an empty or unreadable value counts as no backup at all.
        QString option2;
        QString text;          // empty: no reminder
        // Captions of the reminder's two buttons, expected empty whenever no reminder is due.
        QStringList buttons;
    };
    const frmMain& h = *haupt_;
    const Fall faelle[] = {
        {"7 days", QStringLiteral("2026-03-03 22:15:00"), QString(), {}},
        {"8 days", QStringLiteral("2026-03-02 00:00:00"), h.Text(81) + "8" + h.Text(80), {h.Text(79), h.Text(78)}},
        {"a future date", QStringLiteral("2026-04-01 00:00:00"), QString(), {}},
        {"no date", QString(), h.Text(84), {h.Text(83), h.Text(82)}},
        {"no date text", QStringLiteral("gestern"), h.Text(84), {h.Text(83), h.Text(82)}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The 8-day message is text 81, the day count and text 80; a date in the future gives no
        // reminder, like a recent one.
        const frmMain::Erinnerung e = haupt_->BackupErinnerung(f.option2, heute);
        EXPECT_EQ(e.text, f.text);
        EXPECT_EQ(e.buttons, f.buttons);
    }
}

// Only answer 0, the first button, must run the backup routine; answers 1 and -1 must close
// without it.
TEST_F(RahmenTest, ClosingRemindsAndTheFirstButtonBacksUp)
{
    for (int antwort : {0, 1, -1}) {
        SCOPED_TRACE(antwort);
        // Each answer starts from a new registration and a new main window, so that nothing left
        // by the previous answer is counted.
        attrappe::RegistriereAlle();
        haupt_ = attrappe::NeuesHauptfenster();
        basGlobal::MixerGeladen = true;   // the program lives on in the player window
        QString titel;
        // The replacement records the box's title and returns the answer directly, so no dialog
        // ever waits for input.
        basTools::SetzeMsgBoxZiel([&](const QString&, const QString& t, int, const auto&, int) {
            titel = t;
            return antwort;
        });
        // A child in the MDI area shows that closing the frame also empties the area.
        auto* kind = new attrappe::Attrappe(QStringLiteral("frmTitelliste"), 0);
        haupt_->MdiArea()->addSubWindow(kind)->show();
        haupt_->show();
        // With the player loaded, close() is refused and the frame is only hidden, so it returns
        // false.
        EXPECT_FALSE(haupt_->close());   // hidden, not ended
        EXPECT_TRUE(titel.endsWith(QLatin1String(" - Info")));
        EXPECT_EQ(Protokoll().contains(QStringLiteral("Routine mnuDBSave")), antwort == 0);
        EXPECT_TRUE(haupt_->MdiArea()->subWindowList().isEmpty());
        EXPECT_FALSE(haupt_->isVisible());
        // Hiding clears HauptfensterGeladen and showing sets it again, so the frame counts as
        // loaded afresh each time the player shows it.
        EXPECT_FALSE(basGlobal::HauptfensterGeladen);
        haupt_->show();   // the player shows it again: a fresh load
        EXPECT_TRUE(basGlobal::HauptfensterGeladen);
    }
}

TEST_F(RahmenTest, FirstActivationWithAnEmptyDatabase)
{
    // DBLeer is reset right after the activation because TearDown does not reset it.
    basGlobal::DBLeer = true;
    haupt_->Form_Activate();
    basGlobal::DBLeer = false;
    // With an empty database the switch to the player stays disabled.
    EXPECT_FALSE(haupt_->Taste(QStringLiteral("ZumMixer"))->isEnabled());
    EXPECT_EQ(attrappe::Erzeugt(QStringLiteral("frmMusikDatenSuchen")), 1);   // the scan dialog
    EXPECT_EQ(attrappe::Erzeugt(QStringLiteral("dlgTipps")), 0);              // no tip of the day
    EXPECT_EQ(attrappe::Erzeugt(QStringLiteral("frmExplorer")), 0);
    // The count stays 1, so only the first activation opens the scan dialog.
    haupt_->Form_Activate();   // later activations repeat nothing
    EXPECT_EQ(attrappe::Erzeugt(QStringLiteral("frmMusikDatenSuchen")), 1);
}

TEST_F(RahmenTest, DatabaseReplacingCommandsRefusedWhilePlayerOrPlanningRuns)
{
    // Each menu entry paired with its toolbar key; mnuDBRestore has no key, hence nullptr.
    const std::pair<const char*, const char*> befehle[] = {
        {"mnuDBaufräumen", "DatenbankAufräumen"}, {"mnuDBLeeren", "DatenbankLöschen"}, {"mnuDBRestore", nullptr}};
    // Clears the log, runs every entry and key, and returns what they logged; an empty result
    // means every one of them was refused.
    const auto versuche = [&] {
        Protokoll().clear();
        for (const auto& [eintrag, taste] : befehle) {
            haupt_->Befehl(QString::fromUtf8(eintrag));
            if (taste)
                haupt_->Toolbar1_ButtonClick(QString::fromUtf8(taste));
        }
        return Protokoll();
    };
    const auto freigegeben = [&] {
        // The tick recomputes the enabled state, so it has to run before the state is read.
        haupt_->Timer1_Timer();
        bool alle = true;
        for (const auto& [eintrag, taste] : befehle) {
            alle = alle && haupt_->Aktion(QString::fromUtf8(eintrag))->isEnabled();
            if (taste)
                alle = alle && haupt_->Taste(QString::fromUtf8(taste))->isEnabled();
        }
        return alle;
    };

    basGlobal::MixerGeladen = true;
    EXPECT_TRUE(versuche().isEmpty());
    EXPECT_FALSE(freigegeben());
    EXPECT_FALSE(haupt_->Aktion(QStringLiteral("mnuDBaufräumen"))->isEnabled());
    EXPECT_FALSE(haupt_->Aktion(QStringLiteral("mnuDBLeeren"))->isEnabled());
    EXPECT_FALSE(haupt_->Aktion(QStringLiteral("mnuDBRestore"))->isEnabled());

    basGlobal::MixerGeladen = false;
    EXPECT_TRUE(freigegeben());
    // Five lines: three entries plus two keys, one line each, once nothing is running.
    EXPECT_EQ(versuche().size(), 5);

    haupt_->Befehl(QStringLiteral("mnuPlayListMake"));
    // The planning window is shared; setting AuswahlAktiv on it makes the planning count as
    // running, which refuses the commands again.
    haupt_->GeteiltesFenster(QStringLiteral("frmAuswahlAuto"))->setProperty("AuswahlAktiv", true);
    EXPECT_TRUE(versuche().isEmpty());
    EXPECT_FALSE(freigegeben());
}

TEST_F(RahmenTest, FrameShowsEveryItemTheDesignNames)
{
    // 26 includes the separators, which the loop below compares as empty strings.
    EXPECT_EQ(haupt_->Toolbar1()->actions().size(), 26);
    const QStringList schluessel = {"Beenden", "", "Drucken", "", "PHDaten", "DatenEinlesen", "DatenbankSichern",
                                    "DatenbankAufräumen", "DatenbankLöschen", "", "Cut", "Copy", "Paste", "",
                                    "PHSuchen", "Schnellsuche", "Suchen", "BewertungSuche", "PHPlaylisten",
                                    "ZumMixer", "Playliste", "PlaylisteAnzeigen", "PHOptionen", "Explorer", "Config",
                                    "Hilfe"};
    for (int i = 0; i < 26; ++i) {
        QAction* a = haupt_->Toolbar1()->actions().at(i);
        EXPECT_EQ(a->isSeparator() ? QString() : a->objectName(), schluessel.at(i)) << i;
    }
    // Every image key must hold a non-null image.
    for (const char* key : {"IMG1", "Streaming", "IMG3", "IMG4", "Drucken", "Beenden", "IMG7", "IMG8", "Mixer",
                            "IMG10", "Hilfe", "Config", "DatenEinlesen", "IMG15", "SongBearbeiten", "Playliste",
                            "DatenbankSichern", "DatenbankAufräumen", "DatenbankLöschen", "IMG21", "SammelListen",
                            "PlaylisteAnzeigen", "Copy", "Cut", "Explorer", "Paste", "ZumMixer", "Suchen",
                            "BewertungSuche", "QuickSearch"})
        EXPECT_FALSE(haupt_->ImageList1().value(QString::fromUtf8(key)).isNull()) << key;
    for (const char* key : {"Beenden", "Config", "Hilfe2", "Drucken", "Suchen", "Backup", "Hilfe"})
        EXPECT_FALSE(haupt_->imgTBIcons().value(QString::fromUtf8(key)).isNull()) << key;
    // The status bar carries seven labels, one of them named Meldung.
    EXPECT_EQ(haupt_->statusBar()->findChildren<QLabel*>().size(), 7);
    EXPECT_NE(haupt_->statusBar()->findChild<QLabel*>(QStringLiteral("Meldung")), nullptr);
    for (int i = 0; i < 4; ++i)   // the group headings carry texts 88, 87, 86, 85
        EXPECT_EQ(haupt_->findChildren<QLabel*>(QStringLiteral("lblTB")).at(i)->text(), haupt_->Text(88 - i));
}

TEST_F(RahmenTest, CollectionListsByKeyAndClosingAllChildren)
{
    // Lists are keyed by number; key 3 is unused until the first add.
    EXPECT_FALSE(haupt_->FormExists(3));
    auto* liste = new attrappe::Attrappe(QStringLiteral("frmSammelListe"), 0);
    auto* zweite = new attrappe::Attrappe(QStringLiteral("frmSammelListe"), 0);
    EXPECT_TRUE(haupt_->FuegeFormularHinzu(3, liste));
    EXPECT_TRUE(haupt_->FormExists(3));
    EXPECT_EQ(haupt_->Formular(3), liste);
    // A second window of the same list is refused and, closing, leaves the first one's entry.
    EXPECT_FALSE(haupt_->FuegeFormularHinzu(3, zweite));
    // Removing with the wrong window for the key leaves the registered window's entry in place.
    haupt_->EntferneFormular(3, zweite);
    EXPECT_EQ(haupt_->Formular(3), liste);
    haupt_->EntferneFormular(3, liste);
    EXPECT_FALSE(haupt_->FormExists(3));
    // Both windows were never put into the MDI area, so the test deletes them itself.
    delete zweite;
    delete liste;

    // Close-all on an empty area must run without effect.
    haupt_->Aktion(QStringLiteral("mnuWindowCloseAll"))->trigger();   // nothing open: nothing happens
    // Each trigger opens a new title list, giving three children to arrange.
    for (int i = 0; i < 3; ++i)
        haupt_->Aktion(QStringLiteral("mnuSucheAll"))->trigger();
    haupt_->Aktion(QStringLiteral("mnuWindowCascade"))->trigger();
    EXPECT_EQ(haupt_->MdiArea()->subWindowList().size(), 3);
    // A fixed size gives the tiling room, so that the positions compared below differ.
    haupt_->resize(900, 700);
    haupt_->Aktion(QStringLiteral("mnuWindowTileHorizontal"))->trigger();
    const auto kinder = haupt_->MdiArea()->subWindowList();
    EXPECT_EQ(kinder.at(0)->width(), kinder.at(1)->width());   // one below the other
    EXPECT_LT(kinder.at(0)->y(), kinder.at(1)->y());
    haupt_->Aktion(QStringLiteral("mnuWindowTileVertical"))->trigger();
    EXPECT_EQ(kinder.at(0)->y(), kinder.at(1)->y());           // side by side
    EXPECT_LT(kinder.at(0)->x(), kinder.at(1)->x());
    haupt_->Aktion(QStringLiteral("mnuWindowCloseAll"))->trigger();
    // The children are removed by deferred deletion, so those events are delivered before the list
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(haupt_->MdiArea()->subWindowList().isEmpty());
}

// Not a fixture test: a window is made for each locale after the default is set, since the panel
// text is read from the locale at construction.
TEST(RahmenSprache, GreetingPanelSpeaksTheInterfaceLanguage)
{
    attrappe::RegistriereAlle();
    for (const auto& [sprache, gruss] : {std::pair{QLocale::English, "Hello"}, std::pair{QLocale::German, "Hallo"}}) {
        QLocale::setDefault(QLocale(sprache));
        auto haupt = attrappe::NeuesHauptfenster();
        EXPECT_EQ(haupt->Panel(1)->text(), QString::fromLatin1(gruss));
    }
    // The C locale is restored so that later tests do not run under the last language set.
    QLocale::setDefault(QLocale::c());
}

} // namespace
