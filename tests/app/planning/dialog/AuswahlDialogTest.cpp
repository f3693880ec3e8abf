// The planning dialog's controls: sources, sliders, switches, boxes, dates and the saved state.
#include "DialogFixture.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/basTools.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/Bereichsregler.h"
#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/texts/Sprachtexte.h"

#include "support/Sperrhalter.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace dialogtest;

namespace {
// Splits the control string at '~', takes group g and splits that at ';'. A group index past the
// end gives a list holding one empty string, so value(n) then returns an empty string instead of
// failing.
QStringList Gruppe(const QString& steuer, int g) { return steuer.split(QLatin1Char('~')).value(g).split(QLatin1Char(';')); }
} // namespace

// List 3 and search 3 share the number 3 but must stay two entries. The OK button and the test
// switch stay disabled until a chosen source yields a non-empty pool.
TEST_F(DialogTest, SourcesKeepTheirKindAndAPoolComesOnlyWithAChoice)
{
    Titel(1, 10, 5);
    Liste(3, "Liste drei", {1});
    Suche(3, "Suche drei");
    auto d = Dialog();
    QStringList schluessel;
    for (int i = 0; i < d->icbQuelle()->count(); ++i)
        schluessel << d->icbQuelle()->itemData(i).toString();
    // A list gets its negated id plus "Sammel" and a search its plain id plus "Such", so equal
    // numbers never give equal keys.
    EXPECT_EQ(schluessel, (QStringList{QStringLiteral("-3Sammel"), QStringLiteral("3Such")}));

    Takt();
    EXPECT_FALSE(d->OKButton()->isEnabled());
    EXPECT_FALSE(d->chkTesten()->isEnabled());
    // Both sources hold only title 1, so choosing either one yields a pool of one. After a Takt
    // the OK button is enabled and info label 0 ends with that count.
    for (const auto& [key, id] : {std::pair{"-3Sammel", -3}, std::pair{"3Such", 3}}) {
        ASSERT_TRUE(d->WaehleQuelle(QString::fromLatin1(key)));
        EXPECT_EQ(d->QuellenIDAktuell(), id);
        EXPECT_EQ(d->PoolGroesse(), 1);
        Takt();
        EXPECT_TRUE(d->OKButton()->isEnabled());
        EXPECT_TRUE(d->lblInfo(0)->text().endsWith(QStringLiteral("1")));
    }
}

// A pool build with box switch 9 on must not write back last-play times or add log rows.
TEST_F(DialogTest, ShowingFiguresChangesNoStoredData)
{
    Titel(1, 10, 26, 300);
    Suche(1, "alle");
    Sql("UPDATE tblTitel SET LetztesAbspiel='2024-03-12 10:00:00'");   // later than any start
    Sql("UPDATE tblInterpreten SET LetztesAbspiel='2024-03-12 10:00:00'");
    // A snapshot of every last-play value in both tables, compared with the same query after the
    // rebuild.
    const auto vorher = Spalte("SELECT LetztesAbspiel FROM tblTitel UNION ALL SELECT LetztesAbspiel FROM tblInterpreten");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    d->chkBoxen(9)->click();
    d->FuehreAusstehendenAufbauAus();
    EXPECT_EQ(Spalte("SELECT LetztesAbspiel FROM tblTitel UNION ALL SELECT LetztesAbspiel FROM tblInterpreten"), vorher);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "0");
}

// The three titles are given 2, 5 and 9 as their second argument. A span of 3..8 on slider 0 keeps
// only the one given 5.
TEST_F(DialogTest, DraggingARatingSliderDownSelectsTheSpanAndRebuildsOnRelease)
{
    Titel(1, 2, 5);
    Titel(2, 5, 5);
    Titel(3, 9, 5);
    Suche(1, "alle");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    const int aufbauten = d->PoolAufbauten();
    // Dragging from 8 down to 3 still shows 3 as low and 8 as high: the span is ordered whichever
    // way the drag went.
    Ziehe(d->sldFeature(0), 8, 3);
    EXPECT_EQ(d->lblFeatLow(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(d->lblFeatHigh(0)->text(), QStringLiteral("8"));
    // In group 0, item 0 holds slider 0's low end and item 5 its high end. Items 0-4 are the five
    // lows, 5-9 the highs and 10-14 the switch states.
    const QStringList g0 = Gruppe(d->HoleExtraWerte(), 0);
    EXPECT_EQ(g0.value(0), QStringLiteral("3"));
    EXPECT_EQ(g0.value(5), QStringLiteral("8"));
    // Releasing the slider only marks a rebuild as pending. Running it here must count exactly one
    // more build.
    d->FuehreAusstehendenAufbauAus();
    EXPECT_EQ(d->PoolAufbauten(), aufbauten + 1);
    EXPECT_EQ(d->PoolGroesse(), 1);   // only the title rated 5
}

// Each case drags from von to bis. For 24→24 the range is pulled back to 23..24, and for 18→8 it
// is reordered to 8..18. For 5→5 it is widened to 5..6, and the full day 0..24 is kept.
TEST_F(DialogTest, HourSliderKeepsAtLeastOneHourOfTheDay)
{
    auto d = Dialog();
    const struct { int von, bis; const char* start; const char* ende; } faelle[] = {
        {24, 24, "23", "24"}, {8, 18, "8", "18"}, {18, 8, "8", "18"}, {5, 5, "5", "6"}, {0, 24, "0", "24"}};
    for (const auto& f : faelle) {
        Ziehe(d->slidZeit(), f.von, f.bis);
        EXPECT_EQ(d->lblZeit(0)->text(), QString::fromLatin1(f.start)) << f.von << "->" << f.bis;
        EXPECT_EQ(d->lblZeit(1)->text(), QString::fromLatin1(f.ende)) << f.von << "->" << f.bis;
    }
}

// Eleven whole days are 11 × 24 = 264 hours, which is more than the limit, so one question box
// (type 2, default 1) appears. Answer 1 shortens the end to the first day plus 9 (ten days).
// Answers 0 and -1 keep the first day plus 10.
TEST_F(DialogTest, ElevenWholeDaysAskAndShortenToTenDays)
{
    const struct { int antwort; int tage; } faelle[] = {{1, 9}, {0, 10}, {-1, 10}};
    for (const auto& f : faelle) {
        boxen.clear();
        antworten = {f.antwort};
        auto d = Dialog();
        const QDate erster(2024, 4, 1);
        // The end is set before the start so the dates never swap here. The question can only come
        // from the last step, after the whole-day switch.
        d->dtpDatum(1)->setDate(erster.addDays(9));
        d->dtpDatum(0)->setDate(erster);
        d->chkBoxen(1)->click();   // whole day: 24 hours
        d->dtpDatum(1)->setDate(erster.addDays(10));
        // Exactly one box: the ten-day span with 24 hours (240 hours) did not ask.
        ASSERT_EQ(boxen.size(), 1u);
        EXPECT_TRUE(boxen[0].text.contains(QStringLiteral("264")));
        EXPECT_EQ(boxen[0].typ, 2);
        EXPECT_EQ(boxen[0].standard, 1);
        EXPECT_EQ(d->dtpDatum(1)->date(), erster.addDays(f.tage)) << f.antwort;
    }
}

// Moving the end date before the start swaps the two dates without any box.
TEST_F(DialogTest, DatesInTheWrongOrderAreSwapped)
{
    auto d = Dialog();
    d->dtpDatum(1)->setDate(QDate(2024, 4, 5));
    d->dtpDatum(0)->setDate(QDate(2024, 4, 3));
    d->dtpDatum(1)->setDate(QDate(2024, 4, 1));
    EXPECT_EQ(d->dtpDatum(0)->date(), QDate(2024, 4, 1));
    EXPECT_EQ(d->dtpDatum(1)->date(), QDate(2024, 4, 3));
    EXPECT_TRUE(boxen.empty());
}

// Box 5 is the shortest length and box 6 the longest, with titles of length 50 and 200. A longest
// of 300 keeps both titles. A shortest of 60 drops the 50 title, leaving 1. A refused or unchanged
// value neither rebuilds nor changes the pool.
TEST_F(DialogTest, DurationBoxesRebuildOnlyWhenAChangedValueIsAccepted)
{
    Titel(1, 5, 5, 50);
    Titel(2, 5, 5, 200);
    Suche(1, "alle");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    d->chkBoxen(7)->click();   // length filter on, both 0: nothing to rebuild
    d->FuehreAusstehendenAufbauAus();
    // Each step sets the text and emits editingFinished as leaving the box would. It then runs any
    // pending rebuild, so the count rises only for accepted changes.
    const struct { int box; const char* text; bool neu; std::int64_t pool; } schritte[] = {
        {5, "0", false, 2},     // unchanged
        {6, "300", true, 2},
        {5, "60", true, 1},
        {5, "60", false, 1},    // unchanged again
        {6, "0", false, 1},     // refused: 0 while the shortest is 60
        {6, "300", false, 1},   // back to the accepted value
        {5, "300", false, 1},   // refused: not below the longest
    };
    for (const auto& s : schritte) {
        const int vorher = d->PoolAufbauten();
        d->txtBPM(s.box)->setText(QString::fromLatin1(s.text));
        emit d->txtBPM(s.box)->editingFinished();
        d->FuehreAusstehendenAufbauAus();
        EXPECT_EQ(d->PoolAufbauten(), vorher + (s.neu ? 1 : 0)) << s.box << "=" << s.text;
        EXPECT_EQ(d->PoolGroesse(), s.pool) << s.box << "=" << s.text;
    }
}

// Switch 1 is ticked and unticked, switch 3 is ticked, then box switch 8 is turned on. That sets
// all five switch states to 2 with spans 1..10 and every slider enabled. Turning it off sets all
// five states back to 1, including switch 3.
TEST_F(DialogTest, AllSwitchesAndBackAgain)
{
    auto d = Dialog();
    d->chkFeature(1)->click();   // on
    d->chkFeature(1)->click();   // off again: the user unticked it
    d->chkFeature(3)->click();
    d->chkBoxen(8)->click();
    QStringList g0 = Gruppe(d->HoleExtraWerte(), 0);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g0.value(10 + r), QStringLiteral("2"));
        EXPECT_EQ(g0.value(r), QStringLiteral("1"));
        EXPECT_EQ(g0.value(5 + r), QStringLiteral("10"));
        EXPECT_TRUE(d->sldFeature(r)->isEnabled());
    }
    d->chkBoxen(8)->click();
    g0 = Gruppe(d->HoleExtraWerte(), 0);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g0.value(10 + r), QStringLiteral("1")) << r;
        EXPECT_TRUE(d->sldFeature(r)->isEnabled()) << r;
    }
}

// Group 3 begins with the box text "030" exactly as typed, not as a parsed number.
TEST_F(DialogTest, ControlStringOfTheControls)
{
    auto d = Dialog();
    d->chkBoxen(2)->click();
    d->txtBPM(2)->setText(QStringLiteral("030"));
    const QString s = d->HoleExtraWerte();
    EXPECT_EQ(s.section(QLatin1Char('~'), 1, 1), QStringLiteral("0;1"));   // option line 18 is 0
    EXPECT_EQ(s.section(QLatin1Char('~'), 2, 2), QStringLiteral("1;1;1;1;0;0;"));
    EXPECT_EQ(s.section(QLatin1Char('~'), 3, 3), QStringLiteral("030;0;0;259;10"));
}

// The first dialog's state is stored when it closes, and a new dialog reads it back. The 44 items
// end with an empty one, which comes from a trailing ';'.
TEST_F(DialogTest, SavedStateHas44ItemsAndComesBack)
{
    {
        auto d = Dialog();
        const QStringList frisch = d->HoleReglerStatus().split(QLatin1Char(';'));
        ASSERT_EQ(frisch.size(), 44);
        EXPECT_TRUE(frisch.last().isEmpty());
        EXPECT_EQ(frisch.value(2), QStringLiteral("14"));   // the current hour, one hour long
        EXPECT_EQ(frisch.value(3), QStringLiteral("1"));
        d->chkFeature(2)->click();
        Ziehe(d->sldFeature(2), 4, 7);
        d->chkBoxen(9)->click();
        d->txtM3UName()->setText(QStringLiteral("Abend"));
        d->optPlanungsArt(1)->click();
        d->close();
    }
    auto d = Dialog();
    const QStringList w = d->HoleReglerStatus().split(QLatin1Char(';'));
    // Items 20 and 21 are slider 2's start and length: the drag from 4 to 7 gives start 4 and
    // length 3. Items 40-42 are the three plan-type buttons as "False"/"True".
    EXPECT_EQ(w.value(13), QStringLiteral("1"));   // switch of Def3
    EXPECT_EQ(w.value(20), QStringLiteral("4"));
    EXPECT_EQ(w.value(21), QStringLiteral("3"));
    EXPECT_EQ(w.value(35), QStringLiteral("1"));
    EXPECT_EQ(w.value(37), QStringLiteral("Abend"));
    EXPECT_EQ(w.mid(40, 3), (QStringList{QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("False")}));
    EXPECT_EQ(d->lblFeatLow(2)->text(), QStringLiteral("4"));
    EXPECT_EQ(d->lblFeatHigh(2)->text(), QStringLiteral("7"));
    EXPECT_EQ(d->PlanungsModus(), 1);
}

// Letters are dropped and the dot is kept. Typing a sixth digit into 32767 is refused because
// 327679 does not fit in 16 bits. The name box strips '/', ':' and '?'.
TEST_F(DialogTest, NumberBoxesTakeDigitsOnlyAndNothingPast16Bits)
{
    auto d = Dialog();
    QLineEdit* box = d->txtBPM(0);
    box->setEnabled(true);
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("12a.5"));
    EXPECT_EQ(box->text(), QStringLiteral("12.5"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("327679"));
    EXPECT_EQ(box->text(), QStringLiteral("32767"));
    d->txtM3UName()->setEnabled(true);
    d->txtM3UName()->setText(QStringLiteral("a/b:c?"));
    EXPECT_EQ(d->txtM3UName()->text(), QStringLiteral("abc"));
}

// After registration the window registry builds the dialog by its name, with the AuswahlAktiv
// property present and false. The registry is emptied again at the end.
TEST_F(DialogTest, TheMainWindowFindsTheDialogAndItsBusyMark)
{
    PlanungsDialogModul::Registriere();
    std::unique_ptr<QWidget> w(Fensterregister::ErzeugeFenster(QStringLiteral("frmAuswahlAuto")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmAuswahlAuto"));
    const QVariant aktiv = w->property("AuswahlAktiv");
    ASSERT_TRUE(aktiv.isValid());
    EXPECT_FALSE(aktiv.toBool());
    Fensterregister::LeereRegister();
}

// A search naming an unknown column and one carrying a second statement each show one box of type
// 4. Each leaves the pool empty and OK disabled.
TEST_F(DialogTest, AFailedPoolBuildIsShownAndTheDialogStaysUsable)
{
    Titel(1, 5, 5);
    Suche(1, "kaputt", "WHERE KeineSpalte = 1");
    Suche(2, "zwei Anweisungen", "WHERE 1=1; DELETE FROM tblTitel");
    Suche(3, "gut");
    auto d = Dialog();
    for (const char* quelle : {"1Such", "2Such"}) {
        boxen.clear();
        d->WaehleQuelle(QString::fromLatin1(quelle));
        ASSERT_EQ(boxen.size(), 1u) << quelle;
        EXPECT_EQ(boxen[0].typ, 4);
        EXPECT_EQ(d->PoolGroesse(), 0);
        Takt();
        EXPECT_FALSE(d->OKButton()->isEnabled());
    }
    // The DELETE in the second search never ran.
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitel"), "1");
    boxen.clear();
    // After the failures, a good search still builds its pool without a box.
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("3Such")));
    EXPECT_TRUE(boxen.empty());
    EXPECT_EQ(d->PoolGroesse(), 1);
}

// The buttons' timer never waits for a held database, nor tells it.
TEST_F(DialogTest, TheTimerDoesNotWaitForAHeldDatabase)
{
    Titel(1, 5, 5);
    Suche(1, "gut");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    Takt();
    ASSERT_TRUE(d->OKButton()->isEnabled());
    // Sperrhalter holds the database file. Zaehle counts any waits made while it is held.
    testsupport::Sperrhalter halter(ordner.filePath(QStringLiteral("ZQ.mdb")).toStdString());
    halter.Halte();
    halter.Zaehle();
    boxen.clear();
    for (int i = 0; i < 3; ++i)
        Takt();
    // Three Takts against the held file made no wait, showed no box and left OK enabled.
    EXPECT_EQ(halter.pausen, 0) << halter.gewartetMs << " ms";
    EXPECT_TRUE(boxen.empty());
    EXPECT_TRUE(d->OKButton()->isEnabled());
    halter.Frei();
    Takt();
    EXPECT_TRUE(d->OKButton()->isEnabled());
    EXPECT_EQ(d->PoolGroesse(), 1);
}

TEST_F(DialogTest, APoolOnAHeldDatabaseIsToldByTheSentenceOfItsCause)
{
    Titel(1, 5, 5);
    Suche(1, "gut");
    auto d = Dialog();
    // A 50 ms busy timeout with a no-op pause keeps the test fast. A second connection then holds
    // an exclusive transaction on the same file.
    DB().TitelDB.SetBusyTimeout(50);
    jet::SetBusyPause([](int) {});   // the waits are counted by the engine's steps, not slept
    sqlite3* andere = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ordner.filePath(QStringLiteral("ZQ.mdb")).toUtf8().constData(), &andere,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(andere, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // In both languages the one box must carry the localized sentence for errDatabaseInUse, not
    // the engine's raw English text.
    for (const QLocale::Language sprache : {QLocale::German, QLocale::English}) {
        SCOPED_TRACE(QLocale::languageToString(sprache).toStdString());
        QLocale::setDefault(QLocale(sprache));
        basGlobal::SprachID = sprache == QLocale::German ? 1031 : 1033;
        boxen.clear();
        d->WaehleQuelle(QStringLiteral("1Such"));
        ASSERT_EQ(boxen.size(), 1u);
        const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse);
        ASSERT_FALSE(satz.isEmpty());
        EXPECT_TRUE(boxen[0].text.contains(satz)) << boxen[0].text.toStdString();
        EXPECT_FALSE(boxen[0].text.contains(QLatin1String("database in use"))) << boxen[0].text.toStdString();
        EXPECT_EQ(d->PoolGroesse(), 0);
    }
    // Release the lock and restore the pause and locale, then check the same source builds
    // normally.
    sqlite3_close_v2(andere);
    jet::SetBusyPause({});
    QLocale::setDefault(QLocale::system());
    boxen.clear();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    EXPECT_TRUE(boxen.empty());
    EXPECT_EQ(d->PoolGroesse(), 1);
}

// Cancel must hide the dialog and leave no visible empty frame in the child-window area.
TEST_F(DialogTest, CancelClosesTheChildWindowFrameWithTheDialog)
{
    QMdiArea flaeche;
    flaeche.show();
    auto d = Dialog();
    QMdiSubWindow* rahmen = flaeche.addSubWindow(d.get());
    rahmen->show();
    QPointer<QMdiSubWindow> beobachtet(rahmen);
    d->CancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(!beobachtet || !beobachtet->isVisible()) << "no empty frame stays in the child-window area";
    // The frame owns the dialog now; give it back before the frame goes.
    if (beobachtet)
        beobachtet->setWidget(nullptr);
}

TEST_F(DialogTest, DeletingTheShownDialogWithAnEditedLengthBoxRebuildsNothing)
{
    // Deleting the shown dialog takes the focus from the box, which then reports its edit while
    // the dialog is half gone (seen in the sanitizer build).
    Titel(1, 5, 5, 50);
    Suche(1, "alle");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    d->chkBoxen(7)->click();
    d->FuehreAusstehendenAufbauAus();
    d->show();
    QApplication::processEvents();
    d->txtBPM(6)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->txtBPM(6)->hasFocus());
    d->txtBPM(6)->setText(QStringLiteral("300"));
    boxen.clear();
    // Deleting the dialog moves focus away from the edited box. That late edit must neither show a
    // box nor start a rebuild.
    d.reset();
    EXPECT_TRUE(boxen.empty());
}
