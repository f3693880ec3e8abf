// Edit commands, shortcuts and popup entries reach the active child window as its class allows.
#include "Attrappe.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using attrappe::Protokoll;

namespace {

class KindbefehleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        attrappe::RegistriereAlle();
        haupt_ = attrappe::NeuesHauptfenster();
    }

    attrappe::Attrappe* OeffneKind(const QString& klasse)
    {
        // AntwortenVon gives the commands this class answers, so the main window's routing can be
        // checked class by class.
        auto* kind = new attrappe::Attrappe(klasse, attrappe::AntwortenVon(klasse));
        QMdiSubWindow* sub = haupt_->MdiArea()->addSubWindow(kind);
        sub->show();
        // Commands go to the active child, so each newly opened child becomes the receiver even
        // though earlier ones stay open.
        haupt_->MdiArea()->setActiveSubWindow(sub);
        Protokoll().clear();
        return kind;
    }

    std::unique_ptr<frmMain> haupt_;
};

// For every class and every command the log must hold exactly one line "<class> EditMenu <text>"
// when the class is among the receivers, and nothing otherwise; for example frmVTabsBearbeiten
// gets Cut, Copy and Paste but not SelectAll.
TEST_F(KindbefehleTest, EditCommandsByChildClass)
{
    const QStringList klassen = {"frmTitelliste",        "frmSammelListe", "frmVTabsBearbeiten", "frmTitelAnzeige",
                                 "frmBewertungenSuchen", "frmSchnellSuche", "frmAuswahlAuto",     "frmExplorer"};
    // Entry or key, the EditMenu text, and the classes that receive it.
    struct Befehl {
        const char* quelle;   // menu entry, or "Taste:" and a toolbar key
        const char* text;
        QStringList empfaenger;
    };
    const QStringList listen = {"frmTitelliste", "frmSammelListe"};
    const QStringList mitEditor = listen + QStringList{"frmVTabsBearbeiten"};
    const Befehl befehle[] = {
        {"mnuEditCut", "Ausschneiden", mitEditor},   {"mnuEditCopy", "Kopieren", mitEditor},
        {"mnuEditPaste", "Einfügen", mitEditor},     {"mnuEditDSelectAll", "SelectAll", listen},
        {"Taste:Cut", "Ausschneiden", mitEditor},    {"Taste:Copy", "Kopieren", mitEditor},
        {"Taste:Paste", "Einfügen", mitEditor},
    };
    for (const QString& klasse : klassen) {
        OeffneKind(klasse);
        for (const Befehl& b : befehle) {
            SCOPED_TRACE((klasse + " " + b.quelle).toStdString());
            Protokoll().clear();
            const QString quelle = QString::fromUtf8(b.quelle);
            // mid(6) removes the six-character prefix: "Taste:Cut" gives the toolbar key "Cut".
            if (quelle.startsWith(QLatin1String("Taste:")))
                haupt_->Taste(quelle.mid(6))->trigger();
            else
                haupt_->Aktion(quelle)->trigger();
            const QStringList erwartet =
                b.empfaenger.contains(klasse) ? QStringList{klasse + " EditMenu " + QString::fromUtf8(b.text)} : QStringList{};
            EXPECT_EQ(Protokoll(), erwartet);
        }
    }
    // No child window: nothing.
    haupt_->MdiArea()->closeAllSubWindows();
    Protokoll().clear();
    haupt_->Aktion(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_TRUE(Protokoll().isEmpty());
}

// Ctrl+C is pressed inside a line edit with its text selected: in the title list it reaches
// EditMenu as Kopieren, while in the quick search the field keeps the key and copies its own text.
TEST_F(KindbefehleTest, ShortcutsGoToListsAndStayInTextFieldsElsewhere)
{
    haupt_->show();
    // The window must be active for the main window's shortcuts to fire at all.
    QApplication::setActiveWindow(haupt_.get());
    for (const char* klasse : {"frmTitelliste", "frmSchnellSuche"}) {
        SCOPED_TRACE(klasse);
        attrappe::Attrappe* kind = OeffneKind(QString::fromUtf8(klasse));
        auto* feld = new QLineEdit(QStringLiteral("Zelltext"), kind);
        feld->show();
        feld->setFocus();
        feld->selectAll();
        // The clipboard is emptied first, so finding the field's text there proves that this key
        // press did the copy.
        QApplication::clipboard()->clear();
        QTest::keyClick(feld, Qt::Key_C, Qt::ControlModifier);
        if (QString::fromUtf8(klasse) == QLatin1String("frmTitelliste")) {
            EXPECT_EQ(Protokoll(), QStringList{"frmTitelliste EditMenu Kopieren"});
        } else {
            EXPECT_TRUE(Protokoll().isEmpty());
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Zelltext"));
        }
    }
}

TEST_F(KindbefehleTest, PopupEntriesSendTheirCommands)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"mnuSammelPopsSuchen", "DatenMenueAktion Suchen"},
        {"mnuSammelPopsErsetzen", "DatenMenueAktion Ersetzen"},
        {"mnuDGPopAusblenden", "PopUpSet ausblenden"},
        {"mnuSammelPopsSongsInsert", "DatenMenueAktion Einfügen"},
        {"mnuSammelPopsSongsCopy", "DatenMenueAktion Kopieren"},
        {"mnuSammelPopsSongsCut", "DatenMenueAktion Ausschneiden"},
        {"mnuSammelPopsSongsKill", "DatenMenueAktion SongsLöschen"},
        {"mnuSammelPopsSongsBewertungÄndern", "DatenMenueAktion BewertungÄndern"},
        {"mnuSammelPopsSongsDatenÄndern", "DatenMenueAktion DatenÄndern"},
        {"mnuSammelPopsSongsTaggen", "DatenMenueAktion Taggen"},
    };
    OeffneKind(QStringLiteral("frmSammelListe"));
    for (const auto& [eintrag, befehl] : faelle) {
        SCOPED_TRACE(eintrag);
        Protokoll().clear();
        QAction* a = haupt_->Aktion(QString::fromUtf8(eintrag));
        // QAction::trigger does nothing on a disabled action, so each entry is enabled by hand to
        // test only its routing.
        a->setEnabled(true);
        a->trigger();
        EXPECT_EQ(Protokoll(), QStringList{"frmSammelListe " + QString::fromUtf8(befehl)});
    }
    // Column entries: one per grid column, each sending its index; removed again down to entry 0.
    haupt_->SetzeSpaltenEintraege({"Titel", "Interpret", "Album"}, {true, false, true});
    const QList<QAction*> spalten = haupt_->Popup(QStringLiteral("mnuDGPop"))
                                        ->findChild<QMenu*>(QStringLiteral("mnuDGPopÄndern"))
                                        ->actions();
    ASSERT_EQ(spalten.size(), 3);
    EXPECT_FALSE(spalten.at(1)->isChecked());
    Protokoll().clear();
    spalten.at(2)->trigger();
    EXPECT_EQ(Protokoll(), QStringList{"frmSammelListe PopUpSet Spalte 2"});
    haupt_->LeereSpaltenEintraege();
    // Clearing removes the column entries down to the single entry at index 0.
    EXPECT_EQ(haupt_->Popup(QStringLiteral("mnuDGPop"))->findChild<QMenu*>(QStringLiteral("mnuDGPopÄndern"))->actions().size(), 1);

    // A command the active child does not answer is ignored: the play-log window has no
    // DatenMenueAktion, but answers PopUpSet.
    OeffneKind(QStringLiteral("frmTitelAnzeige"));
    // Sent to frmTitelAnzeige, which lacks DatenMenueAktion, this entry leaves no log line; only
    // the PopUpSet entry that follows is logged.
    haupt_->Aktion(QStringLiteral("mnuSammelPopsSuchen"))->trigger();
    haupt_->Aktion(QStringLiteral("mnuDGPopAusblenden"))->trigger();
    EXPECT_EQ(Protokoll(), QStringList{"frmTitelAnzeige PopUpSet ausblenden"});

    // The explorer popup goes to the explorer window, whichever child is active.
    haupt_->Aktion(QStringLiteral("mnuListenExplorer"))->trigger();
    // Opening the title list makes it the active child and empties the log, so the only line left
    // afterwards comes from the explorer entry.
    OeffneKind(QStringLiteral("frmTitelliste"));
    haupt_->Aktion(QStringLiteral("mnuExplorerPopLöschen"))->trigger();
    EXPECT_EQ(Protokoll(), QStringList{"frmExplorer MenuSelected Löschen"});
}

} // namespace
