/*
 * Checks the localisation routines of basTools against a small SQLite language database. SetUp
 * writes tblSprachen, whose rows name a window or module, a control type, name and index, and hold
 * a label and a tooltip column for each language id. It then points the DataEnvironment's
 * ZQSprachen connection at that file. Fenster builds a widget tree whose object names match the
 * frmTest rows. Each test sets the default QLocale, calls SetzeFormTexte, LadeStrings or
 * ErfasseFormTexte, and compares the resulting texts, basGlobal::SprachID or the recorded rows,
 * while TearDown resets the locale and closes the connections.
 */
#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basToolsTexte.h"

#include "jet/Keying.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// Creates the QApplication the widgets need, but only when none exists yet, so the fixture can
// call it before every test. argc and argv are static because QApplication keeps referring to them
// for as long as it lives.
void SichereApp()
{
    static int argc = 1;
    static char name[] = "test_app_core_texts";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Runs one or more SQL statements and turns a failure into std::runtime_error carrying the
// engine's message, or "?" when none was given. The message is copied into text before
// sqlite3_free releases it.
void Fuehre(sqlite3* db, const std::string& sql)
{
    char* fehler = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
        const std::string text = fehler ? fehler : "?";
        sqlite3_free(fehler);
        throw std::runtime_error(text);
    }
}

// A language database with German and English columns and the rows of one small window.
class LokalisierungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SichereApp();
        ASSERT_TRUE(ordner_.isValid());
        // The file lives in the test's own QTemporaryDir and is created through jet with an empty
        // key, so each test starts from these rows alone.
        const std::string pfad = ordner_.filePath(QStringLiteral("_ZQSprachen.mdb")).toStdString();
        sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
        // The rows are chosen for edge cases: String indices 0, 1 and 3 leave a gap at 2; lblFehlt
        // names no control of the window; cmdB has a row only for index 1; mnuX has NULL texts;
        // the toolbar key K1 has index 99, which is not its position; the ButtonMenu and TabStrip
        // rows use index 2; basModul has a row only for text 0.
        Fuehre(db, R"(
            CREATE TABLE tblSprachen (Formular TEXT COLLATE JETTEXT, ControlTyp TEXT COLLATE JETTEXT,
              ControlName TEXT COLLATE JETTEXT, ControlIndex INTEGER,
              "1031_LabelText" TEXT, "1031_ToolTipText" TEXT, "1033_LabelText" TEXT, "1033_ToolTipText" TEXT);
            INSERT INTO tblSprachen VALUES
              ('frmTest','String','',0,'null','','zero',''),
              ('frmTest','String','',1,'eins','','one',''),
              ('frmTest','String','',3,'drei','','three',''),
              ('frmTest','Label','lblA',-1,'Etikett','Tipp A','Label','Tip A'),
              ('frmTest','Label','lblFehlt',-1,'weg','weg','gone','gone'),
              ('frmTest','CommandButton','cmdB',1,'Knopf 1','','Button 1',''),
              ('frmTest','Menu','mnuX',-1,NULL,NULL,NULL,NULL),
              ('frmTest','Button','Toolbar1|~|K1',99,'Taste','Tasten-Tipp','Key','Key tip'),
              ('frmTest','ButtonMenu','Toolbar1|~|K1',2,'Zweiter','','Second',''),
              ('frmTest','TabStrip','Tabs',2,'Reiter 2','','Tab 2',''),
              ('basModul','String','',0,'Modul null','','module zero','');
        )");
        // The raw handle is closed before the DataEnvironment opens the same file through its own
        // connection.
        sqlite3_close_v2(db);
        DataEnvironment& de = DB();
        // A recordset or connection left open by an earlier test still refers to that test's file,
        // so both are closed before the data source is changed.
        if (de.rstblSprachen.IsOpen())
            de.rstblSprachen.Close();
        if (de.ZQSprachen.IsOpen())
            de.ZQSprachen.Close();
        de.ZQSprachen.SetProperty("Data Source", pfad);
        de.ZQSprachen.Open();
    }

    void TearDown() override
    {
        // The default locale decides the language; resetting it to C keeps one test's choice from
        // reaching the next.
        QLocale::setDefault(QLocale::c());
        // Closing here means the database file is no longer held open when the fixture's temporary
        // folder is removed.
        DB().SchliesseVerbindungen();
    }

    // The window the rows address, with the design's texts.
    std::unique_ptr<QWidget> Fenster()
    {
        // The caller owns the form; every other widget and action is parented to the form or the
        // toolbar and goes with it.
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmTest"));
        auto* lbl = new QLabel(QStringLiteral("alt"), form.get());
        lbl->setObjectName(QStringLiteral("lblA"));
        // Two buttons share the name cmdB and differ only in the ControlIndex property, like a
        // control array; the rows must pick index 1 and leave index 0 alone.
        for (int i = 0; i < 2; ++i) {
            auto* b = new QPushButton(QStringLiteral("alt"), form.get());
            b->setObjectName(QStringLiteral("cmdB"));
            b->setProperty("ControlIndex", i);
        }
        auto* menu = new QAction(QStringLiteral("alt"), form.get());
        menu->setObjectName(QStringLiteral("mnuX"));
        auto* leiste = new QToolBar(form.get());
        leiste->setObjectName(QStringLiteral("Toolbar1"));
        // K1 is the toolbar's first action, while its row says 99, so a match must go by the key
        // name and not by the position.
        QAction* k1 = leiste->addAction(QStringLiteral("alt"));
        k1->setObjectName(QStringLiteral("K1"));
        // The drop menu's two entries let the ButtonMenu row with index 2 address the second one,
        // actions().at(1).
        auto* drop = new QMenu(leiste);
        drop->addAction(QStringLiteral("a"));
        drop->addAction(QStringLiteral("b"));
        // widgetForAction yields the tool button that shows K1. The menu hangs on that button,
        // which is where the test later reads it back.
        qobject_cast<QToolButton*>(leiste->widgetForAction(k1))->setMenu(drop);
        auto* tabs = new QTabWidget(form.get());
        tabs->setObjectName(QStringLiteral("Tabs"));
        // The TabStrip row's index 2 is expected on the second tab, tabText(1).
        tabs->addTab(new QWidget, QStringLiteral("eins"));
        tabs->addTab(new QWidget, QStringLiteral("zwei"));
        return form;
    }

    // Owns the database file; it is removed with the fixture.
    QTemporaryDir ordner_;
};

TEST(SprachIdTest, LocalesGiveWindowsLanguageIds)
{
    // Each locale must map to its Windows language id, and each German country variant has an id
    // of its own.
    const std::pair<const char*, int> faelle[] = {
        {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
        {"en_US", 1033}, {"en_GB", 2057}, {"fr_FR", 1036}, {"it_IT", 1040},
    };
    for (const auto& [name, id] : faelle) {
        SCOPED_TRACE(name);
        EXPECT_EQ(basTools::LangIdAusLocale(QLocale(QString::fromLatin1(name))), id);
    }
}

TEST_F(LokalisierungTest, LanguageChoiceForWindowsAndModules)
{
    struct Fall {
        const char* locale;
        int sprachId;
        const char* fensterText;   // text 1 of the window
        const char* modulText;     // text 0 of the module
    };
    // Window texts fold every German variant into 1031. Module texts for any locale other than
    // de_DE come from the 1033 column. fr_FR has no columns at all and falls back to 1033 in both
    // cases.
    const Fall faelle[] = {
        {"de_DE", 1031, "eins", "Modul null"},
        {"de_CH", 1031, "eins", "module zero"},   // windows fold the variants, modules do not
        {"de_AT", 1031, "eins", "module zero"},
        {"de_LU", 1031, "eins", "module zero"},
        {"de_LI", 1031, "eins", "module zero"},
        {"en_US", 1033, "one", "module zero"},
        {"fr_FR", 1033, "one", "module zero"},   // no French columns
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(f.locale)));
        auto form = Fenster();
        // The list starts with a stale entry so the test sees it replaced, not merely appended to.
        QStringList texte{QStringLiteral("alt")};
        basTools::SetzeFormTexte(form.get(), texte);
        // SetzeFormTexte also leaves the chosen language id in basGlobal::SprachID.
        EXPECT_EQ(basGlobal::SprachID, f.sprachId);
        EXPECT_EQ(texte.value(1), QString::fromUtf8(f.fensterText));
        QStringList modul;
        basTools::LadeStrings(QStringLiteral("basModul"), modul);
        EXPECT_EQ(modul.value(0), QString::fromUtf8(f.modulText));
    }
}

TEST_F(LokalisierungTest, NumberingGapsAndObjectsWithoutTexts)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    auto form = Fenster();
    QStringList texte;
    // Strings are placed by their index, so the list is as long as the highest index plus one;
    // index 2 has no row and stays a null QString.
    basTools::SetzeFormTexte(form.get(), texte);
    EXPECT_EQ(texte, (QStringList{"null", "eins", QString(), "drei"}));
    QStringList leer{QStringLiteral("alt"), QStringLiteral("alt")};
    // An object with no rows leaves exactly one null entry, whatever the list held before; the two
    // stale entries are gone.
    basTools::LadeStrings(QStringLiteral("basOhneTexte"), leer);
    EXPECT_EQ(leer, QStringList{QString()});
}

TEST_F(LokalisierungTest, ControlsGetTheirTextsByNameIndexAndKey)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    auto form = Fenster();
    form->findChild<QAction*>(QStringLiteral("mnuX"))->setToolTip(QStringLiteral("bleibt"));
    QStringList texte;
    basTools::SetzeFormTexte(form.get(), texte);
    auto* lbl = form->findChild<QLabel*>(QStringLiteral("lblA"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Etikett"));
    EXPECT_EQ(lbl->toolTip(), QStringLiteral("Tipp A"));   // the row for a missing control changed nothing
    const auto knoepfe = form->findChildren<QPushButton*>(QStringLiteral("cmdB"));
    for (QPushButton* b : knoepfe)
        EXPECT_EQ(b->text(), b->property("ControlIndex").toInt() == 1 ? QStringLiteral("Knopf 1") : QStringLiteral("alt"));
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("mnuX"))->text(), QString());   // NULL clears
    auto* leiste = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QAction* k1 = leiste->actions().at(0);
    EXPECT_EQ(k1->text(), QStringLiteral("Taste"));   // by key, whatever the row's position
    EXPECT_EQ(k1->toolTip(), QStringLiteral("Tasten-Tipp"));
    auto* knopf = qobject_cast<QToolButton*>(leiste->widgetForAction(k1));
    // The ButtonMenu row's index 2 lands on the drop menu's second entry.
    EXPECT_EQ(knopf->menu()->actions().at(1)->text(), QStringLiteral("Zweiter"));
    EXPECT_EQ(form->findChild<QTabWidget*>(QStringLiteral("Tabs"))->tabText(1), QStringLiteral("Reiter 2"));
}

TEST_F(LokalisierungTest, DeveloperModeRecordsEachControlOnce)
{
    // Lists the frmTest rows other than String rows as "type name index German-text", sorted, so
    // two listings compare equal only when no row was added or changed.
    auto zeilen = [] {
        jet::Recordset rs = DB().ZQSprachen.OpenRecordset(
            "SELECT ControlTyp, ControlName, ControlIndex, \"1031_LabelText\" AS t FROM tblSprachen "
            "WHERE Formular = 'frmTest' AND ControlTyp <> 'String' ORDER BY ControlTyp, ControlName, ControlIndex");
        QStringList z;
        for (; !rs.Eof(); rs.MoveNext())
            z << QString::fromStdString(rs.GetValue("ControlTyp").AsText() + " " + rs.GetValue("ControlName").AsText() +
                                        " " + rs.GetValue("ControlIndex").AsText() + " " + rs.GetValue("t").AsText());
        return z;
    };
    auto form = Fenster();
    basTools::ErfasseFormTexte(form.get());   // off: nothing recorded
    // vorher is taken with the mode off; the rows recorded later must make the listing longer than
    // this.
    const QStringList vorher = zeilen();
    // ErfasseFormTexte records only while basGlobal::EntwicklerModus is on. It is switched off
    // again before the checks, so later tests run with it off.
    basGlobal::EntwicklerModus = true;
    basTools::ErfasseFormTexte(form.get());
    const QStringList einmal = zeilen();
    basTools::ErfasseFormTexte(form.get());
    basGlobal::EntwicklerModus = false;
    EXPECT_EQ(zeilen(), einmal);   // a second load adds no row
    // The unlisted button cmdB at index 0 gets a row of its own with its design text.
    EXPECT_TRUE(einmal.contains(QStringLiteral("CommandButton cmdB 0 alt")));
    // K1 is recorded under its key at its position 1, beside the existing row with 99.
    EXPECT_TRUE(einmal.contains(QStringLiteral("Button Toolbar1|~|K1 1 alt")));
    // The drop menu's second entry b is recorded with index 2.
    EXPECT_TRUE(einmal.contains(QStringLiteral("ButtonMenu Toolbar1|~|K1 2 b")));
    EXPECT_TRUE(einmal.contains(QStringLiteral("Label lblA -1 alt")));   // overwritten with what it shows
    EXPECT_GT(einmal.size(), vorher.size());
}

TEST_F(LokalisierungTest, UnreadableDatabaseLeavesDesignTexts)
{
    // The connection is closed so that its next use goes through the missing path set below.
    DB().SchliesseVerbindungen();
    DB().ZQSprachen.SetProperty("Data Source", ordner_.filePath(QStringLiteral("fehlt/x.mdb")).toStdString());
    const QByteArray geliefert = qgetenv("QUILVAREN_SHARE_DIR");
    // The share folder is redirected to a missing folder as well; the previous value is put back
    // at the end.
    qputenv("QUILVAREN_SHARE_DIR", ordner_.filePath(QStringLiteral("fehlt")).toUtf8());
    auto form = Fenster();
    QStringList texte{QStringLiteral("alt")};
    // With no readable database the design texts stay and the list keeps its one stale entry.
    basTools::SetzeFormTexte(form.get(), texte);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblA"))->text(), QStringLiteral("alt"));
    EXPECT_EQ(texte, QStringList{QStringLiteral("alt")});
    qputenv("QUILVAREN_SHARE_DIR", geliefert);
}

} // namespace
