// The main window on a real X server with a window manager, driven as a user would: menu
// commands, the keyboard's lock keys, keys inside a child window, and what the menus offer.
#include "Attrappe.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/texts/QtTexte.h"
#include "core/mainwindow/Sperrtasten.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"

#include "support/Warten.h"
#include "support/Bildschirm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QToolBar>

using attrappe::Protokoll;

namespace {

using testsupport::WarteBis;

// Lets the window manager draw before a picture; nothing is checked on this wait.
void VorDemBild() { (void)WarteBis([] { return false; }, 300); }

// A key as the X server gets it from a keyboard, to the window that has the focus; the caller
// waits for what it brings about.
void Taste(const QString& taste)
{
    // QProcess::execute waits for xdotool to finish and returns its exit code, so a missing tool
    // or display fails here; because ASSERT inside a void helper only leaves the helper, the
    // caller still runs its following wait.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), taste}), 0) << taste.toStdString();
}

// Subwindows still listed by the MDI area but hidden are not counted, so a child that was hidden
// rather than removed already counts as closed.
int SichtbareKinder(const frmMain& h)
{
    int n = 0;
    for (QMdiSubWindow* s : h.MdiArea()->subWindowList())
        n += s->isVisible() ? 1 : 0;
    return n;
}

// Each test gets its own main window at 1200×800, shown and activated before anything runs, and a
// log emptied after setup, so the log holds only what the test itself brings about.
class HauptfensterGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        attrappe::RegistriereAlle();
        haupt_ = attrappe::NeuesHauptfenster();
        haupt_->resize(1200, 800);
        haupt_->show();
        haupt_->activateWindow();
        // Keys sent through xdotool reach only the window with the focus, so the test must not
        // begin until the window manager has activated the main window.
        ASSERT_TRUE(WarteBis([this] { return haupt_->isActiveWindow(); }));
        Protokoll().clear();
    }
    void TearDown() override
    {
        haupt_.reset();
        Fensterregister::LeereRegister();
        // The flag is a global that outlives the fixture; it is reset so the next test does not
        // start with it set.
        basGlobal::MixerGeladen = false;
    }
    std::unique_ptr<frmMain> haupt_;
};

TEST_F(HauptfensterGui, CompactionClosesThePlanningWindowFirst)
{
    // The -1 stays only if the routine never ran, so a routine that was not reached fails the
    // check against 0 instead of passing it.
    int offenBeimKomprimieren = -1;
    // Registering under the command's name replaces the routine it would run; fromUtf8 is needed
    // because the name holds an umlaut.
    Fensterregister::RegistriereRoutine(QString::fromUtf8("mnuDBaufräumen"), [&] {
        offenBeimKomprimieren = SichtbareKinder(*haupt_);
        Protokoll() << QStringLiteral("Routine mnuDBaufräumen");
    });
    haupt_->Befehl(QStringLiteral("mnuSucheAll"));
    haupt_->Befehl(QStringLiteral("mnuPlayListMake"));
    ASSERT_NE(haupt_->GeteiltesFenster(QStringLiteral("frmAuswahlAuto")), nullptr);
    // Showing a child goes through the window manager and is not immediate, so the count is polled
    // before the first picture.
    ASSERT_TRUE(WarteBis([this] { return SichtbareKinder(*haupt_) >= 1; }));
    VorDemBild();
    testhilfe::SpeichereBildschirm(QStringLiteral("mainwindow"), QStringLiteral("compact-1-children-open"));

    haupt_->Aktion(QString::fromUtf8("mnuDBaufräumen"))->trigger();
    // Read right after trigger with no wait, so the routine must run inside the trigger call, and
    // by then the children opened above must already be hidden or gone.
    EXPECT_EQ(offenBeimKomprimieren, 0);
    EXPECT_TRUE(Protokoll().contains(QStringLiteral("Routine mnuDBaufräumen")));
    VorDemBild();
    testhilfe::SpeichereBildschirm(QStringLiteral("mainwindow"), QStringLiteral("compact-2-children-closed"));
}

TEST_F(HauptfensterGui, LockPanelsFollowTheKeyboard)
{
    // Each press of a lock key changes its panel once; a second press changes it back.
    struct Fall {
        const char* taste;
        int panel;
    };
    // On X11 the indicators come from the server itself.
    const std::optional<Sperrtasten::Zustand> vorher = Sperrtasten::Lies();
    ASSERT_TRUE(vorher.has_value());
    // When a read fails this yields nullopt, which never equals a bool, so the wait goes on
    // instead of passing on a failed read.
    const auto caps = [] {
        const std::optional<Sperrtasten::Zustand> z = Sperrtasten::Lies();
        return z ? std::optional<bool>(z->caps) : std::nullopt;
    };
    Taste(QStringLiteral("Caps_Lock"));
    EXPECT_TRUE(WarteBis([&] { return caps() == !vorher->caps; })) << "Caps Lock did not change";
    ASSERT_TRUE(Sperrtasten::Lies().has_value());
    // Num Lock must stay as it was, which shows that the key press changed only Caps Lock.
    EXPECT_EQ(Sperrtasten::Lies()->num, vorher->num);
    Taste(QStringLiteral("Caps_Lock"));
    EXPECT_TRUE(WarteBis([&] { return caps() == vorher->caps; })) << "Caps Lock did not change back";

    for (const Fall& f : {Fall{"Caps_Lock", 2}, Fall{"Num_Lock", 3}, Fall{"Insert", 4}}) {
        SCOPED_TRACE(f.taste);
        // Calling the timer handler directly refreshes the panels at once, so the state read next
        // is the current one and not the one from the last tick.
        haupt_->Timer1_Timer();
        // This local shadows the outer optional: here it is the panel's enabled state before the
        // key press.
        const bool vorher = haupt_->Panel(f.panel)->isEnabled();
        Taste(QString::fromLatin1(f.taste));
        EXPECT_TRUE(WarteBis([&] {
            haupt_->Timer1_Timer();
            return haupt_->Panel(f.panel)->isEnabled() != vorher;
        })) << "the panel did not change";
        if (f.panel == 2) {
            VorDemBild();
            testhilfe::SpeichereBildschirm(QStringLiteral("mainwindow"), QStringLiteral("caps-lock-on"));
        }
        // The second press puts the key back, so the keyboard is left as the test found it for
        // later tests.
        Taste(QString::fromLatin1(f.taste));
        EXPECT_TRUE(WarteBis([&] {
            haupt_->Timer1_Timer();
            return haupt_->Panel(f.panel)->isEnabled() == vorher;
        })) << "the panel did not change back";
    }
}

TEST_F(HauptfensterGui, CtrlWRestoresFromAChildWindowWhichKeepsCtrlF4)
{
    haupt_->Befehl(QStringLiteral("mnuSucheAll"));
    ASSERT_TRUE(WarteBis([this] { return SichtbareKinder(*haupt_) == 1; }));
    QMdiSubWindow* kind = haupt_->MdiArea()->subWindowList().first();
    // The focus is set inside the child and awaited, so the keys that follow are pressed from
    // within the child and not from the main window.
    kind->widget()->setFocus();
    ASSERT_TRUE(WarteBis([kind] { return kind->isAncestorOf(QApplication::focusWidget()); }));
    Taste(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(WarteBis([] { return Protokoll().contains(QStringLiteral("Routine mnuDBRestore")); }));
    // Ctrl+W runs the restore command but must not close the child; only Ctrl+F4 closes it.
    EXPECT_EQ(SichtbareKinder(*haupt_), 1);
    Taste(QStringLiteral("ctrl+F4"));
    EXPECT_TRUE(WarteBis([this] { return SichtbareKinder(*haupt_) == 0; })) << SichtbareKinder(*haupt_);
}

TEST_F(HauptfensterGui, EntriesWithoutATargetAreDisabled)
{
    // Print has no command; there is no web site to open.
    haupt_->Timer1_Timer();
    EXPECT_FALSE(haupt_->Taste(QStringLiteral("Drucken"))->isEnabled());
    EXPECT_EQ(haupt_->Aktion(QStringLiteral("mnuHelpZQWeb")), nullptr);

    // The quick-search drop-down follows the registered windows, as every other entry does.
    auto* menue = haupt_->Toolbar1()->findChild<QMenu*>(QStringLiteral("SchnellsucheMenue"));
    ASSERT_NE(menue, nullptr);
    // Asserting the count first keeps the two loops below from passing on an empty menu.
    ASSERT_EQ(menue->actions().size(), 7);
    for (QAction* a : menue->actions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // With the register emptied, the entries change only at the next refresh, which the timer
    // handler call below performs.
    Fensterregister::LeereRegister();
    haupt_->Timer1_Timer();
    for (QAction* a : menue->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(haupt_->Aktion(QStringLiteral("mnuSucheQuickTitel"))->isEnabled());
    // The disabled drop-down is opened only for the picture and is hidden again afterwards.
    menue->popup(haupt_->mapToGlobal(QPoint(400, 60)));
    VorDemBild();
    testhilfe::SpeichereBildschirm(QStringLiteral("mainwindow"), QStringLiteral("quick-search-disabled"));
    menue->hide();
}

TEST(QtTexteGui, QtsOwnDialogsSpeakGermanUnderAGermanLocale)
{
    attrappe::RegistriereAlle();
    QLocale::setDefault(QLocale(QLocale::German));
    ASSERT_TRUE(QtTexte::Lade(QLocale(QLocale::German)));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_W).toString(QKeySequence::NativeText), QStringLiteral("Strg+W"));
    QFileDialog dialog(nullptr, QStringLiteral("Datei öffnen"));
    // A non-native dialog is built from Qt's own widgets, so findChild can reach its button box
    // and Qt's translation shows in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    ASSERT_TRUE(WarteBis([&] { return dialog.isVisible(); }));
    VorDemBild();
    testhilfe::SpeichereBildschirm(QStringLiteral("mainwindow"), QStringLiteral("qt-file-dialog-german"));
    auto* knoepfe = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(knoepfe, nullptr);
    EXPECT_EQ(knoepfe->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    dialog.close();
    // The default locale is put back to C so that later tests do not run under German.
    QLocale::setDefault(QLocale::c());
}

} // namespace
