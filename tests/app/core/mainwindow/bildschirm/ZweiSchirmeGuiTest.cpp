// A desktop of two monitors side by side, each 1366 x 768, under a panel of 32 pixels along the
// bottom: a window comes back on the monitor where its place was stored, brought whole into that
// monitor's work area; a place on no monitor goes onto the monitor of the window's parent, or of
// the main window for a window without one. The X
// server is one Xvfb screen of 2732 x 768 split into two RandR monitors before the program
// connects, as a desktop with two outputs announces them.
#include "TestUmgebung.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "support/Bildschirm.h"
#include "support/Ruhe.h"
#include "support/XSchirm.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kLeiste = 32;
const QRect kLinks(0, 0, 1366, 768);
const QRect kRechts(1366, 0, 1366, 768);

bool& MonitoreDa()
{
    static bool da = false;
    return da;
}

testhilfe::XSchirm& X()
{
    static testhilfe::XSchirm x;
    return x;
}

QString Text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Fall {
    const char* name;
    QRect gespeichert;   // the window's frame, as stored
    bool mitEltern;      // a child window of its own of a parent on the right monitor
    QRect monitor;       // where it comes back
    bool amOrt;          // at the very place stored
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class ZweiSchirme : public testumgebung::MitHauptdatenbank, public ::testing::WithParamInterface<Fall> {
protected:
    static void SetUpTestSuite()
    {
        // Before the program connects: it learns of its screens when it starts. The first output
        // keeps the left half; the right half is a monitor of its own.
        MonitoreDa() =
            std::system("xrandr --setmonitor links 1366/361x768/203+0+0 screen >/dev/null && "
                        "xrandr --setmonitor rechts 1366/361x768/203+1366+0 none >/dev/null") == 0;
    }
    void SetUp() override
    {
        ASSERT_TRUE(MonitoreDa()) << "xrandr could not split the screen";
        MitHauptdatenbank::SetUp();
        ASSERT_TRUE(X().Da());
        X().Leiste(kLeiste);
        const QList<QScreen*> schirme = QGuiApplication::screens();
        ASSERT_EQ(schirme.size(), 2);
        ASSERT_EQ(schirme.at(0)->geometry(), kLinks);
        ASSERT_EQ(schirme.at(1)->geometry(), kRechts);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return schirme.at(0)->availableGeometry() == kLinks.adjusted(0, 0, 0, -kLeiste) &&
                   schirme.at(1)->availableGeometry() == kRechts.adjusted(0, 0, 0, -kLeiste);
        }, 10000)) << "work areas " << Text(schirme.at(0)->availableGeometry()).toStdString() << " "
                   << Text(schirme.at(1)->availableGeometry()).toStdString();
        // The program's main window on the left monitor, framed, as it is before any other window
        // opens.
        haupt = std::make_unique<QWidget>();
        haupt->setObjectName(QStringLiteral("frmMain"));
        haupt->setGeometry(100, 100, 800, 500);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !X().Rahmen(haupt->winId()).isEmpty() && haupt->frameGeometry() != haupt->geometry(); }, 10000));
    }
    void TearDown() override
    {
        fenster.reset();
        eltern.reset();
        haupt.reset();
        MitHauptdatenbank::TearDown();
    }

    std::unique_ptr<QWidget> haupt;
    std::unique_ptr<QWidget> eltern;
    std::unique_ptr<QWidget> fenster;
};

TEST_P(ZweiSchirme, AStoredPlaceComesBackOnItsMonitor)
{
    const Fall& f = GetParam();
    const QRect& r = f.gespeichert;
    DB().TitelDB.Execute("INSERT INTO tblUserFormDaten (UserName, Formular, FormPos) VALUES ('Quilvaren', 'frmZQFlashPlayer', ?)",
                         {QStringLiteral("%1;%2;%3;%4")
                              .arg(r.x() * 15)
                              .arg(r.y() * 15)
                              .arg(r.width() * 15)
                              .arg(r.height() * 15)
                              .toStdString()});
    if (f.mitEltern) {
        eltern = std::make_unique<QWidget>();
        eltern->setObjectName(QStringLiteral("Eltern"));
        eltern->setGeometry(kRechts.x() + 200, 150, 600, 400);
        eltern->show();
        // Framed, and the program knows its frame.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !X().Rahmen(eltern->winId()).isEmpty() && eltern->frameGeometry() != eltern->geometry(); },
            10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return eltern->screen() == QGuiApplication::screens().at(1); }, 10000));
    }
    // A window that restores its place, not its size, under the key of the player window.
    fenster = std::make_unique<QWidget>(eltern.get(), Qt::Window);
    fenster->setObjectName(QStringLiteral("frmZQFlashPlayer"));
    fenster->setWindowTitle(QString::fromLatin1(f.name));
    fenster->setFixedSize(r.width(), r.height());
    basTools::LadeFormPos(fenster.get(), false);
    fenster->show();
    const QRect flaeche = f.monitor.adjusted(0, 0, 0, -kLeiste);
    // The frame where the window manager's work comes to rest: a place it passes on the way is
    // not judged.
    const bool da = testhilfe::BisRuhig([&] { return X().Rahmen(fenster->winId()); }, [&](const QRect& ort) {
                        return !ort.isEmpty() && flaeche.contains(ort) && (!f.amOrt || ort.topLeft() == r.topLeft());
                    }).has_value();
    const QRect ort = X().Rahmen(fenster->winId());
    EXPECT_TRUE(da) << Text(ort).toStdString() << " stored " << Text(r).toStdString() << ", wanted in "
                    << Text(flaeche).toStdString();
    for (QScreen* s : QGuiApplication::screens())
        testhilfe::SchirmInRuhe(s).save(testhilfe::Bildschirmordner(QStringLiteral("bildschirm")) +
                              QStringLiteral("/zwei-schirme-%1-%2.png").arg(QString::fromLatin1(f.name), s->name()));
}

INSTANTIATE_TEST_SUITE_P(
    Orte, ZweiSchirme,
    ::testing::Values(Fall{"rechts_ganz", QRect(1366 + 300, 200, 400, 300), false, kRechts, true},
                      Fall{"rechts_ueber_den_rand", QRect(2732 - 150, 600, 400, 300), false, kRechts, false},
                      Fall{"meist_rechts", QRect(1366 - 100, 200, 400, 300), false, kRechts, false},
                      Fall{"links_ganz", QRect(300, 200, 400, 300), false, kLinks, true},
                      Fall{"nirgends_mit_eltern_rechts", QRect(5000, 3000, 400, 300), true, kRechts, false},
                      Fall{"nirgends_ohne_eltern", QRect(-3000, 200, 400, 300), false, kLinks, false}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

} // namespace
