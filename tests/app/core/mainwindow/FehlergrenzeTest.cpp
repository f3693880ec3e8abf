// Every command the main window routes, run against a database that refuses writes and against
// a full one: a failing command shows its error in the program's own message box, and the
// program goes on.
#include "Attrappe.h"
#include "TestUmgebung.h"

#include "core/mainwindow/Befehlstabelle.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/upkeep/Datenpflege.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/start/frmSplash.h"

#include "common/clsMousePointer.h"

#include "jet/Error.h"
#include "jet/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QMenu>
#include <QToolBar>

namespace {

enum class Sperre { NurLesen, Voll };

class Fehlergrenze : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        attrappe::RegistriereAlle();
        MitHauptdatenbank::SetUp();
        // The core's own routines and windows; the windows of later modules are stand-ins that
        // store a row when they load, as a window keeping its state would.
        Datenpflege::Registriere();
        Kernfenster::Registriere();
        Fensterregister::RegistriereFenster(QStringLiteral("frmSplash"), [] { return new frmSplash; });
        QStringList andere = {QStringLiteral("frmSQLEingabe"), QStringLiteral("frmTitelliste")};
        for (const auto& zeile : Befehlstabelle::Fensterbefehle())
            if (!kern.contains(zeile.fenster) && !andere.contains(zeile.fenster))
                andere << zeile.fenster;
        for (const QString& f : andere)
            Fensterregister::RegistriereFenster(f, [f] {
                DB().TitelDB.Execute("INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) "
                                     "VALUES ('Quilvaren', '2026-12-12 10:00:00', ?, 'geladen')",
                                     {f.toStdString()});
                return new attrappe::Attrappe(f, attrappe::AntwortenVon(f));
            });
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int typ, const std::optional<QStringList>&, int) {
            meldungen << QStringLiteral("%1|%2").arg(typ).arg(text);
            // Yes to the question before the logs go, so that the delete meets the lock.
            return typ == 2 && text == Sprachtexte::Text(QStringLiteral("frmMain"), 89) ? 0 : 1;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << "system|" + text; });
        Dateiwahl::SetzeZiel([this](const Dateiwahl::Anfrage&) { return Pfad(QStringLiteral("sicherung.mdb")); });
        LoeschPasswort::SetzeDialoge({[](QWidget*) { return false; }, [](QWidget*) { return std::nullopt; }});
        // The menu backup and restore ask with the system's file dialog: it is cancelled at once.
        wache_.setInterval(20);
        QObject::connect(&wache_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        wache_.start();
        Sql("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES ('Quilvaren', 'frmX', 'a');"
            "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (1, '2026-12-12 10:00:00');");
    }
    void TearDown() override
    {
        wache_.stop();
        basTools::SetzeMsgBoxZiel({});
        Dateiwahl::SetzeZiel({});
        LoeschPasswort::SetzeDialoge({});
        MitHauptdatenbank::TearDown();
    }

    // The database as the command finds it; a command that reopened it gets the lock again.
    void Sperren(Sperre art)
    {
        jet::Connection& c = DB().TitelDB;
        if (!c.IsOpen())
            c.Open("Data Source=" + Pfad(QStringLiteral("ZQ.mdb")).toStdString());
        if (art == Sperre::NurLesen) {
            c.Execute("PRAGMA query_only = 1");
            return;
        }
        c.Execute("PRAGMA query_only = 0");
        const auto seiten = c.OpenRecordset("PRAGMA page_count").Fields(0).GetValue().AsInt();
        c.Execute("PRAGMA max_page_count = " + std::to_string(seiten));
        // Fill the event log's pages, so that its next row needs a page more.
        for (const std::size_t laenge : {40u, 0u})
            try {
                for (int i = 0; i < 10000; ++i)
                    c.Execute("INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) VALUES ('', '', '', ?)",
                              {std::string(laenge, 'x')});
            } catch (const jet::JetError& e) {
                ASSERT_EQ(e.Number(), jet::errDiskFull) << e.what();
            }
    }

    std::int64_t Zahl(const std::string& sql)
    {
        jet::Connection& c = DB().TitelDB;
        c.Execute("PRAGMA query_only = 0");
        return c.OpenRecordset(sql).Fields(0).GetValue().AsInt();
    }

    // The error message of the boundary for `befehl`, if one was shown.
    bool Gemeldet(const QString& befehl) const
    {
        for (const QString& m : meldungen)
            if (m.startsWith(QLatin1String("4|Error ")) && m.contains(befehl))
                return true;
        return false;
    }

    QStringList meldungen;
    QTimer wache_;
    const QStringList kern = {QStringLiteral("frmOptions"), QStringLiteral("dlgTipps"), QStringLiteral("frmAbspieleMixen"),
                              QStringLiteral("frmÄndereLöschPW"), QStringLiteral("frmSplash")};
};

TEST_F(Fehlergrenze, JederBefehlMeldetSeinenFehlerUndDasProgrammLaeuftWeiter)
{
    for (const Sperre art : {Sperre::NurLesen, Sperre::Voll}) {
        SCOPED_TRACE(art == Sperre::NurLesen ? "query_only" : "max_page_count");
        auto haupt = attrappe::NeuesHauptfenster();
        QList<QAction*> aktionen = haupt->findChildren<QAction*>();
        QAction* ende = nullptr;
        for (QAction* a : aktionen) {
            const QString name = a->objectName();
            if (name.isEmpty() || a->isSeparator() || a->menu() || name == QLatin1String("mnuHelpZQWeb"))
                continue;   // the home page opens the user's browser
            if (name == QLatin1String("mnuDBEnde")) {
                ende = a;
                continue;
            }
            if (name == QLatin1String("Beenden"))
                continue;
            SCOPED_TRACE(name.toStdString());
            Sperren(art);
            meldungen.clear();
            a->setEnabled(true);
            EXPECT_NO_THROW(a->trigger());
            QString befehl = Befehlstabelle::BefehlFuerTaste(name);
            if (befehl.isEmpty())
                befehl = Befehlstabelle::BefehlFuerEintrag(name);
            if (befehl.isEmpty())
                befehl = name;
            // Every command that loads a stand-in window fails; under query_only both deletions
            // too (a full file still deletes).
            const Befehlstabelle::Fensterbefehl* zeile = Befehlstabelle::FensterbefehlFuer(befehl);
            const bool loescht =
                befehl == QStringLiteral("mnuDBUserdatenLöschen") || befehl == QStringLiteral("mnuDBLogListeLöschen");
            const bool schreibt = (loescht && art == Sperre::NurLesen) || befehl == QStringLiteral("mnuSucheSQL") ||
                                  (zeile && !kern.contains(zeile->fenster));
            if (schreibt) {
                EXPECT_TRUE(Gemeldet(befehl)) << meldungen.join(QLatin1String(" / ")).toStdString();
            }
            if (befehl == QStringLiteral("mnuListenExplorer")) {
                EXPECT_FALSE(haupt->Aktion(befehl)->isChecked()) << "an explorer that did not open is not checked";
            }
        }
        // Nothing was deleted by a refused command.
        if (art == Sperre::NurLesen) {
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblUserFormDaten WHERE Formular = 'frmX'"), 1);
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitelLog"), 1);
        }
        // The program goes on: with the lock gone, the same commands work.
        DB().TitelDB.Execute("PRAGMA query_only = 0");
        DB().TitelDB.Execute("PRAGMA max_page_count = 1073741823");
        meldungen.clear();
        haupt->Aktion(QStringLiteral("mnuDBUserdatenLöschen"))->trigger();
        EXPECT_FALSE(Gemeldet(QStringLiteral("mnuDBUserdatenLöschen")));
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblUserFormDaten WHERE Formular = 'frmX'"), 0);
        Sql("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES ('Quilvaren', 'frmX', 'a')");
        ASSERT_NE(ende, nullptr);
        Sperren(art);
        EXPECT_NO_THROW(ende->trigger());
    }
}

// A command that fails while other work holds the wait pointer (the planning run) leaves that
// pointer up: the command's own guard takes back only its own.
TEST_F(Fehlergrenze, AFailedCommandLeavesTheWaitPointerOfTheWorkAroundIt)
{
    auto haupt = attrappe::NeuesHauptfenster();
    Fensterregister::RegistriereRoutine(QStringLiteral("mnuSucheKombi"), [] {
        clsMousePointer zeiger;
        zeiger.SetPointer(11);
        throw jet::JetError(jet::errNoCurrentRecord, "kaputt", "kaputt");
    });
    {
        clsMousePointer lauf;
        lauf.SetPointer(13);
        meldungen.clear();
        haupt->Befehl(QStringLiteral("mnuSucheKombi"));
        EXPECT_TRUE(Gemeldet(QStringLiteral("mnuSucheKombi"))) << meldungen.join(QLatin1String(" / ")).toStdString();
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the work's pointer went with the command's";
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
