// The options dialog: every control shows its option line and writes it back; the two boxes that
// act at once; pickers; Ctrl+Tab.
#include "TestUmgebung.h"

#include "core/start/AutostartEintrag.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/start/basAutoStart.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmOptions.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>

namespace {

using basTools::SetzeOption;

// The line as text that the test output can show.
std::string HoleOption(int zeile) { return basTools::HoleOption(zeile).toStdString(); }

// Each test runs in German with its own XDG config folder, so autostart clicks touch only that
// folder, and with every option line reset to the defaults below.
class Optionen : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(xdg_.isValid());
        qputenv("XDG_CONFIG_HOME", xdg_.path().toUtf8());
        for (const auto& [zeile, text] : Vorgaben())
            SetzeOption(zeile, text);
    }
    void TearDown() override
    {
        // Clears the picker stub so an answer given in one test cannot reach another.
        Dateiwahl::SetzeZiel({});
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }

    // The lines the dialog shows, as the defaults hold them.
    static std::map<int, QString> Vorgaben()
    {
        return {{3, "/daten/"},      {4, "/usr/bin/mpv"},  {6, "Vorrang\rDef2\rDef3\rDef4\rDef5"},
                {8, "1;1;1;1;1;1;1;1"}, {9, "0;1;0;1"},     {12, ";;;;;;;;;"},
                {13, "1;1;1"},       {14, "/daten/"},      {15, "/daten/"},
                {16, "Falsch;Wahr;6"}, {18, "1"},          {19, "/daten/"},
                {23, "1"},           {26, "1;1;1;1;0;0;1"}, {27, "0"}};
    }

    // The autostart entry exists exactly when the shortcut has been written.
    bool AutostartDa() const { return QFile::exists(AutostartEintrag::Datei(basAutoStart::kName)); }

    QTemporaryDir xdg_;
};

// One line with a text that only this control can show: the control shows it, and OK writes the
// same text back. A swapped mapping or a lost item fails here.
struct Abbildung {
    int zeile;
    QString text;
    std::function<bool(frmOptions&)> zeigt;
};

// For each case every line is reset and one is changed; after OK that line must come back
// unchanged and every other default line too, so a control writing into a wrong line is caught.
TEST_F(Optionen, JedeZeileErscheintImRichtigenControlUndKommtUnveraendertZurueck)
{
    const std::vector<Abbildung> faelle = {
        {3, "/sicher/ung/", [](frmOptions& d) { return d.txtSicherungsPfad()->text() == "/sicher/ung/"; }},
        {4, "/opt/mpv/mpv", [](frmOptions& d) { return d.txtPlayer()->text() == "/opt/mpv/mpv"; }},
        {6, "Tempo\rLaune\rJahr\rGenre\rStimme",
         [](frmOptions& d) { return d.txtKatName(0)->text() == "Tempo" && d.txtKatName(4)->text() == "Stimme"; }},
        {8, "1;1;0;1;1;1;0;1",
         [](frmOptions& d) {
             return d.chkTagSchreiben(0)->isChecked() && !d.chkTagSchreiben(1)->isChecked()
                 && d.chkTagSchreiben(2)->isChecked() && !d.chkTagSchreiben(3)->isChecked()
                 && d.chkTagSchreiben(3)->isEnabled();
         }},
        {8, "0;1;0;0;0;0;0;1",
         [](frmOptions& d) {
             // With box 0 unchecked, boxes 1 and 2 become unavailable while box 3 stays enabled.
             return !d.chkTagSchreiben(0)->isChecked() && !d.chkTagSchreiben(1)->isEnabled()
                 && !d.chkTagSchreiben(2)->isEnabled() && d.chkTagSchreiben(3)->isEnabled();
         }},
        {9, "0;1;1;0", [](frmOptions& d) { return d.optSicherung(1)->isChecked() && d.optSicherung(2)->isChecked(); }},
        {12, "a;b;c;d;e;f;g;h;i;j",
         [](frmOptions& d) {
             return d.txtKatLow(0)->text() == "a" && d.txtKatHigh(0)->text() == "b" && d.txtKatLow(4)->text() == "i"
                 && d.txtKatHigh(4)->text() == "j";
         }},
        {13, "0;1;0",
         [](frmOptions& d) {
             return !d.chkAllgemein(0)->isChecked() && d.chkAllgemein(1)->isChecked() && !d.chkAllgemein(2)->isChecked();
         }},
        {14, "/playlisten/", [](frmOptions& d) { return d.txtPfade(1)->text() == "/playlisten/"; }},
        {15, "/exporte/", [](frmOptions& d) { return d.txtPfade(0)->text() == "/exporte/"; }},
        {16, "Wahr;Falsch;12",
         [](frmOptions& d) { return d.optScrolling(0)->isChecked() && d.txtScrollZeilen()->text() == "12"; }},
        {19, "/kopien/", [](frmOptions& d) { return d.txtPfade(2)->text() == "/kopien/"; }},
        {23, "0", [](frmOptions& d) { return !d.chkStartOps(0)->isChecked(); }},
        {26, "1;0;1;0;0;0;0",
         [](frmOptions& d) { return !d.chkEinleseFormate(1)->isChecked() && !d.chkEinleseFormate(6)->isChecked(); }},
        {27, "1", [](frmOptions& d) { return d.chkStartOps(1)->isChecked(); }},
        {18, "0", [](frmOptions& d) { return !d.chkNullWerte()->isChecked(); }},
    };
    for (const Abbildung& fall : faelle) {
        SCOPED_TRACE(fall.zeile);
        SCOPED_TRACE(fall.text.toStdString());
        // The previous case's OK wrote to the database, so the defaults are set again before each
        // case.
        for (const auto& [zeile, text] : Vorgaben())
            SetzeOption(zeile, text);
        SetzeOption(fall.zeile, fall.text);
        frmOptions dialog;
        EXPECT_TRUE(fall.zeigt(dialog));
        dialog.cmdOK()->click();
        EXPECT_EQ(HoleOption(fall.zeile), fall.text.toStdString());
        for (const auto& [zeile, text] : Vorgaben())
            if (zeile != fall.zeile) {
                EXPECT_EQ(HoleOption(zeile), text.toStdString()) << "line " << zeile;
            }
    }
}

// A click in the dialog and the line that OK writes for it.
struct Klick {
    const char* was;
    std::function<void(frmOptions&)> tue;
    int zeile;
    QString erwartet;
};

TEST_F(Optionen, KlicksWerdenMitOkZuZeilen)
{
    const std::vector<Klick> faelle = {
        {"manual backup", [](frmOptions& d) { d.optSicherung(0)->click(); }, 9, "1;0;0;1"},
        {"weekly", [](frmOptions& d) { d.optSicherung(2)->click(); }, 9, "0;1;1;0"},
        {"no title logs", [](frmOptions& d) { d.chkAllgemein(1)->click(); }, 13, "1;0;1"},
        {"page-wise scrolling", [](frmOptions& d) { d.optScrolling(0)->click(); }, 16, "Wahr;Falsch;6"},
        {"no tags: ID3 boxes unavailable", [](frmOptions& d) { d.chkTagSchreiben(0)->click(); }, 8, "0;1;1;0;1;0;1;0"},
        {"no ID3v2: ratings unavailable", [](frmOptions& d) { d.chkTagSchreiben(2)->click(); }, 8, "1;1;1;1;0;1;1;0"},
        {"no WMA", [](frmOptions& d) { d.chkEinleseFormate(6)->click(); }, 26, "1;1;1;1;0;0;0"},
        {"cleared name stays empty", [](frmOptions& d) { d.txtKatName(2)->clear(); }, 6, "Vorrang\rDef2\r\rDef4\rDef5"},
        {"not with Quilvaren", [](frmOptions& d) { d.chkStartOps(0)->click(); }, 23, "0"},
        {"empty backup folder is not written", [](frmOptions& d) { d.txtSicherungsPfad()->clear(); }, 3, "/daten/"},
        {"empty player is not written", [](frmOptions& d) { d.txtPlayer()->clear(); }, 4, "/usr/bin/mpv"},
    };
    for (const Klick& fall : faelle) {
        SCOPED_TRACE(fall.was);
        for (const auto& [zeile, text] : Vorgaben())
            SetzeOption(zeile, text);
        frmOptions dialog;
        fall.tue(dialog);
        // The expected line is read after Apply, with the dialog still alive.
        dialog.cmdApply()->click();
        EXPECT_EQ(HoleOption(fall.zeile), fall.erwartet.toStdString());
    }
}

TEST_F(Optionen, LeerePfadzeilenZeigenDenProgrammordner)
{
    for (int zeile : {14, 15, 19})
        SetzeOption(zeile, QString());
    frmOptions dialog;
    // Pfad(QString()) gives the program folder; a slash is added only when it is missing.
    const QString ordner = Pfad(QString()).endsWith('/') ? Pfad(QString()) : Pfad(QString()) + '/';
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.txtPfade(i)->text(), ordner);
    dialog.cmdOK()->click();
    EXPECT_EQ(HoleOption(15), ordner.toStdString());
}

TEST_F(Optionen, ManuelleSicherungVerstecktDenRhythmus)
{
    // Item 0 set means manual backup, which hides the rhythm frame until another backup choice is
    // clicked.
    SetzeOption(9, "1;0;0;1");
    frmOptions dialog;
    EXPECT_TRUE(dialog.optSicherung(0)->isChecked());
    EXPECT_FALSE(dialog.fraSRhythmus()->isVisibleTo(&dialog));
    dialog.optSicherung(1)->click();
    EXPECT_TRUE(dialog.fraSRhythmus()->isVisibleTo(&dialog));
}

TEST_F(Optionen, UnlesbareItemsLassenDenEntwurfswert)
{
    SetzeOption(13, "x;2");
    SetzeOption(18, "kein");
    frmOptions dialog;
    EXPECT_TRUE(dialog.chkAllgemein(0)->isChecked());    // "x": design value
    EXPECT_FALSE(dialog.chkAllgemein(1)->isChecked());   // grayed "2" ends up unchecked
    EXPECT_TRUE(dialog.chkAllgemein(2)->isChecked());    // missing item: design value
    EXPECT_TRUE(dialog.chkNullWerte()->isChecked());
}

TEST_F(Optionen, NullWerteSchreibtSofortUndCancelNimmtEsNichtZurueck)
{
    SetzeOption(18, "1");
    {
        frmOptions dialog;
        dialog.chkNullWerte()->click();
        EXPECT_EQ(HoleOption(18), "0");
        dialog.cmdCancel()->click();
    }
    EXPECT_EQ(HoleOption(18), "0");
}

TEST_F(Optionen, AutostartFolgtDemKlickSofortUndNichtDemOeffnen)
{
    // Opening with line 27 = 1 does not make the shortcut again: the click rules wait while filling.
    SetzeOption(27, "1");
    {
        frmOptions dialog;
        EXPECT_TRUE(dialog.chkStartOps(1)->isChecked());
        EXPECT_FALSE(AutostartDa());
        dialog.chkStartOps(1)->click();   // off
        dialog.chkStartOps(1)->click();   // on again
        EXPECT_TRUE(AutostartDa());
        // Unchecking "Mit Quilvaren" unchecks "Autostart" and removes the shortcut before OK.
        dialog.chkStartOps(0)->click();
        EXPECT_FALSE(dialog.chkStartOps(1)->isChecked());
        EXPECT_FALSE(AutostartDa());
        EXPECT_EQ(HoleOption(27), "1");
        dialog.cmdCancel()->click();
    }
    EXPECT_EQ(HoleOption(27), "1");
    EXPECT_FALSE(AutostartDa());
}

struct Picker {
    const char* was;
    std::function<void(frmOptions&)> klick;
    std::function<QLineEdit*(frmOptions&)> box;
    Dateiwahl::Art art;
    QString antwort;
    QString erwartet;
};

// The stub records the request and returns the answer; an empty answer counts as cancel and keeps
// the box text, and folder answers get a trailing slash.
TEST_F(Optionen, PickerFuellenDieBoxOderLassenSieBeimAbbruch)
{
    const std::vector<Picker> faelle = {
        {"backup folder", [](frmOptions& d) { d.cmdSicherungsPfad_Click(); },
         [](frmOptions& d) { return d.txtSicherungsPfad(); }, Dateiwahl::Art::Ordner, "/neu/ordner", "/neu/ordner/"},
        {"backup cancelled", [](frmOptions& d) { d.cmdSicherungsPfad_Click(); },
         [](frmOptions& d) { return d.txtSicherungsPfad(); }, Dateiwahl::Art::Ordner, "", "/daten/"},
        {"export folder", [](frmOptions& d) { d.cmdHolePfad_Click(0); }, [](frmOptions& d) { return d.txtPfade(0); },
         Dateiwahl::Art::Ordner, "/ex/", "/ex/"},
        {"copies folder", [](frmOptions& d) { d.cmdHolePfad_Click(2); }, [](frmOptions& d) { return d.txtPfade(2); },
         Dateiwahl::Art::Ordner, "/kopien", "/kopien/"},
        {"player", [](frmOptions& d) { d.cmdPlayerSuchen_Click(); }, [](frmOptions& d) { return d.txtPlayer(); },
         Dateiwahl::Art::Oeffnen, "/opt/bin/mpv", "/opt/bin/mpv"},
        {"player cancelled", [](frmOptions& d) { d.cmdPlayerSuchen_Click(); }, [](frmOptions& d) { return d.txtPlayer(); },
         Dateiwahl::Art::Oeffnen, "", "/usr/bin/mpv"},
    };
    for (const Picker& fall : faelle) {
        SCOPED_TRACE(fall.was);
        Dateiwahl::Anfrage gefragt;
        Dateiwahl::SetzeZiel([&](const Dateiwahl::Anfrage& a) {
            gefragt = a;
            return fall.antwort;
        });
        frmOptions dialog;
        fall.klick(dialog);
        EXPECT_EQ(fall.box(dialog)->text(), fall.erwartet);
        EXPECT_EQ(gefragt.art, fall.art);
        EXPECT_FALSE(gefragt.titel.isEmpty());
        // The file picker is asked with the file name "mpv" taken from the player path; folder
        // pickers are given a start folder.
        if (fall.art == Dateiwahl::Art::Oeffnen)
            EXPECT_EQ(gefragt.dateiname, "mpv");
        else
            EXPECT_FALSE(gefragt.ordner.isEmpty());
    }
}

// Ctrl+Tab moves to the next tab and wraps from the last tab, 4, to 0; with Shift held the current
// tab stays.
TEST_F(Optionen, StrgTabWaehltDieNaechsteKarteNurMitStrgAllein)
{
    struct Fall {
        int von;
        Qt::Key taste;
        Qt::KeyboardModifiers mods;
        int nach;
    };
    const std::vector<Fall> faelle = {
        {0, Qt::Key_Tab, Qt::ControlModifier, 1},
        {4, Qt::Key_Tab, Qt::ControlModifier, 0},
        {4, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 4},
        {2, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    frmOptions dialog;
    for (const Fall& f : faelle) {
        dialog.tbsOptions()->setCurrentIndex(f.von);
        // The key goes to a line edit inside a tab, so the dialog must catch it coming from a
        // child widget.
        QTest::keyClick(dialog.txtKatName(0), f.taste, f.mods);
        EXPECT_EQ(dialog.tbsOptions()->currentIndex(), f.nach) << "from " << f.von;
    }
}

TEST_F(Optionen, EnglischSchreibtEnglischeWorteUndLiestDeutsche)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetzeOption(16, "Wahr;Falsch;4");
    frmOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_TRUE(dialog.optScrolling(0)->isChecked());
    EXPECT_EQ(dialog.tbsOptions()->tabText(1), "Ratings");
    dialog.cmdOK()->click();
    EXPECT_EQ(HoleOption(16), "True;False;4");
}

TEST_F(Optionen, DeutscheTexte)
{
    frmOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "Optionen");
    EXPECT_EQ(dialog.tbsOptions()->tabText(1), "Bewertungen");
    EXPECT_EQ(dialog.chkNullWerte()->text(), "0-Werte ausschließen");
}

} // namespace
