// The grid controller over a small real database: captions and formats, layouts, the column
// popup, edit gates and commit checks, sorting, range selection, wheel and double click.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "grids/TitelDaten.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

class GitterController : public MitTitelgitter {};

// Returns the display text of a column's horizontal header. The captions below are compared
// through it.
QString Kopf(TestWirt* w, int spalte) { return w->gitter->Modell()->headerData(spalte, Qt::Horizontal).toString(); }

TEST_F(GitterController, CaptionsInBothLanguagesAndRatingNames)
{
    // Each case pairs a default locale and the text stored as option 6 with the captions expected
    // for the nine fields, in the order the loop reads them.
    struct Fall {
        QLocale sprache;
        const char* option6;
        QStringList titel;   // TagTitel, Interpret, DauerInSeks, TitelID, Vorrang .. Def5
    };
    // The last two cases show option 6 split at \r. Its entries replace the captions of Vorrang,
    // Def2, Def3 and so on in turn. Fields past the last entry keep their own names, and repeated
    // or clashing names are taken as they stand. With an empty option, Vorrang keeps its name in
    // both languages.
    const Fall faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany), "",
         {"Titel", "Interpret", "Dauer", "ID", "Vorrang", "Def2", "Def3", "Def4", "Def5"}},
        {QLocale(QLocale::English, QLocale::UnitedStates), "",
         {"Title", "Artist", "Length", "ID", "Vorrang", "Def2", "Def3", "Def4", "Def5"}},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Lust\rID\rBPM",
         {"Title", "Artist", "Length", "ID", "Lust", "ID", "BPM", "Def4", "Def5"}},
        {QLocale(QLocale::German, QLocale::Germany), "Gleich\rGleich\rGleich\rGleich\rGleich",
         {"Titel", "Interpret", "Dauer", "ID", "Gleich", "Gleich", "Gleich", "Gleich", "Gleich"}},
    };
    // The process-wide default locale is captured here so it can be restored once every case has
    // run.
    const QLocale vorher;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache.name().toStdString() + " / " + f.option6);
        // The locale and the option are both set before the window opens, so the captions built
        // while it opens reflect this case.
        QLocale::setDefault(f.sprache);
        basTools::SetzeOption(6, QString::fromUtf8(f.option6));
        TestWirt* w = OeffneWirt(QStringLiteral("frmTitelliste"), false);
        QStringList ist;
        for (const char* feld : {"TagTitel", "Interpret", "DauerInSeks", "TitelID", "Vorrang", "Def2", "Def3", "Def4", "Def5"})
            ist << Kopf(w, Spalte(QString::fromUtf8(feld)));
        EXPECT_EQ(ist, f.titel);
        EXPECT_EQ(Kopf(w, Spalte(QStringLiteral("GeändertVon"))), QStringLiteral("GeändertVon"));   // not a known field
        // Both header tooltips come from the controller's own text table: entry 29 across the top,
        // entry 28 down the side.
        EXPECT_EQ(w->gitter->Modell()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), w->dg.Text(29));
        EXPECT_EQ(w->gitter->Modell()->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(), w->dg.Text(28));
        // Without this check, the tooltip comparison above would also pass if both texts were
        // empty.
        EXPECT_FALSE(w->dg.Text(28).isEmpty());
    }
    QLocale::setDefault(vorher);
}

TEST_F(GitterController, RatingsNamedLikeOtherColumnsMoveNoWriteOrPlay)
{
    // These rating captions copy other columns' captions ("ID" is TitelID's caption, and BPM is a
    // real field). The test shows that columns are still told apart by field, not by caption.
    basTools::SetzeOption(6, QStringLiteral("ID\rBPM\rID"));
    TestWirt* w = OeffneWirt();
    // The title's key comes from the TitelID field, whatever the captions say.
    EXPECT_EQ(w->dg.TitelIDVonZeile(3), 4);
    // The current cell is set before every direct BeforeColUpdate call in these tests, matching
    // the row and column being committed.
    w->gitter->setCurrentIndex(w->gitter->Modell()->index(3, Spalte(QStringLiteral("Def2"))));
    // Row 3 holds title 4. Writing 8 as the Def2 caption "BPM" lands in Def2 only: the real BPM
    // field keeps 140, and the key stays 4.
    EXPECT_TRUE(w->dg.BeforeColUpdate(3, Spalte(QStringLiteral("Def2")), QStringLiteral("8"), QStringLiteral("5")));
    EXPECT_EQ(Wert(4, "Def2"), QStringLiteral("8"));
    EXPECT_EQ(Wert(4, "BPM"), QStringLiteral("140"));
    EXPECT_EQ(Wert(4, "TitelID"), QStringLiteral("4"));
    // Double-clicking row 3's selector plays the file of title 4, which is found by its TitelID.
    UeberSelektor(3);
    w->dg.DblClick();
    EXPECT_EQ(gespielt, QStringList {QStringLiteral("/m/d.mp3")});
}

TEST_F(GitterController, DisplayFormatsInTheCells)
{
    // The US locale fixes the decimal point for the Größe checks below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestWirt* w = OeffneWirt(QStringLiteral("frmTitelliste"), false);
    auto zelle = [&](int zeile, const char* feld) { return w->gitter->Modell()->Anzeigetext(zeile, Spalte(QString::fromUtf8(feld))); };
    // 3725 seconds shows as 62:05, which is 62 × 60 + 5. Minutes are not folded into hours.
    EXPECT_EQ(zelle(3, "DauerInSeks"), QStringLiteral("62:05"));
    EXPECT_EQ(zelle(2, "DauerInSeks"), QStringLiteral("0:05"));
    // Größe always shows four decimals, so 2.5 becomes 2.5000 and 1 becomes 1.0000.
    EXPECT_EQ(zelle(0, "Größe"), QStringLiteral("2.5000"));
    EXPECT_EQ(zelle(1, "Größe"), QStringLiteral("1.0000"));
    // Row 2 plays /m/x/c.mp3 (see the double-click test), while this cell shows only its folder
    // with a trailing slash.
    EXPECT_EQ(zelle(2, "VollerPfad"), QStringLiteral("/m/x/"));
    // The raw text keeps the stored seconds, so the formatting is for display only.
    EXPECT_EQ(w->gitter->Modell()->Rohtext(3, Spalte(QStringLiteral("DauerInSeks"))), QStringLiteral("3725"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(GitterController, LayoutIsKeptAndNoStoredTextStopsTheGrid)
{
    TestWirt* w = OeffneWirt();
    const int bpm = Spalte(QStringLiteral("BPM"));
    // A width of 123 is unlikely to be a default, so finding it after the reopen proves the layout
    // was stored and applied.
    w->gitter->setColumnWidth(bpm, 123);
    w->close();
    EXPECT_TRUE(basTools::HoleFormWert(QStringLiteral("frmTitelliste"), -1, QString()).startsWith(QStringLiteral("#2|")));
    w = OeffneWirt();
    EXPECT_EQ(w->gitter->columnWidth(Spalte(QStringLiteral("BPM"))), 123);

    // Stored texts that cannot be applied as they stand: the grid opens with defaults.
    for (const QString& kaputt : {QStringLiteral("nonsense"), QStringLiteral("0;1;0;x;TagTitel"),
                                  QStringLiteral("0;1;0;x;Gibtsnicht;2;0;;1;1500;0|0;1;0;x;Gibtsauchnicht;2;0;;1;9;0"),
                                  QStringLiteral("0;1;0;x;TagTitel;2;0;;1;1500,5;0")}) {
        basTools::SetzeFormWert(QStringLiteral("frmSammelListe"), kaputt);
        // Messages are cleared so that only those raised by this open are counted.
        meldungen.clear();
        w = OeffneWirt(QStringLiteral("frmSammelListe"), false);
        EXPECT_TRUE(meldungen.isEmpty()) << kaputt.toStdString();
        // A column for every recordset field shows that the grid fell back to its default layout
        // rather than stopping.
        EXPECT_EQ(DataFields().size(), w->gitter->Modell()->Recordset().FieldCount());
    }

    // The play-log window's layout is line 1 of its own value, read and never written here.
    basTools::SetzeFormWert(QStringLiteral("frmTitelAnzeige"),
                            QStringLiteral("a\r\n0;1;0;Mein Titel;TagTitel;2;0;;1;3000;0\r\nc"));
    w = OeffneWirt(QStringLiteral("frmTitelAnzeige"), false);
    EXPECT_EQ(DataFields().value(0), QStringLiteral("TagTitel"));
    // The stored caption "Mein Titel" is ignored because TagTitel is a known field.
    EXPECT_NE(Captions().value(0), QStringLiteral("Mein Titel"));   // a known field's caption is the language's
    UeberKopf(1);
    w->dg.PopUpSet(QStringLiteral("ausblenden"));
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTitelAnzeige"), 1, QStringLiteral("\r\n")),
              QStringLiteral("0;1;0;Mein Titel;TagTitel;2;0;;1;3000;0"));
}

TEST_F(GitterController, HideAndMoveByThePopup)
{
    TestWirt* w = OeffneWirt();
    // Four columns A B C D make the examples readable: the grid's first four.
    const QStringList anfang = DataFields().mid(0, 4);
    // Each call reads the current order again, so it reflects every move made so far.
    auto erste4 = [&] { return DataFields().mid(0, 4); };
    // Index -1 reads the whole stored value, not one line of it.
    auto gespeichert = [] { return basTools::HoleFormWert(QStringLiteral("frmTitelliste"), -1, QString()); };

    UeberKopf(3);                       // right-click over D, choose A
    w->dg.PopUpSet(QStringLiteral("Spalte"), 0);
    // The chosen column moves to just before the column that was right-clicked: A goes before D,
    // giving B C A D.
    EXPECT_EQ(erste4(), (QStringList {anfang[1], anfang[2], anfang[0], anfang[3]}));
    // A real move writes the layout immediately, not only on close.
    EXPECT_FALSE(gespeichert().isEmpty());

    w->dg.PopUpSet(QStringLiteral("Spalte"), 3);   // the column under the mouse itself: nothing
    EXPECT_EQ(erste4(), (QStringList {anfang[1], anfang[2], anfang[0], anfang[3]}));

    UeberKopf(1);                       // right-click over (now) C, hide it
    w->dg.PopUpSet(QStringLiteral("ausblenden"));
    EXPECT_TRUE(w->gitter->isColumnHidden(1));
    // Hiding reaches both the view and the model's column list.
    EXPECT_FALSE(w->gitter->Modell()->Spalten()[1].visible);

    UeberKopf(0);                       // move the hidden column before B: it shows again
    // Choosing the hidden C while over B places C before B and shows it again, giving C B A D.
    w->dg.PopUpSet(QStringLiteral("Spalte"), 1);
    EXPECT_EQ(erste4(), (QStringList {anfang[2], anfang[1], anfang[0], anfang[3]}));
    EXPECT_FALSE(w->gitter->isColumnHidden(0));

    UeberKopf(1);                       // right-click over B, choose D: A D B C, counted from the start
    w->dg.PopUpSet(QStringLiteral("Spalte"), 3);
    // D moves before B in C B A D, giving C D B A.
    EXPECT_EQ(erste4(), (QStringList {anfang[2], anfang[3], anfang[1], anfang[0]}));

    // Reopened, the window shows the same order.
    const QStringList vorher = DataFields();
    // Closing stores the layout, and the reopened window must rebuild the same column order from
    // it.
    w->close();
    OeffneWirt();
    EXPECT_EQ(DataFields(), vorher);
}

TEST_F(GitterController, MoveExamplesOverFourColumns)
{
    struct Fall {
        int rechtsGeklickt;
        int gewaehlt;
        const char* ergebnis;   // A B C D are the grid's first four columns
    };
    // In every case the chosen column lands just before the clicked one. For example, {2, 0} puts
    // A before C, giving B A C D. In the cases {3, 2} and {1, 0}, the chosen column already stands
    // just before the clicked one, so the order stays A B C D.
    const Fall faelle[] = {{2, 0, "BACD"}, {3, 0, "BCAD"}, {1, 3, "ADBC"}, {0, 3, "DABC"}, {3, 2, "ABCD"}, {1, 0, "ABCD"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.rechtsGeklickt) + " <- " + std::to_string(f.gewaehlt));
        // Stored layouts are removed so that each case starts from the default column order.
        Sql("DELETE FROM tblUserFormDaten");
        TestWirt* w = OeffneWirt();
        const QStringList anfang = DataFields().mid(0, 4);
        UeberKopf(f.rechtsGeklickt);
        w->dg.PopUpSet(QStringLiteral("Spalte"), f.gewaehlt);
        QString ist;
        for (const QString& feld : DataFields().mid(0, 4))
            ist += QChar(static_cast<char16_t>(u'A' + anfang.indexOf(feld)));
        EXPECT_EQ(ist, QString::fromUtf8(f.ergebnis));
    }
}

TEST_F(GitterController, MovingAColumnOntoItselfStoresNothing)
{
    TestWirt* w = OeffneWirt();
    UeberKopf(2);
    w->dg.PopUpSet(QStringLiteral("Spalte"), 2);
    // An empty stored value shows that the move onto itself wrote nothing. This only holds because
    // no layout was stored before the move.
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTitelliste"), -1, QString()), QString());
}

TEST_F(GitterController, EditGatesByKeyAndMouse)
{
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    // The grid needs focus for the typed keys to reach it.
    g->setFocus();
    struct Fall {
        const char* feld;
        bool perTaste;      // true: typed "1"; false: double click
        bool offen;
    };
    // Typing and double-clicking are gated separately. BPM opens by key but not by mouse, TagJahr
    // refuses the mouse, TitelID, IntLAb and Dateiname refuse keys, and TagTitel, Vorrang and
    // Interpret open.
    const Fall faelle[] = {
        {"BPM", false, false}, {"BPM", true, true},        {"TagJahr", false, false}, {"Vorrang", true, true},
        {"TitelID", true, false}, {"IntLAb", true, false}, {"Dateiname", true, false}, {"TagTitel", false, true},
        {"Interpret", true, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + (f.perTaste ? " key" : " double click"));
        const int spalte = Spalte(QString::fromUtf8(f.feld));
        // Scrolling first gives the cell a real on-screen rectangle for the mouse events.
        g->scrollTo(g->Modell()->index(1, spalte));
        g->setCurrentIndex(g->Modell()->index(1, spalte));
        const int vorher = pieps;
        if (f.perTaste) {
            QTest::keyClick(g, Qt::Key_1);
        } else {
            const QRect r = g->visualRect(g->currentIndex());
            // A click followed by a double click at the cell's centre, as a user does it.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        }
        EXPECT_EQ(g->EditorOffen(), f.offen);
        // Every refused opening beeps exactly once, and an editor that opens does not beep.
        EXPECT_EQ(pieps, vorher + (f.offen ? 0 : 1));
        if (g->EditorOffen())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(g->EditorOffen());
    }
}

TEST_F(GitterController, RefusedCommitKeepsTheEditorOpenWithTheText)
{
    // A known user name lets the GeändertVon stamp be checked after a commit.
    basGlobal::DBBenutzer = QStringLiteral("Tester");
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    g->setFocus();
    const int bpm = Spalte(QStringLiteral("BPM"));
    g->scrollTo(g->Modell()->index(1, bpm));
    g->setCurrentIndex(g->Modell()->index(1, bpm));
    // The key that opens the editor is kept as its first character, so typing "000" afterwards
    // yields "1000".
    QTest::keyClick(g, Qt::Key_1);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("000"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the delegate commits on a queued call
    // 1000 is refused: the editor stays open with the text, there is one beep, and title 2 keeps
    // BPM 120 with no change stamp.
    EXPECT_TRUE(g->EditorOffen());
    EXPECT_EQ(editor->text(), QStringLiteral("1000"));
    EXPECT_EQ(pieps, 1);
    EXPECT_EQ(Wert(2, "BPM"), QStringLiteral("120"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QString());

    // 999 passes where 1000 was refused. The commit writes the value, the user and the time, and
    // the cell shows the new value.
    editor->setText(QStringLiteral("999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(Wert(2, "BPM"), QStringLiteral("999"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QStringLiteral("Tester"));
    EXPECT_FALSE(Wert(2, "GeändertAm").isEmpty());
    EXPECT_EQ(g->Modell()->Anzeigetext(1, bpm), QStringLiteral("999"));

    // The commit checks of the other numeric columns, on the same road.
    struct Fall {
        const char* feld;
        const char* text;
        bool gut;
    };
    // Vorrang takes 10 but not 11. A three-digit year is refused while "0999" passes. Duration
    // takes plain seconds, not the m:ss form the cell displays.
    const Fall faelle[] = {{"Vorrang", "10", true}, {"Vorrang", "11", false}, {"TagJahr", "203", false},
                           {"TagJahr", "0999", true}, {"DauerInSeks", "61", true}, {"DauerInSeks", "1:01", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.text);
        const int spalte = Spalte(QString::fromUtf8(f.feld));
        g->setCurrentIndex(g->Modell()->index(2, spalte));
        const QString vorher = Wert(3, f.feld);
        // The return value says whether the commit was accepted, and the database changes only
        // when it was.
        EXPECT_EQ(w->dg.BeforeColUpdate(2, spalte, QString::fromUtf8(f.text), vorher), f.gut);
        EXPECT_EQ(Wert(3, f.feld), f.gut ? QString::fromUtf8(f.text) : vorher);
    }
}

// A date cell takes a date in the user's format (or as the cell shows it), with or without a
// time; emptied it holds Null. The folder column takes only the path of an existing file. Anything
// else is refused like an out-of-range rating: the editor stays open and nothing is written.
TEST_F(GitterController, DateAndPathCellsTakeOnlyWhatTheyCanHold)
{
    // The German locale makes "5.3.2024" the user's date format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    basGlobal::DBBenutzer = QStringLiteral("Tester");
    // The process id in the file name keeps parallel test runs from sharing the file.
    const QString datei = QDir(QDir::tempPath()).filePath(QStringLiteral("quilvaren-pfad-%1.mp3").arg(QCoreApplication::applicationPid()));
    {
        QFile f(datei);
        // The file is opened and closed at once, so an empty file exists for the path column to
        // accept.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Known dates in every row let a refusal be seen as the old value staying in place.
    Sql("UPDATE tblTitel SET ErzeugtDatum = '2020-01-02 03:04:05', LetzteAenderung = '2021-01-02 03:04:05'");
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    g->setFocus();

    // Typed into the editor as a user does.
    const int erzeugt = Spalte(QStringLiteral("ErzeugtDatum"));
    ASSERT_GE(erzeugt, 0);
    g->scrollTo(g->Modell()->index(1, erzeugt));
    g->setCurrentIndex(g->Modell()->index(1, erzeugt));
    // Any letter opens the date editor, and its text is then replaced as a whole.
    QTest::keyClick(g, Qt::Key_A);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(g->EditorOffen());
    EXPECT_EQ(pieps, 1);
    EXPECT_EQ(Wert(2, "ErzeugtDatum").toStdString(), "2020-01-02 03:04:05");
    EXPECT_EQ(Wert(2, "GeändertVon").toStdString(), "");
    editor->setText(QStringLiteral("5.3.2024"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(g->EditorOffen());
    // A date typed without a time is stored at midnight in ISO form.
    EXPECT_EQ(Wert(2, "ErzeugtDatum").toStdString(), "2024-03-05 00:00:00");
    EXPECT_EQ(Wert(2, "GeändertVon").toStdString(), "Tester");

    struct Fall {
        const char* feld;
        QString text;
        const char* gespeichert;   // nullptr: refused, the old value stays
    };
    // A 31st of February, hour 25, and trailing text after a date are refused. ISO input and input
    // with spaces around it are accepted. For the path column, text, empty, a folder and a missing
    // file are all refused, and only the existing file passes.
    const Fall faelle[] = {
        {"LetzteAenderung", QStringLiteral("abc"), nullptr},
        {"LetzteAenderung", QStringLiteral("31.02.2024"), nullptr},
        {"LetzteAenderung", QStringLiteral("05.03.2024 14:30"), "2024-03-05 14:30:00"},
        {"LetzteAenderung", QStringLiteral("05.03.2024 14:30:15"), "2024-03-05 14:30:15"},
        {"LetzteAenderung", QStringLiteral("2024-03-05 14:30:15"), "2024-03-05 14:30:15"},
        {"LetzteAenderung", QStringLiteral("05.03.2024 25:00"), nullptr},
        {"LetzteAenderung", QStringLiteral("05.03.2024 abc"), nullptr},
        {"ErzeugtDatum", QStringLiteral(" 2024-03-05 "), "2024-03-05 00:00:00"},
        {"ErzeugtDatum", QString(), ""},   // emptied: Null
        {"VollerPfad", QStringLiteral("abc"), nullptr},
        {"VollerPfad", QString(), nullptr},
        {"VollerPfad", QDir::tempPath(), nullptr},
        {"VollerPfad", datei + QStringLiteral(".fehlt"), nullptr},
        {"VollerPfad", datei, "<datei>"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " '" + f.text.toStdString() + "'");
        const int spalte = Spalte(QString::fromUtf8(f.feld));
        ASSERT_GE(spalte, 0);
        g->setCurrentIndex(g->Modell()->index(2, spalte));
        const QString vorher = Wert(3, f.feld);
        // The change stamp is read before the commit to show that a refusal leaves it untouched.
        const QString stempel = Wert(3, "GeändertAm");
        EXPECT_EQ(w->dg.BeforeColUpdate(2, spalte, f.text, vorher), f.gespeichert != nullptr);
        const QString erwartet = !f.gespeichert ? vorher
                                 : QLatin1String(f.gespeichert) == QLatin1String("<datei>") ? datei
                                                                                            : QString::fromUtf8(f.gespeichert);
        EXPECT_EQ(Wert(3, f.feld).toStdString(), erwartet.toStdString());
        if (!f.gespeichert) {
            EXPECT_EQ(Wert(3, "GeändertAm").toStdString(), stempel.toStdString());
        }
    }
    // Wert returns empty for both NULL and an empty string, so this query confirms that the
    // emptied cell of title 3 really is NULL.
    EXPECT_EQ(TitelDB().OpenRecordset("SELECT count(*) AS n FROM tblTitel WHERE TitelID = 3 AND ErzeugtDatum IS NULL")
                  .GetValue("n")
                  .AsInt(),
              1);
    // The temporary file is removed and the default locale reset, so later tests see neither.
    QFile::remove(datei);
    QLocale::setDefault(QLocale::c());
}

TEST_F(GitterController, LookupCellsGoThroughTheResolution)
{
    basGlobal::DBBenutzer = QStringLiteral("Tester");
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    const int interpret = Spalte(QStringLiteral("Interpret"));
    UeberKopf(interpret);
    // Sorting by interpreter first makes the committed row move, which checks that the current
    // title is followed to its new place.
    w->dg.Click(Qt::NoModifier);        // sorted by interpreter: the edited row moves
    // The row is found by the title's key, because after sorting, row numbers no longer match
    // TitelIDs.
    const int zeile = g->Modell()->ZeileVon(2);   // Peaches by Zappa
    g->setCurrentIndex(g->Modell()->index(zeile, interpret));

    antwort = 2;                        // "Abbruch": beep, nothing written
    EXPECT_FALSE(w->dg.BeforeColUpdate(zeile, interpret, QStringLiteral("Queen"), QStringLiteral("Zappa")));
    EXPECT_EQ(pieps, 1);
    EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("3"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QString());

    // "abba" matches the existing interpreter with id 2, whose stored name reads "ABBA".
    EXPECT_TRUE(w->dg.BeforeColUpdate(zeile, interpret, QStringLiteral("abba"), QStringLiteral("Zappa")));
    EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("2"));
    EXPECT_EQ(Wert(2, "GeändertVon"), QStringLiteral("Tester"));
    // Read again in its sorted place, the same title is current and shows its new interpreter.
    EXPECT_EQ(g->Modell()->Schluessel(g->currentIndex().row()), 2);
    EXPECT_EQ(g->Modell()->Rohtext(g->currentIndex().row(), interpret), QStringLiteral("ABBA"));
    EXPECT_EQ(g->Modell()->Recordset().Sort(), "Interpret");
}

TEST_F(GitterController, AFailedWriteShowsItsMessageAndKeepsTheRow)
{
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    // Write refusal is switched on only after the window has opened, so opening it can still read.
    Sql("PRAGMA query_only = 1");   // the database refuses writes
    const int vorrang = Spalte(QStringLiteral("Vorrang")), interpret = Spalte(QStringLiteral("Interpret"));
    g->setCurrentIndex(g->Modell()->index(1, vorrang));
    EXPECT_FALSE(w->dg.BeforeColUpdate(1, vorrang, QStringLiteral("9"), QStringLiteral("7")));
    g->setCurrentIndex(g->Modell()->index(1, interpret));
    // With this answer, the interpreter change goes past the question to a write, which the
    // database also refuses.
    antwort = 0;
    EXPECT_FALSE(w->dg.BeforeColUpdate(1, interpret, QStringLiteral("Queen"), QStringLiteral("Zappa")));
    Sql("PRAGMA query_only = 0");
    EXPECT_EQ(meldungen.size(), 3);   // the refused write, the question, the refused write
    EXPECT_EQ(Wert(2, "Vorrang"), QStringLiteral("7"));
    EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("3"));
    // The model still shows the old value, so a failed write leaves no unsaved value in the row.
    EXPECT_EQ(g->Modell()->Rohtext(1, vorrang), QStringLiteral("7"));
    // The recordset keeps no half-done edit: the next write goes through.
    g->setCurrentIndex(g->Modell()->index(1, vorrang));
    // The same write, once the database accepts writes again, goes through. This shows the failed
    // attempt left no open edit behind.
    EXPECT_TRUE(w->dg.BeforeColUpdate(1, vorrang, QStringLiteral("9"), QStringLiteral("7")));
    EXPECT_EQ(Wert(2, "Vorrang"), QStringLiteral("9"));
}

TEST_F(GitterController, InitWithoutAGridReportsAndFails)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QWidget fenster;
    // The controller is built without any test window, so only its own report is counted.
    clsDataGrids dg;
    EXPECT_FALSE(dg.init(&fenster, nullptr, -1));
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].startsWith(dg.Text(31) + QLatin1Char('\r')));
    EXPECT_FALSE(dg.Text(31).isEmpty());
    QLocale::setDefault(QLocale::c());
}

TEST_F(GitterController, HeadingClicksSortByOneOrMoreKeys)
{
    TestWirt* w = OeffneWirt();
    jet::Recordset& rs = w->gitter->Modell()->Recordset();
    const int interpret = Spalte(QStringLiteral("Interpret")), jahr = Spalte(QStringLiteral("TagJahr"));
    UeberKopf(interpret);
    w->dg.Click(Qt::NoModifier);
    UeberKopf(jahr);
    // Ctrl adds the year as a second sort key instead of replacing the interpreter.
    w->dg.Click(Qt::ControlModifier);
    EXPECT_EQ(rs.Sort(), "Interpret, TagJahr");
    QStringList reihe;
    for (int z = 0; z < w->gitter->Modell()->rowCount(); ++z)
        reihe << w->gitter->Modell()->Rohtext(z, Spalte(QStringLiteral("TagTitel")));
    // The rows come out grouped by interpreter, and within each interpreter by year.
    EXPECT_EQ(reihe.join(QLatin1Char(',')).toStdString(), "SOS,Ohne,Waterloo,Dancing Queen,Help,Yesterday,Peaches,Muffin Man");

    w->dg.KeineSortierung();
    EXPECT_EQ(rs.Sort(), "");
    UeberKopf(jahr);
    // After "no sort", a Ctrl click brings back the earlier keys, and clicking the existing year
    // key again reverses it to DESC.
    w->dg.Click(Qt::ControlModifier);   // the keys before "no sort" are kept: the year turns
    EXPECT_EQ(rs.Sort(), "Interpret, TagJahr DESC");

    // A click within the divider's reach is a resize, not a sort.
    grids::DatenGitter* g = w->gitter;
    // The last pixel of the Interpret column lies within the divider's reach.
    const int rand = g->horizontalHeader()->sectionViewportPosition(interpret) + g->columnWidth(interpret) - 1;
    // The header's own coordinates are mapped to the grid's, because MouseMove takes grid
    // positions.
    w->dg.MouseMove(Qt::NoButton, g->horizontalHeader()->viewport()->mapTo(g, QPoint(rand, 3)));
    w->dg.Click(Qt::NoModifier);
    EXPECT_EQ(rs.Sort(), "Interpret, TagJahr DESC");
}

TEST_F(GitterController, RangeSelectionKeepsItsOrderThroughSortAndRequery)
{
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    auto klick = [&](int zeile, Qt::KeyboardModifiers mods) {
        // The click lands 3 pixels into the row, in the row selector strip at x = 5.
        const int y = g->rowViewportPosition(zeile) + 3;
        QTest::mouseClick(g->verticalHeader()->viewport(), Qt::LeftButton, mods, QPoint(5, y));
    };
    klick(2, Qt::NoModifier);           // title 3
    klick(6, Qt::ShiftModifier);        // title 7: 3 to 6 join, 7 by the grid's own click
    // The list keeps the order in which keys were added: 3 first, then 7, then the range from 4 to
    // 6.
    EXPECT_EQ(g->Auswahl().Liste(), (QVector<qint64> {3, 7, 4, 5, 6}));
    klick(0, Qt::ShiftModifier);        // from the same anchor up: 1 and 2
    // Shift from the same anchor row (title 3) upward appends 1 and 2 and keeps what is already
    // chosen.
    EXPECT_EQ(g->Auswahl().Liste(), (QVector<qint64> {3, 7, 4, 5, 6, 1, 2}));
    klick(4, Qt::ControlModifier);      // Ctrl takes one row out
    EXPECT_EQ(g->Auswahl().Liste(), (QVector<qint64> {3, 7, 4, 6, 1, 2}));
    EXPECT_EQ(w->dg.AnkerBookmark(), 5);   // every selector click without Shift sets the anchor

    UeberKopf(Spalte(QStringLiteral("TagTitel")));
    w->dg.Click(Qt::NoModifier);
    // After a re-sort, a requery and a model reread, the keys keep their order and the view's
    // selection is rebuilt from them.
    g->Modell()->Recordset().Requery();
    g->Modell()->Neu();
    EXPECT_EQ(w->dg.GibRSBookMarksAusSel(), (QVector<qint64> {3, 7, 4, 6, 1, 2}));
    int markiert = 0;
    for (int z = 0; z < g->Modell()->rowCount(); ++z)
        if (g->selectionModel()->isRowSelected(z)) {
            ++markiert;
            EXPECT_TRUE(g->Auswahl().Contains(g->Modell()->Schluessel(z)));
        }
    // Exactly the six chosen titles are marked, in whatever rows they now occupy.
    EXPECT_EQ(markiert, 6);

    klick(0, Qt::NoModifier);           // a plain click starts afresh
    EXPECT_EQ(g->Auswahl().Count(), 1);
}

TEST_F(GitterController, WheelMovesTheCurrentRowByTheOption)
{
    TestWirt* w = OeffneWirt();
    // A low window shows fewer than eight rows, so the wheel has rows to move over.
    w->resize(900, 110);
    QApplication::processEvents();
    grids::DatenGitter* g = w->gitter;
    ASSERT_LT(g->VisibleRows(), 8);
    jet::Recordset& rs = g->Modell()->Recordset();
    struct Fall {
        const char* option;
        std::int64_t von;
        QVector<int> deltas;
        Qt::KeyboardModifiers mods;
        std::int64_t nach;
        int pieps;
    };
    // With the empty option, one 120 notch from row 8 moves to row 2, and three 40 parts add up to
    // the same move while two do not. With the second option, two notches down go from 1 to 5, and
    // a notch that would pass row 8 or row 1 stops there with one beep. Ctrl keeps the row where
    // it is.
    const Fall faelle[] = {
        {"", 8, {120}, Qt::NoModifier, 2, 0},
        {"", 8, {40, 40}, Qt::NoModifier, 8, 0},
        {"", 8, {40, 40, 40}, Qt::NoModifier, 2, 0},
        {"Falsch;Wahr;2", 1, {-240}, Qt::NoModifier, 5, 0},
        {"Falsch;Wahr;2", 7, {-120}, Qt::NoModifier, 8, 1},
        {"Falsch;Wahr;2", 2, {120}, Qt::NoModifier, 1, 1},
        {"", 5, {-120}, Qt::ControlModifier, 5, 0},
        {"Wahr;Falsch;6", 1, {-120}, Qt::NoModifier, 1 + std::max(1, g->VisibleRows() - 2), 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.option) + " from " + std::to_string(f.von));
        basTools::SetzeOption(16, QString::fromUtf8(f.option));
        // The recordset is positioned first, and the grid is then made to follow it, so each case
        // starts from a known current row.
        rs.SetAbsolutePosition(f.von);
        g->FolgeRecordset();
        w->dg.Rad(0, Qt::ControlModifier, Qt::NoButton);   // a held key drops a part notch left from before
        // Beeps are counted only from here, after the reset call.
        pieps = 0;
        for (int d : f.deltas)
            w->dg.Rad(d, f.mods, Qt::NoButton);
        EXPECT_EQ(rs.AbsolutePosition(), f.nach);
        EXPECT_EQ(pieps, f.pieps);
        EXPECT_EQ(g->currentIndex().row() + 1, f.nach);   // the grid follows the recordset
    }

    // Rows that all fit: the wheel does nothing.
    w->resize(900, 600);
    QApplication::processEvents();
    rs.SetAbsolutePosition(8);
    w->dg.Rad(120, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(rs.AbsolutePosition(), 8);
}

TEST_F(GitterController, APlayLogGridKeysItsRowsByThePlay)
{
    // Title 3 is played twice, so the play key must tell its two rows apart. Ordered by Einsatz,
    // the rows are plays 10, 11 and 12.
    Sql("INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES (10, 3, '2026-12-01 10:00:00'),"
        " (11, 3, '2026-12-01 11:00:00'), (12, 1, '2026-12-01 12:00:00')");
    // This window is built directly, over its own recordset, instead of through OeffneWirt.
    wirt = std::make_unique<TestWirt>(QStringLiteral("frmTitelAnzeige"));
    jet::Recordset rs;
    rs.Open(TitelDB(),
            "SELECT tblTitelLog.Einsatz, tblTitelLog.TitLogID, tblTitel.TagTitel, tblTitel.VollerPfad, tblTitelLog.TitelID "
            "FROM tblTitelLog LEFT JOIN tblTitel ON tblTitel.TitelID = tblTitelLog.TitelID ORDER BY tblTitelLog.Einsatz",
            {}, jet::LockType::Optimistic, 0, "tblTitelLog");
    // The rows are keyed by TitLogID, not by TitelID.
    ASSERT_TRUE(wirt->Oeffne(rs, QStringLiteral("TitLogID")));
    wirt->show();
    grids::DatenGitter* g = wirt->gitter;
    g->Auswahl().Add(g->Modell()->Schluessel(1));
    g->Auswahl().Add(g->Modell()->Schluessel(0));
    // The keys are the plays 11 and 10, in the order they were added.
    EXPECT_EQ(g->Auswahl().Liste(), (QVector<qint64> {11, 10}));   // one title, two plays
    // The title behind a row still comes from its TitelID field, here 3.
    EXPECT_EQ(wirt->dg.TitelIDVonZeile(1), 3);
    g->Modell()->Recordset().Requery();
    g->Modell()->Neu();
    // After the requery, plays 10 and 11 stay selected and play 12 does not.
    EXPECT_TRUE(g->selectionModel()->isRowSelected(0));
    EXPECT_TRUE(g->selectionModel()->isRowSelected(1));
    EXPECT_FALSE(g->selectionModel()->isRowSelected(2));
    // Row 2 is play 12 of title 1, whose file is played.
    UeberSelektor(2);
    wirt->dg.DblClick();
    EXPECT_EQ(gespielt, QStringList {QStringLiteral("/m/a.mp3")});
}

TEST_F(GitterController, DoubleClickOnARowSelectorPlaysTheTitle)
{
    // The status bits are cleared first, so flag 16 can only have been set by the double click.
    basGlobal::StatusBits = 0;
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    // A real double click on row 2's selector plays title 3's file.
    QTest::mouseDClick(g->verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(5, g->rowViewportPosition(2) + 3));
    EXPECT_EQ(gespielt, QStringList {QStringLiteral("/m/x/c.mp3")});
    EXPECT_TRUE(basGlobal::IstFlag(16));
    // A double click on a heading plays nothing.
    UeberKopf(0);
    w->dg.DblClick();
    EXPECT_EQ(gespielt.size(), 1);
}

TEST_F(GitterController, ACellThatCannotBeReadIsSaidSoOnceAClosedRecordsetQuietly)
{
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    grids::RecordsetModell* m = g->Modell();
    const int zeilen = m->rowCount();
    ASSERT_GE(zeilen, 3);
    EXPECT_FALSE(m->data(m->index(zeilen - 1, Spalte(QStringLiteral("Vorrang")))).toString().isEmpty());
    // A forced paint of the healthy grid must raise no message, so the count below starts from
    // zero.
    g->viewport()->repaint();
    QApplication::processEvents();
    ASSERT_TRUE(meldungen.isEmpty()) << meldungen.join("\n").toStdString();

    // The last row is deleted through a second cursor: the view still shows the row, which can no
    // longer be read. The window says so once, however often it draws the row.
    jet::Recordset zweiter = m->Recordset().Clone();
    zweiter.MoveLast();
    zweiter.Delete();
    // The unreadable cell gives an empty QVariant.
    EXPECT_EQ(m->data(m->index(zeilen - 1, Spalte(QStringLiteral("Vorrang")))), QVariant());
    // Three repaints would report three times if each one spoke, but the count below requires
    // exactly one message.
    for (int i = 0; i < 3; ++i) {
        g->viewport()->repaint();
        QApplication::processEvents();
    }
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen.at(0).contains(QStringLiteral("RecordsetModell"))) << meldungen.at(0).toStdString();

    // Rows read again: a new fault would be said again.
    m->Neu();
    QApplication::processEvents();
    EXPECT_EQ(meldungen.size(), 1);

    // A recordset closed under the view (its database swapped) is no unreadable cell: the window
    // reads its rows again, and says nothing.
    meldungen.clear();
    // Closing the model's recordset makes every cell empty without raising a message.
    m->Recordset().Close();
    EXPECT_EQ(m->data(m->index(0, 0)), QVariant());
    g->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join("\n").toStdString();
}

} // namespace
