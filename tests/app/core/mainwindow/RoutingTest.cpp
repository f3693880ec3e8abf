// Every menu entry and toolbar key that has a target opens its window as the routing table
// says (instance, how it is shown, properties in order) or runs its routine.
#include "Attrappe.h"

#include "core/mainwindow/Befehlstabelle.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using attrappe::Erzeugt;
using attrappe::Protokoll;

namespace {

// Kind means an MDI child found by IstKind, Modal a window shown modally that logs "modal <name>",
// Fenster a shared top-level window parented to the main window.
enum class Art { Kind, Modal, Fenster };

// One row of the routing table: the command, the window it opens, whether it makes a new one each
// time, how the window is shown, and the log lines expected before it is shown.
struct Route {
    const char* befehl;
    const char* fenster;
    bool neu;              // a new window each time
    Art art;
    QStringList vorher;    // log lines before showing, in order ("%7" = text 7)
};

// Only these text numbers are replaced; no single-digit placeholder is among them, so none of them
// can eat into "%10" through "%15".
QString Ersetze(const QString& zeile, const frmMain& haupt)
{
    QString z = zeile;
    for (int n : {7, 9, 10, 11, 12, 13, 14, 15})
        z.replace(QStringLiteral("%%1").arg(n), haupt.Text(n));
    return z;
}

// Matches on the hosted widget's objectName, so the check depends on each window carrying its name
// as its objectName.
bool IstKind(frmMain& haupt, const QString& name)
{
    for (QMdiSubWindow* s : haupt.MdiArea()->subWindowList())
        if (s->widget() && s->widget()->objectName() == name)
            return true;
    return false;
}

// A failing ASSERT here returns only from this helper; the calling test goes on and reports the
// failure afterwards.
void Ausloesen(frmMain& haupt, const QString& befehl)
{
    // The delete-password entry is enabled by the Edit menu's opening; its command does not check.
    QAction* a = haupt.Aktion(befehl);
    // Entries with an action go through trigger, so that a disabled action is caught; commands
    // without one, such as Config, go straight to Befehl.
    if (a && befehl != QLatin1String("mnuEditLPWChange")) {
        ASSERT_TRUE(a->isEnabled()) << befehl.toStdString();
        a->trigger();
    } else {
        haupt.Befehl(befehl);
    }
}

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override { attrappe::RegistriereAlle(); }
};

TEST_F(RoutingTest, MenuEntriesOpenTheirWindows)
{
    const Route routen[] = {
        {"mnuDBmp3suchen", "frmMusikDatenSuchen", false, Art::Fenster, {}},
        {"mnuDatenNeuerSong", "frmTitelBearbeiten", false, Art::Modal, {}},
        {"mnuDatenAbMix", "frmAbspieleMixen", false, Art::Modal, {}},
        {"mnuTabsInterpreten", "frmVTabsBearbeiten", true, Art::Kind, {}},
        {"mnuEditLPWChange", "frmÄndereLöschPW", true, Art::Modal, {}},
        {"mnuSucheAll", "frmTitelliste", true, Art::Kind,
         {"frmTitelliste Filter=", "frmTitelliste Ueberschrift=Alle Songs"}},
        {"mnuSucheBewertungen", "frmBewertungenSuchen", true, Art::Kind, {}},
        {"mnuSucheQuickTitel", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=TagTitel", "frmSchnellSuche Caption=%10"}},
        {"mnuSucheQuickInterpret", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=Interpret", "frmSchnellSuche Caption=%11"}},
        {"mnuSucheKomponist", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=Komponist", "frmSchnellSuche Caption=%15"}},
        {"mnuSucheQuickAlbum", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=Albumname", "frmSchnellSuche Caption=%14"}},
        {"mnuSucheQuickDateiname", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=Dateiname", "frmSchnellSuche Caption=%13"}},
        {"mnuSucheQuickGenre", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=Genre", "frmSchnellSuche Caption=%12"}},
        {"mnuSucheQuickVollerPfad", "frmSchnellSuche", false, Art::Kind,
         {"frmSchnellSuche Feld=VollerPfad", "frmSchnellSuche Caption=%9"}},
        {"mnuSucheZeitfelder", "frmZeitfelderSuchen", false, Art::Modal, {}},
        {"mnuSucheZahlenfelder", "frmZahlenFelderSuchen", false, Art::Modal, {}},
        {"mnuSucheGleicheTitel", "frmGleicheTitelUndInterpreten", false, Art::Modal, {}},
        {"mnuSucheKeinSoundfile", "frmLeichenSuchen", false, Art::Modal, {}},
        {"mnuPlayListMake", "frmAuswahlAuto", false, Art::Kind, {}},
        {"mnuStatistikTitelAbspiele", "frmTitelAnzeige", true, Art::Kind, {"frmTitelAnzeige Kopf=%7"}},
        {"mnuHelpAbout", "frmSplash", false, Art::Modal, {}},
        {"Config", "frmOptions", true, Art::Modal, {}},
        {"ZeigeTagesTipp", "dlgTipps", true, Art::Modal, {}},
    };
    // A new registration and a new window for each route, because the first trigger has to count
    // exactly one created window.
    for (const Route& r : routen) {
        SCOPED_TRACE(r.befehl);
        attrappe::RegistriereAlle();
        auto haupt = attrappe::NeuesHauptfenster();
        const QString fenster = QString::fromUtf8(r.fenster);
        // Triggered twice: a route with neu counts 2 windows, a shared one stays at 1.
        for (int mal = 1; mal <= 2; ++mal) {
            Protokoll().clear();
            Ausloesen(*haupt, QString::fromUtf8(r.befehl));
            EXPECT_EQ(Erzeugt(fenster), r.neu ? mal : 1);
            // A shared window that already holds the values reports no change the second time.
            QStringList erwartet;
            if (r.neu || mal == 1)
                for (const QString& z : r.vorher)
                    erwartet << Ersetze(z, *haupt);
            // The modal line comes after the property lines, since the properties are set before
            // showing.
            if (r.art == Art::Modal)
                erwartet << "modal " + fenster;
            QStringList gesehen = Protokoll();
            // InitTab lines are left out here; the lookup editor test checks them on their own.
            gesehen.removeIf([](const QString& z) { return z.contains(QLatin1String(" InitTab ")); });
            EXPECT_EQ(gesehen, erwartet);
        }
        if (r.art == Art::Kind) {
            EXPECT_TRUE(IstKind(*haupt, fenster));
        }
        if (r.art == Art::Fenster) {
            QWidget* w = haupt->GeteiltesFenster(fenster);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->parentWidget(), haupt.get());   // owned: stays above the main window
        }
    }
}

// Each lookup editor logs exactly one InitTab line of table, key field and shown fields, separated
// by "|".
TEST_F(RoutingTest, LookupEditorsGetTheirTableAfterShowing)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"mnuTabsInterpreten", "tblInterpreten|InterpretID|Interpret"},
        {"mnuTabsKomponisten", "tblKomponisten|KomponistID|Komponist"},
        {"mnuTabsAlben", "tblAlben|AlbumID|AlbumName, Label, IndustrieNummer, LCNR"},
        {"mnuTabsGenres", "tblID3Genres|GenreID|Genre"},
    };
    auto haupt = attrappe::NeuesHauptfenster();
    for (const auto& [befehl, tabelle] : faelle) {
        Protokoll().clear();
        haupt->Aktion(QString::fromUtf8(befehl))->trigger();
        EXPECT_EQ(Protokoll(), QStringList{"frmVTabsBearbeiten InitTab " + QString::fromUtf8(tabelle)});
    }
}

TEST_F(RoutingTest, RoutinesAndToolbarKeys)
{
    auto haupt = attrappe::NeuesHauptfenster();
    // Every routine command logs just "Routine <name>".
    for (const QString& r : Befehlstabelle::Routinenbefehle()) {
        Protokoll().clear();
        haupt->Aktion(r)->trigger();
        EXPECT_EQ(Protokoll(), QStringList{"Routine " + r});
    }
    // A key runs exactly what its menu entry runs.
    for (const auto& z : Befehlstabelle::Toolbartasten()) {
        SCOPED_TRACE(z.taste.toStdString());
        if (z.befehl == QLatin1String("mnuDBEnde") || z.befehl.startsWith(QLatin1String("mnuEdit")) ||
            z.befehl == QLatin1String("mnuHelpSearch") || z.befehl == QLatin1String("mnuListenExplorer"))
            continue;   // closing, forwarding, help and the explorer toggle have tests of their own
        // The log plus the creation count of every table window, so the menu path and the key path
        // can be compared in one list.
        const auto zustand = [] {
            QStringList z = Protokoll();
            for (const auto& zeile : Befehlstabelle::Fensterbefehle())
                z << zeile.fenster + QString::number(Erzeugt(zeile.fenster));
            return z;
        };
        attrappe::RegistriereAlle();
        auto ueberMenue = attrappe::NeuesHauptfenster();
        // The player key is enabled by hand in both windows, so that it is not refused on either
        // path.
        ueberMenue->Taste(QStringLiteral("ZumMixer"))->setEnabled(true);
        Ausloesen(*ueberMenue, z.befehl);
        const QStringList perMenue = zustand();
        attrappe::RegistriereAlle();
        auto ueberTaste = attrappe::NeuesHauptfenster();
        ueberTaste->Taste(QStringLiteral("ZumMixer"))->setEnabled(true);
        ueberTaste->Taste(z.taste)->trigger();
        EXPECT_EQ(zustand(), perMenue);
        // Some count of 1 or some log line must appear; without it the comparison above would pass
        // with both paths doing nothing.
        EXPECT_NE(perMenue.join(QString()).count(QLatin1Char('1')) + Protokoll().size(), 0);
    }
    // The drop-down entries run the quick searches; the button's face and unknown keys run nothing.
    auto* knopf = qobject_cast<QToolButton*>(haupt->Toolbar1()->widgetForAction(haupt->Taste(QStringLiteral("Schnellsuche"))));
    ASSERT_NE(knopf, nullptr);
    ASSERT_EQ(knopf->menu()->actions().size(), 7);
    Protokoll().clear();
    knopf->menu()->actions().at(6)->trigger();
    EXPECT_EQ(Protokoll().value(0), QStringLiteral("frmSchnellSuche Feld=VollerPfad"));
    Protokoll().clear();
    // The button's face, like unknown key names, must log nothing.
    haupt->Taste(QStringLiteral("Schnellsuche"))->trigger();
    haupt->Toolbar1_ButtonClick(QStringLiteral("GibtEsNicht"));
    haupt->Toolbar1_ButtonMenuClick(QStringLiteral("GibtEsNicht"));
    EXPECT_TRUE(Protokoll().isEmpty());
}

TEST_F(RoutingTest, PlayerSwitchExplorerToggleAndSqlSearch)
{
    auto haupt = attrappe::NeuesHauptfenster();
    haupt->Taste(QStringLiteral("ZumMixer"))->setEnabled(true);
    haupt->Taste(QStringLiteral("ZumMixer"))->trigger();
    // The first press logs the TuEsInDenTray call with 0.
    EXPECT_EQ(Protokoll(), QStringList{"frmZQFlashPlayer TuEsInDenTray 0"});
    haupt->Taste(QStringLiteral("ZumMixer"))->trigger();
    EXPECT_EQ(Erzeugt(QStringLiteral("frmZQFlashPlayer")), 2);   // no player loaded: a fresh one

    // Menu entry and toolbar button toggle one state.
    QAction* eintrag = haupt->Aktion(QStringLiteral("mnuListenExplorer"));
    eintrag->trigger();
    EXPECT_TRUE(eintrag->isChecked());
    EXPECT_TRUE(haupt->Taste(QStringLiteral("Explorer"))->isChecked());
    QWidget* explorer = haupt->GeteiltesFenster(QStringLiteral("frmExplorer"));
    ASSERT_NE(explorer, nullptr);
    // The explorer may sit inside a container widget, so either it or its parent counts as shown.
    EXPECT_TRUE(explorer->isVisibleTo(haupt.get()) || explorer->parentWidget()->isVisibleTo(haupt.get()));
    haupt->Taste(QStringLiteral("Explorer"))->trigger();
    EXPECT_FALSE(eintrag->isChecked());
    // Hiding acts on the container, so its parent is what is checked.
    EXPECT_FALSE(explorer->parentWidget()->isVisible());
    EXPECT_EQ(Erzeugt(QStringLiteral("frmExplorer")), 1);   // hidden, still loaded

    // An empty SQL text opens no list; a text opens a new one with filter and heading.
    Protokoll().clear();
    haupt->Aktion(QStringLiteral("mnuSucheSQL"))->trigger();
    // The SQL dialog returns no text here, so only its modal showing is logged and no title list
    // is made.
    EXPECT_EQ(Protokoll(), QStringList{"modal frmSQLEingabe"});
    EXPECT_EQ(Erzeugt(QStringLiteral("frmTitelliste")), 0);
    // The text set on the shared dialog is what its next run returns; the new list gets it as
    // filter and, after text 8, as heading.
    haupt->GeteiltesFenster(QStringLiteral("frmSQLEingabe"))->setProperty("HoleSQLString", QStringLiteral("BPM > 100"));
    Protokoll().clear();
    haupt->Aktion(QStringLiteral("mnuSucheSQL"))->trigger();
    EXPECT_EQ(Protokoll(), (QStringList{"modal frmSQLEingabe", "frmTitelliste Filter=BPM > 100",
                                        "frmTitelliste Ueberschrift=" + haupt->Text(8) + "BPM > 100"}));
}

TEST_F(RoutingTest, EntriesWithoutTargetAreDisabledAndRunNothing)
{
    // With an empty register no command has a target; frmSplash is left out of the check below.
    Fensterregister::LeereRegister();
    auto haupt = attrappe::NeuesHauptfenster();
    for (const auto& zeile : Befehlstabelle::Fensterbefehle())
        if (QAction* a = haupt->Aktion(zeile.befehl); a && zeile.fenster != QLatin1String("frmSplash")) {
            EXPECT_FALSE(a->isEnabled()) << zeile.befehl.toStdString();
        }
    for (const QString& r : Befehlstabelle::Routinenbefehle())
        EXPECT_FALSE(haupt->Aktion(r)->isEnabled()) << r.toStdString();
    EXPECT_FALSE(haupt->Taste(QStringLiteral("Config"))->isEnabled());
    // Calling Befehl directly bypasses the disabled actions and must still run nothing.
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    haupt->Befehl(QStringLiteral("mnuDBSave"));
    EXPECT_TRUE(Protokoll().isEmpty());
    EXPECT_TRUE(haupt->MdiArea()->subWindowList().isEmpty());
    // A registration made later enables the entry on the next tick.
    attrappe::RegistriereAlle();
    // The next tick enables entries whose target has since been registered.
    haupt->Timer1_Timer();
    EXPECT_TRUE(haupt->Aktion(QStringLiteral("mnuSucheAll"))->isEnabled());
}

} // namespace
