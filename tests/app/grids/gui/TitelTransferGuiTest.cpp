// A user's road with the title clipboard under a real X server with a window manager, over a
// real database in host windows of the main window: select titles in a title list, copy them
// with Ctrl+C, paste them with Ctrl+V into a collection list, cut two back out with Ctrl+X, and
// export the title list's selection to a file.
#include "TestUmgebung.h"
#include "TestWirt.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "grids/TitelDaten.h"
#include "support/Bildschirm.h"

#include "jet/Keying.h"
#include "jet/QtValue.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDeadlineTimer>
#include <QTest>

namespace {

constexpr int kTitel = 5000;

class TitelTransferGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, kTitel));
        DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (7, 'Sommerfest')");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        haupt = new frmMain;
        haupt->resize(1500, 900);
        haupt->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        Dateiwahl::SetzeZiel({});
        delete haupt;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }

    TestWirt* NeuerWirt(const QString& name, jet::Recordset rs, int liste, QRect lage)
    {
        auto* w = new TestWirt(name);
        w->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(w->Oeffne(std::move(rs), QStringLiteral("TitelID"), liste));
        QMdiSubWindow* sub = haupt->MdiArea()->addSubWindow(w);
        sub->setGeometry(lage);
        sub->show();
        w->dg.SetMachPopUps(true);
        QApplication::processEvents();
        return w;
    }
    void Aktiviere(TestWirt* w)
    {
        // The Edit keys go to the active child window, which exists only while the main window is
        // the active window; a loaded machine's window manager can take a while to hand it back.
        const QDeadlineTimer frist(30000);
        while (!haupt->isActiveWindow() && !frist.hasExpired()) {
            haupt->activateWindow();
            if (QTest::qWaitFor([this] { return haupt->isActiveWindow(); }, 100))
                break;
        }
        ASSERT_TRUE(haupt->isActiveWindow()) << "the main window did not become active";
        haupt->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        w->gitter->setFocus();
        w->SetzeEintraege();   // as a list window does when it is activated
        QApplication::processEvents();
    }
    void KlickSelektor(TestWirt* w, int zeile, Qt::KeyboardModifiers mods)
    {
        QTest::mouseClick(w->gitter->verticalHeader()->viewport(), Qt::LeftButton, mods,
                          QPoint(8, w->gitter->rowViewportPosition(zeile) + 4));
    }
    QString Liste()
    {
        jet::Recordset rs = DB().TitelDB.OpenRecordset(
            "SELECT group_concat(TitelID, ';') FROM (SELECT TitelID FROM tblListenTitel WHERE ListenID = 7 ORDER BY TitelID)");
        return rs.Eof() ? QString() : jet::ToQString(rs.Fields(0).GetValue());
    }

    frmMain* haupt = nullptr;
};

TEST_F(TitelTransferGui, CopyPasteCutAndExportThroughTheKeys)
{
    TestWirt* titel = NeuerWirt(QStringLiteral("frmTitelliste"), grids::OeffneTitelDaten("AlleTitelDaten"), -1,
                                QRect(0, 0, 1450, 420));
    TestWirt* sammel = NeuerWirt(QStringLiteral("frmSammelListe"),
                                 grids::OeffneTitelDaten("AlleTitelAusListe", {jet::Value(7)}), 7, QRect(0, 430, 1450, 330));
    ASSERT_EQ(titel->gitter->Modell()->rowCount(), kTitel);
    ASSERT_EQ(sammel->gitter->Modell()->rowCount(), 0);

    // Pick titles 4, 9 and 6 by their row selectors, in this order, and copy them with Ctrl+C.
    Aktiviere(titel);
    KlickSelektor(titel, 3, Qt::NoModifier);
    KlickSelektor(titel, 8, Qt::ControlModifier);
    KlickSelektor(titel, 5, Qt::ControlModifier);
    ASSERT_EQ(titel->gitter->Auswahl().Liste(), (QVector<qint64>{4, 9, 6}));
    EXPECT_TRUE(haupt->Aktion(QStringLiteral("mnuEditCopy"))->isEnabled());
    QTest::keyClick(titel->gitter, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[Quilvaren]:4;9;6"));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("transfer-1-kopiert"));

    // Paste them into the collection list with Ctrl+V: three rows, selected, the first current.
    Aktiviere(sammel);
    QTest::keyClick(sammel->gitter, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Liste(), QStringLiteral("4;6;9"));
    EXPECT_EQ(sammel->gitter->Modell()->rowCount(), 3);
    EXPECT_EQ(sammel->gitter->Auswahl().Count(), 3);
    EXPECT_EQ(sammel->gitter->Modell()->Schluessel(sammel->gitter->currentIndex().row()), 4);
    QApplication::processEvents();
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("transfer-2-eingefuegt"));

    // A second paste doubles nothing.
    QTest::keyClick(sammel->gitter, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Liste(), QStringLiteral("4;6;9"));

    // Cut two back out: Ctrl+A, then the middle row leaves the selection by Ctrl+Space, then Ctrl+X.
    Aktiviere(sammel);
    KlickSelektor(sammel, 0, Qt::NoModifier);
    QTest::keyClick(sammel->gitter, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sammel->gitter->Auswahl().Count(), 3);
    EXPECT_EQ(sammel->dg.SelectRows(), 1);
    QTest::keyClick(sammel->gitter, Qt::Key_Down);
    QTest::keyClick(sammel->gitter, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(sammel->gitter->Auswahl().Count(), 2);
    EXPECT_EQ(sammel->dg.SelectRows(), 0);
    QTest::keyClick(sammel->gitter, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[Quilvaren]:4;9"));
    EXPECT_EQ(Liste(), QStringLiteral("6"));
    EXPECT_EQ(sammel->gitter->Modell()->rowCount(), 1);
    EXPECT_EQ(DB().TitelDB.OpenRecordset("SELECT count(*) FROM tblTitel").Fields(0).GetValue().AsInt(), kTitel);
    QApplication::processEvents();
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("transfer-3-ausgeschnitten"));

    // Export the title list's selection to a file and read it back.
    Aktiviere(titel);
    const QString datei = Pfad(QStringLiteral("auswahl.txt"));
    Dateiwahl::SetzeZiel([&](const Dateiwahl::Anfrage&) { return datei; });
    titel->DatenMenueAktion(QStringLiteral("Export"), false);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0].section(QLatin1Char('\t'), 0, 0), QStringLiteral("TitelID"));
    QStringList schluessel;
    for (const QString& z : zeilen.mid(1))
        schluessel << z.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(schluessel, (QStringList{"4", "9", "6"}));
    EXPECT_TRUE(zeilen[1].contains(QStringLiteral("Titel 4\t")));
    EXPECT_EQ(titel->gitter->Modell()->rowCount(), kTitel);   // the grid still shows every title
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("transfer-4-exportiert"));
}

} // namespace
