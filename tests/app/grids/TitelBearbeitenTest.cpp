// The single-title editor: its forms, its walk through titles in the three modes, and its writes.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "grids/TitelEditorRegeln.h"
#include "grids/frmTitelBearbeiten.h"

#include "jet/QtValue.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

TEST(TitelEditorRegeln, YearCompletionAndDisplayForms)
{
    // Each pair is typed text and the completed year, with 2026 as the current year. One or two
    // digits up to 26 land in the 2000s (7 → 2007, 26 → 2026), and from 27 they land in the 1900s
    // (27 → 1927). Three or more digits stay as typed, and empty text gives "0".
    const std::pair<const char*, const char*> jahre[] = {
        {"7", "2007"}, {"07", "2007"}, {"26", "2026"}, {"27", "1927"}, {"98", "1998"},
        {"0", "2000"}, {"00", "2000"}, {"100", "100"}, {"2003", "2003"}, {"", "0"}};
    for (const auto& [getippt, wird] : jahre)
        EXPECT_EQ(grids::JahrVervollstaendigt(QString::fromUtf8(getippt), 2026), QString::fromUtf8(wird)) << getippt;

    // 3725 seconds is 1 h 2 min 5 s, each part written with two digits. 360000 is 100 hours, so
    // the hour part is not wrapped at 24 and grows past two digits.
    EXPECT_EQ(grids::StundenMinSek(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(grids::StundenMinSek(360000), QStringLiteral("100:00:00"));
    // Parsing is the inverse. A bare number counts as seconds, and a part that is not a number
    // makes the whole text unreadable (nullopt).
    EXPECT_EQ(grids::SekundenAusText(QStringLiteral("01:02:05")), 3725);
    EXPECT_EQ(grids::SekundenAusText(QStringLiteral("90")), 90);
    EXPECT_EQ(grids::SekundenAusText(QStringLiteral("1:x")), std::nullopt);
    // 2500000 bytes is shown as 2.5 MB with five decimals, using the locale's decimal mark.
    EXPECT_EQ(grids::MegaByteEinheit(2500000, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("2,50000 MB"));
    EXPECT_EQ(grids::MegaByteEinheit(2500000, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("2.50000 MB"));

    // The folder keeps its trailing separator, and a bare file name has no folder, so it gives an
    // empty string. The new folder may be given with or without the separator and yields the same
    // path.
    EXPECT_EQ(grids::OrdnerMitTrenner(QStringLiteral("/musik/Band/Lied.mp3")), QStringLiteral("/musik/Band/"));
    EXPECT_EQ(grids::OrdnerMitTrenner(QStringLiteral("Lied.mp3")), QString());
    for (const char* ordner : {"/neu", "/neu/"})
        EXPECT_EQ(grids::PfadInOrdner(QString::fromUtf8(ordner), QStringLiteral("/musik/Band/Lied.mp3")),
                  QStringLiteral("/neu/Lied.mp3"));
}

TEST(TitelEditorRegeln, SelectionWrapsAndTheWholeSetStopsAtItsEnds)
{
    using G = grids::Titelgang;
    // A selection of three wraps. From position 0, three steps forward visit 1, 2 and 0 again, and
    // one step back from 0 goes to 2; the text counts from 1 and carries the selection mark.
    G auswahl(3, true);
    EXPECT_EQ(auswahl.Text(), QStringLiteral("1\\3 (selected)"));
    QVector<int> wege;
    for (G::Schritt s : {G::Naechster, G::Naechster, G::Naechster, G::Vorheriger}) {
        EXPECT_TRUE(auswahl.Gehe(s));
        wege << auswahl.Position();
    }
    EXPECT_EQ(wege, (QVector<int>{1, 2, 0, 2}));

    // The whole set of eight does not wrap. A step past either end returns false and leaves the
    // position as it was, and its text has no selection mark.
    G alle(8, false);
    EXPECT_FALSE(alle.Gehe(G::Vorheriger));
    EXPECT_EQ(alle.Position(), 0);
    EXPECT_TRUE(alle.Gehe(G::Letzter));
    EXPECT_FALSE(alle.Gehe(G::Naechster));
    EXPECT_EQ(alle.Text(), QStringLiteral("8\\8"));
}

class TitelBearbeiten : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        // The hooks count beeps and record played paths instead of sounding or playing. The user
        // name is what the editor stamps into GeändertVon when it writes a change.
        frmTitelBearbeiten::SetzePiep([this] { ++pieps; });
        frmTitelBearbeiten::SetzeAbspieler([this](const QString& p) { gespielt << p; });
        basGlobal::DBBenutzer = QStringLiteral("Anna");
        // The trigger adds one row per updated tblTitel row, so Schreibvorgaenge counts how often
        // a title was written, not which fields changed.
        Sql("CREATE TABLE Schreibzaehler (TitelID INTEGER);"
            "CREATE TRIGGER zaehle AFTER UPDATE ON tblTitel BEGIN INSERT INTO Schreibzaehler VALUES (NEW.TitelID); END");
    }
    void TearDown() override
    {
        // The editor may already be gone; the QPointer is then null and the delete does nothing.
        // The hooks are cleared because their lambdas capture this fixture, which ends with the
        // test.
        delete editor.data();
        frmTitelBearbeiten::SetzePiep({});
        frmTitelBearbeiten::SetzeAbspieler({});
        MitTitelgitter::TearDown();
    }
    // With neither an id nor a selection, the editor walks all titles. With an id it shows that
    // one title, and with a selection it walks those IDs in the given order, taken from a host
    // grid.
    frmTitelBearbeiten* Oeffne(std::optional<qlonglong> id = std::nullopt, std::optional<QVector<qint64>> auswahl = std::nullopt)
    {
        editor = new frmTitelBearbeiten;
        // The selection reaches the editor as the host's clsDataGrids through the Auswahl
        // property. Both properties are set before show(), so they are in place when the window
        // first appears.
        if (auswahl) {
            OeffneWirt();
            wirt->gitter->Auswahl().Clear();
            for (qint64 t : *auswahl)
                wirt->gitter->Auswahl().Add(t);
            editor->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
        }
        if (id)
            editor->setProperty("TitelID", *id);
        editor->show();
        QApplication::processEvents();
        return editor;
    }
    int Schreibvorgaenge(qint64 t)
    {
        jet::Recordset rs = TitelDB().OpenRecordset("SELECT COUNT(*) AS n FROM Schreibzaehler WHERE TitelID = ?",
                                                    {static_cast<long long>(t)});
        return static_cast<int>(rs.GetValue("n").AsInt());
    }
    // processEvents may leave deleteLater requests pending. The explicit DeferredDelete pass
    // carries them out, so a window that closed itself is really gone and editor turns null.
    static void Aufraeumen()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<frmTitelBearbeiten> editor;
};

// In all-titles mode the first title is TitelID 1 and there is no OK button. NavKnopf(1) steps
// back, so at the first title it beeps once and stays put.
TEST_F(TitelBearbeiten, ModesChooseTheirTitlesAndControls)
{
    // All titles, in title order ("Dancing Queen" first).
    Oeffne();
    EXPECT_EQ(editor->AktuellerTitel(), 1);
    EXPECT_EQ(editor->Positionstext(), QStringLiteral("1\\8"));
    EXPECT_FALSE(editor->OkKnopf()->isVisible());
    EXPECT_EQ(editor->Feld(frmTitelBearbeiten::TagTitel)->text(), QStringLiteral("Dancing Queen"));
    EXPECT_EQ(editor->Kombi(frmTitelBearbeiten::Interpret)->currentText(), QStringLiteral("ABBA"));
    EXPECT_EQ(editor->Feld(frmTitelBearbeiten::Ordner)->text(), QStringLiteral("/m/"));
    EXPECT_EQ(editor->Regler(0)->value(), 5);
    QTest::mouseClick(editor->NavKnopf(1), Qt::LeftButton);
    EXPECT_EQ(pieps, 1);
    EXPECT_EQ(editor->AktuellerTitel(), 1);
    delete editor.data();

    // The player's call: one title, OK, no navigation.
    Oeffne(4);
    EXPECT_EQ(editor->AktuellerTitel(), 4);
    EXPECT_TRUE(editor->OkKnopf()->isVisible());
    EXPECT_FALSE(editor->NavKnopf(2)->isEnabled());
    EXPECT_EQ(editor->Feld(frmTitelBearbeiten::Dauer)->text(), QStringLiteral("01:02:05"));
    delete editor.data();

    // A grid's selection, wrapping.
    Oeffne(std::nullopt, QVector<qint64>{4, 7, 2});
    EXPECT_EQ(editor->Positionstext(), QStringLiteral("1\\3 (selected)"));
    QVector<qint64> gesehen;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
        gesehen << editor->AktuellerTitel();
    }
    QTest::mouseClick(editor->NavKnopf(1), Qt::LeftButton);
    gesehen << editor->AktuellerTitel();
    EXPECT_EQ(gesehen, (QVector<qint64>{7, 2, 4, 2}));
    EXPECT_EQ(pieps, 1);
}

TEST_F(TitelBearbeiten, AKeyThatNamesNoTitleSaysSoAndCloses)
{
    // Zero, a negative ID and an absent ID each give one message, and the editor deletes itself;
    // Aufraeumen lets that deletion take effect.
    for (qlonglong id : {0LL, -3LL, 999LL}) {
        SCOPED_TRACE(id);
        meldungen.clear();
        Oeffne(id);
        Aufraeumen();
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(meldungen.size(), 1);
    }
}

TEST_F(TitelBearbeiten, AChangeIsWrittenOnMoveWithTheStampInOneWrite)
{
    // Changes to two text fields and a slider are written only when the editor moves on. "98" is
    // completed to 1998 and Regler(2) lands in Def3. The user stamp goes in with them in a single
    // update of title 2.
    Oeffne(std::nullopt, QVector<qint64>{2, 3});
    editor->Feld(frmTitelBearbeiten::TagTitel)->setText(QStringLiteral("Peaches en Regalia"));
    editor->Feld(frmTitelBearbeiten::TagJahr)->setText(QStringLiteral("98"));
    editor->Regler(2)->setValue(9);
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(editor->AktuellerTitel(), 3);
    EXPECT_EQ(Wert(2, "TagTitel"), QStringLiteral("Peaches en Regalia"));
    EXPECT_EQ(Wert(2, "TagJahr"), QStringLiteral("1998"));
    EXPECT_EQ(Wert(2, "Def3"), QStringLiteral("9"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QStringLiteral("Anna"));
    EXPECT_EQ(Schreibvorgaenge(2), 1);
    // Moving without a change writes nothing.
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(Schreibvorgaenge(3), 0);
    EXPECT_EQ(Schreibvorgaenge(2), 1);
}

TEST_F(TitelBearbeiten, RefusedValuesKeepTheEditorOnItsTitle)
{
    // Moving with a folder that does not hold the file is refused. The editor stays on title 1,
    // reports it once, and the stored path is left unchanged.
    Oeffne(std::nullopt, QVector<qint64>{1, 2});
    // A folder in which the file is not.
    editor->Feld(frmTitelBearbeiten::Ordner)->setText(Pfad(QStringLiteral("leer")));
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(editor->AktuellerTitel(), 1);
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Wert(1, "VollerPfad"), QStringLiteral("/m/a.mp3"));
    // The file is there: the path is taken.
    QDir().mkpath(Pfad(QStringLiteral("neu")));
    QFile f(Pfad(QStringLiteral("neu/a.mp3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    editor->Feld(frmTitelBearbeiten::Ordner)->setText(Pfad(QStringLiteral("neu")));
    // With the file present the new path is written, and an emptied tempo field is stored as 0.
    editor->Feld(frmTitelBearbeiten::BPM)->setText(QString());
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(editor->AktuellerTitel(), 2);
    EXPECT_EQ(Wert(1, "VollerPfad"), Pfad(QStringLiteral("neu/a.mp3")));
    EXPECT_EQ(Wert(1, "BPM"), QStringLiteral("0"));
    // Letters never reach the year box.
    pieps = 0;
    editor->Feld(frmTitelBearbeiten::TagJahr)->clear();
    // Each rejected letter beeps, so two letters give two beeps and the field stays empty.
    QTest::keyClicks(editor->Feld(frmTitelBearbeiten::TagJahr), QStringLiteral("ab"));
    EXPECT_EQ(pieps, 2);
    EXPECT_TRUE(editor->Feld(frmTitelBearbeiten::TagJahr)->text().isEmpty());
}

// A step that fails (the title cannot be read) ends in the error box of the step's button, and
// the editor goes on once the title can be read again.
TEST_F(TitelBearbeiten, AFailedStepShowsTheErrorBoxOfItsButtonAndTheEditorGoesOn)
{
    Oeffne(std::nullopt, QVector<qint64>{1, 2});
    meldungen.clear();
    // Renaming the table makes the next read fail. The one message names the button's handler and
    // the form. After the rename back, the same button works with no further message and shows the
    // stored title of the place it moved to.
    Sql("ALTER TABLE tblTitel RENAME TO tblTitelWeg");
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("Error "))) << meldungen[0].toStdString();
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure cmdRSNav_Click of Formular frmTitelBearbeiten")))
        << meldungen[0].toStdString();
    Sql("ALTER TABLE tblTitelWeg RENAME TO tblTitel");
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(editor->Feld(frmTitelBearbeiten::TagTitel)->text(), Wert(editor->AktuellerTitel(), "TagTitel"));
}

TEST_F(TitelBearbeiten, APendingChangeOnCloseIsSavedOrDiscardedAsAnswered)
{
    // Answer 0 saves and answer 1 discards. Each pass starts from a fresh database, so the
    // discarding pass checks against the original "Waterloo".
    for (int antwortIndex : {0, 1}) {
        SCOPED_TRACE(antwortIndex);
        SetUpFrisch();
        Oeffne(4);
        editor->Feld(frmTitelBearbeiten::TagTitel)->setText(QStringLiteral("Waterloo 2"));
        antwort = antwortIndex;
        editor->close();
        Aufraeumen();
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(meldungen.size(), 1);
        EXPECT_EQ(Wert(4, "TagTitel"), antwortIndex == 0 ? QStringLiteral("Waterloo 2") : QStringLiteral("Waterloo"));
    }
    // Cancel keeps the window open with its change.
    Oeffne(4);
    editor->Feld(frmTitelBearbeiten::TagTitel)->setText(QStringLiteral("x"));
    // Answer 2 cancels. Afterwards the answer is set back to discard, so no later question is
    // answered with cancel.
    antwort = 2;
    editor->close();
    EXPECT_FALSE(editor.isNull());
    antwort = 1;
}

// Stored values a field cannot show as they are: no genre, CR LF and a lone CR in the comment,
// keys whose lookup entry is gone, a rating beyond the slider, a two-digit year, no year, tempo or
// length. On each title, opened each way (all titles, the player's one title, a grid's
// selection), every field visited without typing and the editor closed: no question, no write.
// After a change the question comes, and saving it keeps what the user did not touch.
TEST_F(TitelBearbeiten, ClosingUntouchedAsksNothingWhateverTheTitleHolds)
{
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, Größe, TagTitel, TagJahr, TagKommentar, InterpretID,"
        " KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks) VALUES"
        " (9, 'i', '/m/i.mp3', 100, 'Ohne Genre', NULL, NULL, 2, 1, 1, NULL, 5, 5, 5, 5, 5, 100, 100),"
        " (10, 'j', '/m/j.mp3', 100, 'Zeilen', '1981', 'eins' || char(13) || char(10) || 'zwei' || char(13) || 'drei',"
        "  2, 1, 1, 17, 5, 5, 5, 5, 5, 100, 100),"
        " (11, 'k', '/m/k.mp3', 100, 'Verwaist', '1982', '', 99, 98, 97, 96, 15, 5, 5, 5, 5, 100, 100),"
        " (12, 'l', '/m/l.mp3', 100, 'Kurz', '76', 'x', 2, 1, 1, 17, 5, 5, 5, 5, 5, NULL, NULL)");
    const QString zeilen = QStringLiteral("eins\r\nzwei\rdrei");
    // The stored comment is checked first, so a later mismatch points at the editor and not at the
    // insert.
    ASSERT_EQ(Wert(10, "TagKommentar"), zeilen);
    const auto schreibvorgaenge = [this] {
        return static_cast<int>(TitelDB().OpenRecordset("SELECT COUNT(*) AS n FROM Schreibzaehler").GetValue("n").AsInt());
    };
    // Every field that takes the keyboard gets it in turn, as tabbing through them does.
    const auto durchsehen = [this] {
        // The window has to be active for setFocus to deliver focus events to the fields.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.data()));
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            // Only visible, enabled widgets that accept tab focus are visited. Each visit is
            // followed by processEvents, so its focus-in and focus-out handling runs before the
            // next.
            if (!w->isVisibleTo(editor) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
                qobject_cast<QPushButton*>(w))
                continue;
            w->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        // Ending on the title field moves focus off the last widget visited, so its focus-out runs
        // too.
        editor->Feld(frmTitelBearbeiten::TagTitel)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    const auto schliesse = [this] {
        editor->close();
        Aufraeumen();
        EXPECT_TRUE(editor.isNull()) << "the editor stayed open";
        // If the editor stayed open, the check above has already failed. Deleting it here keeps it
        // from lingering into the next open.
        delete editor.data();
    };

    // IDs 1 to 12 cover the eight fixture titles and the four just added.
    for (qlonglong id = 1; id <= 12; ++id) {
        SCOPED_TRACE(id);
        Oeffne(id);
        durchsehen();
        EXPECT_FALSE(editor->HatAenderung());
        schliesse();
    }
    // All-titles mode now holds twelve titles, so the twelve passes visit each one once. The last
    // click is at the end and only beeps.
    Oeffne();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(editor->AktuellerTitel());
        durchsehen();
        EXPECT_FALSE(editor->HatAenderung());
        QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    }
    schliesse();
    Oeffne(std::nullopt, QVector<qint64>{9, 10, 11, 12});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(editor->AktuellerTitel());
        durchsehen();
        EXPECT_FALSE(editor->HatAenderung());
        QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    }
    schliesse();
    // Across all three modes, nothing was asked and nothing was written.
    EXPECT_EQ(meldungen, QStringList());
    EXPECT_EQ(schreibvorgaenge(), 0);

    // A change asks; discarded, nothing is written, saved, only the change is.
    for (const int antwortIndex : {1, 0}) {
        SCOPED_TRACE(antwortIndex);
        for (qlonglong id : {9, 10, 11, 12}) {
            SCOPED_TRACE(id);
            meldungen.clear();
            Oeffne(id);
            durchsehen();
            editor->Regler(1)->setValue(antwortIndex == 0 ? 9 : 8);
            EXPECT_TRUE(editor->HatAenderung());
            antwort = antwortIndex;
            schliesse();
            EXPECT_EQ(meldungen.size(), 1);
        }
    }
    // Only the four saves wrote. Each saved title keeps what was not touched: the comment's line
    // ends, NULL genre and year reading back empty, the orphaned keys, the rating of 15, and title
    // 12's "76" with empty tempo and length.
    EXPECT_EQ(schreibvorgaenge(), 4);
    EXPECT_EQ(Wert(10, "TagKommentar"), zeilen);
    EXPECT_EQ(Wert(9, "GenreID"), QString());
    EXPECT_EQ(Wert(9, "TagJahr"), QString());
    EXPECT_EQ(Wert(11, "InterpretID") + Wert(11, "KomponistID") + Wert(11, "AlbumID") + Wert(11, "GenreID"),
              QStringLiteral("99989796"));
    EXPECT_EQ(Wert(11, "Vorrang"), QStringLiteral("15"));
    EXPECT_EQ(Wert(12, "TagJahr") + Wert(12, "BPM") + Wert(12, "DauerInSeks"), QStringLiteral("76"));
    for (qlonglong id : {9, 10, 11, 12})
        EXPECT_EQ(Wert(id, "Def2"), QStringLiteral("9"));
    antwort = 1;
}

TEST_F(TitelBearbeiten, ANewInterpreterIsMadeOnlyWhenTheUserSaysSo)
{
    // With answer 1 the question shows the typed name in capitals. Title 4 keeps InterpretID 2 and
    // is not written, and the editor still moves on to title 1.
    Oeffne(std::nullopt, QVector<qint64>{4, 1});
    // Kept: no entry, no write.
    editor->Kombi(frmTitelBearbeiten::Interpret)->setCurrentText(QStringLiteral("Neue Band"));
    antwort = 1;
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains(QStringLiteral("NEUE BAND")));
    EXPECT_EQ(Wert(4, "InterpretID"), QStringLiteral("2"));
    EXPECT_EQ(Schreibvorgaenge(4), 0);
    // Found in another case: no question.
    editor->Kombi(frmTitelBearbeiten::Interpret)->setCurrentText(QStringLiteral("zappa"));
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(Wert(1, "InterpretID"), QStringLiteral("3"));
    // Made.
    editor->Kombi(frmTitelBearbeiten::Interpret)->setCurrentText(QStringLiteral("Neue Band"));
    // With answer 0 a new tblInterpreten row is made with the name as typed. Title 4 points at it,
    // and the combo box lists it.
    antwort = 0;
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(meldungen.size(), 2);
    const QString neu = Wert(4, "InterpretID");
    EXPECT_NE(neu, QStringLiteral("2"));
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT Interpret FROM tblInterpreten WHERE InterpretID = ?",
                                                {neu.toLongLong()});
    EXPECT_EQ(jet::ToQString(rs.GetValue("Interpret")), QStringLiteral("Neue Band"));
    EXPECT_GE(editor->Kombi(frmTitelBearbeiten::Interpret)->findText(QStringLiteral("Neue Band")), 0);
}

TEST_F(TitelBearbeiten, TheTitleSearchRunsOnlyOnTypedText)
{
    Oeffne();
    QLineEdit* suche = editor->Suchfeld();
    // The search field is read-only until double-clicked. editingFinished without typed text
    // neither moves nor beeps.
    QTest::mouseDClick(suche, Qt::LeftButton);
    EXPECT_FALSE(suche->isReadOnly());
    // Left untouched: no search, no beep.
    QMetaObject::invokeMethod(suche, "editingFinished");
    EXPECT_EQ(editor->AktuellerTitel(), 1);
    EXPECT_EQ(pieps, 0);
    QTest::mouseDClick(suche, Qt::LeftButton);
    suche->clear();
    // A match moves to title 7 and makes the field read-only again. A miss beeps and leaves the
    // editor where it was.
    QTest::keyClicks(suche, QStringLiteral("muffin"));
    QMetaObject::invokeMethod(suche, "editingFinished");
    EXPECT_EQ(editor->AktuellerTitel(), 7);
    EXPECT_TRUE(suche->isReadOnly());
    QTest::mouseDClick(suche, Qt::LeftButton);
    suche->clear();
    QTest::keyClicks(suche, QStringLiteral("don't"));
    QMetaObject::invokeMethod(suche, "editingFinished");
    EXPECT_EQ(editor->AktuellerTitel(), 7);
    EXPECT_EQ(pieps, 1);
}

TEST_F(TitelBearbeiten, DeletingTheEditorWithATypedSearchRunsNoSearch)
{
    // Deleting a shown window takes the focus from the search field, which then reports its edit
    // while the window is half gone; a search (and its beep for "no match") must not run then.
    Oeffne();
    QLineEdit* suche = editor->Suchfeld();
    QTest::mouseDClick(suche, Qt::LeftButton);
    ASSERT_TRUE(suche->hasFocus());
    suche->clear();
    QTest::keyClicks(suche, QStringLiteral("kein solcher Titel"));
    delete editor.data();
    // Neither a beep nor a write of title 1 follows the deletion.
    EXPECT_EQ(pieps, 0);
    EXPECT_EQ(Schreibvorgaenge(1), 0);
}

} // namespace
