// A user tidies the interpreters of a real database of 50,000 titles under a real X server with a
// window manager: opens the interpreters editor from the main window's menu, finds an entry by
// the search box, merges it into another interpreter by typing that one's name (answering the
// question in the message box), deletes the interpreters no title uses, and sees the merged
// interpreter in a title grid.
#include "TestUmgebung.h"
#include "TestWirt.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/TitelDaten.h"
#include "grids/VTabsModul.h"
#include "grids/frmVTabsBearbeiten.h"
#include "support/Sobald.h"
#include "support/Bildschirm.h"
#include "support/Ereignisschleife.h"

#include "jet/Keying.h"
#include "jet/QtValue.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kTitel = 50000;

class VTabsGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        testumgebung::MacheDatenbank(pfad);
        sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(FuelleTitelbestand(db, Titelzahl()));
        sqlite3_exec(db, "INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (500, 'Niemand hört mich')", nullptr,
                     nullptr, nullptr);
        sqlite3_close_v2(db);
        DB().TitelDB.Open("Data Source=" + pfad);
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        basTools::SetzeOption(6, QStringLiteral("Vorrang\rStimmung\rTanzbar\rGesang\rAlter"));
        VTabsModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1300, 850);
        haupt->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel({});
        delete haupt;
        MitBenutzerordner::TearDown();
    }
    virtual int Titelzahl() const { return kTitel; }

    // Presses button `knopf` of the next own message box, after a screenshot of it; its text.
    void BeimMeldungsfenster(int knopf, const QString& bild, QString* text)
    {
        const auto offen = [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<frmMsgBox*>(t); box && box->isVisible())
                    return box;
            return static_cast<frmMsgBox*>(nullptr);
        };
        testhilfe::Sobald([offen] { return offen() != nullptr; }, [=] {
            frmMsgBox* box = offen();
            *text = box->Meldung()->text();
            testhilfe::SpeichereBildschirm(QStringLiteral("grids"), bild);
            QTest::mouseClick(box->Button(knopf), Qt::LeftButton);
        }, "the message box");
    }

    QString Aus(const std::string& sql)
    {
        jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
        return rs.Eof() ? QString() : jet::ToQString(rs.Fields(0).GetValue());
    }

    frmMain* haupt = nullptr;
};

TEST_F(VTabsGui, TidyingTheInterpretersOfFiftyThousandTitles)
{
    haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
    QApplication::processEvents();
    auto* f = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>();
    ASSERT_NE(f, nullptr);
    QMdiSubWindow* rahmen = haupt->MdiArea()->subWindowList().value(0);
    ASSERT_NE(rahmen, nullptr);
    rahmen->resize(900, 650);
    QApplication::processEvents();
    QTreeView* gitter = f->Gitter();
    EXPECT_EQ(gitter->model()->rowCount(), 402);   // the entry without a name, 400 bands, and one unused
    EXPECT_TRUE(f->windowTitle().contains(f->Text(20)));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("vtabs-geoeffnet"));

    // Find band 123 by typing into the search box and pressing Enter.
    const QString quelle = Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 123");
    const QString ziel = Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 124");
    const QString titelVon123 = Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 123");
    const QString titelVon124 = Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 124");
    QLineEdit* suche = f->Suchbox()->lineEdit();
    QTest::mouseClick(suche, Qt::LeftButton);
    QTest::keyClicks(suche, QStringLiteral("band 123"));
    QTest::keyClick(suche, Qt::Key_Return);
    ASSERT_EQ(gitter->currentIndex().data().toString(), quelle);
    EXPECT_EQ(gitter->indexAt(QPoint(5, 3)).row(), gitter->currentIndex().row());   // the hit on top
    f->AlleAuf();
    gitter->scrollTo(gitter->currentIndex(), QAbstractItemView::PositionAtTop);
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("vtabs-gefunden"));
    f->AlleZu();
    gitter->scrollTo(gitter->currentIndex(), QAbstractItemView::PositionAtTop);

    // Merge it into band 124: type that name over it, Enter, answer "merge".
    gitter->setFocus();
    QTest::keyClick(gitter, Qt::Key_Return);
    ASSERT_TRUE(f->Zelleneditor()->isVisible());
    f->Zelleneditor()->selectAll();
    QTest::keyClicks(f->Zelleneditor(), ziel);
    QString frage;
    BeimMeldungsfenster(0, QStringLiteral("vtabs-frage"), &frage);
    QTest::keyClick(f->Zelleneditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(frage, ziel.toUpper() + f->Text(2));
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 123"), "0");
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 124"),
              QString::number(titelVon123.toInt() + titelVon124.toInt()));
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblInterpreten WHERE InterpretID = 123"), "0");
    EXPECT_EQ(gitter->currentIndex().data().toString(), ziel);
    EXPECT_TRUE(gitter->isExpanded(gitter->model()->index(gitter->currentIndex().row(), 0)));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("vtabs-zusammengefuehrt"));

    // Delete the interpreters that no title uses: only the unused one goes.
    QString aufraeumen;
    BeimMeldungsfenster(0, QStringLiteral("vtabs-aufraeumen-frage"), &aufraeumen);
    f->Taste(QStringLiteral("AlleOhneTitelLöschen"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(aufraeumen.startsWith(f->Text(13)));
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblInterpreten"), "400");   // the kept entry without a name stays
    EXPECT_EQ(Aus("SELECT COUNT(*) FROM tblInterpreten WHERE InterpretID IN (1, 500)"), "1");
    EXPECT_EQ(haupt->findChild<QLabel*>(QStringLiteral("Meldung"))->text(), "1" + f->Text(5));
    EXPECT_EQ(gitter->model()->rowCount(), 400);
    EXPECT_EQ(gitter->currentIndex().data().toString(), ziel);   // the user's entry stays current
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("vtabs-aufgeraeumt"));

    // A title grid shows the merged interpreter at a title that belonged to band 123.
    const qint64 titel = Aus("SELECT MIN(TitelID) FROM tblTitel WHERE (2 + (TitelID * 13) % 400) = 123").toLongLong();
    auto* w = new TestWirt(QStringLiteral("frmTitelliste"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(w->Oeffne(grids::OeffneTitelDaten("AlleTitelDaten")));
    QMdiSubWindow* sub = haupt->MdiArea()->addSubWindow(w);
    sub->setGeometry(200, 250, 1000, 450);
    sub->show();
    haupt->MdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    const int zeile = w->gitter->Modell()->ZeileVon(titel);
    int interpret = -1;
    for (int i = 0; i < w->gitter->Modell()->columnCount(); ++i)
        if (w->gitter->Modell()->Spalten()[i].dataField == QLatin1String("Interpret"))
            interpret = i;
    ASSERT_GE(interpret, 0);
    w->gitter->Modell()->VerschiebeSpalte(interpret, 0);
    interpret = 0;
    w->gitter->setColumnWidth(0, 220);
    w->gitter->SetLeftCol(0);
    ASSERT_GE(zeile, 0);
    EXPECT_EQ(w->gitter->Modell()->Rohtext(zeile, interpret), ziel);
    w->gitter->scrollTo(w->gitter->Modell()->index(zeile, interpret), QAbstractItemView::PositionAtTop);
    w->gitter->setCurrentIndex(w->gitter->Modell()->index(zeile, interpret));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("vtabs-titelgitter"));
}

// The clean-up "delete all entries without titles" with a close by the user right after the
// answer "Löschen": made while the question's loop ends (the box answered, the × handled in the
// same turn), or waiting in the queue until the clean-up lets the loop run (posted before it
// starts, so no timing decides). The clean-up ends in a window that is not deleted under it, only
// the entry without titles goes, and the close is made afterwards: the editor's own, or the main
// window's, which then frees the database.
struct Schliessen {
    bool hauptfenster;
    bool inDerFrage;
};

class VTabsAufraeumen : public VTabsGui, public ::testing::WithParamInterface<Schliessen> {
protected:
    int Titelzahl() const override { return 2000; }
    // A count read from the database file on a connection of its own; -2 when it does not open.
    long long ZahlInDatei(const char* sql) const
    {
        sqlite3* db = jet::OpenDatabaseFile(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), "", jet::OpenMode::ReadWrite);
        if (!db)
            return -2;
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return n;
    }
};

TEST_P(VTabsAufraeumen, ACloseRightAfterTheAnswerIsMadeOnceTheCleanUpHasEnded)
{
    const bool hauptfenster = GetParam().hauptfenster;
    const bool inDerFrage = GetParam().inDerFrage;
    haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
    QApplication::processEvents();
    QPointer<frmVTabsBearbeiten> f = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>();
    ASSERT_FALSE(f.isNull());
    QPointer<QMdiSubWindow> rahmen = haupt->MdiArea()->subWindowList().value(0);
    ASSERT_FALSE(rahmen.isNull());
    const QString frage = f->Text(13);
    const QString gemeldet = QStringLiteral("1") + f->Text(5);
    QStringList unerwartet;
    bool gefragt = false;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString& titel, auto&&...) {
        if (!gefragt && text.startsWith(frage)) {
            gefragt = true;
            QWidget* ziel = hauptfenster ? static_cast<QWidget*>(haupt) : rahmen.data();
            if (inDerFrage)
                ziel->close();
            else
                QMetaObject::invokeMethod(ziel, &QWidget::close, Qt::QueuedConnection);
            return 0;   // "Löschen"
        }
        if (!titel.endsWith(QLatin1String(" - Info")))   // the backup reminder of the close
            unerwartet << text;
        return 1;
    });
    bool imLauf = false;
    bool geloeschtImLauf = false;
    QObject::connect(f, &QObject::destroyed, [&] { geloeschtImLauf = imLauf; });
    testsupport::InEreignisschleife([&] {
        imLauf = true;
        f->Taste(QStringLiteral("AlleOhneTitelLöschen"))->trigger();
        imLauf = false;
    });
    EXPECT_TRUE(gefragt);
    EXPECT_FALSE(geloeschtImLauf) << "the editor was deleted under its own clean-up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 30000)) << "the editor did not close";
    if (hauptfenster) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !haupt->isVisible(); }, 30000)) << "the main window did not close";
        EXPECT_FALSE(DB().TitelDB.IsOpen());
    } else {
        EXPECT_TRUE(haupt->isVisible());
    }
    EXPECT_EQ(haupt->findChild<QLabel*>(QStringLiteral("Meldung"))->text(), gemeldet);
    EXPECT_TRUE(unerwartet.isEmpty()) << unerwartet.join("\n").toStdString();

    // The file, read on a connection of its own.
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblInterpreten"), 401);   // 400 bands and the entry without a name
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblInterpreten WHERE InterpretID = 500"), 0);
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblTitel WHERE InterpretID NOT IN (SELECT InterpretID FROM tblInterpreten)"), 0);
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblTitel"), 2000);
}

INSTANTIATE_TEST_SUITE_P(, VTabsAufraeumen,
                         ::testing::Values(Schliessen{false, false}, Schliessen{true, false}, Schliessen{false, true},
                                           Schliessen{true, true}),
                         [](const ::testing::TestParamInfo<Schliessen>& i) {
                             return std::string(i.param.hauptfenster ? "Hauptfenster" : "Editor") +
                                    (i.param.inDerFrage ? "InDerFrage" : "Wartend");
                         });

// The merge of an entry into another (its question answered "merge") with the main window's
// close taken in the turn that answers: the merge ends in a window that is not deleted under
// it, the titles point at the other entry, and the close is made afterwards.
TEST_F(VTabsAufraeumen, TheMainWindowsCloseDuringAMergeIsMadeOnceTheMergeHasEnded)
{
    haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
    QApplication::processEvents();
    QPointer<frmVTabsBearbeiten> f = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>();
    ASSERT_FALSE(f.isNull());
    const QString ziel = Aus("SELECT Interpret FROM tblInterpreten WHERE InterpretID = 124");
    const QString titelVon123 = Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 123");
    const QString titelVon124 = Aus("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 124");
    QLineEdit* suche = f->Suchbox()->lineEdit();
    QTest::keyClicks(suche, QStringLiteral("band 123"));
    QTest::keyClick(suche, Qt::Key_Return);
    f->Gitter()->setFocus();
    QTest::keyClick(f->Gitter(), Qt::Key_Return);
    ASSERT_TRUE(f->Zelleneditor()->isVisible());
    f->Zelleneditor()->selectAll();
    QTest::keyClicks(f->Zelleneditor(), ziel);
    const QString frage = ziel.toUpper() + f->Text(2);
    QStringList unerwartet;
    bool gefragt = false;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString& titel, auto&&...) {
        if (!gefragt && text == frage) {
            gefragt = true;
            haupt->close();
            return 0;   // merge
        }
        if (!titel.endsWith(QLatin1String(" - Info")))
            unerwartet << text;
        return 1;
    });
    bool imLauf = false;
    bool geloeschtImLauf = false;
    QObject::connect(f, &QObject::destroyed, [&] { geloeschtImLauf = imLauf; });
    testsupport::InEreignisschleife([&] {
        imLauf = true;
        QTest::keyClick(f->Zelleneditor(), Qt::Key_Return);
        imLauf = false;
    });
    EXPECT_TRUE(gefragt);
    EXPECT_FALSE(geloeschtImLauf) << "the editor was deleted under its own merge";
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull() && !haupt->isVisible(); }, 30000)) << "the windows did not close";
    EXPECT_TRUE(unerwartet.isEmpty()) << unerwartet.join("\n").toStdString();
    // The file, read on a connection of its own.
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 123"), 0);
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblTitel WHERE InterpretID = 124"), titelVon123.toLongLong() + titelVon124.toLongLong());
    EXPECT_EQ(ZahlInDatei("SELECT COUNT(*) FROM tblInterpreten WHERE InterpretID = 123"), 0);
}

} // namespace
