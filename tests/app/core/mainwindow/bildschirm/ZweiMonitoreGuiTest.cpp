// The real main window and the real player window on a desktop of two monitors side by side,
// each 1366 x 768, under a panel of 32 pixels along the bottom of both, as a desktop has it when
// the program starts: the X screen of 2732 x 768 is split by xrandr and the panel reserves its
// room before the program connects. Each window comes whole into the work area of the monitor
// where it belongs, and one that is whole there stays where the user left it.
#include "TestUmgebung.h"
#include "mainwindow/Programmumgebung.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/KombiSuche.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/mainwindow/frmMain.h"
#include "core/upkeep/Datenpflege.h"
#include "grids/EditorModul.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Bildschirm.h"
#include "support/Fensterschritt.h"
#include "support/Nutzergroesse.h"
#include "support/Ruhe.h"
#include "support/XSchirm.h"
#include "winamp/FakePlayer.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace {

constexpr int kLeiste = 32;
const QRect kLinks(0, 0, 1366, 768);
const QRect kRechts(1366, 0, 1366, 768);
const QRect kArbeitLinks = kLinks.adjusted(0, 0, 0, -kLeiste);
const QRect kArbeitRechts = kRechts.adjusted(0, 0, 0, -kLeiste);

testhilfe::XSchirm& X()
{
    static testhilfe::XSchirm x;
    return x;
}

bool& DesktopDa()
{
    static bool da = false;
    return da;
}

QString Text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

template <typename Bedingung>
bool Bis(Bedingung b, int ms = 10000)
{
    return QTest::qWaitFor(b, ms);
}

// Both monitors side by side in one picture, as the user sees the desktop.
void Bild(const QString& name)
{
    const QImage bild = testhilfe::InRuhe([] {
        QImage beide(kLinks.width() + kRechts.width(), kLinks.height(), QImage::Format_RGB32);
        beide.fill(Qt::black);
        QPainter p(&beide);
        for (QScreen* s : QGuiApplication::screens())
            p.drawPixmap(s->geometry().topLeft(), s->grabWindow(0));
        return beide;
    });
    bild.save(testhilfe::Bildschirmordner(QStringLiteral("zwei-monitore")) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class ZweiMonitore : public testumgebung::MitBenutzerordner {
protected:
    static void SetUpTestSuite()
    {
        // Before the program connects, as on a desktop where the panel was there first: the
        // first output keeps the left half, the right half is a monitor of its own.
        if (!X().Da() || std::system("xrandr --setmonitor links 1366/361x768/203+0+0 screen >/dev/null && "
                                     "xrandr --setmonitor rechts 1366/361x768/203+1366+0 none >/dev/null") != 0)
            return;
        X().Leiste(kLeiste);
        // No event loop yet: the window manager's answer is looked for on the test's own connection.
        for (int i = 0; i < 1200 && !DesktopDa(); ++i) {
            DesktopDa() = X().Arbeitsflaeche() == QRect(0, 0, 2732, 768 - kLeiste);
            if (!DesktopDa())
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(DesktopDa()) << "no two monitors under a panel: " << Text(X().Arbeitsflaeche()).toStdString();
        MitBenutzerordner::SetUp();
        const QList<QScreen*> schirme = QGuiApplication::screens();
        ASSERT_EQ(schirme.size(), 2);
        ASSERT_EQ(schirme.at(0)->geometry(), kLinks);
        ASSERT_EQ(schirme.at(1)->geometry(), kRechts);
        QLocale::setDefault(sprache == 1033 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                            : QLocale(QLocale::German, QLocale::Germany));
        basGlobal::SprachID = sprache;
        ASSERT_TRUE(RichteProgrammEin(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), 20, true));
        // The player streams from a saved search over the titles, whose files are all there; its program
        // answers at once and its clock stands, so no title ends while the window is looked at.
        for (int id = 1; id <= 20; ++id) {
            const QString datei = Pfad(QStringLiteral("T%1.mp3").arg(id));
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
            DB().TitelDB.Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = ?", {datei.toStdString(), id});
        }
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('mit Datei', ?, 1)",
                             {std::string("state\r\nWHERE tblTitel.TitelID <= 20")});
        basTools::SetzeOption(21, QString::fromStdString(DB().TitelDB.OpenRecordset(
            "SELECT MAX(CrossqueryID) FROM tblCrossquery", {}, jet::LockType::ReadOnly)[0].GetValue().AsText()));
        basTools::SetzeOption(28, 1);   // the notice about the player's repeat was seen
        spieler = std::make_unique<winamp::FakePlayer>(uhr);
        spieler->Launch();
        planung::SetzeWinampSpieler(spieler.get(), &uhr);
        haupt = new frmMain;
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != haupt && w->isVisible() && !w->inherits("QMenu"))
                w->close();
        (void)Bis([] { return frmZQFlashPlayer::Geladen() == nullptr; });
        delete haupt;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        planung::SetzeWinampSpieler(nullptr, nullptr);
        Fensterregister::LeereRegister();
        basGlobal::SprachID = 1031;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }

    // The main window maximised on the right monitor.
    void HauptRechts()
    {
        haupt->move(1600, 100);
        haupt->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
        ASSERT_TRUE(Bis([&] {
            const QRect r = X().Rahmen(haupt->winId());
            return haupt->isMaximized() && r == kArbeitRechts;
        })) << Text(X().Rahmen(haupt->winId())).toStdString();
        // The window the user works in.
        haupt->activateWindow();
        ASSERT_TRUE(Bis([&] { return haupt->isActiveWindow(); }));
    }

    int sprache = 1031;
    frmMain* haupt = nullptr;
    winamp::FakeClock uhr;
    std::unique_ptr<winamp::FakePlayer> spieler;
};

// The main window's frame where the window manager's work comes to rest once the program knows
// that place too; empty when it never does.
QRect RuhigerRahmen(QWidget* w)
{
    const auto z = testhilfe::BisRuhig(
        [w] { return std::make_tuple(X().Rahmen(w->winId()), X().Ort(w->winId()), Global(w)); },
        [](const std::tuple<QRect, QRect, QRect>& r) { return !std::get<0>(r).isEmpty() && std::get<1>(r) == std::get<2>(r); });
    return z ? std::get<0>(*z) : QRect();
}

// The main window maximised on the right monitor, as it comes back from the tray, then restored
// by the window manager: its frame and its status bar lie whole in that monitor's work area.
TEST_F(ZweiMonitore, MainWindowRestoredOnTheRightMonitorIsWholeInItsWorkArea)
{
    HauptRechts();
    X().Maximiere(static_cast<uint32_t>(haupt->winId()), false);
    ASSERT_TRUE(Bis([&] { return !haupt->isMaximized(); }));
    // The state the window comes to rest in: the window manager frames it again once it has
    // taken its size.
    const QRect r = RuhigerRahmen(haupt);
    EXPECT_TRUE(kArbeitRechts.contains(r) && kArbeitRechts.contains(Global(haupt->statusBar())))
        << "frame " << Text(r).toStdString() << ", window " << Text(X().Ort(haupt->winId())).toStdString()
        << " (to the program " << Text(Global(haupt)).toStdString() << "), status bar "
        << Text(Global(haupt->statusBar())).toStdString() << " in " << Text(kArbeitRechts).toStdString();
    Bild(QStringLiteral("hauptfenster-rechts-wiederhergestellt"));
}

struct Weg {
    int sprache;
    bool rechts;
};
void PrintTo(const Weg& w, std::ostream* os) { *os << w.sprache << (w.rechts ? "-rechts" : "-links"); }

class ZweiMonitoreNutzer : public ZweiMonitore, public ::testing::WithParamInterface<Weg> {
protected:
    ZweiMonitoreNutzer() { sprache = GetParam().sprache; }
};

// The main window from the program's own start, maximised on the left monitor, or maximised on
// the right one after the window manager put it there: the user restores it and sizes it there by
// its corner and its edge, and it keeps the user's place and size, whole in that monitor's work
// area, from one maximise and restore to the next.
TEST_P(ZweiMonitoreNutzer, MainWindowKeepsTheUsersSizeOnItsMonitor)
{
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    const auto fenster = static_cast<uint32_t>(haupt->winId());
    ASSERT_TRUE(Bis([&] { return haupt->isMaximized() && X().Rahmen(fenster) == kArbeitLinks; }))
        << Text(X().Rahmen(fenster)).toStdString();
    if (GetParam().rechts) {
        // Restored, put on the right monitor and maximised there, all by the window manager (a
        // maximised window the window manager moves to the other monitor goes back to the first
        // one when it is restored: that is where the window manager keeps its normal place).
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, kArbeitLinks));
        ASSERT_FALSE(RuhigerRahmen(haupt).isEmpty());
        X().SetzeWieNutzer(fenster, QPoint(1600, 100));
        ASSERT_TRUE(Bis([&] { return X().Rahmen(fenster).topLeft() == QPoint(1600, 100); }))
            << Text(X().Rahmen(fenster)).toStdString();
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, kArbeitRechts)) << Text(X().Rahmen(fenster)).toStdString();
    }
    testhilfe::PruefeGroesseDesNutzers(X(), haupt, GetParam().rechts ? kArbeitRechts : kArbeitLinks);
    Bild(QStringLiteral("hauptfenster-nutzer-%1-%2").arg(sprache).arg(GetParam().rechts ? "rechts" : "links"));
}

INSTANTIATE_TEST_SUITE_P(Monitore, ZweiMonitoreNutzer,
                         ::testing::Values(Weg{1031, false}, Weg{1031, true}, Weg{1033, false}, Weg{1033, true}),
                         [](const ::testing::TestParamInfo<Weg>& i) {
                             return std::string(i.param.sprache == 1033 ? "en" : "de") + (i.param.rechts ? "_rechts" : "_links");
                         });

// The monitor that holds most of the frame: the left one (true) or the right one.
bool MeistLinks(const QRect& r)
{
    const QRect l = r & kLinks;
    const QRect re = r & kRechts;
    return qint64(l.width()) * l.height() > qint64(re.width()) * re.height();
}

class ZweiMonitoreTray : public ZweiMonitore, public ::testing::WithParamInterface<bool> {};

// The user's place and size on the right monitor: the main window, restored from its maximised
// start and put there by the user at 1040 x 600 (and maximised there in the second case), closed
// to the tray while the player runs and shown again from the player's tray menu, comes back
// maximised on that monitor, mapped there at once; restored by the window manager, it lies whole
// in that monitor's work area at the user's place and size.
TEST_P(ZweiMonitoreTray, MainWindowFromTheTrayRestoresTheUsersSizeOnTheRightMonitor)
{
    const bool maximiertVersteckt = GetParam();
    basTools::SetzeOption(2, QDateTime::currentDateTime());   // backed up today: no reminder on closing
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    const auto fenster = static_cast<uint32_t>(haupt->winId());
    ASSERT_TRUE(Bis([&] { return haupt->isMaximized() && X().Rahmen(fenster) == kArbeitLinks; }))
        << Text(X().Rahmen(fenster)).toStdString();
    ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, kArbeitLinks));
    const QPoint ort(1600, 100);
    const QSize groesse(1040, 600);
    ASSERT_TRUE(testhilfe::SetzeMitDerMaus(X(), haupt, ort, groesse)) << Text(X().Rahmen(fenster)).toStdString();
    ASSERT_EQ(RuhigerRahmen(haupt).topLeft(), ort);
    if (maximiertVersteckt) {
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, kArbeitRechts)) << Text(X().Rahmen(fenster)).toStdString();
    }

    haupt->Befehl(QStringLiteral("ZumMixer"));
    frmZQFlashPlayer* player = nullptr;
    ASSERT_TRUE(Bis([&] {
        player = frmZQFlashPlayer::Geladen();
        return player && player->isVisible();
    }, 20000));
    EXPECT_FALSE(haupt->close());   // into the tray: the program lives on in the player
    // Gone for the window manager too, as it is by the time a user opens the tray's menu.
    ASSERT_TRUE(Bis([&] { return !haupt->isVisible() && !X().Stapel().contains(fenster); }));
    auto* zeigeDB = player->findChild<QAction*>(QStringLiteral("mnuZeigDB"));
    ASSERT_NE(zeigeDB, nullptr);
    zeigeDB->trigger();
    // Maximised by the window manager on the right monitor, and at rest there: a request that
    // comes while the window manager is still taking the window on is not a user's click. Every
    // frame the window shows on the way lies on that monitor.
    QStringList links;
    const auto maximiert = testhilfe::BisRuhig(
        [&] {
            const auto [r, sichtbar] = X().Gehalten([&] { return std::make_pair(X().Rahmen(fenster), X().Sichtbar(fenster)); });
            if (sichtbar && !r.isEmpty() && MeistLinks(r) && (links.isEmpty() || links.last() != Text(r)))
                links << Text(r);
            return std::make_tuple(r, X().Maximiert(fenster), haupt->isMaximized(), haupt->isVisible());
        },
        [&](const std::tuple<QRect, bool, bool, bool>& z) {
            return std::get<1>(z) && std::get<2>(z) && std::get<3>(z) && std::get<0>(z) == kArbeitRechts;
        });
    ASSERT_TRUE(maximiert) << Text(X().Rahmen(fenster)).toStdString() << " maximised for the window manager "
                           << X().Maximiert(fenster) << ", for Qt " << haupt->isMaximized() << "; wanted "
                           << Text(kArbeitRechts).toStdString();
    EXPECT_TRUE(links.isEmpty()) << "shown on the left monitor on the way: " << links.join(QStringLiteral(", ")).toStdString();
    Bild(QStringLiteral("hauptfenster-aus-dem-tray-%1-gezeigt").arg(maximiertVersteckt ? "maximiert" : "normal"));

    X().Maximiere(fenster, false);
    ASSERT_TRUE(Bis([&] { return !haupt->isMaximized(); }))
        << "maximised for the window manager " << X().Maximiert(fenster) << ", frame "
        << Text(X().Rahmen(fenster)).toStdString();
    const auto rechts = [&] {
        const auto z = testhilfe::BisRuhig(
            [&] { return std::make_pair(X().Rahmen(fenster), X().Ort(fenster) == Global(haupt)); },
            [&](const std::pair<QRect, bool>& z) { return z.second && z.first.topLeft() == ort; });
        return z ? z->first : X().Rahmen(fenster);
    };
    QRect r = rechts();
    EXPECT_TRUE(kArbeitRechts.contains(r) && kArbeitRechts.contains(Global(haupt->statusBar())))
        << "frame " << Text(r).toStdString() << ", status bar " << Text(Global(haupt->statusBar())).toStdString()
        << " in " << Text(kArbeitRechts).toStdString();
    EXPECT_EQ(r.topLeft(), ort) << "frame " << Text(r).toStdString();
    EXPECT_EQ(haupt->size(), groesse);
    Bild(QStringLiteral("hauptfenster-aus-dem-tray-%1-wiederhergestellt").arg(maximiertVersteckt ? "maximiert" : "normal"));
    // From then on the window manager keeps that place.
    ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, kArbeitRechts));
    ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, kArbeitRechts));
    r = rechts();
    EXPECT_EQ(r.topLeft(), ort) << "frame " << Text(r).toStdString();
    EXPECT_EQ(haupt->size(), groesse);
}

INSTANTIATE_TEST_SUITE_P(Zustaende, ZweiMonitoreTray, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "versteckt_maximiert" : "versteckt_normal");
                         });

// The main window maximised on the right monitor: the top-level windows it opens (the scan
// window, the help, the play-log's legend, the options) come up whole on that monitor, in its
// work area.
TEST_F(ZweiMonitore, OtherWindowsOpenWholeOnTheMainWindowsMonitor)
{
    HauptRechts();
    QStringList gesehen;
    const auto oeffne = [&](const QString& was, const QString& erwartet, const std::function<void()>& schritt) {
        SCOPED_TRACE(was.toStdString());
        const auto pruefe = [&](QWidget* w) {
            QRect ort;
            const bool ganz = Bis([&] {
                ort = X().Rahmen(w->winId());
                return kArbeitRechts.contains(ort) && X().Ort(w->winId()) == Global(w);
            });
            EXPECT_TRUE(ganz) << w->objectName().toStdString() << " at " << Text(ort).toStdString()
                              << ", wanted whole in " << Text(kArbeitRechts).toStdString();
            gesehen << QStringLiteral("%1 %2").arg(w->objectName(), Text(ort));
            Bild(QStringLiteral("rechts-") + was);
        };
        testhilfe::Fensterschritt fenster(
            haupt->MdiArea(), [](QWidget* w) { return !X().Rahmen(w->winId()).isEmpty(); },
            [&](QWidget* m, const QString&) { pruefe(m); });
        fenster.Laufe(schritt);
        QWidget* neu = nullptr;
        EXPECT_TRUE(Bis([&] {
            if (fenster.Modale() > 0 && !QApplication::activeModalWidget())
                return true;
            for (QWidget* w : fenster.Neue())
                if (w->objectName() == erwartet && !X().Rahmen(w->winId()).isEmpty())
                    neu = w;
            return neu != nullptr;
        }, 20000)) << "no window " << erwartet.toStdString();
        if (neu) {
            pruefe(neu);
            testhilfe::Fensterschritt::Schliesse(neu);
        }
        fenster.Halte();
    };
    const auto befehl = [&](const char* name, const char* fenster, const char* was) {
        // From the main window's menu: the user works in the main window.
        haupt->activateWindow();
        ASSERT_TRUE(Bis([&] { return haupt->isActiveWindow(); }));
        oeffne(QString::fromLatin1(was), QString::fromUtf8(fenster), [&, name] { haupt->Befehl(QString::fromUtf8(name)); });
    };
    befehl("mnuDBmp3suchen", "frmMusikDatenSuchen", "einlesen");
    befehl("mnuHelpContents", "HilfeFenster", "hilfe");
    befehl("Config", "frmOptions", "optionen");
    QMdiSubWindow* log = nullptr;
    const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    ASSERT_TRUE(Bis([&] {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (!vorher.contains(s) && s->isVisible() && qobject_cast<frmTitelAnzeige*>(s->widget()))
                log = s;
        return log && static_cast<frmTitelAnzeige*>(log->widget())->Geoeffnet();
    }));
    oeffne(QStringLiteral("legende"), QStringLiteral("frmVorrangFarben"),
           [&] { static_cast<frmTitelAnzeige*>(log->widget())->Werkzeug(QStringLiteral("Legende")); });
    std::cout << "seen: " << gesehen.join(QStringLiteral(", ")).toStdString() << std::endl;
}

struct Fall {
    const char* name;
    QPoint gespeichert;   // the player's top left corner, as stored
    QRect arbeit;         // the work area it comes back whole in
    bool amOrt;           // at the very place stored
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class ZweiMonitorePlayer : public ZweiMonitore, public ::testing::WithParamInterface<Fall> {};

// The player stored at a place, opened by the main window's key, closed and opened again: it
// comes whole into the work area of the monitor that holds most of it (of the main window's
// monitor where no monitor holds any of it), and stays there from one start to the next.
TEST_P(ZweiMonitorePlayer, PlayerComesBackWholeOnItsMonitor)
{
    const Fall& f = GetParam();
    HauptRechts();
    DB().TitelDB.Execute("INSERT INTO tblUserFormDaten (UserName, Formular, FormPos) VALUES ('Quilvaren', 'frmZQFlashPlayer', ?)",
                         {QStringLiteral("%1;%2;8835;6360").arg(f.gespeichert.x() * 15).arg(f.gespeichert.y() * 15).toStdString()});
    QRect erster;
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        haupt->Befehl(QStringLiteral("ZumMixer"));
        frmZQFlashPlayer* player = nullptr;
        QRect ort;
        // Where the window comes to rest on the screen once the window manager has mapped it,
        // the program knows that place too and the player's texts have given it its size.
        ASSERT_TRUE(Bis([&] {
            player = frmZQFlashPlayer::Geladen();
            return player && player->isVisible() && player->isActiveWindow();
        }, 20000));
        const auto ruhig = testhilfe::BisRuhig(
            [&] { return std::make_pair(X().Ort(player->winId()), Global(player)); },
            [&](const std::pair<QRect, QRect>& z) {
                return f.arbeit.contains(z.first) && z.first == z.second && (!f.amOrt || z.first.topLeft() == f.gespeichert) &&
                       (mal == 1 || z.first == erster);
            });
        const bool da = ruhig.has_value();
        ort = da ? ruhig->first : X().Ort(player->winId());
        EXPECT_TRUE(da) << Text(ort).toStdString() << " stored at (" << f.gespeichert.x() << "," << f.gespeichert.y()
                        << "), wanted whole in " << Text(f.arbeit).toStdString()
                        << (mal == 2 ? " where it was before: " + Text(erster).toStdString() : std::string());
        ASSERT_NE(player, nullptr);
        if (mal == 1) {
            erster = ort;
            Bild(QStringLiteral("player-%1").arg(QString::fromLatin1(f.name)));
        }
        player->close();
        ASSERT_TRUE(Bis([] { return frmZQFlashPlayer::Geladen() == nullptr; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orte, ZweiMonitorePlayer,
    ::testing::Values(Fall{"rechts_ganz", QPoint(1626, 161), kArbeitRechts, true},
                      Fall{"ueber_den_unteren_rand_rechts", QPoint(2100, 381), kArbeitRechts, false},
                      Fall{"meist_rechts", QPoint(1366 - 150, 200), kArbeitRechts, false},
                      Fall{"meist_links", QPoint(1366 - 450, 200), kArbeitLinks, false},
                      Fall{"nirgends", QPoint(5000, 3000), kArbeitRechts, false}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

} // namespace
