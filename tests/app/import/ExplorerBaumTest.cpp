/*
 * Tests the folder tree of the import dialog. It covers the root entry with the home folder as
 * first child, branches filled only when opened, which folders are shown, the two lists of ticked
 * folders, how clicks open and close nodes, and the free-space text. The fixture points HOME at a
 * temporary folder with a fixed set of plain, hidden and linked subfolders and hands a QTreeWidget
 * to clsExplorerBaum, which fills it. Tests then find nodes by key through a walk over every item
 * made so far, open them and read their children's texts.
 */
#include "import/clsExplorerBaum.h"

#include "support/AppTestDatabase.h"
#include "support/TempDir.h"

#include <QLocale>
#include <QTreeWidget>

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using einlesen::clsExplorerBaum;

namespace {

class ExplorerBaum : public ::testing::Test {
protected:
    ExplorerBaum() : dir("tree")
    {
        testsupport::SorgeFuerApplication("test_app_import");
        heim = QString::fromStdString(dir.path.string());
        // Kept so the destructor can put HOME back for later tests.
        altesHeim = qgetenv("HOME");
        qputenv("HOME", heim.toUtf8());
        // The set covers each case: nested folders, a hidden folder, a folder holding only a
        // hidden folder, and an empty one.
        for (const char* o : {"Musik/Rock/Alt", "Musik/Jazz", "Hoerbuch", ".config/x", "NurVersteckt/.git",
                              "Leer"})
            fs::create_directories(dir.path / o);
        // A link to a folder, which must never appear as a node.
        fs::create_directory_symlink(dir.path / "Musik", dir.path / "Verweis");
        // Fills the tree. The first test below checks that this builds the expanded root with the
        // home folder as its first child.
        baum.GibExplorerTVW(&tv());
    }
    ~ExplorerBaum() override { qputenv("HOME", altesHeim); }

    // Visits only items that already exist, so it returns nullptr for folders inside a branch that
    // has not been opened yet.
    QTreeWidgetItem* Knoten(const QString& schluessel)
    {
        for (QTreeWidgetItemIterator it(&tv()); *it; ++it)
            if (clsExplorerBaum::Schluessel(*it) == schluessel)
                return *it;
        return nullptr;
    }
    QStringList Kinder(QTreeWidgetItem* nd)
    {
        QStringList texte;
        for (int i = 0; i < nd->childCount(); ++i)
            texte.append(nd->child(i)->text(0));
        return texte;
    }
    QTreeWidgetItem* Oeffne(const QString& relativ)
    {
        // An empty relative path means the home node itself.
        QTreeWidgetItem* nd = Knoten(relativ.isEmpty() ? heim : heim + "/" + relativ);
        EXPECT_NE(nd, nullptr) << relativ.toStdString();
        if (nd)
            nd->setExpanded(true);
        return nd;
    }

    testsupport::TempDir dir;
    QString heim;
    QByteArray altesHeim;
    QTreeWidget& tv() { return *tv_; }
    // The comma expression makes sure an application object exists before the widget is built,
    // because members are initialised before the constructor body runs. tv_ is declared before
    // baum, so baum is destroyed while the widget still exists.
    std::unique_ptr<QTreeWidget> tv_ = (testsupport::SorgeFuerApplication("test_app_import"), std::make_unique<QTreeWidget>());
    clsExplorerBaum baum;
};

TEST_F(ExplorerBaum, RootHomeAndLazyFill)
{
    QTreeWidgetItem* wurzel = tv().topLevelItem(0);
    ASSERT_NE(wurzel, nullptr);
    EXPECT_EQ(clsExplorerBaum::Schluessel(wurzel), "Arbeitsplatz");
    EXPECT_FALSE(wurzel->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(wurzel->isExpanded());
    ASSERT_GE(wurzel->childCount(), 1);
    QTreeWidgetItem* home = wurzel->child(0);
    EXPECT_EQ(clsExplorerBaum::Schluessel(home), heim);
    EXPECT_TRUE(home->text(0).startsWith(QString::fromStdString(dir.path.filename().string()) + " [" + heim + "] "));
    EXPECT_TRUE(home->text(0).endsWith("GB frei"));
    // A node that has not been opened holds a single "***" child as its expander.
    EXPECT_EQ(Kinder(home), QStringList{"***"});
    for (int i = 1; i < wurzel->childCount(); ++i)
        EXPECT_EQ(Kinder(wurzel->child(i)), QStringList{"***"});

    // Byte order, no hidden folders, no links; an expander only where there are subfolders,
    // hidden ones counted.
    Oeffne("");
    // .config is hidden and Verweis is a link, so both are left out.
    EXPECT_EQ(Kinder(home), (QStringList{"Hoerbuch", "Leer", "Musik", "NurVersteckt"}));
    EXPECT_EQ(Kinder(Knoten(heim + "/Musik")), QStringList{"***"});
    EXPECT_EQ(Kinder(Knoten(heim + "/Leer")), QStringList{});
    // NurVersteckt has only a hidden subfolder, so it gets no expander and shows nothing when
    // opened.
    EXPECT_EQ(Kinder(Oeffne("NurVersteckt")), QStringList{});
    EXPECT_EQ(Kinder(Oeffne("Musik")), (QStringList{"Jazz", "Rock"}));

    // Read once: a folder made later does not show on the second opening.
    fs::create_directories(dir.path / "Musik" / "Neu");
    // Collapsing and opening again does not read the folder a second time, so Neu stays unseen.
    Knoten(heim + "/Musik")->setExpanded(false);
    EXPECT_EQ(Kinder(Oeffne("Musik")), (QStringList{"Jazz", "Rock"}));
}

TEST_F(ExplorerBaum, TickedListsInTreeOrderAndInCreationOrder)
{
    // Nothing is ticked in a fresh tree, so both lists are empty.
    EXPECT_EQ(baum.NurGecheckteWurzelKnoten(), QStringList{});
    EXPECT_EQ(baum.NurGecheckteOrdner(), QStringList{});
    Oeffne("");
    Oeffne("Musik");
    Oeffne("Musik/Rock");
    Knoten(heim + "/Musik/Rock/Alt")->setCheckState(0, Qt::Checked);
    Knoten(heim + "/Hoerbuch")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(baum.NurGecheckteWurzelKnoten(), (QStringList{heim + "/Hoerbuch", heim + "/Musik/Rock/Alt"}));
    EXPECT_EQ(baum.NurGecheckteOrdner(), (QStringList{heim + "/Hoerbuch", heim + "/Musik/Rock/Alt"}));

    // A ticked folder inside a ticked one: only the outer is topmost; both are ticked. A closed
    // branch keeps its ticks.
    Knoten(heim + "/Musik")->setCheckState(0, Qt::Checked);
    Knoten(heim + "/Musik")->setExpanded(false);
    EXPECT_EQ(baum.NurGecheckteWurzelKnoten(), (QStringList{heim + "/Hoerbuch", heim + "/Musik"}));
    // Hoerbuch and Musik were made when the home folder was opened, and Alt later, so Alt comes
    // last in creation order.
    EXPECT_EQ(baum.NurGecheckteOrdner(), (QStringList{heim + "/Hoerbuch", heim + "/Musik", heim + "/Musik/Rock/Alt"}));
    Knoten(heim)->setCheckState(0, Qt::Checked);
    // Every other ticked folder lies inside the home folder, so only the home folder is topmost.
    EXPECT_EQ(baum.NurGecheckteWurzelKnoten(), QStringList{heim});
}

TEST_F(ExplorerBaum, CreationOrderFollowsTheOrderBranchesWereOpened)
{
    // Made before Hoerbuch is opened, so Krimi is read with its branch.
    fs::create_directories(dir.path / "Hoerbuch" / "Krimi");
    Oeffne("");
    Oeffne("Musik");
    Knoten(heim + "/Musik/Rock")->setCheckState(0, Qt::Checked);
    Knoten(heim + "/Musik/Jazz")->setCheckState(0, Qt::Checked);
    Oeffne("Hoerbuch");
    ASSERT_NE(Knoten(heim + "/Hoerbuch/Krimi"), nullptr);
    Knoten(heim + "/Hoerbuch/Krimi")->setCheckState(0, Qt::Checked);
    // Tree order: Hoerbuch's branch stands first; creation order: Musik's children came first.
    EXPECT_EQ(baum.NurGecheckteWurzelKnoten(),
              (QStringList{heim + "/Hoerbuch/Krimi", heim + "/Musik/Jazz", heim + "/Musik/Rock"}));
    EXPECT_EQ(baum.NurGecheckteOrdner(),
              (QStringList{heim + "/Musik/Jazz", heim + "/Musik/Rock", heim + "/Hoerbuch/Krimi"}));
}

TEST_F(ExplorerBaum, AClickOpensAndClosesButATickDoesNot)
{
    Oeffne("");
    QTreeWidgetItem* musik = Knoten(heim + "/Musik");
    // The signals are emitted in the order a mouse click gives them: press, then click.
    emit tv().itemPressed(musik, 0);
    emit tv().itemClicked(musik, 0);
    EXPECT_TRUE(musik->isExpanded());
    EXPECT_EQ(Kinder(musik), (QStringList{"Jazz", "Rock"}));
    emit tv().itemPressed(musik, 0);
    emit tv().itemClicked(musik, 0);
    EXPECT_FALSE(musik->isExpanded());
    // Ticking fires itemChanged before the click: the node stays as it is.
    emit tv().itemPressed(musik, 0);
    // Ticking fires itemChanged between press and click, and the tree then leaves the next click
    // alone.
    musik->setCheckState(0, Qt::Checked);
    emit tv().itemClicked(musik, 0);
    EXPECT_FALSE(musik->isExpanded());
    // The root ignores clicks.
    emit tv().itemPressed(tv().topLevelItem(0), 0);
    emit tv().itemClicked(tv().topLevelItem(0), 0);
    EXPECT_TRUE(tv().topLevelItem(0)->isExpanded());
}

TEST(ExplorerBaumText, VolumeTextUsesDecimalGigabytesAndTheLocalesDecimalSign)
{
    // The default locale is saved and set back at the end so that later tests are not affected.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 2,500,000,000 bytes divided by 10^9 gives 2.5, shown with three decimals as "2,500" in
    // German and "2.500" in English.
    EXPECT_EQ(clsExplorerBaum::VolumeText("Musik", "/media/musik", 2'500'000'000), "Musik [/media/musik] 2,500GB frei");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(clsExplorerBaum::VolumeText("Musik", "/media/musik", 2'500'000'000), "Musik [/media/musik] 2.500GB frei");
    // 999,999 bytes is 0.000999999 GB, which rounds up to 0.001 at three decimals.
    EXPECT_EQ(clsExplorerBaum::VolumeText("x", "/", 999'999), "x [/] 0.001GB frei");
    QLocale::setDefault(vorher);
}

} // namespace
