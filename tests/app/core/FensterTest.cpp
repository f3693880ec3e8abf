#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/basTools.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/start/frmMixerErstStartInfo.h"
#include "core/start/frmSplash.h"

#include "movie/MovieControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using testumgebung::MitHauptdatenbank;

TEST(SplashDaten, FiveEntriesJoinedExactly)
{
    // The five entries are "Name:value" joined by "|~|". Version 2 and 5 give "2.5", and the year
    // 2024 shows as "24".
    const QString daten = frmSplash::DatenText(2, 5, 31, 2024, QStringLiteral("Quilvaren"), QStringLiteral("Linux"));
    const QStringList teile = daten.split(QStringLiteral("|~|"));
    ASSERT_EQ(teile.size(), 5);
    EXPECT_EQ(teile[0], "Version:2.5");
    EXPECT_EQ(teile[1], "CompanyName:(c) 2004 - 24 Quilvaren");
    EXPECT_EQ(teile[2], "");
    EXPECT_EQ(teile[3], "Betriebssysteme:Linux");
    EXPECT_EQ(teile[4], "Build:[build: 31]");
    EXPECT_FALSE(daten.startsWith(QStringLiteral("|~|")));
    EXPECT_FALSE(daten.endsWith(QStringLiteral("|~|")));
    // The year 2007 gives "07", and an empty company name leaves the trailing space.
    EXPECT_EQ(frmSplash::DatenText(0, 1, 0, 2007, {}, {}).split(QStringLiteral("|~|"))[1], "CompanyName:(c) 2004 - 07 ");
}

class Splash : public ::testing::Test {
protected:
    // Widgets need an application object before any splash is built.
    void SetUp() override { testumgebung::SichereApp(); }
};

TEST_F(Splash, AboutBoxShowsVersionCompanyAndBuildAsLabelledLines)
{
    frmSplash splash;
    QStringList zeilen;
    // The lines come from whichever child carries a "Zeilen" property, and the last such child
    // found wins.
    for (QWidget* w : splash.findChildren<QWidget*>())
        if (w->property("Zeilen").isValid())
            zeilen = w->property("Zeilen").toStringList();
    ASSERT_GE(zeilen.size(), 3);
    EXPECT_EQ(zeilen.first(), QStringLiteral("Version %1.%2").arg(QUILVAREN_VERSION_MAJOR).arg(QUILVAREN_VERSION_MINOR));
    EXPECT_TRUE(zeilen.at(1).startsWith(QStringLiteral("(c) 2004 - "))) << zeilen.at(1).toStdString();
    EXPECT_TRUE(zeilen.at(1).endsWith(QStringLiteral(" Quilvaren"))) << zeilen.at(1).toStdString();
    const QRegularExpressionMatch build = QRegularExpression(QStringLiteral("^Build (\\d+)$")).match(zeilen.last());
    ASSERT_TRUE(build.hasMatch()) << zeilen.last().toStdString();
    // Counted from the commits of the checkout it was configured in.
    if (QFileInfo::exists(QStringLiteral(QUILVAREN_SOURCE_DIR "/.git"))) {
        EXPECT_GT(build.captured(1).toInt(), 0);
    }
    // None of the raw "Name:" or "[build" forms of the data text may reach the shown lines.
    for (const QString& z : zeilen)
        EXPECT_FALSE(z.contains(QStringLiteral("CompanyName")) || z.contains(QStringLiteral("[build"))) << z.toStdString();
}

TEST_F(Splash, ShowsTheDataVariableInItsMovie)
{
    frmSplash splash;
    EXPECT_EQ(splash.ShockwaveFlash1()->Movie(), "ZQ-Splash.swf");
    EXPECT_TRUE(splash.ShockwaveFlash1()->GetVariable(QStringLiteral("Daten")).startsWith(QStringLiteral("Version:")));
}

struct SchliessFall {
    const char* name;
    bool start;
    std::function<void(frmSplash&)> aktion;
    bool offen;
};

void PrintTo(const SchliessFall& f, std::ostream* os) { *os << f.name; }

class SplashSchliessen : public Splash, public ::testing::WithParamInterface<SchliessFall> {};

TEST_P(SplashSchliessen, InformationWindowClosesAtStartItStays)
{
    const SchliessFall& f = GetParam();
    frmSplash splash;
    splash.SetzeStart(f.start);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // The window acts on a click in its timer's tick: counted from here, once three ticks have
    // passed a window that stays open has had its chance to close.
    auto* uhr = splash.findChild<QTimer*>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(uhr, nullptr);
    int ticks = 0;
    QObject::connect(uhr, &QTimer::timeout, &splash, [&ticks] { ++ticks; });
    // At start a click or Esc must not close the splash. As an information window, every way
    // closes it within 5000 ms.
    f.aktion(splash);
    if (f.offen) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000)) << ticks << " ticks";
        EXPECT_TRUE(splash.isVisible());
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000));
    }
}

void Klick(frmSplash& s)
{
    // The click goes to the movie widget inside the Flash control. An ASSERT in this helper
    // returns only from the helper.
    QWidget* film = s.ShockwaveFlash1()->findChild<movie::MovieWidget*>();
    ASSERT_NE(film, nullptr);
    QTest::mouseClick(film, Qt::LeftButton);
}
void Esc(frmSplash& s) { QTest::keyClick(&s, Qt::Key_Escape); }
void Schliessen(frmSplash& s) { s.close(); }

INSTANTIATE_TEST_SUITE_P(
    Ways, SplashSchliessen,
    ::testing::Values(SchliessFall{"ClickAtStartStays", true, Klick, true},
                      SchliessFall{"EscAtStartStays", true, Esc, true},
                      SchliessFall{"ClickClosesInformation", false, Klick, false},
                      SchliessFall{"EscClosesInformation", false, Esc, false},
                      SchliessFall{"CloseBoxClosesInformation", false, Schliessen, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MitHauptdatenbank, FirstStartNoticeWritesLine29AtOnce)
{
    // Starts from a known "0" so the first click makes it "1".
    basTools::SetzeOption(29, QStringLiteral("0"));
    {
        frmMixerErstStartInfo hinweis;
        EXPECT_FALSE(hinweis.Check1()->isChecked());
        hinweis.show();
        QTest::mouseClick(hinweis.Check1(), Qt::LeftButton);
        EXPECT_EQ(basTools::HoleOption(29), "1");
        QTest::mouseClick(hinweis.Check1(), Qt::LeftButton);
        EXPECT_EQ(basTools::HoleOption(29), "0");
        QTest::mouseClick(hinweis.Check1(), Qt::LeftButton);
        QTest::mouseClick(hinweis.OKButton(), Qt::LeftButton);
        EXPECT_FALSE(hinweis.isVisible());
    }
    // A fresh notice reads the "1" back from the database as checked.
    frmMixerErstStartInfo wieder;
    EXPECT_TRUE(wieder.Check1()->isChecked());
    // The notice's text comes with a line break for every "@1".
    EXPECT_EQ(wieder.lblInfo()->text().count(QLatin1Char('\n')), 2);
}

TEST_F(MitHauptdatenbank, FirstStartNoticeSurvivesLine29ThatIsNoNumber)
{
    // A line that is no number must leave the box unchecked instead of failing.
    basTools::SetzeOption(29, QStringLiteral("ja"));
    frmMixerErstStartInfo hinweis;
    EXPECT_FALSE(hinweis.Check1()->isChecked());
}

TEST_F(MitHauptdatenbank, MainWindowShowsMessagesAndLogsItsExit)
{
    // Before a main window exists, ZeigeMeldung throws.
    EXPECT_THROW(basTools::ZeigeMeldung(QStringLiteral("ohne Hauptfenster")), std::runtime_error);
    auto* haupt = new frmMain;
    // With WA_DeleteOnClose the window is deleted during processEvents after close, which clears
    // HauptfensterGeladen.
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    haupt->show();
    EXPECT_EQ(haupt->windowTitle(), "Quilvaren");
    EXPECT_TRUE(basGlobal::HauptfensterGeladen);
    basTools::ZeigeMeldung(QStringLiteral("Fertig"));
    EXPECT_EQ(haupt->findChild<QLabel*>(QStringLiteral("Meldung"))->text(), "Fertig");

    // The path is taken while the window is open, so the log can be read afterwards through a
    // separate connection.
    const std::string pfad = DB().TitelDB.DataSource();
    basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // the backup reminder: no backup
    haupt->close();
    // Resets the message-box handler so later tests get the default again.
    basTools::SetzeMsgBoxZiel({});
    QApplication::processEvents();
    EXPECT_FALSE(basGlobal::HauptfensterGeladen);
    jet::Connection pruefen;
    pruefen.Open("Data Source=" + pfad);
    jet::Recordset rs = pruefen.OpenRecordset("SELECT Ort, LogDaten FROM tblLogs");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetValue("Ort").AsText(), "frmMain");
    EXPECT_EQ(rs.GetValue("LogDaten").AsText(), "ausgelogged");
}

} // namespace

