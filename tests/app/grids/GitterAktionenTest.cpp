// The grid controller's commands on selected titles over a small real database: the command keys
// and their guard, the title clipboard (copy, cut, paste), the transfer into a chosen list,
// deleting titles behind the delete password, the Edit menu and the clipboard keys.
#include "GitterFixture.h"

#include "core/dialogs/Dateiwahl.h"
#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Systemmeldung.h"
#include "core/mainwindow/frmMain.h"
#include "grids/TitelDaten.h"
#include "import/EinleseModul.h"
#include "import/clsTagAktionen.h"
#include "import/frmAktionenAnzeigen.h"
#include "support/Sobald.h"
#include "import/frmDateinameSplit.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"

#include "jet/QtValue.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

namespace {

// The clipboard of the tests: in process, and able to refuse a text.
class Ablage : public grids::Zwischenablage {
public:
    // An in-process clipboard; when `verweigert` is set, SetzeText throws, which lets a test make
    // a command fail partway through.
    QString Text() const override { return text; }
    void SetzeText(const QString& t) override
    {
        if (verweigert)
            throw std::runtime_error("clipboard refused");
        text = t;
    }
    // It starts as "vorher", so a test can tell an untouched clipboard from one that was written
    // or emptied.
    QString text = QStringLiteral("vorher");
    bool verweigert = false;
};

class GitterAktionen : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        grids::SetzeZwischenablage(&ablage);
        // All outside effects are routed into the fixture: error messages into `fehler`, questions
        // as "title|text" into `fragen`, answered with `frageAntwort`, and each shown collection
        // list into `gezeigt`.
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { fehler << text; });
        clsDataGrids::SetzeSystemfrage([this](QMessageBox::Icon, const QString& titel, const QString& text,
                                              QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            fragen << titel + QLatin1Char('|') + text;
            return frageAntwort;
        });
        grids::SetzeZeigeSammelListe([this](qint64 id) { gezeigt << id; });
        // Each test starts with two empty lists, 1 "Party" and 2 "Ruhe", and no play history.
        Sql("DELETE FROM tblListen; DELETE FROM tblListenTitel; DELETE FROM tblTitelLog;"
            "INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Party'), (2, 'Ruhe');");
    }
    void TearDown() override
    {
        // Every hook set in SetUp is reset here because its lambda captures this fixture; host and
        // main window are destroyed before the window register is emptied.
        grids::SetzeZwischenablage(nullptr);
        Systemmeldung::SetzeZiel({});
        clsDataGrids::SetzeSystemfrage({});
        grids::SetzeZeigeSammelListe({});
        LoeschPasswort::SetzeDialoge({});
        Dateiwahl::SetzeZiel({});
        wirt.reset();
        haupt.reset();
        Fensterregister::LeereRegister();
        MitTitelgitter::TearDown();
    }

    // A host over the titles of list `liste`.
    TestWirt* OeffneListe(int liste)
    {
        // The host is named as a collection list window; the paste test depends on this, since
        // pasting into the plain title host from OeffneWirt is refused.
        wirt = std::make_unique<TestWirt>(QStringLiteral("frmSammelListe"));
        wirt->resize(900, 300);
        // The list's titles are opened keyed by TitelID, with the list number handed to the host.
        EXPECT_TRUE(wirt->Oeffne(grids::OeffneTitelDaten("AlleTitelAusListe", {jet::Value(liste)}), QStringLiteral("TitelID"), liste));
        wirt->show();
        QApplication::processEvents();
        return wirt.get();
    }
    void Liste(int liste, std::initializer_list<int> titel)
    {
        // Replaces the list's content; an empty `titel` just empties it.
        Sql("DELETE FROM tblListenTitel WHERE ListenID = " + std::to_string(liste));
        for (int t : titel)
            Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(liste) + ", " + std::to_string(t) + ")");
    }
    // The list's titles, ascending, "3,5".
    QString ListenInhalt(int liste)
    {
        // group_concat over an ordered subquery gives e.g. "3,5"; the tests compare an empty list
        // with an empty string.
        jet::Recordset rs = TitelDB().OpenRecordset(
            "SELECT group_concat(TitelID) AS t FROM (SELECT TitelID FROM tblListenTitel WHERE ListenID = ? ORDER BY TitelID)",
            {jet::Value(liste)});
        return rs.Eof() ? QString() : jet::ToQString(rs.GetValue("t"));
    }
    long long Zahl(const std::string& sql)
    {
        jet::Recordset rs = TitelDB().OpenRecordset(sql);
        // Reads the first column of the first row, for count or max queries.
        return rs.GetValue(rs.Fields(0).Name()).AsInt();
    }
    void Waehle(std::initializer_list<qint64> titel)
    {
        // Replaces the selection and keeps the given order, which the copy text and the opened
        // windows reproduce.
        wirt->gitter->Auswahl().Clear();
        for (qint64 t : titel)
            wirt->gitter->Auswahl().Add(t);
    }
    QVector<qint64> Auswahl() const { return wirt->gitter->Auswahl().Liste(); }
    qint64 AktuellerTitel() const
    {
        const QModelIndex i = wirt->gitter->currentIndex();
        // -1 when there is no current index, as after a refresh whose current title was deleted.
        return i.isValid() ? wirt->dg.TitelIDVonZeile(i.row()) : -1;
    }

    Ablage ablage;
    QStringList fehler, fragen;
    // Any question the controller asks is answered No unless a test sets another answer.
    QMessageBox::StandardButton frageAntwort = QMessageBox::No;
    QList<qint64> gezeigt;
    std::unique_ptr<frmMain> haupt;
};

TEST_F(GitterAktionen, CopyGivesTheKeysInSelectionOrderOrInRecordsetOrderAfterSelectAll)
{
    TestWirt* w = OeffneWirt();
    // Ctrl-clicks on the row selectors, in this order.
    for (int titel : {5, 2, 7}) {
        // The mouse is first moved over the row selector; the Ctrl-click then lands 3 pixels into
        // that row's header.
        UeberSelektor(titel - 1);
        QTest::mouseClick(w->gitter->verticalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(5, w->gitter->rowViewportPosition(titel - 1) + 3));
    }
    ASSERT_EQ(Auswahl(), (QVector<qint64>{5, 2, 7}));
    w->dg.DatenMenueAktion(QStringLiteral("Kopieren"));
    // The clipboard text is the marker followed by the keys joined with semicolons, in click
    // order.
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:5;2;7"));

    // "SelectAll" over a grid sorted by title: the recordset's order.
    w->dg.DGSortieren(Spalte(QStringLiteral("TagTitel")), false);
    w->dg.EditMenu(QStringLiteral("SelectAll"));
    // SelectAll puts the selection into whole-list mode (1); the copy then follows the sorted
    // recordset rather than the keys.
    EXPECT_EQ(w->dg.SelectRows(), 1);
    w->dg.DatenMenueAktion(QStringLiteral("Kopieren"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:1;3;7;5;2;8;4;6"));   // Dancing Queen, Help, Muffin Man, Ohne, ...

    // Nothing selected: the clipboard stays as it was.
    w->dg.SelectSichtbareZeilen(3);
    ablage.text = QStringLiteral("vorher");
    w->dg.DatenMenueAktion(QStringLiteral("Kopieren"));
    w->dg.DatenMenueAktion(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(ablage.text, QStringLiteral("vorher"));
    EXPECT_TRUE(fehler.isEmpty());
}

TEST_F(GitterAktionen, CutAfterSelectAllAndOneRowDeselectedByKeyboardLeavesThatRow)
{
    Liste(1, {1, 2, 3, 4});
    Liste(2, {2, 3});
    TestWirt* w = OeffneListe(1);
    w->dg.EditMenu(QStringLiteral("SelectAll"));
    ASSERT_EQ(Auswahl().size(), 4);
    w->gitter->setFocus();
    w->gitter->setCurrentIndex(w->gitter->Modell()->index(2, 0));   // title 3
    // Ctrl+Space on the current row takes title 3 out of the selection, which also ends whole-list
    // mode.
    QTest::keyClick(w->gitter, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Auswahl(), (QVector<qint64>{1, 2, 4}));
    EXPECT_EQ(w->dg.SelectRows(), 0);   // the whole-list mode ended with the change
    w->dg.DatenMenueAktion(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:1;2;4"));
    // The cut removes the titles from list 1 only; list 2 and the title rows stay.
    EXPECT_EQ(ListenInhalt(1), QStringLiteral("3"));
    EXPECT_EQ(ListenInhalt(2), QStringLiteral("2,3"));   // other lists and the titles stay
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 8);
    // The grid reloads and shows only the row left in the list.
    EXPECT_EQ(w->gitter->Modell()->rowCount(), 1);
    EXPECT_TRUE(Auswahl().isEmpty());

    // Still whole: the cut empties the list.
    Liste(1, {1, 2, 3, 4});
    // After refilling and refreshing, SelectAll followed by a cut leaves list 1 empty.
    w->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
    w->dg.EditMenu(QStringLiteral("SelectAll"));
    w->dg.DatenMenueAktion(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:1;2;3;4"));
    EXPECT_EQ(ListenInhalt(1), QString());
}

TEST_F(GitterAktionen, ACommandThatFailsIsReportedAndFreesTheGuard)
{
    Liste(1, {1, 2, 3});
    TestWirt* w = OeffneListe(1);
    Waehle({2, 3});
    // With the clipboard refusing, the error is reported with the procedure name and list 1 stays
    // whole, so the clipboard is written before any rows are removed.
    ablage.verweigert = true;
    w->dg.DatenMenueAktion(QStringLiteral("Ausschneiden"));
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(fehler.front().startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(fehler.front().contains(QStringLiteral("clipboard refused")));
    EXPECT_TRUE(fehler.front().endsWith(QStringLiteral(") in procedure DatenMenüAktion of Klassenmodul clsDataGrids")));
    EXPECT_EQ(ListenInhalt(1), QStringLiteral("1,2,3"));   // the clipboard failed: nothing cut
    // The guard is released despite the exception, which is why the second cut goes through.
    EXPECT_FALSE(w->dg.AktionLaeuft());
    ablage.verweigert = false;
    w->dg.DatenMenueAktion(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:2;3"));
    EXPECT_EQ(ListenInhalt(1), QStringLiteral("1"));
}

TEST_F(GitterAktionen, PasteTakesOnlyWholeTitleClipboardTexts)
{
    // Title 9 is inserted and deleted again, so key 9 names no title.
    Sql("INSERT INTO tblTitel (TitelID, Dateiname) VALUES (9, 'weg'); DELETE FROM tblTitel WHERE TitelID = 9");
    struct Fall {
        const char* text;
        const char* liste;       // afterwards
        bool abgelehnt;
        bool uebersprungen;
    } const faelle[] = {
        {"[Quilvaren]:3;5", "3,5", false, false},
        {"x[Quilvaren]:3", "", true, false},
        {"[Quilvaren]:3;abc", "", true, false},
        {"[Quilvaren]:3;-1", "", true, false},
        {"[Quilvaren]:3;99999999999", "", true, false},
        {"[Quilvaren]:3; 5", "", true, false},
        {"[Quilvaren]:", "", true, false},
        {"[Quilvaren]:3;9", "3", false, true},
        {"", "", true, false},
    };
    // Any malformed text (something before the marker, a non-number, a negative or too large key,
    // a space, no keys, empty) rejects the whole paste with Text(32); a key naming no title is
    // skipped, with a message that starts with the skipped count, here "1 ".
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        Liste(1, {});
        meldungen.clear();
        // A fresh host per case, so each paste starts from the empty list.
        TestWirt* w = OeffneListe(1);
        ablage.text = QString::fromUtf8(f.text);
        w->dg.DatenMenueAktion(QStringLiteral("Einfügen"));
        EXPECT_EQ(ListenInhalt(1), QString::fromUtf8(f.liste));
        EXPECT_EQ(meldungen.size(), f.abgelehnt || f.uebersprungen ? 1 : 0);
        if (f.abgelehnt && !meldungen.isEmpty()) {
            EXPECT_EQ(meldungen.front(), w->dg.Text(32));
        }
        if (f.uebersprungen && !meldungen.isEmpty()) {
            EXPECT_TRUE(meldungen.front().startsWith(QStringLiteral("1 "))) << meldungen.front().toStdString();
        }
        EXPECT_TRUE(fehler.isEmpty());
    }
}

TEST_F(GitterAktionen, PasteIntoAListThatHoldsSomeSelectsAllWithoutDoubling)
{
    Liste(1, {5, 8});
    TestWirt* w = OeffneListe(1);
    Waehle({8});
    ablage.text = QStringLiteral("[Quilvaren]:5;7;3;7");
    // 5 is already in the list and 7 appears twice, so four rows result: 3, 5, 7, 8.
    w->dg.DatenMenueAktion(QStringLiteral("Einfügen"));
    EXPECT_EQ(ListenInhalt(1), QStringLiteral("3,5,7,8"));
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel WHERE ListenID = 1"), 4);
    // The existing selection 8 is kept and the pasted keys follow in clipboard order without
    // repeats; the current row moves to the first pasted title.
    EXPECT_EQ(Auswahl(), (QVector<qint64>{8, 5, 7, 3}));   // added to the selection, not in its place
    EXPECT_EQ(AktuellerTitel(), 5);

    // A title list is no collection list: Ctrl+V there writes nothing.
    TestWirt* t = OeffneWirt();
    t->gitter->setFocus();
    QTest::keyClick(t->gitter, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel"), 4);
    EXPECT_EQ(meldungen.back(), t->dg.Text(34));
}

TEST_F(GitterAktionen, TitelInListeAsksToReplaceOrExtendAndShowsTheList)
{
    TestWirt* w = OeffneWirt();
    // An editable combo whose item data is the list number.
    QComboBox cmb;
    cmb.setEditable(true);
    cmb.addItem(QStringLiteral("Party"), 1);
    cmb.addItem(QStringLiteral("Ruhe"), 2);

    // No selection, no list chosen: said so, nothing written.
    w->dg.TitelInListe(&cmb);
    cmb.setCurrentIndex(-1);
    Waehle({2, 3});
    w->dg.TitelInListe(&cmb);
    cmb.setEditText(QStringLiteral("Neue Liste"));
    w->dg.TitelInListe(&cmb);
    ASSERT_EQ(fragen.size(), 3);
    EXPECT_EQ(fragen[0], w->dg.Text(26) + QLatin1Char('|') + w->dg.Text(27));
    EXPECT_EQ(fragen[1], w->dg.Text(24) + QLatin1Char('|') + w->dg.Text(25));
    EXPECT_EQ(fragen[2], fragen[1]);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel"), 0);

    struct Fall {
        QMessageBox::StandardButton antwort;
        const char* nachher;
        bool gefragt;
    } const faelle[] = {
        {QMessageBox::Cancel, "1,2", true},
        {QMessageBox::No, "1,2,3", true},
        {QMessageBox::Yes, "2,3", true},
    };
    // List 1 holds 1,2 and the selection is 2,3: Cancel keeps the list, No extends it without
    // doubling, Yes replaces it; the list is shown unless cancelled.
    cmb.setCurrentIndex(0);
    for (const Fall& f : faelle) {
        Liste(1, {1, 2});
        fragen.clear();
        gezeigt.clear();
        frageAntwort = f.antwort;
        w->dg.TitelInListe(&cmb);
        EXPECT_EQ(ListenInhalt(1), QString::fromUtf8(f.nachher)) << f.antwort;
        ASSERT_EQ(fragen.size(), 1);
        // The question text is built from texts 21 and 23, the list's name and text 22.
        EXPECT_EQ(fragen[0], w->dg.Text(21) + QLatin1Char('|') + w->dg.Text(23) + QStringLiteral("Party") + w->dg.Text(22));
        EXPECT_EQ(gezeigt, f.antwort == QMessageBox::Cancel ? QList<qint64>{} : QList<qint64>{1});
    }
    // An empty list takes the titles without a question.
    cmb.setCurrentIndex(1);
    fragen.clear();
    w->dg.TitelInListe(&cmb);
    EXPECT_TRUE(fragen.isEmpty());
    EXPECT_EQ(ListenInhalt(2), QStringLiteral("2,3"));
    EXPECT_EQ(gezeigt.back(), 2);
}

TEST_F(GitterAktionen, DeletingTitlesNeedsThePasswordAndTakesTheirListRowsInOneTransaction)
{
    struct Fall {
        const char* name;
        bool gesetzt;
        bool setzDialogOk;
        std::optional<QString> eingabe;
        bool fehlerDazwischen;
        bool geloescht;
    } const faelle[] = {
        {"richtig", true, false, QStringLiteral("Geheim-42"), false, true},
        {"falsch", true, false, QStringLiteral("geheim-42"), false, false},
        {"ohne, Dialog verlassen", false, false, std::nullopt, false, false},
        {"ohne, im Dialog gesetzt", false, true, std::nullopt, false, true},
        {"Fehler zwischen den Anweisungen", true, false, QStringLiteral("Geheim-42"), true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SetUpFrisch();
        // Removes any stored delete password and a trigger left by an earlier case.
        Sql("DELETE FROM tblUserFormDaten WHERE Formular = 'frmLöschPW'; DROP TRIGGER IF EXISTS temp.bremse");
        Liste(1, {1, 3, 5});
        Liste(2, {3, 4});
        Sql("DELETE FROM tblTitelLog; INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (3, '2026-11-01 10:00:00'),"
            " (5, '2026-11-02 10:00:00'), (4, '2026-11-03 10:00:00')");
        if (f.gesetzt)
            LoeschPasswort::Setze(QStringLiteral("Geheim-42"), QStringLiteral("F?"), QStringLiteral("A"));
        if (f.fehlerDazwischen)
            Sql("CREATE TEMP TRIGGER bremse BEFORE DELETE ON tblTitel WHEN OLD.TitelID = 5 BEGIN SELECT RAISE(ABORT, 'injected'); END");
        // Two dialog hooks: the set-password dialog returns `setzDialogOk`, and the prompt returns
        // the entry or nullopt when left; per the table, a password just set in the dialog lets
        // the deletion go on without an entry.
        LoeschPasswort::SetzeDialoge({[&](QWidget*) { return f.setzDialogOk; }, [&](QWidget*) { return f.eingabe; }});
        meldungen.clear();
        fehler.clear();
        TestWirt* w = OeffneWirt();
        Waehle({3, 5});
        w->dg.DatenMenueAktion(QStringLiteral("SongsLöschen"));
        // Deleting titles 3 and 5 leaves 6 of 8 titles and takes their rows out of both lists.
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), f.geloescht ? 6 : 8);
        EXPECT_EQ(ListenInhalt(1), f.geloescht ? QStringLiteral("1") : QStringLiteral("1,3,5"));
        EXPECT_EQ(ListenInhalt(2), f.geloescht ? QStringLiteral("4") : QStringLiteral("3,4"));
        // The play history keeps its three rows, even those of deleted titles.
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitelLog"), 3);   // play history stays
        EXPECT_EQ(w->gitter->Modell()->rowCount(), f.geloescht ? 6 : 8);
        // Only the wrong entry gives a message; it differs from the password only in case.
        EXPECT_EQ(meldungen.size(), QString(f.name) == QLatin1String("falsch") ? 1 : 0);
        EXPECT_EQ(fehler.size(), f.fehlerDazwischen ? 1 : 0);
        EXPECT_FALSE(w->dg.AktionLaeuft());
        if (f.geloescht) {
            EXPECT_TRUE(Auswahl().isEmpty());
            // An old key never names a new title.
            Sql("INSERT INTO tblTitel (Dateiname) VALUES ('neu')");
            // Titles 3 and 5 are gone but 8 remains, so a max above 8 shows the new row got a
            // fresh key rather than a freed one.
            EXPECT_GT(Zahl("SELECT max(TitelID) FROM tblTitel"), 8);
        }
    }
}

TEST_F(GitterAktionen, SelectInvertNextSelectedAndRefresh)
{
    TestWirt* w = OeffneWirt();
    Waehle({2, 5});
    // Inverting 2,5 gives the other titles in key order and puts the selection into mode 2.
    w->dg.EditMenu(QStringLiteral("SelectInvert"));
    EXPECT_EQ(Auswahl(), (QVector<qint64>{1, 3, 4, 6, 7, 8}));
    EXPECT_EQ(w->dg.SelectRows(), 2);
    w->dg.SelectSichtbareZeilen(3);
    EXPECT_TRUE(Auswahl().isEmpty());
    // With nothing selected, inverting selects all eight titles.
    w->dg.EditMenu(QStringLiteral("SelectInvert"));
    EXPECT_EQ(Auswahl().size(), 8);

    // NextSelected cycles through the selection in its order; a smaller selection starts over.
    Waehle({6, 2, 4});
    QList<qint64> folge;
    for (int i = 0; i < 4; ++i) {
        w->dg.DatenMenueAktion(QStringLiteral("NextSelected"));
        folge << AktuellerTitel();
    }
    // The cycle runs through 6, 2, 4 and wraps to 6; after the selection shrinks to 7 it starts
    // again at 7.
    EXPECT_EQ(folge, (QList<qint64>{6, 2, 4, 6}));
    Waehle({7});
    w->dg.DatenMenueAktion(QStringLiteral("NextSelected"));
    EXPECT_EQ(AktuellerTitel(), 7);

    // Refresh keeps the sort and the current title; a title deleted meanwhile leaves no current row.
    w->dg.DGSortieren(Spalte(QStringLiteral("TagTitel")), false);
    // ZeileVon maps title 4 to its row in the sorted model.
    w->gitter->setCurrentIndex(w->gitter->Modell()->index(w->gitter->Modell()->ZeileVon(4), 0));
    // The new title 'Aaa' sorts first by TagTitel, so seeing it at row 0 after the refresh shows
    // the sort was kept.
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, TagTitel) VALUES (20, 'z', 'Aaa')");
    w->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
    EXPECT_EQ(AktuellerTitel(), 4);
    EXPECT_EQ(w->dg.TitelIDVonZeile(0), 20);
    Sql("DELETE FROM tblTitel WHERE TitelID = 4");
    w->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
    EXPECT_EQ(AktuellerTitel(), -1);
    EXPECT_EQ(w->dg.TitelIDVonZeile(0), 20);
    w->dg.DatenMenueAktion(QStringLiteral("KeineSortierung"));
    // Without sorting, the rows fall back to key order, title 1 first.
    EXPECT_EQ(w->dg.TitelIDVonZeile(0), 1);

    // Keys in other case or unknown do nothing.
    const QVector<qint64> vorher = Auswahl();
    // Keys are compared case-sensitively, so "suchen" and "kopieren" do nothing, just as an
    // unknown or empty key does.
    for (const char* k : {"suchen", "kopieren", "Unbekannt", ""})
        w->dg.DatenMenueAktion(QString::fromUtf8(k));
    EXPECT_EQ(Auswahl(), vorher);
    EXPECT_TRUE(fehler.isEmpty());
}

TEST_F(GitterAktionen, ExportWritesTheSelectedRowsAndLeavesTheGridWhole)
{
    const QString datei = Pfad(QStringLiteral("export.txt"));
    Dateiwahl::SetzeZiel([&](const Dateiwahl::Anfrage&) { return datei; });
    TestWirt* w = OeffneWirt();
    // Reads the export back as CRLF lines and keeps the first tab field of each, the TitelID
    // column.
    auto zeilen = [&] {
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList z = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& s : z)
            s = s.section(QLatin1Char('\t'), 0, 0);
        return z;
    };
    Waehle({5, 2});
    w->dg.DatenMenueAktion(QStringLiteral("Export"));
    // A header line plus the selected rows in selection order; the grid keeps its eight rows and
    // its selection.
    EXPECT_EQ(zeilen(), (QStringList{"TitelID", "5", "2"}));
    EXPECT_EQ(w->gitter->Modell()->rowCount(), 8);
    EXPECT_EQ(Auswahl(), (QVector<qint64>{5, 2}));
    Waehle({});
    w->dg.DatenMenueAktion(QStringLiteral("Export"));
    // With no selection, the header plus all eight rows.
    EXPECT_EQ(zeilen().size(), 9);
}

TEST_F(GitterAktionen, WindowKeysOpenTheirWindowWithTheSelectionOnceRegistered)
{
    haupt = std::make_unique<frmMain>();
    TestWirt* w = OeffneWirt();
    Waehle({4, 1});
    const QStringList schluessel = {"Suchen", "Ersetzen", "TitelBearbeiten", "Taggen", "Splitten", "BewertungÄndern", "DatenÄndern"};
    for (const QString& k : schluessel) {
        // While no window is registered, each key is refused and leaves the guard free.
        EXPECT_FALSE(w->dg.KannAktion(k)) << k.toStdString();
        w->dg.DatenMenueAktion(k);
        EXPECT_FALSE(w->dg.AktionLaeuft());
    }
    QList<QPointer<QWidget>> offen;
    for (const char* name : {"frmSuchenErsetzen", "frmTitelBearbeiten", "frmAktionenAnzeigen", "frmDateinameSplit",
                             "frmBewertungenÄndern", "frmSongDatenÄndern"})
        Fensterregister::RegistriereFenster(QString::fromUtf8(name), [name, &offen] {
            auto* f = new QWidget;
            f->setObjectName(QString::fromUtf8(name));
            offen << f;
            return f;
        });
    for (const QString& k : schluessel) {
        SCOPED_TRACE(k.toStdString());
        EXPECT_TRUE(w->dg.KannAktion(k));
        const int vorher = offen.size();
        // Hovering over the TagTitel header gives Suchen and Ersetzen their column, which also
        // becomes the current column.
        UeberKopf(Spalte(QStringLiteral("TagTitel")));
        w->dg.DatenMenueAktion(k);
        ASSERT_EQ(offen.size(), vorher + 1);
        QWidget* f = offen.back();
        ITitelAuswahl* a = AuswahlVon(f);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->AusgewaehlteTitel(), (QVector<qint64>{4, 1}));
        // The window gets the selection in its order and the grid's own recordset object, not a
        // copy of it.
        EXPECT_EQ(&a->TitelRecordset(), &w->gitter->Modell()->Recordset());
        if (k == QLatin1String("Taggen")) {
            EXPECT_EQ(f->property("Aktion"), QVariant(0));
        }
        if (k == QLatin1String("Suchen") || k == QLatin1String("Ersetzen")) {
            EXPECT_EQ(f->property("Ersetzen").toBool(), k == QLatin1String("Ersetzen"));
            EXPECT_EQ(f->property("Spalte").toString(), QStringLiteral("TagTitel"));
            EXPECT_EQ(w->gitter->currentIndex().column(), Spalte(QStringLiteral("TagTitel")));
        }
        // Tag writing and the split hold every other command until their window closes.
        const bool wartet = k == QLatin1String("Taggen") || k == QLatin1String("Splitten");
        EXPECT_EQ(w->dg.AktionLaeuft(), wartet);
        if (wartet) {
            w->dg.DatenMenueAktion(QStringLiteral("Kopieren"));
            // While Taggen or Splitten holds the guard, a copy leaves the clipboard untouched;
            // deleting the frame releases the guard.
            EXPECT_EQ(ablage.text, QStringLiteral("vorher"));
            delete f->parentWidget();   // the MDI frame with the window
            EXPECT_FALSE(w->dg.AktionLaeuft());
        }
    }
    // "Suchen" from the toolbar searches the current cell's column with its text.
    w->gitter->setCurrentIndex(w->gitter->Modell()->index(1, Spalte(QStringLiteral("TagJahr"))));
    UeberKopf(Spalte(QStringLiteral("TagTitel")));
    // The second argument marks a toolbar call: the search takes the current cell's column and its
    // text instead of the hovered header.
    w->dg.DatenMenueAktion(QStringLiteral("Suchen"), true);
    EXPECT_EQ(offen.back()->property("Spalte").toString(), QStringLiteral("TagJahr"));
    EXPECT_EQ(offen.back()->property("Suchtext").toString(), QStringLiteral("1970"));
}

TEST_F(GitterAktionen, EditKeysWorkOnTitlesWhenRowsAreSelectedElseOnTheCell)
{
    TestWirt* w = OeffneWirt();
    grids::DatenGitter* g = w->gitter;
    const int titelSpalte = Spalte(QStringLiteral("TagTitel"));
    g->setFocus();
    g->setCurrentIndex(g->Modell()->index(1, titelSpalte));   // "Peaches"

    // No row selected: Ctrl+C takes the whole cell text.
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ablage.text, QStringLiteral("Peaches"));
    // Ctrl+V without the marker is not the controller's.
    ablage.text = QStringLiteral("frei");
    // A text without the marker is left alone: no list row is written and no message is shown.
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel"), 0);
    EXPECT_TRUE(meldungen.isEmpty());

    // While editing: the Edit menu copies and cuts the editor's selected text only.
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setSelection(0, 4);
    w->dg.EditMenu(QStringLiteral("Kopieren"));
    EXPECT_EQ(ablage.text, QStringLiteral("Peac"));
    editor->setSelection(4, 3);
    w->dg.EditMenu(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(ablage.text, QStringLiteral("hes"));
    EXPECT_EQ(editor->text(), QStringLiteral("Peac"));
    editor->deselect();
    w->dg.EditMenu(QStringLiteral("Kopieren"));   // nothing selected in the cell: clipboard unchanged
    EXPECT_EQ(ablage.text, QStringLiteral("hes"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Ctrl+X outside the editor takes the whole cell and empties it as a typed change would.
    g->setCurrentIndex(g->Modell()->index(2, titelSpalte));   // "Help"
    // Row 2 holds title 3; Ctrl+X copies "Help", empties the cell and stamps the user as a typed
    // edit would.
    QTest::keyClick(g, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ablage.text, QStringLiteral("Help"));
    EXPECT_EQ(Wert(3, "TagTitel"), QString());
    EXPECT_EQ(Wert(3, "GeändertVon"), basGlobal::DBBenutzer);

    // Rows selected: the keys and the menu copy titles.
    Waehle({3, 1});
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    // With rows selected, the key and the menu both give the marker text of the selection.
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:3;1"));
    ablage.text.clear();
    w->dg.EditMenu(QStringLiteral("Kopieren"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:3;1"));
    // Escape dropped the editor's cut, so title 2 keeps its full title.
    EXPECT_EQ(Wert(2, "TagTitel"), QStringLiteral("Peaches"));
}

} // namespace

// The grid's "Taggen" and "Splitten" reach the import module's real windows with the selection.
TEST_F(GitterAktionen, TagAndSplitKeysReachTheImportWindows)
{
    haupt = std::make_unique<frmMain>();
    haupt->show();
    TestWirt* w = OeffneWirt();
    Waehle({4, 1});
    // Registers the import module's real windows in place of test factories.
    EinleseModul::Registriere();
    // The tag window is modal: the command returns once it has closed.
    bool gesehen = false;
    // The tag window is modal, so its check is armed before the command that opens it; the
    // callback clicks, checks and closes it from inside.
    testhilfe::SobaldSichtbar<frmAktionenAnzeigen>(
        haupt.get(), QStringLiteral("frmAktionenAnzeigen"),
        [&](frmAktionenAnzeigen* akt) {
            EXPECT_EQ(akt->Aktion(), 0);
            EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Bereit);
            // The progress maximum is 2, one step for each selected title, and the guard is held
            // while the window is open.
            EXPECT_EQ(akt->ProgressBar1()->maximum(), 2);
            EXPECT_TRUE(w->dg.AktionLaeuft());
            akt->cmdAktion()->click();   // the files do not exist: both titles are skipped
            EXPECT_EQ(akt->TagSchreiber()->Ergebnis().uebersprungen, 2);
            gesehen = true;
            akt->close();
        },
        "the tag window");
    w->dg.DatenMenueAktion(QStringLiteral("Taggen"));
    EXPECT_TRUE(gesehen);
    // The closed window is deleted only through deferred deletion, which then releases the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->dg.AktionLaeuft());

    w->dg.DatenMenueAktion(QStringLiteral("Splitten"));
    // The split window is not modal; it is found as a child of the main window.
    auto* split = haupt->findChild<frmDateinameSplit*>(QStringLiteral("frmDateinameSplit"));
    ASSERT_NE(split, nullptr);
    const jet::Recordset rs = TitelDB().OpenRecordset("SELECT Dateiname FROM tblTitel WHERE TitelID = 4");
    // The split sample is the file name of title 4, the first in the selection.
    EXPECT_EQ(split->Probe().toStdString(), rs.GetValue("Dateiname").AsText());
    // Deleting the frame that holds the split window releases the guard.
    delete split->parentWidget();
    EXPECT_FALSE(w->dg.AktionLaeuft());
}
