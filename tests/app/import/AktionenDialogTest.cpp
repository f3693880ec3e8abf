/*
 * Exercises the action window and the filename-split window against a fixture selection of MP3
 * titles, driving their buttons, timer and combo handlers directly. Each action window is built
 * through the fixture's Neu, and its state is read back through AktuellerZustand, the progress bar
 * and the info label. A button click runs the whole action synchronously, so the signals of the
 * window's worker objects are the only hooks into a running action. Clicks, stops, close requests
 * and thrown errors are injected from those hooks. Every window must be gone once deferred deletes
 * are flushed.
 */
#include "import/frmAktionenAnzeigen.h"
#include "import/frmDateinameSplit.h"

#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"

#include "DateiAktionenFixture.h"
#include "support/Speicherspielraum.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#ifdef QUILVAREN_MIT_ASAN
#include <sanitizer/lsan_interface.h>
#endif

using testsupport::DateiAktionen;
using Zustand = frmAktionenAnzeigen::Zustand;

namespace {

// Fixture that owns the window under test and the selection it is given through the "Auswahl"
// property.
class AktionenDialog : public DateiAktionen {
protected:
    // Overwrites dlg without deleting the previous window, so a test must let that window close
    // itself or delete it before calling Neu again.
    frmAktionenAnzeigen* Neu(int aktion)
    {
        dlg = new frmAktionenAnzeigen;
        dlg->setProperty("Auswahl", QVariant::fromValue<QObject*>(&auswahl));
        dlg->setProperty("Aktion", aktion);
        dlg->show();
        return dlg;
    }
    // Deletes whatever window is still alive; after a window has closed itself, dlg is null and
    // the delete does nothing.
    ~AktionenDialog() override { delete dlg.data(); }
    // Closed windows are removed by deferred delete, so the posted DeferredDelete events must be
    // flushed before dlg turns null.
    void Verarbeite() { QCoreApplication::processEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // QPointer clears itself when the window is destroyed, which is how the tests check that a
    // window has closed.
    QPointer<frmAktionenAnzeigen> dlg;
};

TEST_F(AktionenDialog, EachActionFromReadyToFinishedAndClosed)
{
    // Points option 19 at a "ziel" folder inside the fixture directory before each run that needs
    // it.
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "ziel").string()));
    for (int i = 0; i < 3; ++i)
        auswahl.titel << Titel(Mp3("t" + std::to_string(i) + ".mp3"), "T" + std::to_string(i));
    for (int aktion : {0, 1, 2}) {
        frmAktionenAnzeigen* d = Neu(aktion);
        EXPECT_EQ(d->AktuellerZustand(), Zustand::Bereit) << aktion;
        // With three titles selected, the progress maximum is 3 for every action.
        EXPECT_EQ(d->ProgressBar1()->maximum(), 3) << aktion;
        EXPECT_FALSE(d->AktionAktiv());
        bool aktivImLauf = false;
        // Only the worker the action uses exists, so each signal hook is connected only when its
        // object is present.
        if (d->TagSchreiber())
            QObject::connect(d->TagSchreiber(), &einlesen::clsTagAktionen::aktTag, [&] { aktivImLauf |= d->AktionAktiv(); });
        if (d->Kopierer())
            QObject::connect(d->Kopierer(), &einlesen::clsSoundFileCopy::Meldung, [&] { aktivImLauf |= d->AktionAktiv(); });
        // The run completes inside this click, so the state checked right after it is already the
        // end state.
        d->cmdAktion()->click();
        EXPECT_TRUE(aktivImLauf) << aktion;
        EXPECT_EQ(d->AktuellerZustand(), Zustand::Fertig) << aktion << d->lblInfo()->text().toStdString();
        EXPECT_EQ(d->ProgressBar1()->value(), 3) << aktion;
        // In Fertig the same button closes the window.
        d->cmdAktion()->click();
        Verarbeite();
        EXPECT_TRUE(dlg.isNull()) << aktion;
    }
}

TEST_F(AktionenDialog, TagWritingThatCannotStart)
{
    // With an empty selection the window cannot start, and a click leaves it unchanged.
    frmAktionenAnzeigen* d = Neu(0);   // nothing selected
    EXPECT_EQ(d->AktuellerZustand(), Zustand::NichtStartbar);
    d->cmdAktion()->click();
    EXPECT_EQ(d->AktuellerZustand(), Zustand::NichtStartbar);
    delete d;
    auswahl.titel << Titel(Mp3("a.mp3"));
    basTools::SetzeOption(8, QStringLiteral("0;1;1;1;1;1;1;1"));
    d = Neu(0);
    EXPECT_EQ(d->AktuellerZustand(), Zustand::NichtStartbar);
    d->cmdAktion()->click();
    // The tag still reads "alt", so the click wrote nothing.
    EXPECT_EQ(Wert(auswahl.titel[0], "GeändertVon").AsText(), "alt");
}

TEST_F(AktionenDialog, StopDuringARunAndTheCloseBox)
{
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "ziel").string()));
    for (int i = 0; i < 3; ++i)
        auswahl.titel << Titel(Mp3("t" + std::to_string(i) + ".mp3"), "T" + std::to_string(i));
    // The button during the first title asks to stop; the run ends finished, one click closes.
    for (int aktion : {0, 1}) {
        frmAktionenAnzeigen* d = Neu(aktion);
        bool einmal = false;
        // Clicks only once, on the first report, so later reports do not send further stop
        // requests.
        const auto druecke = [&] {
            if (!einmal) {
                einmal = true;
                d->cmdAktion()->click();
                EXPECT_EQ(d->AktuellerZustand(), Zustand::StopGefragt);
            }
        };
        if (d->TagSchreiber())
            QObject::connect(d->TagSchreiber(), &einlesen::clsTagAktionen::aktTag, druecke);
        else
            QObject::connect(d->Kopierer(), &einlesen::clsSoundFileCopy::Meldung, [&](int was) { if (was == 0) druecke(); });
        d->cmdAktion()->click();
        EXPECT_NE(d->AktuellerZustand(), Zustand::Laeuft) << aktion;
        if (d->TagSchreiber())
            EXPECT_EQ(d->TagSchreiber()->Ergebnis().geschrieben, 1);
        else
            EXPECT_EQ(d->ProgressBar1()->value(), 1);
        // The tag run finishes after one written title and ends Fertig, while the copy run stays
        // in StopGefragt with the progress at 1.
        EXPECT_EQ(d->AktuellerZustand(), aktion == 0 ? Zustand::Fertig : Zustand::StopGefragt);
        d->cmdAktion()->click();
        Verarbeite();
        EXPECT_TRUE(dlg.isNull()) << aktion;
    }
    // The close box during a run stops it and closes when the run returns.
    frmAktionenAnzeigen* d = Neu(0);
    // Closing on the first report that is not yet ready must end the run before the third title is
    // touched.
    QObject::connect(d->TagSchreiber(), &einlesen::clsTagAktionen::aktTag, [&](const QString&, const QString&, int, bool ready) {
        if (!ready)
            d->close();
    });
    d->cmdAktion()->click();
    Verarbeite();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(Wert(auswahl.titel[2], "GeändertVon").AsText(), "alt");
}

TEST_F(AktionenDialog, ACopyErrorShowsItsReason)
{
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "ziel").string()));
    // The file does not exist, so the copy fails and the label must name it.
    auswahl.titel << Titel((dir.path / "musik" / "fehlt.mp3").string(), "F");
    frmAktionenAnzeigen* d = Neu(1);
    d->cmdAktion()->click();
    EXPECT_EQ(d->AktuellerZustand(), Zustand::FehlerGestoppt);
    EXPECT_TRUE(d->lblInfo()->text().contains("fehlt.mp3"));
}

// A window whose set-up fails (the selection cannot be read) shows its box and closes: nothing of
// it stays half built.
TEST_F(AktionenDialog, ASetUpThatFailsShowsItsBoxAndTheWindowCloses)
{
    auswahl.titel << Titel(Mp3("a.mp3"));
    // Makes reading the selection fail, so the window's set-up reports an error for every action.
    auswahl.klemmt = true;
    for (int aktion : {0, 1, 2}) {
        SCOPED_TRACE(aktion);
        meldungen.clear();
        Neu(aktion);
        ASSERT_EQ(meldungen.size(), 1) << meldungen.join(u'|').toStdString();
        EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure Form_Load of Formular frmAktionenAnzeigen")))
            << meldungen[0].toStdString();
        Verarbeite();
        EXPECT_TRUE(dlg.isNull()) << "the half-built window stayed";
        // A no-op when the window closed as expected; otherwise it removes the half-built window
        // before the next Neu.
        delete dlg.data();
    }
}

// A run that fails outside the reports of its worker (here the window's handling of the end
// report) ends as a stopped run: its box comes, and the button closes the window.
TEST_F(AktionenDialog, ARunThatFailsOutsideItsReportsEndsStoppedAndTheButtonCloses)
{
#ifdef QUILVAREN_MIT_ASAN
    // The error passes through Qt's own frames on its way to the trap, and Qt, built without
    // exceptions, frees nothing of those frames: their blocks are the price of the error, not a
    // leak of the program's.
    const __lsan::ScopedDisabler ohneLeckpruefung;
#endif
    auswahl.titel << Titel(Mp3("a.mp3"));
    frmAktionenAnzeigen* d = Neu(0);
    ASSERT_EQ(d->AktuellerZustand(), Zustand::Bereit);
    // The context object d ties the throwing slot to the window, and the throw happens only on the
    // final report.
    QObject::connect(d->TagSchreiber(), &einlesen::clsTagAktionen::aktTag, d,
                     [](const QString&, const QString&, int, bool fertig) {
                         if (fertig)
                             throw jet::JetError(jet::errNoCurrentRecord, "kaputt", "kaputt");
                     });
    meldungen.clear();
    d->cmdAktion()->click();
    // Exactly one message is expected, and it names cmdAktion_Click rather than a worker report.
    ASSERT_EQ(meldungen.size(), 1) << meldungen.join(u'|').toStdString();
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure cmdAktion_Click of Formular frmAktionenAnzeigen")))
        << meldungen[0].toStdString();
    EXPECT_EQ(d->AktuellerZustand(), Zustand::FehlerGestoppt);
    EXPECT_FALSE(d->AktionAktiv());
    // After FehlerGestoppt the button still closes the window.
    d->cmdAktion()->click();
    Verarbeite();
    EXPECT_TRUE(dlg.isNull()) << "the window cannot be closed";
}

TEST_F(AktionenDialog, SplitWindowMarksSeparatorsAndSplitsTheSelection)
{
    auswahl.titel << Titel(Mp3("Abba - Waterloo (1974).mp3")) << Titel(Mp3("Queen - Bohemian (1975).mp3"));
    QPointer<frmDateinameSplit> s = new frmDateinameSplit;
    s->setProperty("Auswahl", QVariant::fromValue<QObject*>(&auswahl));
    s->show();
    // The sample is the first title's name without its extension.
    EXPECT_EQ(s->Probe(), QStringLiteral("Abba - Waterloo (1974)"));
    // With no separator marked yet, both the split button and OK stay disabled.
    s->Timer1_Timer();
    EXPECT_FALSE(s->Command1()->isEnabled());
    EXPECT_FALSE(s->OKButton()->isEnabled());
    ASSERT_TRUE(s->MarkiereInText(QStringLiteral(" - ")));
    s->Timer1_Timer();
    EXPECT_TRUE(s->Command1()->isEnabled());
    s->Command1_Click();
    // The second mark splits at " (", giving three parts; the closing parenthesis stays on the
    // last one.
    ASSERT_TRUE(s->MarkiereInText(QStringLiteral(" (")));
    s->Command1_Click();
    EXPECT_EQ(s->lblTeiltxt(0)->text(), QStringLiteral("Abba"));
    EXPECT_EQ(s->lblTeiltxt(1)->text(), QStringLiteral("Waterloo"));
    EXPECT_EQ(s->lblTeiltxt(2)->text(), QStringLiteral("1974)"));
    // Only three parts exist, so the fourth target box is disabled.
    EXPECT_FALSE(s->cmbZielFeld(3)->isEnabled());
    s->cmbZielFeld(0)->setCurrentIndex(einlesen::kZielTitel);
    s->cmbZielFeld_Click(0);
    s->cmbZielFeld(1)->setCurrentIndex(einlesen::kZielTitel);   // the same target moves
    s->cmbZielFeld_Click(1);
    // Choosing a target that is already taken clears it from the earlier box, which falls back to
    // index 0.
    EXPECT_EQ(s->cmbZielFeld(0)->currentIndex(), 0);
    s->cmbZielFeld(0)->setCurrentIndex(einlesen::kZielInterpret);
    s->cmbZielFeld(2)->setCurrentIndex(einlesen::kZielJahr);
    s->Timer1_Timer();
    EXPECT_TRUE(s->OKButton()->isEnabled());
    s->OKButton_Click();
    // OK closes the window through a deferred delete, which is flushed here so that s turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
    // The second title is split too; its year is stored as "1975", without the parenthesis the
    // label showed for the sample.
    EXPECT_EQ(Wert(auswahl.titel[1], "TagTitel").AsText(), "Bohemian");
    EXPECT_EQ(Wert(auswahl.titel[1], "TagJahr").AsText(), "1975");
    EXPECT_EQ(auswahl.aktualisiert, 1);
    // The selection is refreshed once, and the single message must mention 2.
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains("2")) << meldungen[0].toStdString();
}

} // namespace
