// Closes that come while a window is still opening or asking: the main window's close or the
// window's own (Ctrl+F4 closes its frame) is handled before the window's deferred opening, or
// while a question or a reading of the window runs the event loop. Nothing runs on a window that
// was deleted, no box tells of a database that went, and nothing is written or deleted.
#include "Programmfenster.h"

#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "grids/DatenGitter.h"
#include "grids/RecordsetModell.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"
#include "grids/clsDataGrids.h"
#include "grids/frmTitelBearbeiten.h"
#include "lists/ListenFenster.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Gitterspalten.h"
#include "support/Sobald.h"

#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kTitel = 30;

// Names the windows shown while it lives.
class Gezeigte : public QObject {
public:
    Gezeigte() { qApp->installEventFilter(this); }
    ~Gezeigte() override { qApp->removeEventFilter(this); }
    QStringList namen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            namen << o->objectName();
        return false;
    }
};

class ZuImOeffnen : public MitProgrammfenster {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(RichteEin(kTitel));
        SetzeMeldungsziele();
    }
    void SetzeMeldungsziele()
    {
        // The backup reminder of the main window's close (its texts 84, or 81 and 80): no backup.
        const QString erinnerung = Sprachtexte::Text(QStringLiteral("frmMain"), 84, {});
        const QString tage = Sprachtexte::Text(QStringLiteral("frmMain"), 80, {});
        basTools::SetzeMsgBoxZiel([=, this](const QString& text, const QString&, int, const std::optional<QStringList>&,
                                            int) {
            if (text != erinnerung && !text.endsWith(tage))
                meldungen << text;
            return 1;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
    }
    void TearDown() override
    {
        jet::SetReadingClock({});
        LoeschPasswort::SetzeDialoge({});
        MitProgrammfenster::TearDown();
    }

    QStringList meldungen;
};

// The play-log window shows at once and opens (reads its range) once control is back in the
// event loop. A close that comes before that, the main window's or its own, leaves it unopened:
// it reads nothing, shows no box and writes nothing. A close while its opening reads stops the
// reading; the main window waits for it and closes after the window.
TEST_F(ZuImOeffnen, ThePlayLogWindowClosedBeforeOrWhileItOpens)
{
    struct Fall {
        const char* name;
        bool hauptfenster;
        bool waehrendDesLesens;
    } const faelle[] = {
        {"the main window's close before the opening", true, false},
        {"its own close before the opening", false, false},
        {"the main window's close while the opening reads", true, true},
        {"its own close while the opening reads", false, true},
    };
    // Plays around today, so the opening's reading of its range takes steps.
    DB().TitelDB.Execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300)"
                         " INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT 1 + x % 30,"
                         " strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-1 day', printf('+%d minutes', x * 3)) FROM n");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        meldungen.clear();
        NeuesHauptfenster();
        ASSERT_TRUE(haupt);
        // Every look at the reading clock moves it on by 10 ms: the reading takes many steps.
        std::chrono::steady_clock::time_point jetzt{};
        if (fall.waehrendDesLesens)
            jet::SetReadingClock([&jetzt] { return jetzt += std::chrono::milliseconds(10); });
        const auto uhr = qScopeGuard([] { jet::SetReadingClock({}); });

        haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
        QPointer<QMdiSubWindow> rahmen = haupt->MdiArea()->activeSubWindow();
        ASSERT_TRUE(rahmen);
        QPointer<frmTitelAnzeige> f = qobject_cast<frmTitelAnzeige*>(rahmen->widget());
        ASSERT_TRUE(f);
        ASSERT_FALSE(f->Geoeffnet());
        const auto schliesse = [&] {
            if (fall.hauptfenster)
                haupt->close();
            else
                rahmen->close();   // Ctrl+F4
        };

        bool geschlossen = false, hauptWartete = false, offenDanach = false;
        if (fall.waehrendDesLesens) {
            // The third tick inside the opening's reading (it shows the wait cursor and lets the
            // event loop run between its steps) closes.
            int takte = 0;
            QTimer takt;
            takt.setInterval(0);
            QObject::connect(&takt, &QTimer::timeout, [&] {
                if (geschlossen || !f || !f->Geoeffnet() || !QApplication::overrideCursor() || ++takte < 3)
                    return;
                geschlossen = true;
                schliesse();
                hauptWartete = haupt && haupt->isVisible() && DB().TitelDB.IsOpen();
                offenDanach = !f.isNull();
            });
            takt.start();
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull() || f->Geoeffnet(); }, kGrenze));
            takt.stop();
            ASSERT_TRUE(geschlossen) << "the opening read in " << takte << " steps";
            EXPECT_TRUE(offenDanach) << "the window went away under its own reading";
            EXPECT_TRUE(hauptWartete) << "the main window closed under the window's reading";
        } else {
            schliesse();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, kGrenze));
        if (fall.hauptfenster) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze));
            EXPECT_FALSE(DB().TitelDB.IsOpen());
        }
        Ruhe();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        if (!fall.waehrendDesLesens) {
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblUserFormDaten WHERE Formular = 'frmTitelAnzeige'"), 0);
        }
        delete haupt.data();
        Ruhe();
    }
    // The window opens, reads and keeps its range as before.
    NeuesHauptfenster();
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    QPointer<frmTitelAnzeige> f = qobject_cast<frmTitelAnzeige*>(haupt->MdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->Geoeffnet() && f->windowTitle().endsWith(QLatin1Char(']')); }, kGrenze));
    haupt->MdiArea()->activeSubWindow()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, kGrenze));
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblUserFormDaten WHERE Formular = 'frmTitelAnzeige'"), 1);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

// The delete password's question is up over "Alle Songs" when the list window closes (Ctrl+F4)
// or the main window does: the question ends as cancelled, no title is deleted, and the windows
// close once it has returned.
TEST_F(ZuImOeffnen, TheDeletePasswordQuestionEndsCancelledWhenItsListWindowCloses)
{
    struct Fall {
        const char* name;
        bool gesetzt;   // a password is stored: it is asked for; else one is to be set first
        bool hauptfenster;
    } const faelle[] = {
        {"the password asked for, the list window's close", true, false},
        {"the password asked for, the main window's close", true, true},
        {"a password to be set, the list window's close", false, false},
        {"a password to be set, the main window's close", false, true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const bool hauptfenster = fall.hauptfenster;
        meldungen.clear();
        NeuesHauptfenster();
        DB().TitelDB.Execute("DELETE FROM tblUserFormDaten WHERE Formular = 'frmLöschPW'");
        if (fall.gesetzt)
            LoeschPasswort::Setze(QStringLiteral("geheim42"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
        ASSERT_TRUE(haupt);
        haupt->Befehl(QStringLiteral("mnuSucheAll"));
        QPointer<listen::ListenFenster> liste = AktiveListe();
        ASSERT_TRUE(liste);
        QPointer<QMdiSubWindow> rahmen = Rahmen(liste);
        grids::DatenGitter* gitter = liste->Gitter();
        gitter->Auswahl().Add(gitter->Modell()->Schluessel(2));

        QPointer<QDialog> frage;
        QString welche;
        bool geschlossen = false;
        QTimer auf;
        auf.setInterval(0);
        QObject::connect(&auf, &QTimer::timeout, [&] {
            if (geschlossen)
                return;
            frage = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!frage || !frage->isVisible())
                return;
            geschlossen = true;
            welche = frage->objectName();
            if (hauptfenster)
                haupt->close();
            else
                rahmen->close();   // Ctrl+F4
        });
        // Should the question stay, the test ends it after its limit and fails.
        bool blieb = false;
        QTimer notbremse;
        notbremse.setSingleShot(true);
        QObject::connect(&notbremse, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                blieb = true;
                m->close();
            }
        });
        auf.start();
        notbremse.start(kGrenze);
        haupt->Aktion(QStringLiteral("mnuSammelPopsSongsKill"))->trigger();
        auf.stop();
        notbremse.stop();
        ASSERT_TRUE(geschlossen) << "the question did not come";
        EXPECT_EQ(welche, fall.gesetzt ? QStringLiteral("frmPWEingabe") : QStringLiteral("frmLöschPW"));
        EXPECT_FALSE(blieb) << "the question stayed up after the close";
        EXPECT_TRUE(QTest::qWaitFor([&] { return liste.isNull() && frage.isNull(); }, kGrenze));
        if (hauptfenster) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze));
        }
        Ruhe();
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), kTitel);
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        delete haupt.data();
        Ruhe();
    }
}

// A step of a list window that runs a loop of its own (a list command's box, the question of
// "in Liste eintragen", the grid's popup menu), where timers and posted calls go on, and a close
// of the window that comes there: the window lives through the step and closes once the step has
// returned; what the step writes is written once, as answered.
TEST_F(ZuImOeffnen, ACloseInsideAListWindowsStepIsMadeAfterTheStep)
{
    enum class Schritt { Befehlsbox, InListeEintragen, Popup };
    struct Fall {
        const char* name;
        Schritt schritt;
        const char* tuer;   // "Rahmen", "Alle schließen", "Hauptfenster"
    } const faelle[] = {
        {"the box of a list command (paste), Alle schließen", Schritt::Befehlsbox, "Alle schließen"},
        {"the question of in Liste eintragen, the main window's close", Schritt::InListeEintragen, "Hauptfenster"},
        {"the column popup, the frame's close", Schritt::Popup, "Rahmen"},
    };
    DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (10, 'Rock'), (11, 'Leer')");
    const auto zwischenablage = qScopeGuard([] { grids::AktuelleZwischenablage().SetzeText(QString()); });
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        meldungen.clear();
        NeuesHauptfenster();
        ASSERT_TRUE(haupt);
        if (fall.schritt == Schritt::Befehlsbox)
            grids::ZeigeSammelListe(11);
        else
            haupt->Befehl(QStringLiteral("mnuSucheAll"));
        QPointer<listen::ListenFenster> liste = AktiveListe();
        ASSERT_TRUE(liste);
        QPointer<QMdiSubWindow> rahmen = Rahmen(liste);
        grids::DatenGitter* gitter = liste->Gitter();

        // The door's close comes from a timer inside the step's loop; the deletes it asks for are made.
        bool getan = false, lebte = false;
        const QString tuer = QString::fromUtf8(fall.tuer);
        const auto schliesse = [&] {
            getan = true;
            bool gemacht = false;
            QTimer::singleShot(0, haupt, [&] {
                if (tuer == QLatin1String("Rahmen") && rahmen)
                    rahmen->close();
                else if (tuer == QStringLiteral("Alle schließen"))
                    haupt->Aktion(QStringLiteral("mnuWindowCloseAll"))->trigger();
                else if (tuer == QLatin1String("Hauptfenster"))
                    haupt->close();
                gemacht = true;
            });
            EXPECT_TRUE(QTest::qWaitFor([&] { return gemacht; }, kGrenze));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            lebte = liste && rahmen;
        };

        const int eintraege = Zahl("SELECT count(*) FROM tblListenTitel");
        qint64 titel = -1;
        switch (fall.schritt) {
        case Schritt::Befehlsbox: {
            // Title 999 is gone: the paste says so in a box after it wrote the others.
            grids::AktuelleZwischenablage().SetzeText(grids::TitelKopieText({5, 6, 999}));
            const auto ziele = qScopeGuard([this] { SetzeMeldungsziele(); });
            basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
                meldungen << text;
                if (!getan)
                    schliesse();
                return 1;
            });
            haupt->Befehl(QStringLiteral("mnuSammelPopsSongsInsert"));
            EXPECT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
            meldungen.clear();
            break;
        }
        case Schritt::InListeEintragen: {
            titel = gitter->Modell()->Schluessel(2);
            DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (10, " +
                                 std::to_string(titel == 1 ? 2 : 1) + ")");
            gitter->Auswahl().Add(titel);
            QComboBox* listen = liste->Combo();
            listen->setCurrentIndex(listen->findText(QStringLiteral("Rock")));
            ASSERT_GE(listen->currentIndex(), 0);
            // "Rock" holds a title: replace it or add to it? Added.
            clsDataGrids::SetzeSystemfrage([&](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                                               QMessageBox::StandardButton) {
                if (!getan)
                    schliesse();
                return QMessageBox::No;
            });
            const auto frage = qScopeGuard([] { clsDataGrids::SetzeSystemfrage({}); });
            liste->InListeEintragen();
            break;
        }
        case Schritt::Popup: {
            QWidget* kopf = gitter->horizontalHeader()->viewport();
            const QPoint mitte(gitter->horizontalHeader()->sectionViewportPosition(1) + gitter->columnWidth(1) / 2, 8);
            testhilfe::Sobald([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                              [&] {
                                  schliesse();
                                  if (QWidget* m = QApplication::activePopupWidget())
                                      m->close();
                              },
                              "the column popup");
            QTest::mouseMove(kopf, mitte);
            QTest::mouseClick(kopf, Qt::RightButton, Qt::NoModifier, mitte);
            break;
        }
        }
        ASSERT_TRUE(getan) << "the step's loop did not come";
        EXPECT_TRUE(lebte) << "the window went while its step's loop ran";
        EXPECT_TRUE(QTest::qWaitFor([&] { return liste.isNull() && rahmen.isNull(); }, kGrenze))
            << "the close is made once the step has returned";
        if (tuer == QLatin1String("Hauptfenster")) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze));
        }
        Ruhe();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        delete haupt.data();
        Ruhe();
        switch (fall.schritt) {
        case Schritt::Befehlsbox:
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel WHERE ListenID = 11"), 2);
            EXPECT_EQ(Zahl("SELECT count(DISTINCT TitelID) FROM tblListenTitel WHERE ListenID = 11 AND TitelID IN (5, 6)"), 2);
            break;
        case Schritt::InListeEintragen:
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel WHERE ListenID = 10"), 2);
            EXPECT_EQ(Zahl(("SELECT count(*) FROM tblListenTitel WHERE ListenID = 10 AND TitelID = " + std::to_string(titel)).c_str()), 1);
            break;
        case Schritt::Popup:
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel"), eintraege);
            break;
        }
    }
}

// The title editor's own close (Ctrl+F4) asks about its change; a close of the main window that
// comes while that question is up asks nothing more: the main window stays, and the editor closes
// as answered.
TEST_F(ZuImOeffnen, TheMainWindowsCloseInsideTheEditorsOwnQuestionAsksNothingMore)
{
    NeuesHauptfenster();
    ASSERT_TRUE(haupt);
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    QPointer<listen::ListenFenster> liste = AktiveListe();
    ASSERT_TRUE(liste);
    const qint64 titel = liste->Gitter()->Modell()->Schluessel(2);
    liste->Gitter()->Auswahl().Add(titel);
    liste->Toolbar_ButtonClick(QStringLiteral("TitelBearbeiten"));
    QPointer<frmTitelBearbeiten> editor;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = testsupport::OffenesKind<frmTitelBearbeiten>(haupt->MdiArea(), QStringLiteral("frmTitelBearbeiten"))); },
        kGrenze));
    editor->Kombi(frmTitelBearbeiten::Interpret)->setCurrentText(QStringLiteral("Neue Band"));
    ASSERT_TRUE(editor->HatAenderung());

    const QString frage =
        Sprachtexte::Text(QStringLiteral("frmTitelBearbeiten"), 10, QStringLiteral("Die Änderung am Titel speichern?"));
    int fragen = 0;
    const auto ziele = qScopeGuard([this] { SetzeMeldungsziele(); });
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        if (text != frage) {
            meldungen << text;
            return 1;
        }
        if (++fragen == 1) {
            // As the box's own loop: the main window's close comes from a timer.
            bool getan = false;
            QTimer::singleShot(0, haupt, [&] {
                haupt->close();
                getan = true;
            });
            EXPECT_TRUE(QTest::qWaitFor([&] { return getan; }, kGrenze));
            Ruhe();
        }
        return 1;   // "Verwerfen"
    });
    Rahmen(editor)->close();   // Ctrl+F4
    EXPECT_EQ(fragen, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, kGrenze));
    Ruhe();
    ASSERT_TRUE(haupt);
    EXPECT_TRUE(haupt->isVisible());
    EXPECT_TRUE(liste);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Zahl(("SELECT count(*) FROM tblTitel WHERE GeändertVon IS NULL AND TitelID = " + std::to_string(titel)).c_str()), 1);
}

// Every other window a command of the main window opens, closed right behind its command (the
// main window's close, or its own) before anything it left for the event loop has run, or by the
// main window's close at the first turn of the event loop inside the opening: the window goes,
// and with the main window's close the main window and its database too; no box.
TEST_F(ZuImOeffnen, EveryWindowClosedRightBehindItsCommand)
{
    struct Fall {
        const char* befehl;
        const char* geteilt;   // a window of its own beside the main window, not a child window
    } const faelle[] = {
        {"mnuSucheAll", nullptr},         {"mnuSucheBewertungen", nullptr},
        {"mnuSucheQuickTitel", nullptr},  {"mnuPlayListMake", nullptr},
        {"mnuListenExplorer", nullptr},   {"mnuTabsInterpreten", nullptr},
        {"mnuDBmp3suchen", "frmMusikDatenSuchen"},
    };
    // The main window itself, closed right after it showed, before its first activation: with
    // no titles that activation opens the scan window.
    {
        basGlobal::DBLeer = true;
        const auto leer = qScopeGuard([] { basGlobal::DBLeer = false; });
        haupt = new frmMain;
        haupt->setAttribute(Qt::WA_DeleteOnClose);
        haupt->show();
        haupt->close();
        const Gezeigte gezeigt;
        EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze));
        Ruhe();
        EXPECT_TRUE(gezeigt.namen.isEmpty()) << gezeigt.namen.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    }
    enum class Schluss { HinterDemBefehl, Eigener, ImOeffnen };
    for (const Fall& fall : faelle) {
        for (const Schluss schluss : {Schluss::HinterDemBefehl, Schluss::Eigener, Schluss::ImOeffnen}) {
            SCOPED_TRACE(std::string(fall.befehl) + (schluss == Schluss::Eigener          ? ", its own close"
                                                     : schluss == Schluss::HinterDemBefehl ? ", the main window's close"
                                                                                          : ", the main window's close "
                                                                                            "at the opening's first turn"));
            meldungen.clear();
            NeuesHauptfenster();
            ASSERT_TRUE(haupt);
            const bool hauptfenster = schluss != Schluss::Eigener;
            // Posted before the command: it comes at the first turn of the event loop, inside the
            // opening where the opening lets the loop run (a wait cursor does), else right after.
            if (schluss == Schluss::ImOeffnen)
                QTimer::singleShot(0, haupt, [h = haupt] {
                    if (h)
                        h->close();
                });
            const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
            haupt->Befehl(QString::fromUtf8(fall.befehl));
            QPointer<QWidget> fenster;
            if (haupt && fall.geteilt) {
                fenster = haupt->GeteiltesFenster(QString::fromUtf8(fall.geteilt));
            } else if (haupt) {
                for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
                    if (!vorher.contains(s))
                        fenster = s;
            }
            if (schluss != Schluss::ImOeffnen) {
                ASSERT_TRUE(fenster) << "no window opened";
                if (hauptfenster)
                    haupt->close();
                else
                    fenster->close();   // Ctrl+F4 for a child window
            }
            // A shared window (the explorer) stays, hidden, for its next opening.
            EXPECT_TRUE(QTest::qWaitFor([&] { return fenster.isNull() || !fenster->isVisible(); }, kGrenze));
            if (hauptfenster) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze));
                EXPECT_FALSE(DB().TitelDB.IsOpen());
                Ruhe();
                for (QWidget* w : QApplication::topLevelWidgets())
                    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString() << " stayed";
            }
            Ruhe();
            EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
            delete haupt.data();
            Ruhe();
        }
    }
}

} // namespace
