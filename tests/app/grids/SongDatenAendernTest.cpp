// The bulk field change: values checked before any write, lookups with their question, the
// remembered field.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "grids/frmSongDatenAendern.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Each test starts with the host grid open and user Anna set, so every write is stamped with
// "Anna".
class SongDatenAendern : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        // Beeps are counted instead of sounded, so a test can see a refused keystroke.
        frmSongDatenAendern::SetzePiep([this] { ++pieps; });
        basGlobal::DBBenutzer = QStringLiteral("Anna");
        OeffneWirt();
    }
    void TearDown() override
    {
        // The QPointer is null once the window has deleted itself, and deleting null does nothing.
        delete fenster.data();
        frmSongDatenAendern::SetzePiep({});
        MitTitelgitter::TearDown();
    }
    // Replaces the host grid's selection with the given titles. The window reads that selection
    // through its "Auswahl" property.
    frmSongDatenAendern* Oeffne(std::initializer_list<qint64> titel)
    {
        wirt->gitter->Auswahl().Clear();
        for (qint64 t : titel)
            wirt->gitter->Auswahl().Add(t);
        fenster = new frmSongDatenAendern;
        fenster->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
        fenster->show();
        return fenster;
    }
    void Waehle(const char* feld)
    {
        fenster->Feldwahl()->setCurrentIndex(fenster->Feldwahl()->findData(QString::fromUtf8(feld)));
    }
    // Runs pending deferred deletes, so a window closed by deleteLater turns the QPointer null.
    static void Aufraeumen() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QPointer<frmSongDatenAendern> fenster;
};

TEST_F(SongDatenAendern, RefusedValuesWriteNothing)
{
    struct Fall {
        const char* feld;
        const char* wert;
    };
    const Fall faelle[] = {{"BPM", ""}, {"BPM", "1000"}, {"BPM", "1.5"}, {"TagJahr", "abcd"}, {"TagJahr", "99"}};
    // Each refused value must give exactly one message, keep the window open and leave BPM 100,
    // TagJahr 1970 and the change stamp as they were.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " '" + f.wert + "'");
        meldungen.clear();
        Oeffne({1, 2});
        Waehle(f.feld);
        fenster->Wert()->setText(QString::fromUtf8(f.wert));
        EXPECT_FALSE(fenster->Ok());
        EXPECT_EQ(meldungen.size(), 1);
        EXPECT_FALSE(fenster.isNull());
        EXPECT_EQ(Wert(1, "BPM"), QStringLiteral("100"));
        EXPECT_EQ(Wert(2, "TagJahr"), QStringLiteral("1970"));
        EXPECT_TRUE(Wert(1, "GeändertAm").isEmpty());
        delete fenster.data();
    }
    // Letters never reach the box for the tempo.
    Oeffne({1});
    Waehle("BPM");
    pieps = 0;
    // The "a" is dropped and beeps once; only "1" stays in the box.
    QTest::keyClicks(fenster->Wert(), QStringLiteral("1a"));
    EXPECT_EQ(fenster->Wert()->text(), QStringLiteral("1"));
    EXPECT_EQ(pieps, 1);
}

TEST_F(SongDatenAendern, AValueGoesToEverySelectedTitleWithTheStamp)
{
    Oeffne({3, 1, 6});
    EXPECT_TRUE(fenster->Info()->text().contains(QStringLiteral("3")));
    Waehle("BPM");
    fenster->Wert()->setText(QStringLiteral("120"));
    EXPECT_TRUE(fenster->Ok());
    Aufraeumen();
    EXPECT_TRUE(fenster.isNull());
    for (qint64 t : {3, 1, 6}) {
        EXPECT_EQ(Wert(t, "BPM"), QStringLiteral("120")) << t;
        EXPECT_EQ(Wert(t, "GeändertVon"), QStringLiteral("Anna")) << t;
    }
    // Title 4 was not selected and keeps its 140.
    EXPECT_EQ(Wert(4, "BPM"), QStringLiteral("140"));
    // The field is remembered; the value box starts empty.
    Oeffne({2});
    EXPECT_EQ(fenster->Feldwahl()->currentData().toString(), QStringLiteral("BPM"));
    EXPECT_TRUE(fenster->Wert()->text().isEmpty());
}

TEST_F(SongDatenAendern, ANewInterpreterIsMadeOnYesAndNothingChangesOnNo)
{
    // Index 1 answers No and comes first; index 0 answers Yes. The question shows the name in
    // upper case.
    for (int antwortIndex : {1, 0}) {
        SCOPED_TRACE(antwortIndex);
        meldungen.clear();
        antwort = antwortIndex;
        Oeffne({2, 5});
        Waehle("Interpret");
        fenster->Wert()->setText(QStringLiteral("Neue Band"));
        EXPECT_TRUE(fenster->Ok());
        Aufraeumen();
        EXPECT_EQ(meldungen.size(), 1);
        EXPECT_TRUE(meldungen[0].contains(QStringLiteral("NEUE BAND")));
        if (antwortIndex == 1) {   // No: the window closed and nothing changed
            EXPECT_TRUE(fenster.isNull());
            EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("3"));
            EXPECT_TRUE(Wert(5, "GeändertAm").isEmpty());
        }
    }
    // After the Yes, both titles share the new key, and the name exists exactly once.
    const QString neu = Wert(2, "InterpretID");
    EXPECT_NE(neu, QStringLiteral("3"));
    EXPECT_EQ(Wert(5, "InterpretID"), neu);
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT COUNT(*) AS n FROM tblInterpreten WHERE Interpret = 'Neue Band'");
    EXPECT_EQ(rs.GetValue("n").AsInt(), 1);
    // An existing name in another case: no question.
    meldungen.clear();
    Oeffne({2});
    Waehle("Interpret");
    fenster->Wert()->setText(QStringLiteral("zappa"));
    EXPECT_TRUE(fenster->Ok());
    EXPECT_TRUE(meldungen.isEmpty());
    // "zappa" finds an existing interpreter, key 3, and title 2 goes back to that key.
    EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("3"));
}

TEST_F(SongDatenAendern, WithoutSelectionOkIsDisabled)
{
    Oeffne({});
    // With nothing selected, the button is disabled and Ok also refuses when it is called
    // directly.
    EXPECT_FALSE(fenster->OkKnopf()->isEnabled());
    EXPECT_FALSE(fenster->Ok());
}

} // namespace
