// The bulk rating change: the value boxes, the result by row and the write into a grid's selection.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "grids/Bewertungsaenderung.h"
#include "grids/frmBewertungenAendern.h"

#include "jet/QtValue.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class BewertungenAendern : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        // The dialog's beep is redirected into the counter `pieps`, so a test can assert how often
        // input was refused; TearDown clears the hook again because the lambda captures this
        // fixture.
        frmBewertungenAendern::SetzePiep([this] { ++pieps; });
        // A fixed database user, which the write test reads back from the changed-by column.
        basGlobal::DBBenutzer = QStringLiteral("Anna");
    }
    void TearDown() override
    {
        // The beep hook is reset before the base teardown, while the captured fixture still
        // exists.
        frmBewertungenAendern::SetzePiep({});
        MitTitelgitter::TearDown();
    }
    // A dialog over the host grid with `titel` selected.
    frmBewertungenAendern* Dialog(std::initializer_list<qint64> titel)
    {
        // The host grid is opened on first use only, so every dialog in one test sits over the
        // same host.
        if (!wirt)
            OeffneWirt();
        // The selection is replaced rather than extended, so `titel` is exactly the set the dialog
        // writes to.
        wirt->gitter->Auswahl().Clear();
        for (qint64 t : titel)
            wirt->gitter->Auswahl().Add(t);
        dialog = new frmBewertungenAendern;
        // The dialog reaches the grid controller through its "Auswahl" property, passed as a
        // QObject pointer.
        dialog->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
        dialog->show();
        return dialog;
    }
    void Setze(int zeile, const QString& text)
    {
        // Clicking the tick box enables the row's value box; the box is then cleared and the text
        // typed key by key, so the box's own input checks run as they would for a user.
        QTest::mouseClick(dialog->Haken(zeile), Qt::LeftButton);
        dialog->Wert(zeile)->clear();
        QTest::keyClicks(dialog->Wert(zeile), text);
    }
    QString Bewertungen(qint64 titel)
    {
        QStringList w;
        // Five rating columns in a fixed order, e.g. "5,5,5,5,5" for a title the fixture left
        // untouched.
        for (const char* f : {"Vorrang", "Def2", "Def3", "Def4", "Def5"})
            w << Wert(titel, f);
        return w.join(QLatin1Char(','));
    }
    // A QPointer turns null once the dialog has deleted itself, which the Ok, cancel and close
    // tests check.
    QPointer<frmBewertungenAendern> dialog;
};

TEST_F(BewertungenAendern, ValueBoxesTakeWholeNumbersUpToTen)
{
    struct Fall {
        const char* getippt;
        const char* bleibt;        // text after typing and leaving the box
        int pieps;
        std::optional<int> wert;
    };
    // Per the table, a value above ten is capped to ten on leaving without a beep, while each
    // refused character (a dot, a letter, a third digit) beeps once; empty or refused input gives
    // no value.
    const Fall faelle[] = {
        {"0", "0", 0, 0},      {"10", "10", 0, 10},    {"11", "10", 0, 10},   {"99", "10", 0, 10},
        {"7", "7", 0, 7},      {"1.", "1", 1, 1},      {".5", "5", 1, 5},     {"a", "", 1, std::nullopt},
        {"", "", 0, std::nullopt}, {"123", "10", 1, 10},
    };
    Dialog({1});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.getippt);
        pieps = 0;
        Setze(0, QString::fromUtf8(f.getippt));
        // The signal is emitted directly instead of moving the focus, so the capping runs without
        // a second widget.
        emit dialog->Wert(0)->editingFinished();   // the box is left
        EXPECT_EQ(dialog->Wert(0)->text(), QString::fromUtf8(f.bleibt));
        EXPECT_EQ(pieps, f.pieps);
        EXPECT_EQ(dialog->Ergebnis().wert[0], f.wert);
        // Setze ticks the box again in the next case, so it has to be unticked here.
        QTest::mouseClick(dialog->Haken(0), Qt::LeftButton);   // untick for the next case
    }
}

TEST_F(BewertungenAendern, RowsAreKeyedByIndexWhateverTheNames)
{
    // "ID", an empty name, two equal names and only four names.
    basTools::SetzeOption(6, QStringLiteral("ID\r\rGleich\rGleich"));
    // The titles are selected out of key order, and the row labels come from option 6 split at CR:
    // row 1 has an empty name, row 3 is the second "Gleich", and row 4, beyond the four names,
    // still exists.
    Dialog({2, 5, 1});
    EXPECT_EQ(dialog->Haken(0)->text(), QStringLiteral("ID"));
    EXPECT_EQ(dialog->Haken(3)->text(), QStringLiteral("Gleich"));
    Setze(1, QStringLiteral("0"));
    Setze(2, QStringLiteral("7"));
    Setze(3, QStringLiteral("10"));
    Setze(4, QStringLiteral("3"));
    // A ticked box without value and an unticked box with one change nothing.
    QTest::mouseClick(dialog->Haken(0), Qt::LeftButton);
    // Row 4 was ticked by Setze and is now unticked: its text stays but its box is disabled, so
    // Def5 stays at 5 below.
    QTest::mouseClick(dialog->Haken(4), Qt::LeftButton);
    EXPECT_EQ(dialog->Wert(4)->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog->Wert(4)->isEnabled());
    EXPECT_TRUE(dialog->Haken(1)->styleSheet().contains(QStringLiteral("#ff0000")));
    // Ok writes and schedules the dialog's deletion; sending the DeferredDelete events makes that
    // happen now.
    dialog->Ok();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    for (qint64 t : {2, 5, 1})
        EXPECT_EQ(Bewertungen(t), QStringLiteral("%1,0,7,10,5").arg(Wert(t, "Vorrang"))) << t;
    // Title 3 was not selected and keeps its ratings and its empty change stamp.
    EXPECT_EQ(Bewertungen(3), QStringLiteral("3,5,5,5,5"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QStringLiteral("Anna"));
    EXPECT_FALSE(Wert(5, "GeändertAm").isEmpty());
    EXPECT_TRUE(Wert(3, "GeändertAm").isEmpty());
    // The grid shows the new values.
    const int def3 = Spalte(QStringLiteral("Def3"));
    ASSERT_GE(def3, 0);
    // Grid rows need not follow the keys, so the row of title 2 is found by lookup.
    for (int z = 0; z < wirt->gitter->Modell()->rowCount(); ++z)
        if (wirt->dg.TitelIDVonZeile(z) == 2) {
            EXPECT_EQ(wirt->gitter->Modell()->index(z, def3).data().toString(), QStringLiteral("7"));
        }
}

TEST_F(BewertungenAendern, CancelCloseAndNothingTickedChangeNothing)
{
    // Three ways out: 0 is the cancel button, 1 closes the window, 2 presses Ok after unticking
    // the only ticked row.
    for (int weg = 0; weg < 3; ++weg) {
        SCOPED_TRACE(weg);
        Dialog({1, 2});
        Setze(0, QStringLiteral("9"));
        if (weg == 0)
            dialog->Abbrechen();
        else if (weg == 1)
            dialog->close();
        else {
            QTest::mouseClick(dialog->Haken(0), Qt::LeftButton);
            dialog->Ok();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(Bewertungen(1), QStringLiteral("5,5,5,5,5"));
        EXPECT_TRUE(Wert(1, "GeändertAm").isEmpty());
    }
}

TEST_F(BewertungenAendern, AFailureOnTheThirdTitleChangesNoTitle)
{
    // The trigger aborts any update of title 3, the third in the selection; the checks below
    // expect titles 1 and 2 unchanged as well, so their writes must be undone too.
    Sql("CREATE TRIGGER nein BEFORE UPDATE ON tblTitel WHEN NEW.TitelID = 3 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    Dialog({1, 2, 3, 4, 5});
    Setze(1, QStringLiteral("8"));
    dialog->Ok();
    // Exactly one message, carrying the database's abort text.
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains(QStringLiteral("gesperrt"))) << meldungen[0].toStdString();
    EXPECT_FALSE(dialog.isNull());   // stays open for another try or cancel
    for (qint64 t : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(Wert(t, "Def2"), QStringLiteral("5")) << t;
        EXPECT_TRUE(Wert(t, "GeändertAm").isEmpty()) << t;
    }
    // After the failure the dialog stays open, so the test deletes it itself.
    delete dialog.data();
}

TEST_F(BewertungenAendern, DeletingTheShownDialogWithAnEditedBoxTouchesNothing)
{
    // Deleting the shown dialog takes the focus from the value box, which then reports its edit
    // while the dialog is half gone (seen in the sanitizer build).
    const QString vorher = Bewertungen(1);
    Dialog({1});
    // Processing events lets the shown dialog give the value box its focus before the typing.
    QApplication::processEvents();
    Setze(0, QStringLiteral("11"));
    // The typed "11" is still uncommitted in the focused box when the dialog is deleted.
    ASSERT_TRUE(dialog->Wert(0)->hasFocus());
    delete dialog.data();
    EXPECT_EQ(Bewertungen(1), vorher);
}

} // namespace
