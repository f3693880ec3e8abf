// A user's road through a title grid under a real X server with a window manager: 50,000 titles
// over a real database in a host window of the main window; sort by interpreter then year, pick
// rows with Shift and Ctrl, edit a rating and an interpreter (answering the lookup question),
// hide and move a column by the column popup, close and reopen with the layout kept.
#include "TestUmgebung.h"
#include "TestWirt.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/TitelDaten.h"
#include "support/Sobald.h"
#include "support/Bildschirm.h"

#include "jet/Keying.h"
#include "jet/QtValue.h"
#include "support/Gitterspalten.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kTitel = 50000;

class TitelgitterGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, kTitel));
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        basTools::SetzeOption(6, QStringLiteral("Vorrang\rStimmung\rTanzbar\rGesang\rAlter"));
        haupt = new frmMain;
        haupt->resize(1500, 900);
        haupt->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete haupt;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }

    TestWirt* NeuerWirt()
    {
        auto* w = new TestWirt(QStringLiteral("frmTitelliste"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(w->Oeffne(grids::OeffneTitelDaten("AlleTitelDaten")));
        QMdiSubWindow* sub = haupt->MdiArea()->addSubWindow(w);
        sub->resize(1400, 700);
        sub->show();
        haupt->MdiArea()->setActiveSubWindow(sub);
        w->dg.SetMachPopUps(true);
        QApplication::processEvents();
        return w;
    }

    int Spalte(TestWirt* w, const char* feld)
    {
        return testsupport::SpalteDesFelds(w->gitter->Modell(), QString::fromUtf8(feld));
    }

    QPoint KopfMitte(TestWirt* w, int spalte)
    {
        return QPoint(w->gitter->horizontalHeader()->sectionViewportPosition(spalte) + w->gitter->columnWidth(spalte) / 2, 8);
    }

    // Runs `schritt` on the next popup that opens (the popup's exec blocks until it closes).
    void BeimPopup(std::function<void(QMenu*)> schritt)
    {
        const auto menue = [] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return m && m->isVisible() ? m : nullptr;
        };
        testhilfe::Sobald([menue] { return menue() != nullptr; }, [menue, schritt] { schritt(menue()); }, "the popup menu");
    }

    QString Aus(const std::string& sql)
    {
        jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
        return rs.Eof() ? QString() : jet::ToQString(rs.Fields(0).GetValue());
    }

    // Typed edits go to the focus widget, which exists only while the main window is active; a
    // loaded machine's window manager can take a while to hand activation back.
    void WarteAufAktiv()
    {
        const QDeadlineTimer frist(30000);
        while (!haupt->isActiveWindow() && !frist.hasExpired()) {
            haupt->activateWindow();
            if (QTest::qWaitFor([this] { return haupt->isActiveWindow(); }, 100))
                break;
        }
        ASSERT_TRUE(haupt->isActiveWindow()) << "the main window did not become active";
    }

    frmMain* haupt = nullptr;
};

TEST_F(TitelgitterGui, AUsersRoadThroughFiftyThousandTitles)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    ASSERT_EQ(g->Modell()->rowCount(), kTitel);
    EXPECT_EQ(g->Modell()->headerData(Spalte(w, "Interpret"), Qt::Horizontal).toString(), QStringLiteral("Interpret"));
    EXPECT_EQ(g->Modell()->headerData(Spalte(w, "Def2"), Qt::Horizontal).toString(), QStringLiteral("Stimmung"));

    // The columns a user looks at first, up front: title, interpreter, year, rating, length, size, folder.
    const char* vorn[] = {"TagTitel", "Interpret", "TagJahr", "Vorrang", "Def2", "DauerInSeks", "Größe", "VollerPfad", "TitelID"};
    for (int i = 0; i < 9; ++i)
        g->Modell()->VerschiebeSpalte(Spalte(w, vorn[i]), i);
    g->setColumnWidth(0, 150);
    g->setColumnWidth(1, 210);
    QApplication::processEvents();

    // Sort by interpreter, then (Ctrl) by year, by clicking the headings.
    QWidget* kopf = g->horizontalHeader()->viewport();
    QTest::mouseMove(kopf, KopfMitte(w, 1));
    QTest::mouseClick(kopf, Qt::LeftButton, Qt::NoModifier, KopfMitte(w, 1));
    QTest::mouseMove(kopf, KopfMitte(w, 2));
    QTest::mouseClick(kopf, Qt::LeftButton, Qt::ControlModifier, KopfMitte(w, 2));
    EXPECT_EQ(g->Modell()->Recordset().Sort(), "Interpret, TagJahr");
    const QString ersterInterpret = g->Modell()->Rohtext(0, 1);
    EXPECT_EQ(ersterInterpret, Aus("SELECT MIN(Interpret COLLATE JETTEXT) FROM tblInterpreten WHERE InterpretID > 1"));
    EXPECT_LE(g->Modell()->Rohtext(0, 2), g->Modell()->Rohtext(1, 2));

    // Rows by their selectors: 3, then Shift on 6 (4 and 5 join), then Ctrl on 9.
    QWidget* selektor = g->verticalHeader()->viewport();
    auto zeile = [&](int z) { return QPoint(8, g->rowViewportPosition(z) + 4); };
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::NoModifier, zeile(2));
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::ShiftModifier, zeile(5));
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::ControlModifier, zeile(8));
    QVector<qint64> erwartet;
    for (int z : {2, 5, 3, 4, 8})
        erwartet << g->Modell()->Schluessel(z);
    EXPECT_EQ(g->Auswahl().Liste(), erwartet);

    // A rating: type 9 into the first row's rating cell.
    const qint64 ersterTitel = g->Modell()->Schluessel(0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->Modell()->index(0, 3)).center());
    EXPECT_EQ(g->Auswahl().Count(), 0);   // a cell click ends the row selection, as a grid does
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::NoModifier, zeile(2));
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::ShiftModifier, zeile(5));
    QTest::mouseClick(selektor, Qt::LeftButton, Qt::ControlModifier, zeile(8));
    EXPECT_EQ(g->Auswahl().Liste(), erwartet);
    g->setCurrentIndex(g->Modell()->index(0, 3));
    WarteAufAktiv();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_9);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Aus("SELECT Vorrang FROM tblTitel WHERE TitelID = " + std::to_string(ersterTitel)), QStringLiteral("9"));
    EXPECT_EQ(Aus("SELECT GeändertVon FROM tblTitel WHERE TitelID = " + std::to_string(ersterTitel)), QStringLiteral("Quilvaren"));

    // An interpreter that does not exist yet, further down: the question comes, the user creates
    // it; the title moves to its new place while the view stays where it was.
    const qint64 obenVorher = g->FirstRow();
    const qint64 umbenannt = g->Modell()->Schluessel(20);
    g->setCurrentIndex(g->Modell()->index(20, 1));
    WarteAufAktiv();
    QTest::keyClick(g, 'N');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("eue Band"));
    QString frage;
    const auto offen = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<frmMsgBox*>(t); box && box->isVisible())
                return box;
        return static_cast<frmMsgBox*>(nullptr);
    };
    testhilfe::Sobald([offen] { return offen() != nullptr; }, [&] {
        frmMsgBox* box = offen();
        frage = box->Meldung()->text();
        testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("lookup-frage"));
        for (int i = 0; i < box->ButtonCount(); ++i)
            if (box->Button(i)->text().remove(QLatin1Char('&')) == QLatin1String("Neu anlegen"))
                QTest::mouseClick(box->Button(i), Qt::LeftButton);
    }, "the question for the new artist");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(frage, QStringLiteral("NEUE BAND noch nicht vorhanden!"));
    EXPECT_EQ(Aus("SELECT tblInterpreten.Interpret FROM tblTitel JOIN tblInterpreten ON "
                  "tblInterpreten.InterpretID = tblTitel.InterpretID WHERE TitelID = " + std::to_string(umbenannt)),
              QStringLiteral("Neue Band"));
    EXPECT_EQ(g->Modell()->Recordset().Sort(), "Interpret, TagJahr");   // the requery keeps the order
    EXPECT_EQ(g->FirstRow(), obenVorher);
    EXPECT_EQ(g->Modell()->Schluessel(g->currentIndex().row()), umbenannt);
    EXPECT_EQ(g->Modell()->Rohtext(g->currentIndex().row(), 1), QStringLiteral("Neue Band"));
    EXPECT_EQ(g->Auswahl().Liste(), erwartet);   // the selection keeps its order through the requery

    // Hide the length column and move the year before the title, by the column popup.
    const int dauer = Spalte(w, "DauerInSeks");
    BeimPopup([&](QMenu*) { haupt->Aktion(QStringLiteral("mnuDGPopAusblenden"))->trigger(); QApplication::activePopupWidget()->close(); });
    QTest::mouseMove(kopf, KopfMitte(w, dauer));
    QTest::mouseClick(kopf, Qt::RightButton, Qt::NoModifier, KopfMitte(w, dauer));
    EXPECT_TRUE(g->isColumnHidden(dauer));
    BeimPopup([&](QMenu* m) {
        testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("spaltenmenue"));
        for (QAction* a : haupt->findChildren<QAction*>(QStringLiteral("mnuSpalte0")))
            if (a->property("ControlIndex").toInt() == 2)
                a->trigger();
        m->close();
    });
    QTest::mouseMove(kopf, KopfMitte(w, 0));
    QTest::mouseClick(kopf, Qt::RightButton, Qt::NoModifier, KopfMitte(w, 0));
    EXPECT_EQ(g->Modell()->Spalten()[0].dataField, QStringLiteral("TagJahr"));
    QMenu* spaltenMenue = haupt->findChild<QMenu*>(QStringLiteral("mnuDGPopÄndern"));
    ASSERT_NE(spaltenMenue, nullptr);
    EXPECT_EQ(spaltenMenue->actions().size(), 1);   // the column entries go when the popup closes
    EXPECT_EQ(g->Modell()->Spalten()[1].dataField, QStringLiteral("TagTitel"));
    QApplication::processEvents();
    int markiert = 0;
    for (int z = 0; z < 40; ++z)
        markiert += g->selectionModel()->isRowSelected(z) ? 1 : 0;
    EXPECT_EQ(markiert, 5);   // the picked rows show as selected
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("titelgitter"));

    // Close and open again: the layout stays.
    const QStringList vorher = [&] {
        QStringList f;
        for (const auto& s : g->Modell()->Spalten())
            f << s.dataField + (s.visible ? QString() : QStringLiteral("(h)"));
        return f;
    }();
    haupt->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    w = NeuerWirt();
    QStringList nachher;
    for (const auto& s : w->gitter->Modell()->Spalten())
        nachher << s.dataField + (s.visible ? QString() : QStringLiteral("(h)"));
    EXPECT_EQ(nachher, vorher);
    EXPECT_TRUE(w->gitter->isColumnHidden(Spalte(w, "DauerInSeks")));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("wieder-geoeffnet"));
}

} // namespace
