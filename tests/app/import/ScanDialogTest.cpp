/*
 * Tests the music-scan dialog end to end against an empty main database, with HOME pointed at a
 * temporary folder so the tree's home node holds only the files a test writes. The fixture swaps
 * the message-box and system-message outputs for hooks that record each call, and the message-box
 * hook answers with a value the test sets. Each test builds the dialog, ticks a folder, and runs
 * Timer1_Timer so the buttons follow the ticks. It then calls cmdScan_Click, which returns only
 * when the run is over. Tests that must see the window mid-run use a zero-interval QTimer, which
 * fires each time the run yields to the event loop.
 */
#include "import/frmMusikDatenSuchen.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/frmMain.h"
#include "import/clsExplorerBaum.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "libs/fieldmerge/Builders.h"
#include "support/AppTestDatabase.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Zustand = frmMusikDatenSuchen::Zustand;

namespace {

// One recorded message-box call: its text, its type, the button captions (empty when the call
// passed none) and the index of the default button.
struct Meldung {
    QString text;
    int typ;
    QStringList knoepfe;
    int standard;
};

// Each test gets a fresh temporary folder, database and hooks; the destructor undoes every global
// it set so the next test starts from the same state.
class ScanDialog : public ::testing::Test {
protected:
    // The order matters: the application must exist before any widget or setting is touched, and
    // HOME must point into the temporary folder before the dialog builds its tree from it.
    ScanDialog() : dir("scandialog")
    {
        testsupport::SorgeFuerApplication("test_app_import");
        altesHeim = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString((dir.path / "heim").string()));
        // The Musik folder under the new home is where Dateien writes by default.
        fs::create_directories(dir.path / "heim" / "Musik");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        EXPECT_TRUE(testsupport::OeffneLeereHauptdatenbank(dir / "zq.mdb"));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        // This option is set before any dialog is made, so every test reads the same value for it.
        basTools::SetzeOption(26, QStringLiteral("1;0;0;0;0;0;0"));
        // Records every message box and returns the current antwort, so no modal box blocks the
        // test and each test chooses the answer.
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int typ,
                                         const std::optional<QStringList>& knoepfe, int standard) {
            meldungen.push_back({text, typ, knoepfe.value_or(QStringList{}), standard});
            return antwort;
        });
        // Error reports go into fehler rather than onto the screen, so a test can require that
        // there were none or check the exact text.
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { fehler.append(text); });
    }
    // The hooks capture this, so they are cleared first: a late call must not reach a fixture
    // being destroyed. The dialog is deleted before the database is released. HOME is restored
    // last.
    ~ScanDialog() override
    {
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        LoeschPasswort::SetzeDialoge({});
        Fensterregister::LeereRegister();
        // When the dialog has already deleted itself, the QPointer is null, and deleting a null
        // pointer does nothing.
        delete dlg.data();
        GibDBFrei();
        qputenv("HOME", altesHeim);
    }

    // Writes n files named t1000.mp3, t1001.mp3 and so on, each of the same four MPEG frames. The
    // second file is therefore always t1001, which the trigger test singles out.
    void Dateien(int n, const std::string& ordner = "Musik")
    {
        const std::string bytes = fmtest::mpegFrames(4);
        for (int i = 0; i < n; ++i)
            std::ofstream(dir.path / "heim" / ordner / ("t" + std::to_string(1000 + i) + ".mp3"), std::ios::binary)
                << bytes;
    }
    // The dialog is shown because several checks ask isVisible, and that stays false for widgets
    // of a window that was never shown.
    frmMusikDatenSuchen& Neu()
    {
        dlg = new frmMusikDatenSuchen;
        dlg->show();
        return *dlg;
    }
    // The first child of the first top-level tree item; with HOME redirected, this is the
    // temporary home folder.
    QTreeWidgetItem* Heim() { return dlg->tvwDir()->topLevelItem(0)->child(0); }
    // Ticks the home node; Scannen follows within one timer tick.
    void TickeHeim()
    {
        Heim()->setCheckState(0, Qt::Checked);
        dlg->Timer1_Timer();
    }
    // Counts every row of tblTitel, so it reads the database directly rather than anything the
    // dialog shows.
    std::int64_t Titel() { return DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitel").Fields(0).GetValue().AsInt(); }

    testsupport::TempDir dir;
    QByteArray altesHeim;
    QPointer<frmMusikDatenSuchen> dlg;
    std::vector<Meldung> meldungen;
    QStringList fehler;
    // Starts at 1; a test sets 0 when the question about ratings is to be answered with the first
    // button.
    int antwort = 1;
};

TEST_F(ScanDialog, AScanFromStartToFinishAndANewScan)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    Dateien(300);
    frmMusikDatenSuchen& d = Neu();
    EXPECT_FALSE(d.picScanInfo()->isVisible());
    EXPECT_FALSE(d.cmdAbbruch()->isVisible());
    EXPECT_FALSE(d.cmdNeuerScan()->isVisible());
    // With nothing ticked, a timer tick leaves the scan button disabled.
    d.Timer1_Timer();
    EXPECT_FALSE(d.cmdScan()->isEnabled());
    TickeHeim();
    EXPECT_TRUE(d.cmdScan()->isEnabled());

    // What the window shows while it works, seen from the event loop the run yields to.
    std::set<Zustand> gesehen;
    bool waehrendScan = false;
    // The observer checks the window from inside the run. The checks happen once, the first time
    // it sees the scanning state; a second click there must not start a second run.
    QTimer beobachter;
    QObject::connect(&beobachter, &QTimer::timeout, [&] {
        gesehen.insert(d.AktuellerZustand());
        if (d.AktuellerZustand() == Zustand::Scannen && !waehrendScan) {
            waehrendScan = true;
            EXPECT_TRUE(d.ScanAktiv());
            EXPECT_TRUE(d.picScanInfo()->isVisible());
            EXPECT_TRUE(d.cmdAbbruch()->isVisible());
            EXPECT_FALSE(d.cmdScan()->isEnabled());
            d.cmdScan_Click();   // refused while the run is on the stack
            EXPECT_EQ(d.AktuellerZustand(), Zustand::Scannen);
        }
    });
    // An interval of zero fires at every pass of the event loop, so it also runs each time the
    // scan yields to it.
    beobachter.start(0);
    antwort = 0;   // take the ratings
    d.cmdScan_Click();
    beobachter.stop();

    EXPECT_TRUE(gesehen.count(Zustand::Sammeln));
    EXPECT_TRUE(waehrendScan);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
    // Exactly one box was shown: the question about ratings, with two buttons and the second as
    // default. Because the password was set beforehand, no password dialog came up.
    ASSERT_EQ(meldungen.size(), 1u);   // the ratings question, no password dialog
    EXPECT_EQ(meldungen[0].typ, 2);
    EXPECT_EQ(meldungen[0].knoepfe.size(), 2);
    EXPECT_EQ(meldungen[0].standard, 1);
    // Answering 0 to the question switches on reading the program's own tag fields for this run.
    EXPECT_TRUE(d.ScanIt()->ZQTagsEinlesen());
    EXPECT_EQ(Titel(), 300);
    EXPECT_EQ(d.AktuellerZustand(), Zustand::Fertig);
    EXPECT_FALSE(d.ScanAktiv());
    EXPECT_TRUE(d.cmdNeuerScan()->isVisible());
    EXPECT_FALSE(d.cmdAbbruch()->isVisible());
    EXPECT_TRUE(d.cmdListeAnzeigen()->isVisible());
    EXPECT_FALSE(d.cmdListeAnzeigen()->isEnabled());   // no title list window yet
    EXPECT_FALSE(d.cmdFehlerListe()->isVisible());
    // The first and the fifth lines of the info label both show the 300 files, and the progress
    // bar stands at its end.
    EXPECT_EQ(d.lblScanInfos()->text().split('\n').value(0), "300");
    EXPECT_EQ(d.lblScanInfos()->text().split('\n').value(4), "300");
    EXPECT_EQ(d.pbScan()->value(), 300);
    // The condition the dialog keeps for a title list of this run: titles read in at or after a
    // timestamp in this exact format.
    EXPECT_TRUE(QRegularExpression("^EingelesenAm >= #\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d#$")
                    .match(d.NeueTitelBedingung())
                    .hasMatch())
        << d.NeueTitelBedingung().toStdString();
    // The list button only turns enabled once a title-list window can be made, and the next timer
    // tick notices the registration.
    Fensterregister::RegistriereFenster(QStringLiteral("frmTitelliste"), [] { return new QWidget; });
    d.Timer1_Timer();
    EXPECT_TRUE(d.cmdListeAnzeigen()->isEnabled());

    // A new scan takes the window back to its start: ticks cleared, the root still expanded,
    // scanning disabled until something is ticked again.
    d.cmdNeuerScan_Click();
    EXPECT_EQ(d.AktuellerZustand(), Zustand::Start);
    EXPECT_FALSE(d.picScanInfo()->isVisible());
    EXPECT_FALSE(d.cmdNeuerScan()->isVisible());
    EXPECT_EQ(Heim()->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(d.tvwDir()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(d.cmdScan()->isEnabled());

    // All files known: nothing new, no list to show.
    TickeHeim();
    // Index 2 of the counters stays at 0 because every file is already known, so there is no list
    // of new titles to offer.
    d.cmdScan_Click();
    EXPECT_EQ(d.ScanIt()->ScanZaehler()[2], 0);
    EXPECT_FALSE(d.cmdListeAnzeigen()->isVisible());
    EXPECT_TRUE(d.cmdNeuerScan()->isVisible());
}

// An empty home folder: one information box (type 1) with some text. The window stays at its start
// and can scan again.
TEST_F(ScanDialog, NothingFoundSaysSoAndStaysAtStart)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    frmMusikDatenSuchen& d = Neu();
    TickeHeim();
    d.cmdScan_Click();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_FALSE(meldungen[0].text.isEmpty());
    EXPECT_EQ(meldungen[0].typ, 1);
    EXPECT_EQ(d.AktuellerZustand(), Zustand::Start);
    EXPECT_TRUE(d.cmdScan()->isEnabled());
    EXPECT_FALSE(d.picScanInfo()->isVisible());
}

// Without a stored delete password the dialog asks for one. The hook refuses, and the dialog
// explains why it closes instead of asking about ratings.
TEST_F(ScanDialog, WithoutADeletePasswordTheDialogSaysWhyItCloses)
{
    Dateien(3);
    bool gefragt = false;
    LoeschPasswort::SetzeDialoge({[&](QWidget*) { gefragt = true; return false; }, {}});
    frmMusikDatenSuchen& d = Neu();
    TickeHeim();
    d.cmdScan_Click();
    EXPECT_TRUE(gefragt);
    ASSERT_EQ(meldungen.size(), 1u);   // the reason, and no ratings question
    EXPECT_TRUE(meldungen[0].text.contains("delete password")) << meldungen[0].text.toStdString();
    // The close may be deferred, so events are processed before the window is checked; it may even
    // be deleted by then, which the QPointer shows as null.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
    EXPECT_EQ(Titel(), 0);
}

// 600 files give the run time enough for the observer to try closing the window mid-scan.
TEST_F(ScanDialog, ClosingWhileScanningStopsAndClosesWhenTheRunReturns)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    Dateien(600);
    frmMusikDatenSuchen& d = Neu();
    TickeHeim();
    bool versucht = false;
    QTimer beobachter;
    QObject::connect(&beobachter, &QTimer::timeout, [&] {
        if (!versucht && !dlg.isNull() && d.AktuellerZustand() == Zustand::Scannen) {
            versucht = true;
            // While the run is on the stack, close is refused and the window stays up. The run
            // then stops after its current file and the window closes once cmdScan_Click returns.
            EXPECT_FALSE(d.close());
            EXPECT_TRUE(d.isVisible());
        }
    });
    beobachter.start(0);
    d.cmdScan_Click();
    beobachter.stop();
    ASSERT_TRUE(versucht);
    EXPECT_EQ(d.ScanIt()->Ergebnis(), einlesen::clsScannen::Gestoppt);
    EXPECT_FALSE(d.isVisible());
    // Fewer than all files went in, and index 2 of the counters matches the rows that stayed.
    EXPECT_LT(Titel(), 600);
    EXPECT_EQ(Titel(), d.ScanIt()->ScanZaehler()[2]);
}

// One of three files is refused by the database; the dialog reports it and keeps its path and
// reason.
TEST_F(ScanDialog, UnreadableAndFailedFilesAreShownAndListed)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    Dateien(3);
    // The trigger aborts the insert of the second file only (see Dateien), so two titles go in and
    // one fails.
    DB().TitelDB.Execute("CREATE TRIGGER nein BEFORE INSERT ON tblTitel WHEN NEW.Dateiname = 't1001' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    frmMusikDatenSuchen& d = Neu();
    TickeHeim();
    d.cmdScan_Click();
    EXPECT_EQ(Titel(), 2);
    EXPECT_TRUE(d.lblNichtGelesen()->isVisible());
    // The label counts unreadable folders and files separately; the refused insert shows as one
    // file.
    EXPECT_TRUE(d.lblNichtGelesen()->text().endsWith(": 0 folders, 1 files")) << d.lblNichtGelesen()->text().toStdString();
    EXPECT_TRUE(d.cmdFehlerListe()->isVisible());
    // The failure list holds one entry, starting with the file name and a colon, then the reason.
    ASSERT_EQ(d.NichtEingelesen().size(), 1);
    EXPECT_TRUE(d.NichtEingelesen()[0].contains("t1001.mp3: ")) << d.NichtEingelesen()[0].toStdString();
}

} // namespace

namespace {

// A ticked folder deleted before the scan: the run reports it through the system message and not a
// message box, and the window stays at its start.
TEST_F(ScanDialog, ATickedFolderThatWentAwayIsReportedAndTheWindowStaysUsable)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    fs::create_directories(dir.path / "heim" / "Weg");
    frmMusikDatenSuchen& d = Neu();
    // The folder's node only exists after the home node has been expanded, so it is searched for
    // by name only after that.
    Heim()->setExpanded(true);
    QTreeWidgetItem* weg = nullptr;
    for (int i = 0; i < Heim()->childCount(); ++i)
        if (Heim()->child(i)->text(0) == "Weg")
            weg = Heim()->child(i);
    ASSERT_NE(weg, nullptr);
    weg->setCheckState(0, Qt::Checked);
    // The folder is removed after it was ticked, so only the scan finds it gone.
    fs::remove(dir.path / "heim" / "Weg");
    d.Timer1_Timer();
    d.cmdScan_Click();
    ASSERT_EQ(fehler.size(), 1);
    const QString pfad = QString::fromStdString((dir.path / "heim" / "Weg").string());
    // The full error text: error number, the missing path in brackets, and the procedure and form
    // it came from.
    EXPECT_EQ(fehler[0], "Error 1001 (Der Ordner [" + pfad +
                             "] existiert nicht!) in procedure cmdScan_Click of Formular frmMusikDatenSuchen");
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(d.AktuellerZustand(), Zustand::Start);
    EXPECT_TRUE(d.cmdScan()->isEnabled());
}

} // namespace

// A title from an earlier read-in must not appear in the list opened after a scan. That list shows
// only the 20 titles of this run.
TEST_F(ScanDialog, NewTitlesOpenInATitleListOfThatScan)
{
    LoeschPasswort::Setze("geheim1", "Frage", "Antwort");
    // This row's EingelesenAm lies before the run's timestamp, so the new-titles condition leaves
    // it out.
    DB().TitelDB.Execute("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, EingelesenAm) VALUES "
                         "(900, 'alt', '/alt.mp3', 'Alt', '2001-01-01 00:00:00')");
    Dateien(20);
    frmMusikDatenSuchen& d = Neu();
    TickeHeim();
    d.cmdScan_Click();
    ASSERT_EQ(d.AktuellerZustand(), Zustand::Fertig);
    ASSERT_EQ(Titel(), 21);

    // The list opens as a subwindow of a main window's MDI area. ListenModul::Registriere makes
    // frmTitelliste creatable, which the next timer tick turns into an enabled list button.
    frmMain haupt;
    haupt.show();
    ListenModul::Registriere();
    d.Timer1_Timer();
    ASSERT_TRUE(d.cmdListeAnzeigen()->isEnabled());
    d.cmdListeAnzeigen()->click();
    // The subwindow is created through the event loop, so events are processed before the active
    // subwindow is read.
    QApplication::processEvents();
    QMdiSubWindow* sub = haupt.MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* liste = qobject_cast<frmTitelliste*>(sub->widget());
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->Gitter()->Modell()->rowCount(), 20);   // the old title is not among them
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('|').toStdString();
    // The subwindow is closed and events processed so it goes before the main window on the stack
    // is destroyed.
    sub->close();
    QApplication::processEvents();
}
