// The main window's commands open the options dialog, the shuffle and the tip of the day, with
// German and English texts.
#include "TestUmgebung.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"

#include <QAction>
#include <QLocale>

namespace {

// Message boxes are answered with -1 and never shown; the one row inserted into tblTips gives the
// tip of the day one text in each of its two language columns.
class Hauptfenster : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        Kernfenster::Registriere();
        basTools::SetzeMsgBoxZiel([](auto&&...) { return -1; });
        Sql("INSERT INTO tblTips (\"1031_TipTexte\", \"1033_TipTexte\") VALUES ('Kopf\x01Text\x01', 'Head\x01Text\x01')");
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel({});
        Fensterregister::LeereRegister();
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }
};

// For each language a fresh main window is built, and every modal window it opens is only recorded
// (object name and title) instead of shown, so no dialog blocks the test.
TEST_F(Hauptfenster, BefehleOeffnenDieFensterInBeidenSprachen)
{
    struct Fall {
        const char* befehl;
        const char* fenster;
        QString deutsch;    // the caption ends with it
        QString englisch;
    };
    const std::vector<Fall> faelle = {
        {"Config", "frmOptions", "Optionen", "Options"},
        {"mnuDatenAbMix", "frmAbspieleMixen", " - Abspiele neu mischen", " - Shuffle last plays"},
        {"mnuHelpTagesTipp", "dlgTipps", " - Tipp des Tages", " - Tip of the day"},
    };
    for (const QLocale& sprache : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(sprache);
        const bool deutsch = sprache.language() == QLocale::German;
        frmMain haupt;
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.befehl);
            // Option 20 is set to "0" before each command, so the final check for "1" shows that
            // running the commands turned it back on.
            basTools::SetzeOption(20, "0");   // the tip's menu entry switches the tips on again
            QString gezeigt, titel;
            haupt.SetzeModalAnzeige([&](QWidget* w) {
                gezeigt = w->objectName();
                titel = w->windowTitle();
            });
            EXPECT_TRUE(haupt.HatZiel(f.befehl));
            // Config has no menu entry and is reached through the toolbar's click handler; the
            // other two run through their menu actions.
            if (QString(f.befehl) == "Config")
                haupt.Toolbar1_ButtonClick("Config");
            else
                haupt.Aktion(f.befehl)->trigger();
            EXPECT_EQ(gezeigt, f.fenster);
            EXPECT_TRUE(titel.endsWith(deutsch ? f.deutsch : f.englisch)) << titel.toStdString();
        }
        EXPECT_EQ(basTools::HoleOption(20), "1");
    }
}

} // namespace
