// Input that a user gives while the program is busy, on a real X server with a window manager:
// keys go to the window they were typed in, in their order, also when the user has switched to
// another window of the program before the program takes them up; the wait pointer shows while
// the program works, without the program taking anything from the queue for it; and a box or
// menu closed before the work is gone from the screen while the work runs.
#include "TestUmgebung.h"
#include "mainwindow/Programmumgebung.h"

#include "common/clsMousePointer.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "core/start/Startablauf.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "jet/Recordset.h"
#include "grids/frmVTabsBearbeiten.h"
#include <QHeaderView>
#include <QTreeView>
#include "import/frmMusikDatenSuchen.h"
#include "lists/frmTitelliste.h"
#include "support/Bildschirm.h"
#include "support/Fensterende.h"
#include "support/Gitterspalten.h"
#include "support/XSchirm.h"
#include "support/XSchlange.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace {

testhilfe::XSchirm& X()
{
    static testhilfe::XSchirm x;
    return x;
}

// Whether `bedingung`, read from the X server, comes true within the time; the program's queue
// stays as it is meanwhile.
template <class Bedingung>
bool Bis(Bedingung bedingung)
{
    const QDeadlineTimer frist(10000);
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Whether the X server's keyboard focus reaches `fenster` (the window manager has moved it
// there) within the time; looked at on a connection of the test's own.
bool FokusKommtNach(WId fenster)
{
    return Bis([fenster] { return X().Fokus() == fenster; });
}

// How the user goes over to the other window.
enum class Wechsel { AltTab, Aktivierung, Titelleiste };

QString Name(Wechsel w)
{
    return w == Wechsel::AltTab ? QStringLiteral("AltTab") : w == Wechsel::Aktivierung ? QStringLiteral("Aktivierung")
                                                                                      : QStringLiteral("Titelleiste");
}
void PrintTo(Wechsel w, std::ostream* os) { *os << Name(w).toStdString(); }

// The program with its main window shown and active.
class MitHauptfenster : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(X().Da());
        // The scan window's folder tree starts at the home folder: a small one.
        altesHeim_ = qgetenv("HOME");
        qputenv("HOME", ordner_.path().toUtf8());
        ASSERT_TRUE(RichteProgrammEin(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), 300, false));
        haupt = new frmMain;
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 30000));
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // no backup at the close
        testhilfe::SchliesseAlleFenster(haupt);
        basTools::SetzeMsgBoxZiel({});
        Fensterregister::LeereRegister();
        qputenv("HOME", altesHeim_);
        MitBenutzerordner::TearDown();
    }

    frmMain* haupt = nullptr;

private:
    QByteArray altesHeim_;
};

// The program with its main window; how the user goes over to another window.
class MitZweiFenstern : public MitHauptfenster {
protected:
    // The switch to `fenster` as the user makes it; true once the window manager has given it
    // the keyboard.
    bool WechsleZu(QWidget* fenster, Wechsel wechsel)
    {
        QStringList befehl;
        switch (wechsel) {
        case Wechsel::AltTab:
            // Alt is let go once the window manager has the keyboard for its cycle, as a hand is
            // slower than a busy window manager.
            if (!testhilfe::XEingabeWartet({{"keydown", "alt"}, {"key", "Tab"}}) ||
                !Bis([] { return X().TastaturGegriffen(); }))
                return false;
            befehl = {QStringLiteral("keyup"), QStringLiteral("alt")};
            break;
        case Wechsel::Aktivierung:   // as a panel's task button asks the window manager
            befehl = {QStringLiteral("windowactivate"), QString::number(fenster->winId())};
            break;
        case Wechsel::Titelleiste: {
            const QRect rahmen = X().Rahmen(fenster->winId());
            const QRect innen = X().Ort(fenster->winId());
            if (rahmen.isEmpty() || innen.top() <= rahmen.top())
                return false;
            befehl = {QStringLiteral("mousemove"), QString::number(rahmen.center().x()),
                      QString::number((rahmen.top() + innen.top()) / 2), QStringLiteral("click"), QStringLiteral("1")};
            break;
        }
        }
        return testhilfe::XEingabeWartet({befehl}) && FokusKommtNach(fenster->winId());
    }

    // The scan window open beside the main window, its keyboard on its check box; in the main
    // window the interpreters editor, the keyboard in its search box, the main window active.
    void OeffneBeideFenster()
    {
        haupt->Befehl(QStringLiteral("mnuDBmp3suchen"));
        scan = qobject_cast<frmMusikDatenSuchen*>(haupt->GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")));
        ASSERT_FALSE(scan.isNull());
        ASSERT_TRUE(scan->isWindow());
        ASSERT_TRUE(QTest::qWaitForWindowActive(scan, 30000));
        haken = scan->chkUnterOrdner();
        haken->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return haken->hasFocus(); }, 10000));
        hakenVorher = haken->isChecked();

        haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (editor = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>()); }, 30000));
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"windowactivate", QString::number(haupt->winId())}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return haupt->isActiveWindow(); }, 10000));
        suche = editor->Suchbox()->lineEdit();
        suche->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return suche->hasFocus(); }, 10000));
        ASSERT_EQ(X().Fokus(), haupt->winId());
    }
    // "abc" typed into the search box, the switch to the scan window, Space there: all of it
    // waits in the queue while the program works. With `klick` the user first clicks into the
    // search box (the keyboard is on the editor's grid before), a hand's while before the first key.
    bool TippeUndWechsle(Wechsel wechsel, bool klick = false)
    {
        if (klick) {
            const QPoint p = suche->mapToGlobal(suche->rect().center());
            if (!testhilfe::XEingabeWartet({{"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"},
                                            {"sleep", "0.06"}}))
                return false;
        }
        return testhilfe::XEingabeWartet({{"type", "abc"}}) && WechsleZu(scan, wechsel) &&
               testhilfe::XEingabeWartet({{"key", "space"}});
    }
    // For a click into the search box: the keyboard on the editor's grid beside it.
    void TastaturAufsGitter()
    {
        editor->Gitter()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->Gitter()->hasFocus(); }, 10000));
    }
    // Once the program has taken it all up, each window holds its own keys and the window
    // switched to is the active one.
    void JedesFensterHatSeineTasten()
    {
        // Space is the last key typed: once the check box has changed, every key has been taken up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return haken->isChecked() != hakenVorher; }, 10000))
            << "the check box did not get its key";
        EXPECT_EQ(suche->text().toStdString(), "abc") << "the keys typed into the search box went elsewhere";
        EXPECT_TRUE(scan->isActiveWindow()) << "the window switched to did not stay active";
    }
    // As above, once the window manager has done what the program asked of it meanwhile: the
    // window switched to still has the X server's keyboard, and the program knows it. (The keys
    // in the search box show that a click into it arrived.)
    void DerWechselHaelt()
    {
        JedesFensterHatSeineTasten();
        ASSERT_TRUE(X().WarteAufFensterverwaltung());
        EXPECT_EQ(X().Fokus(), scan->winId()) << "the window manager gave the keyboard back to the main window";
        EXPECT_TRUE(QTest::qWaitFor([&] { return scan->isActiveWindow(); }, 10000))
            << "the window switched to did not stay active";
    }

    // The editor's "delete all without titles" asked in the program's own box, which the user
    // answers "Löschen" by a click on it; at the clean-up's first deletion the user's input is
    // made (TippeUndWechsle, with a click first when `klick`).
    void LoescheNachDerBox(bool klick)
    {
        DB().TitelDB.Execute("INSERT INTO tblInterpreten (Interpret) VALUES ('Niemandes Band')");
        static std::function<void()> beimLoeschen;
        ASSERT_EQ(sqlite3_create_function(
                      DB().TitelDB.Handle(), "beim_loeschen", 0, SQLITE_UTF8, nullptr,
                      [](sqlite3_context* ctx, int, sqlite3_value**) {
                          if (beimLoeschen)
                              beimLoeschen();
                          sqlite3_result_null(ctx);
                      },
                      nullptr, nullptr),
                  SQLITE_OK);
        DB().TitelDB.Execute("CREATE TEMP TRIGGER eingabe_beim_loeschen BEFORE DELETE ON tblInterpreten"
                             " BEGIN SELECT beim_loeschen(); END");
        const auto weg = qScopeGuard([] {
            beimLoeschen = {};
            DB().TitelDB.Execute("DROP TRIGGER IF EXISTS temp.eingabe_beim_loeschen");
        });
        bool eingegeben = false;
        bool geloescht = false;
        beimLoeschen = [&] {
            if (!std::exchange(geloescht, true))
                eingegeben = FokusKommtNach(haupt->winId()) && TippeUndWechsle(wechsel_, klick);
        };
        // The box shows; the user clicks its "Löschen".
        bool geklickt = false;
        QTimer::singleShot(0, [&] {
            auto* kasten = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget());
            if (!kasten || !FokusKommtNach(kasten->winId()))
                return;
            const QRect ort = X().Ort(kasten->winId());
            const QPoint knopf = ort.topLeft() + kasten->Button(0)->mapTo(kasten, kasten->Button(0)->rect().center());
            geklickt = testhilfe::XEingabeWartet({{"mousemove", QString::number(knopf.x()), QString::number(knopf.y()),
                                                   "click", "1"}});
        });
        editor->Taste(QStringLiteral("AlleOhneTitelLöschen"))->trigger();
        ASSERT_TRUE(geklickt) << "the box did not come up";
        ASSERT_TRUE(geloescht) << "the clean-up deleted nothing";
        ASSERT_TRUE(eingegeben) << "the main window did not get the keyboard back, or the scan window did not get it";
    }

    Wechsel wechsel_ = Wechsel::AltTab;
    QPointer<frmMusikDatenSuchen> scan;
    QCheckBox* haken = nullptr;
    bool hakenVorher = false;
    QPointer<frmVTabsBearbeiten> editor;
    QLineEdit* suche = nullptr;
};

class WartendeEingabe : public MitZweiFenstern, public ::testing::WithParamInterface<Wechsel> {
protected:
    void SetUp() override
    {
        MitZweiFenstern::SetUp();
        wechsel_ = GetParam();
    }
};

// Road: the scan window open beside the main window, its keyboard on its check box; in the main
// window the interpreters editor, the keyboard in its search box; the editor's "delete all
// without titles" answered "Löschen". While the clean-up runs (under the wait pointer), the user
// types "abc", switches to the scan window and presses Space there. Once the program has taken
// it all up, the search box holds "abc" and the check box has changed once.
TEST_P(WartendeEingabe, KeysTypedBeforeASwitchOfWindowStayInTheWindowTheyWereTypedIn)
{
    ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
    bool gefragt = false;
    bool eingegeben = false;
    basTools::SetzeMsgBoxZiel([&](const QString& text, auto&&...) {
        if (gefragt || !text.startsWith(editor->Text(13)))
            return 1;
        gefragt = true;
        eingegeben = TippeUndWechsle(GetParam());
        return 0;   // "Löschen"
    });
    editor->Taste(QStringLiteral("AlleOhneTitelLöschen"))->trigger();
    ASSERT_TRUE(gefragt);
    ASSERT_TRUE(eingegeben) << "the window manager did not give the scan window the keyboard";
    JedesFensterHatSeineTasten();
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("bedienung"),
                                         QStringLiteral("eingabe-vor-dem-wechsel-") + Name(GetParam()));
}

// Road: as above, but the question is the program's own box, answered "Löschen" by a click on
// it; the user types and switches while the clean-up runs after it. Afterwards each window holds
// its own keys, and the window switched to stays the active one.
TEST_P(WartendeEingabe, AfterAnAnsweredBoxTheWindowSwitchedToDuringTheWorkStaysActive)
{
    ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
    ASSERT_NO_FATAL_FAILURE(LoescheNachDerBox(false));
    JedesFensterHatSeineTasten();
}

// Road: as above, and before typing the user clicks into the editor's search box (the keyboard
// was on the editor's grid). The click reaches the search box, which gets the keys, and the
// switch made after it holds once the program has taken it all up.
TEST_P(WartendeEingabe, AClickBeforeTheSwitchDoesNotUndoIt)
{
    ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
    ASSERT_NO_FATAL_FAILURE(TastaturAufsGitter());
    ASSERT_NO_FATAL_FAILURE(LoescheNachDerBox(true));
    DerWechselHaelt();
}

INSTANTIATE_TEST_SUITE_P(, WartendeEingabe,
                         ::testing::Values(Wechsel::AltTab, Wechsel::Aktivierung, Wechsel::Titelleiste),
                         [](const ::testing::TestParamInfo<Wechsel>& i) { return Name(i.param).toStdString(); });

// Road: "alt+s d d" typed fast (the Suchen menu, its entry "Datumsfelder...", and that entry's
// key once more), at several speeds: the date search opens once, and the second key does not run
// it again inside its own use; the dialog stays in front until it is closed.
TEST_F(MitHauptfenster, TheDateSearchTypedTwiceFastOpensOnce)
{
    static QStringList warnungen;
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnungen << text;
    });
    const auto zurueck = qScopeGuard([vorher] { qInstallMessageHandler(vorher); });
    for (const int ms : {1, 3, 5, 5, 5, 5, 8, 10, 20, 30}) {
        SCOPED_TRACE(ms);
        // Each round starts in the main window, as the user does.
        haupt->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 10000));
        warnungen.clear();
        QPointer<QDialog> dialog;
        bool gelesen = false;
        bool vorn = false;
        QProcess tippen;
        QTimer wache;
        wache.setInterval(20);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            if (!dialog) {
                auto* offen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (offen && offen->objectName() == QLatin1String("frmZeitfelderSuchen"))
                    dialog = offen;
            } else if (!gelesen && tippen.state() == QProcess::NotRunning) {
                // Every key typed has reached the program; the next turn takes up what is left.
                gelesen = testhilfe::XEingabeWartet({});
            } else if (gelesen) {
                wache.stop();
                vorn = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
                dialog->reject();
            }
        });
        wache.start();
        tippen.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QString::number(ms),
                                                 QStringLiteral("alt+s"), QStringLiteral("d"), QStringLiteral("d")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && !dialog->isVisible(); }, 30000)) << "the date search did not open";
        EXPECT_TRUE(vorn) << "the date search was not in front";
        EXPECT_TRUE(warnungen.filter(QStringLiteral("exec")).isEmpty()) << warnungen.join(u'\n').toStdString();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the date search came again";
    }
}

// Works that wait for rows read in steps: a sort of a title list while the list is read again
// (it waits for every row), and the play log's reading of its range.
enum class Arbeit { Sortieren, Abspielprotokoll };

class LangeArbeit : public MitZweiFenstern, public ::testing::WithParamInterface<std::tuple<Arbeit, Wechsel>> {
protected:
    // A title list (or the play-log window with plays in its range) open in the main window
    // beside the interpreters editor, the keyboard in the editor's search box (on its grid when
    // the user clicks into the box first), the scan window beside. The work starts; at its first
    // step the user's input is made (TippeUndWechsle). The work handles none of it.
    void ArbeiteMitEingabe(bool klick)
    {
        const auto [arbeit, wechsel] = GetParam();
        QPointer<frmTitelliste> liste;
        QPointer<frmTitelAnzeige> protokoll;
        if (arbeit == Arbeit::Sortieren) {
            liste = qobject_cast<frmTitelliste*>(
                haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                                  {{QStringLiteral("Filter"), QString()}, {QStringLiteral("Ueberschrift"), QStringLiteral("Alle")}}));
            ASSERT_TRUE(liste && liste->Geladen());
            ASSERT_TRUE(liste->Gitter()->Modell()->LiesAlles());
        } else {
            DB().TitelDB.Execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300)"
                                 " INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) SELECT 100 + x, 1 + x % 3,"
                                 " printf('2026-03-04 %02d:%02d:00', x / 60, x % 60) FROM n");
            protokoll = qobject_cast<frmTitelAnzeige*>(
                haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {{QStringLiteral("Fensterstatus"), {}}}));
            ASSERT_TRUE(protokoll);
            ASSERT_TRUE(QMetaObject::invokeMethod(protokoll, "SetzteAnzeigeDaten", Q_ARG(QString, QStringLiteral("2026-03-01")),
                                                  Q_ARG(QString, QStringLiteral("2026-03-07")), Q_ARG(int, 0), Q_ARG(int, 24),
                                                  Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("Test"))));
            ASSERT_TRUE(QTest::qWaitFor([&] { return protokoll->Geoeffnet(); }, 30000));
        }
        ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
        if (klick) {
            ASSERT_NO_FATAL_FAILURE(TastaturAufsGitter());
        }

        // Every look at the reading clock moves it on by 10 ms: the work reads in many short steps.
        // At the first look once the work has begun, the user's input is made.
        bool begonnen = false;
        bool eingegeben = false;
        std::chrono::steady_clock::time_point jetzt{};
        // The play log's reading takes the window system's events between its steps: it goes on
        // (its steps made slower) until the program has taken up that the main window lost the
        // keyboard, as a long reading does.
        jet::SetReadingClock([&] {
            if (begonnen) {
                begonnen = false;
                eingegeben = TippeUndWechsle(wechsel, klick);
            } else if (eingegeben && protokoll && QGuiApplication::focusWindow() == haupt->windowHandle()) {
                QThread::msleep(2);
            }
            return jetzt += std::chrono::milliseconds(10);
        });
        const auto uhr = qScopeGuard([] { jet::SetReadingClock({}); });
        if (liste) {
            liste->DatenMenueAktion(QStringLiteral("Aktualisieren"));
            ASSERT_TRUE(liste->Gitter()->Modell()->Liest());
            begonnen = true;
            // As a click on the heading sorts.
            liste->Controller().DGSortieren(testsupport::SpalteDesFelds(liste->Gitter()->Modell(), QStringLiteral("TagTitel")),
                                            false);
            EXPECT_FALSE(liste->Gitter()->Modell()->Liest());
        } else {
            begonnen = true;
            EXPECT_TRUE(protokoll->ZeigeAnzeigeNeu());
        }
        ASSERT_TRUE(eingegeben) << "the work read in one step, or the window manager did not give the scan window the keyboard";
        EXPECT_EQ(suche->text().toStdString(), "") << "keys were handled inside the work";
        EXPECT_EQ(haken->isChecked(), hakenVorher) << "a key was handled inside the work";
    }
};

// Road: a title list (or the play-log window with plays in its range) open in the main window
// beside the interpreters editor, the keyboard in the editor's search box, the scan window
// beside. The work starts; at its first step the user types "abc", switches to the scan window
// and presses Space there. The work handles none of it; afterwards the search box holds "abc",
// the check box has changed once and the scan window is the active one.
TEST_P(LangeArbeit, KeysTypedDuringTheWaitStayInTheWindowTheyWereTypedIn)
{
    ASSERT_NO_FATAL_FAILURE(ArbeiteMitEingabe(false));
    JedesFensterHatSeineTasten();
}

// Road: as above, and before typing the user clicks into the editor's search box (the keyboard
// was on the editor's grid). The click reaches the search box, which gets the keys, and the
// switch made after it holds once the program has taken it all up.
TEST_P(LangeArbeit, AClickBeforeTheSwitchDoesNotUndoIt)
{
    ASSERT_NO_FATAL_FAILURE(ArbeiteMitEingabe(true));
    DerWechselHaelt();
}

INSTANTIATE_TEST_SUITE_P(, LangeArbeit,
                         ::testing::Combine(::testing::Values(Arbeit::Sortieren, Arbeit::Abspielprotokoll),
                                            ::testing::Values(Wechsel::AltTab, Wechsel::Aktivierung, Wechsel::Titelleiste)),
                         [](const ::testing::TestParamInfo<std::tuple<Arbeit, Wechsel>>& i) {
                             return (std::get<0>(i.param) == Arbeit::Sortieren ? std::string("Sortieren_")
                                                                                : std::string("Abspielprotokoll_")) +
                                    Name(std::get<1>(i.param)).toStdString();
                         });

// What the X server shows in `bereich` of the screen with the pointer drawn in, as ffmpeg grabs it
// (XFixes) on a connection of its own; an empty picture when it could not.
QImage Schirmbild(const QRect& bereich)
{
    const QString datei =
        QDir::temp().filePath(QStringLiteral("schirm-%1.rgb").arg(QCoreApplication::applicationPid()));
    QFile::remove(datei);
    const int rc = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "1", "-video_size",
         QStringLiteral("%1x%2").arg(bereich.width()).arg(bereich.height()), "-i",
         QStringLiteral("%1+%2,%3").arg(QString::fromLocal8Bit(qgetenv("DISPLAY"))).arg(bereich.x()).arg(bereich.y()),
         "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", datei});
    QFile f(datei);
    const QByteArray roh = rc == 0 && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    QFile::remove(datei);
    if (roh.size() != bereich.width() * bereich.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(roh.constData()), bereich.width(), bereich.height(),
                  bereich.width() * 3, QImage::Format_RGB888)
        .copy();
}

// The wait pointer shows as soon as it is set and goes as soon as its guard goes, while the
// routine holds the thread, and setting it handles nothing that waits in the queue.
TEST(Wartezeiger, ShowsAtOnceAndTakesNothingFromTheQueue)
{
    testumgebung::SichereApp();
    QWidget fenster;
    fenster.setGeometry(200, 200, 300, 300);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 30000));
    const QPoint mitte = fenster.mapToGlobal(fenster.rect().center());
    const QRect umZeiger(mitte - QPoint(32, 32), QSize(64, 64));
    ASSERT_TRUE(testhilfe::XEingabeWartet({{"mousemove", QString::number(mitte.x()), QString::number(mitte.y())}}));
    QApplication::processEvents();
    const QImage vorher = Schirmbild(umZeiger);
    ASSERT_FALSE(vorher.isNull());

    bool gelaufen = false;
    QMetaObject::invokeMethod(&fenster, [&] { gelaufen = true; }, Qt::QueuedConnection);
    QImage waehrend;
    {
        clsMousePointer zeiger;
        zeiger.SetPointer(11);
        waehrend = Schirmbild(umZeiger);
        EXPECT_FALSE(gelaufen) << "setting the pointer ran a call that waited in the queue";
    }
    const QImage nachher = Schirmbild(umZeiger);
    EXPECT_NE(waehrend, vorher) << "the wait pointer did not show";
    EXPECT_EQ(nachher, vorher) << "the pointer from before did not come back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return gelaufen; }, 10000));
}

// ---- What closed before long work is gone from the screen while it runs -----------------------

// Runs `halt` once inside the work, at the start of the first statement on the main database
// whose text holds `merkmal` (with none: where the work closes the main database), while the
// work holds the thread: the event loop does not run until `halt` returns.
class Haltepunkt {
public:
    Haltepunkt(std::string merkmal, std::function<void()> halt) : merkmal_(std::move(merkmal)), halt_(std::move(halt))
    {
        sqlite3_trace_v2(DB().TitelDB.Handle(), merkmal_.empty() ? SQLITE_TRACE_CLOSE : SQLITE_TRACE_STMT,
                         &Haltepunkt::Anweisung, this);
    }
    ~Haltepunkt() { sqlite3_trace_v2(DB().TitelDB.Handle(), 0, nullptr, nullptr); }
    Haltepunkt(const Haltepunkt&) = delete;
    Haltepunkt& operator=(const Haltepunkt&) = delete;

    bool Erreicht() const { return erreicht_; }

private:
    static int Anweisung(unsigned art, void* selbst, void* anweisung, void*)
    {
        auto* h = static_cast<Haltepunkt*>(selbst);
        if (art == SQLITE_TRACE_CLOSE) {
            if (!h->erreicht_) {
                h->erreicht_ = true;
                h->halt_();
            }
            return 0;
        }
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(anweisung));
        if (!h->erreicht_ && sql && std::string(sql).find(h->merkmal_) != std::string::npos) {
            h->erreicht_ = true;
            h->halt_();
        }
        return 0;
    }

    std::string merkmal_;
    std::function<void()> halt_;
    bool erreicht_ = false;
};

// What the program has drawn of the main window in `bereich` (an area of the screen; its own
// picture, as its window stands, with nothing painted anew for it), and what the X server shows
// there; once the two agree, or after a long while.
struct Vergleich {
    QRect ort;   // on the screen
    QImage erwartet, gezeigt;
    bool gleich = false;

    // The part of `bild` (a picture of `bereich`) that was compared.
    QImage Teil(const QImage& bild, const QRect& bereich) const { return bild.copy(ort.translated(-bereich.topLeft())); }
};

Vergleich VergleicheMitSchirm(QWidget* haupt, const QRect& bereich)
{
    Vergleich v;
    // What lies beside the main window (its frame, the desktop) is the window manager's.
    const QRect innen = bereich & QRect(haupt->mapToGlobal(QPoint(0, 0)), haupt->size());
    const auto* gemalt = haupt->backingStore() ? dynamic_cast<const QImage*>(haupt->backingStore()->paintDevice()) : nullptr;
    if (innen.isEmpty() || !gemalt)
        return v;
    v.ort = innen;
    v.erwartet =
        gemalt->copy(QRect(haupt->mapFromGlobal(innen.topLeft()), innen.size())).convertToFormat(QImage::Format_RGB32);
    v.gleich = Bis([&] {
        v.gezeigt = X().Bild(innen);
        return v.gezeigt == v.erwartet;
    });
    return v;
}

// A settled picture of `bereich` while a box or menu is up (the event loop runs).
QImage BildInRuhe(const QRect& bereich)
{
    return testhilfe::InRuhe([&] { return X().Bild(bereich); });
}

void Speichere(const QImage& bild, const QString& name)
{
    bild.save(testhilfe::Bildschirmordner(QStringLiteral("bedienung")) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// How the user closes the box or the menus: by the mouse or by keys.
enum class Tuer { Maus, Tasten };

void PrintTo(Tuer t, std::ostream* os) { *os << (t == Tuer::Maus ? "Maus" : "Tasten"); }

class Neuzeichnen : public MitHauptfenster, public ::testing::WithParamInterface<Tuer> {
protected:
    static bool Klick(QWidget* w, const QRect& ort)
    {
        const QPoint p = w->mapToGlobal(ort.center());
        return testhilfe::XEingabeWartet({{"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}});
    }
    // Presses `taste` until `erreicht()`, each time once the program has taken the key before.
    template <class Zustand, class Erreicht>
    static bool TasteBis(const char* taste, Zustand zustand, Erreicht erreicht)
    {
        for (int i = 0; i < 12 && !erreicht(); ++i) {
            const auto vorher = zustand();
            if (!testhilfe::XEingabeWartet({{"key", taste}}) ||
                !QTest::qWaitFor([&] { return zustand() != vorher; }, 10000))
                return false;
        }
        return erreicht();
    }
    // The entry `aktion` of the open menu `menue` chosen by arrow keys.
    static bool WaehleMitTasten(QMenu* menue, QAction* aktion)
    {
        return TasteBis(
            "Down", [menue] { return menue->activeAction(); }, [menue, aktion] { return menue->activeAction() == aktion; });
    }
};

// Road: the interpreters editor in the main window; its "delete all without titles" asks in the
// program's own box, which the user answers "Löschen" (a click, or Tab to it and Return). While
// the clean-up runs under the wait pointer (held at its first statement), the screen where the
// box stood shows the main window as the program has drawn it, not the box.
TEST_P(Neuzeichnen, AnAnsweredBoxIsGoneWhileTheWorkRuns)
{
    haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
    QPointer<frmVTabsBearbeiten> editor;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>()); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return haupt->isActiveWindow(); }, 10000));

    QRect boxOrt;
    QImage boxBild;
    bool beantwortet = false;
    QTimer antwort;
    antwort.setInterval(20);
    QObject::connect(&antwort, &QTimer::timeout, [&] {
        auto* box = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || X().Fokus() != box->winId())
            return;
        antwort.stop();
        boxOrt = X().Rahmen(box->winId());
        boxBild = BildInRuhe(boxOrt);
        QPushButton* loeschen = box->Button(0);
        if (GetParam() == Tuer::Maus)
            beantwortet = Klick(loeschen, loeschen->rect());
        else   // from "Abbrechen", the question's default, once the box has put the keyboard there
            beantwortet = QTest::qWaitFor([box] { return box->Button(1)->hasFocus(); }, 10000) &&
                          TasteBis(
                              "Tab", [] { return QApplication::focusWidget(); }, [loeschen] { return loeschen->hasFocus(); }) &&
                          testhilfe::XEingabeWartet({{"key", "Return"}});
    });
    Vergleich v;
    Haltepunkt halt("NOT EXISTS", [&] { v = VergleicheMitSchirm(haupt, boxOrt); });
    antwort.start();
    editor->Taste(QStringLiteral("AlleOhneTitelLöschen"))->trigger();
    ASSERT_TRUE(beantwortet);
    ASSERT_TRUE(halt.Erreicht()) << "the clean-up did not run";
    const QString name = GetParam() == Tuer::Maus ? QStringLiteral("maus") : QStringLiteral("tasten");
    Speichere(boxBild, QStringLiteral("zeichnen-box-offen"));
    Speichere(v.gezeigt, QStringLiteral("zeichnen-box-waehrend-der-arbeit-") + name);
    ASSERT_FALSE(v.erwartet.isNull()) << "the box did not stand over the main window";
    EXPECT_NE(v.Teil(boxBild, boxOrt), v.erwartet) << "the box was not seen";
    EXPECT_TRUE(v.gleich) << "the screen still shows the box while the clean-up runs";
}

// Road: "Daten" > "Tabellen" > "Interpreten" (clicks on the menu bar and the menus, or Alt and
// the menu's key, then the arrow keys and Return). While the editor reads its table (held at the
// read), the screen where the menus stood shows the main window with the editor as the program
// has drawn it, not the menus.
TEST_P(Neuzeichnen, AClosedMenuIsGoneWhileTheWorkRuns)
{
    QMenu* daten = haupt->findChild<QMenu*>(QStringLiteral("mnuDaten"));
    QMenu* tabellen = haupt->findChild<QMenu*>(QStringLiteral("mnuTabs"));
    QAction* interpreten = haupt->Aktion(QStringLiteral("mnuTabsInterpreten"));
    ASSERT_TRUE(daten && tabellen && interpreten);
    if (GetParam() == Tuer::Maus) {
        ASSERT_TRUE(Klick(haupt->menuBar(), haupt->menuBar()->actionGeometry(daten->menuAction())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return daten->isVisible(); }, 10000));
        ASSERT_TRUE(Klick(daten, daten->actionGeometry(tabellen->menuAction())));
    } else {
        const QString text = daten->title();
        const qsizetype kuerzel = text.indexOf(QLatin1Char('&'));
        ASSERT_TRUE(kuerzel >= 0 && kuerzel + 1 < text.size()) << text.toStdString();
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", QStringLiteral("alt+") + text.at(kuerzel + 1).toLower()}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return daten->isVisible(); }, 10000));
        ASSERT_TRUE(WaehleMitTasten(daten, tabellen->menuAction()));
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", "Right"}}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabellen->isVisible(); }, 10000));
    const QRect menuOrt = daten->geometry() | tabellen->geometry();
    const QImage menuBild = BildInRuhe(menuOrt);

    Vergleich v;
    Haltepunkt halt("\"tblInterpreten\" ORDER BY", [&] { v = VergleicheMitSchirm(haupt, menuOrt); });
    if (GetParam() == Tuer::Maus) {
        ASSERT_TRUE(Klick(tabellen, tabellen->actionGeometry(interpreten)));
    } else {
        ASSERT_TRUE(WaehleMitTasten(tabellen, interpreten));
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", "Return"}}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return halt.Erreicht(); }, 30000)) << "the editor did not read its table";
    const QString name = GetParam() == Tuer::Maus ? QStringLiteral("maus") : QStringLiteral("tasten");
    Speichere(menuBild, QStringLiteral("zeichnen-menue-offen-") + name);
    Speichere(v.gezeigt, QStringLiteral("zeichnen-menue-waehrend-der-arbeit-") + name);
    ASSERT_FALSE(v.erwartet.isNull()) << "the menus did not stand over the main window";
    EXPECT_NE(v.Teil(menuBild, menuOrt), v.erwartet) << "the menus were not seen";
    EXPECT_TRUE(v.gleich) << "the screen still shows the menus while the editor reads";
    EXPECT_TRUE(QTest::qWaitFor([&] { return haupt->MdiArea()->findChild<frmVTabsBearbeiten*>() != nullptr; }, 30000));
}

// Road: "Datenbank" > "Datenbank aufräumen" (clicks on the menu bar and the menu, or Alt and the
// menu's key, then the arrow keys and Return). While the compaction holds the thread (held where
// it closes the database), the screen where the menu stood shows the main window as the program
// has drawn it, not the menu.
TEST_P(Neuzeichnen, TheMenuOfTheCompactionIsGoneWhileItRuns)
{
    QStringList meldungen;
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { meldungen << text; });
    const auto zurueck = qScopeGuard([] { Systemmeldung::SetzeZiel({}); });
    QMenu* db = haupt->findChild<QMenu*>(QStringLiteral("mnuDB"));
    QAction* aufraeumen = haupt->Aktion(QStringLiteral("mnuDBaufräumen"));
    ASSERT_TRUE(db && aufraeumen);
    if (GetParam() == Tuer::Maus) {
        ASSERT_TRUE(Klick(haupt->menuBar(), haupt->menuBar()->actionGeometry(db->menuAction())));
    } else {
        const QString text = db->title();
        const qsizetype kuerzel = text.indexOf(QLatin1Char('&'));
        ASSERT_TRUE(kuerzel >= 0 && kuerzel + 1 < text.size()) << text.toStdString();
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", QStringLiteral("alt+") + text.at(kuerzel + 1).toLower()}}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return db->isVisible(); }, 10000));
    ASSERT_TRUE(aufraeumen->isEnabled());
    const QRect menuOrt = db->geometry();
    const QImage menuBild = BildInRuhe(menuOrt);

    Vergleich v;
    Haltepunkt halt({}, [&] { v = VergleicheMitSchirm(haupt, menuOrt); });
    if (GetParam() == Tuer::Maus) {
        ASSERT_TRUE(Klick(db, db->actionGeometry(aufraeumen)));
    } else {
        ASSERT_TRUE(WaehleMitTasten(db, aufraeumen));
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", "Return"}}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return halt.Erreicht(); }, 30000)) << "the compaction did not start";
    const QString name = GetParam() == Tuer::Maus ? QStringLiteral("maus") : QStringLiteral("tasten");
    Speichere(menuBild, QStringLiteral("zeichnen-aufraeumen-offen-") + name);
    Speichere(v.gezeigt, QStringLiteral("zeichnen-aufraeumen-waehrend-der-arbeit-") + name);
    ASSERT_FALSE(v.erwartet.isNull()) << "the menu did not stand over the main window";
    EXPECT_NE(v.Teil(menuBild, menuOrt), v.erwartet) << "the menu was not seen";
    EXPECT_TRUE(v.gleich) << "the screen still shows the menu while the compaction runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !meldungen.isEmpty(); }, 30000)) << "the compaction did not end";
}

// Road: "Daten" > "Tabellen" > "Interpreten". While the editor still works on its table (held at
// the titles it measures its columns by), the screen shows its grid's entries under their
// headings and at their widths, or no entries yet; never the entries under an empty header.
using EditorZeichnen = MitHauptfenster;

TEST_F(EditorZeichnen, TheGridIsNotShownWithoutItsHeadings)
{
    QPointer<frmVTabsBearbeiten> editor;
    Vergleich v;
    Haltepunkt halt("SELECT TagTitel FROM tblTitel ORDER BY TitelID LIMIT 200", [&] {
        editor = haupt->MdiArea()->findChild<frmVTabsBearbeiten*>();
        if (editor)
            v = VergleicheMitSchirm(haupt, QRect(editor->Gitter()->mapToGlobal(QPoint(0, 0)), editor->Gitter()->size()));
    });
    haupt->Aktion(QStringLiteral("mnuTabsInterpreten"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return halt.Erreicht(); }, 30000)) << "the editor did not measure its columns";
    ASSERT_TRUE(editor);
    ASSERT_TRUE(v.gleich) << "the screen does not show what the program drew";
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->Gitter()->model() && editor->Gitter()->model()->rowCount() > 0; }, 30000));
    // The header and the entries where they stand once the editor is ready.
    QTreeView* gitter = editor->Gitter();
    const QRect kopf(gitter->header()->mapToGlobal(QPoint(0, 0)), gitter->header()->size());
    const QRect sicht(gitter->viewport()->mapToGlobal(QPoint(0, 0)), gitter->viewport()->size());
    ASSERT_FALSE(kopf.isEmpty());
    const QImage kopfDanach = BildInRuhe(kopf);
    const QImage kopfWaehrend = v.gezeigt.copy(kopf.translated(-v.ort.topLeft()));
    const QImage eintraege = v.gezeigt.copy(sicht.translated(-v.ort.topLeft()));
    bool leer = true;
    for (int y = 0; y < eintraege.height() && leer; ++y)
        for (int x = 0; x < eintraege.width() && leer; ++x)
            leer = eintraege.pixel(x, y) == eintraege.pixel(0, 0);
    Speichere(v.gezeigt, QStringLiteral("zeichnen-editor-waehrend-der-arbeit"));
    Speichere(kopfDanach, QStringLiteral("zeichnen-editor-kopf-danach"));
    EXPECT_TRUE(leer || kopfWaehrend == kopfDanach) << "the grid shows entries under a header that is not its own";
}

INSTANTIATE_TEST_SUITE_P(, Neuzeichnen, ::testing::Values(Tuer::Maus, Tuer::Tasten),
                         [](const ::testing::TestParamInfo<Tuer>& i) {
                             return std::string(i.param == Tuer::Maus ? "Maus" : "Tasten");
                         });

// ---- A window that only shows progress leaves the keyboard where it is ----------------------

// Another program on the screen (xmessage), with the X server's keyboard focus on it as the user's
// click gives it; nothing once it could not be started or did not get the keyboard.
class FremdesProgramm {
public:
    FremdesProgramm()
    {
        const QString titel = QStringLiteral("Fremd-%1").arg(QCoreApplication::applicationPid());
        prozess_.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), titel, QStringLiteral("Hier tippt jemand.")});
        if (!prozess_.waitForStarted(10000))
            return;
        QProcess suche;
        suche.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titel});
        if (!suche.waitForFinished(20000))
            return;
        const WId fenster = QString::fromLatin1(suche.readAllStandardOutput()).split(QLatin1Char('\n')).value(0).toULong();
        if (fenster && testhilfe::XEingabeWartet({{"windowactivate", "--sync", QString::number(fenster)}}) &&
            Bis([&] { return X().Fokus() == fenster; }))
            fenster_ = fenster;
    }
    ~FremdesProgramm()
    {
        prozess_.kill();
        prozess_.waitForFinished(10000);
    }
    FremdesProgramm(const FremdesProgramm&) = delete;
    FremdesProgramm& operator=(const FremdesProgramm&) = delete;

    WId Fenster() const { return fenster_; }

private:
    QProcess prozess_;
    WId fenster_ = 0;
};

class StartpflegeNebenan : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(X().Da());
        ASSERT_TRUE(RichteProgrammEin(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), 3, false));
        basGlobal::SprachID = GetParam();
    }
    void TearDown() override
    {
        basGlobal::SprachID = 1031;
        Fensterregister::LeereRegister();
        MitBenutzerordner::TearDown();
    }
};

// Road: the user types in another program while Quilvaren starts; the start's one-time clean-up
// of picture fields in the stored comments of Ogg titles shows its progress window. The keyboard
// stays with the other program while the window shows and after it has gone, and the window's
// text is seen whole, in either language.
TEST_P(StartpflegeNebenan, TheProgressWindowLeavesTheKeyboardWithTheProgramTheUserTypesIn)
{
    for (const char* pfad : {"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"})
        DB().TitelDB.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, TagKommentar) VALUES ('x', ?, ?)",
                             {std::string(pfad), std::string("COMMENT=x;METADATA_BLOCK_PICTURE=AAAQ")});
    basTools::SetzeOption(30, QStringLiteral("0"));
    FremdesProgramm fremd;
    ASSERT_NE(fremd.Fenster(), 0u) << "the other program did not get the keyboard";

    bool gezeigt = false;
    bool verwaltet = false;
    WId fokusWaehrend = 0;
    QString text;
    QRect platz, braucht;
    // At the clean-up's first change, the progress window is up.
    Haltepunkt halt("UPDATE tblTitel SET TagKommentar = ? WHERE TitelID", [&] {
        QWidget* verlauf = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVerlaufAnzeigen") && w->isVisible())
                verlauf = w;
        if (!(gezeigt = verlauf))
            return;
        verwaltet = Bis([&] { return X().Stapel().contains(static_cast<uint32_t>(verlauf->winId())); }) &&
                    X().WarteAufFensterverwaltung();
        fokusWaehrend = X().Fokus();
        const auto* label = verlauf->findChild<QLabel*>(QStringLiteral("Label1"));
        if (!label)
            return;
        text = label->text();
        platz = label->contentsRect();
        braucht = label->fontMetrics().boundingRect(platz, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                    text);
    });
    Startablauf::FuehreStartpflegeAus();
    ASSERT_TRUE(halt.Erreicht()) << "the clean-up changed nothing";
    ASSERT_TRUE(gezeigt) << "no progress window showed";
    ASSERT_TRUE(verwaltet) << "the window manager did not take the progress window";
    EXPECT_EQ(fokusWaehrend, fremd.Fenster()) << "the progress window took the keyboard";
    ASSERT_TRUE(X().WarteAufFensterverwaltung());
    EXPECT_EQ(X().Fokus(), fremd.Fenster()) << "the keyboard did not stay with the other program";
    EXPECT_EQ(text, Sprachtexte::Text(QStringLiteral("Startablauf"), 7));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(platz.contains(braucht)) << "the text needs " << braucht.width() << "x" << braucht.height() << ", the label has "
                                         << platz.width() << "x" << platz.height();
}

INSTANTIATE_TEST_SUITE_P(, StartpflegeNebenan, ::testing::Values(1031, 1033),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1031 ? std::string("Deutsch") : std::string("Englisch"); });

} // namespace
