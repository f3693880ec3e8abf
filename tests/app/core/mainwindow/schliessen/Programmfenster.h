#pragma once
// The program's main window as at its start, for tests of its closes: a title database in the
// test's user folder and a main window that goes when it closes, and the database with it.
#include "mainwindow/Programmumgebung.h"

#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "grids/DatenGitter.h"
#include "grids/RecordsetModell.h"
#include "lists/ListenFenster.h"

#include "jet/Keying.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

class MitProgrammfenster : public testumgebung::MitBenutzerordner {
protected:
    static constexpr int kGrenze = 30000;

    // `titel` titles in the database; false when it could not be made.
    bool RichteEin(int titel)
    {
        datei = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        return RichteProgrammEin(datei, titel, false);
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != haupt && w->isVisible() && !w->inherits("QMenu"))
                w->close();
        delete haupt.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        basTools::SetzeMsgBoxZiel({});
        Fensterregister::LeereRegister();
        MitBenutzerordner::TearDown();
    }

    // A main window as at the program's start: it goes when it closes, and the database with it.
    void NeuesHauptfenster()
    {
        if (!DB().TitelDB.IsOpen())
            DB().TitelDB.Open("Data Source=" + datei);
        if (!DB().ZQSprachen.IsOpen())
            DB().ZQSprachen.Open("Data Source=" +
                                 Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() + ";Mode=Read");
        basTools::SetzeOption(5, 0);   // the explorer stays closed at the start
        haupt = new frmMain;
        haupt->setAttribute(Qt::WA_DeleteOnClose);
        haupt->resize(1300, 740);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt, kGrenze));
    }

    // The main window's active child as a list window, once it has read all its rows; null (and a
    // failure) when the active child is none.
    listen::ListenFenster* AktiveListe()
    {
        QMdiSubWindow* rahmen = haupt ? haupt->MdiArea()->activeSubWindow() : nullptr;
        auto* liste = rahmen ? qobject_cast<listen::ListenFenster*>(rahmen->widget()) : nullptr;
        EXPECT_TRUE(liste) << "no list window is the active child";
        if (liste) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return liste->Geladen() && !liste->Gitter()->Modell()->Liest(); }, kGrenze));
        }
        return liste;
    }

    static QMdiSubWindow* Rahmen(QWidget* fenster) { return qobject_cast<QMdiSubWindow*>(fenster->parentWidget()); }

    // Lets every event posted so far run, and the deletions they ask for.
    static void Ruhe()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A count on the database file, read beside the program.
    int Zahl(const char* sql) const
    {
        sqlite3* db = jet::OpenDatabaseFile(datei, "", jet::OpenMode::ReadOnly);
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return n;
    }

    std::string datei;
    QPointer<frmMain> haupt;
};
