// The player window with its movie: typed values, the movie's commands and the tray.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/WinampDienst.h"
#include "core/mainwindow/Fensterregister.h"
#include "planning/PlayerModul.h"
#include "planning/frmVerlaufAnzeigen.h"
#include "planning/frmWinampRepeatWarnung.h"
#include "planning/frmZQFlashPlayer.h"

#include <QCheckBox>

#include "movie/PlayerMovie.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace playertest;

// Fields that contain the separators "|~|", "|;|" and "|@|" must come back unchanged through
// Titelzeilen and Quellen.
TEST_F(PlayerTest, MovieKeepsSeparatorsInsideTheirFields)
{
    movie::PlayerMovie m;
    m.ZeigePlayliste({{1, QStringLiteral("A|~|B|;|C")}, {2, QStringLiteral("D")}}, false);
    EXPECT_EQ(m.Titelzeilen(), (QStringList{QStringLiteral("A|~|B|;|C"), QStringLiteral("D")}));
    m.ZeigeQuellen({{QStringLiteral("Listen"), 0, true}, {QStringLiteral("x|@|y"), -4, false}}, 1);
    EXPECT_EQ(m.Quellen()[1].name, QStringLiteral("x|@|y"));
    EXPECT_EQ(m.QuellenIndex(), 1);

    // The text forms read the same values.
    m.SetVariable(QStringLiteral("InfoString"), movie::InfoText(QStringLiteral("abc"), 1, false));
    // The string made by InfoText unpacks again to the text "abc" and the number 1.
    EXPECT_EQ(m.Info(), QStringLiteral("abc"));
    EXPECT_EQ(m.InfoNummer(), 1);
    m.SetVariable(QStringLiteral("WAString"), QStringLiteral("0;1;0;0"));
    EXPECT_EQ(m.Status(), movie::PlayerStatus::Pause);
    // "65;200" means 65 s played of 200; 65 s is shown as -1:05 and 200 s as 3:20.
    m.SetVariable(QStringLiteral("SongPos"), QStringLiteral("65;200"));
    EXPECT_EQ(m.Zeitanzeige(), QStringLiteral("-1:05 / 3:20"));

    // The editors give back the control string they were sent.
    const QString steuer = QString::fromLatin1(planung::PlayerSchleife::kStandardSteuerString);
    // Sending the standard control string and reading it back must give the same text.
    m.ZeigeDaten(steuer);
    EXPECT_EQ(m.Steuerstring(), steuer);
}

TEST_F(PlayerTest, WindowStreamsAndTheMoviesBusyMarkNeverHoldsTheLoop)
{
    // Eight titles of 200 s each with their files, and saved search 1 over all of them.
    for (long long id = 1; id <= 8; ++id)
        Titel(id);
    Suche(1);
    // Creating the window loads the mixer and makes the window the shared instance; deleting it at
    // the end must unload the mixer again.
    auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), Welt());
    ASSERT_TRUE(basGlobal::MixerGeladen);
    EXPECT_EQ(frmZQFlashPlayer::GemeinsameInstanz(), fenster);
    ASSERT_NE(fenster->Film(), nullptr);
    fenster->ErsteAktivierung();
    // Each of the three ticks first advances the fake clock by 1000 ms; after them the movie shows
    // five title lines, the Spielt status and two sources.
    for (int i = 0; i < 3; ++i) {
        uhr.Advance(1000);
        fenster->Schleife().Tick();
    }
    EXPECT_EQ(fenster->Film()->Titelzeilen().size(), 5);
    EXPECT_EQ(fenster->Film()->Status(), movie::PlayerStatus::Spielt);
    EXPECT_EQ(fenster->Film()->Quellen().size(), 2);

    // While the movie reports BeiDerArbeit 1, WAControl 2 leaves flag 32 unset. A tick with the
    // player gone must still run, leaving flag 1 clear. Once BeiDerArbeit is 0, the same command
    // sets flag 32.
    fenster->swfZQPlayer_FSCommand(QStringLiteral("BeiDerArbeit"), QStringLiteral("1"));
    fenster->swfZQPlayer_FSCommand(QStringLiteral("WAControl"), QStringLiteral("2"));
    EXPECT_FALSE(basGlobal::IstFlag(32));
    player->Vanish();
    uhr.Advance(1000);
    fenster->Schleife().Tick();
    EXPECT_FALSE(basGlobal::IstFlag(1));   // the tick ran
    player->Launch();
    fenster->swfZQPlayer_FSCommand(QStringLiteral("BeiDerArbeit"), QStringLiteral("0"));
    fenster->swfZQPlayer_FSCommand(QStringLiteral("WAControl"), QStringLiteral("2"));
    EXPECT_TRUE(basGlobal::IstFlag(32));

    // Without a notification area the window stays where the user sees it.
    fenster->show();
    fenster->TuEsInDenTray(true);
    EXPECT_FALSE(fenster->ImTray());
    EXPECT_TRUE(fenster->isVisible());
    // An 80-character tip is cut to 63 characters.
    fenster->AendereIconTipp(QString(80, QLatin1Char('y')));
    EXPECT_EQ(fenster->IconTippText().size(), 63);

    delete fenster;
    EXPECT_FALSE(basGlobal::MixerGeladen);
}

// A look at the running player for a person: only with QUILVAREN_PLAYER_BILD set to a picture file
// (run under a real X server, e.g. xvfb-run).
TEST_F(PlayerTest, PictureOfARunningStream)
{
    const QString bild = qEnvironmentVariable("QUILVAREN_PLAYER_BILD");
    if (bild.isEmpty())
        GTEST_SKIP() << "QUILVAREN_PLAYER_BILD not set";
    Sql("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Sommerabend'), (2, 'Küche')");
    Suche(2, "Ruhige Titel");
    const char* namen[] = {"Blue in Green", "So What", "Autumn Leaves", "Night Train", "Take Five", "Naima",
                           "Round Midnight", "Footprints", "Solar", "Nardis", "Milestones", "Alone Together"};
    for (long long id = 1; id <= 12; ++id) {
        // Title lengths run 180 + 7 × id, from 187 s for id 1 to 264 s for id 12, and each title
        // gets the name at its index.
        Titel(id, 180 + id * 7);
        Sql("UPDATE tblTitel SET TagTitel=? WHERE TitelID=?", {std::string(namen[id - 1]), id});
    }
    Suche(1);
    auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), Welt());
    fenster->show();
    fenster->ErsteAktivierung();
    for (int i = 0; i < 40; ++i) {
        uhr.Advance(1000);
        fenster->Schleife().Tick();
        QCoreApplication::processEvents();
    }
    // Waits that many extra seconds of event processing before the grab; an unset variable reads
    // as 0, so the grab follows at once.
    const QDeadlineTimer warte(qEnvironmentVariableIntValue("QUILVAREN_PLAYER_WARTE") * 1000);
    while (!warte.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(fenster->grab().save(bild));
    delete fenster;
}

TEST_F(PlayerTest, RepeatNoticeFollowsOptionLine28AndStoresEachClick)
{
    // An option value of "1" means the notice is not due, while "0" or an empty value means it is.
    for (const auto& [zeile, faellig] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("1"), false}, {QStringLiteral("0"), true}, {QString(), true}}) {
        basTools::SetzeOption(28, zeile);
        EXPECT_EQ(frmWinampRepeatWarnung::IstFaellig(), faellig) << zeile.toStdString();
    }
    basTools::SetzeOption(28, 0);
    frmWinampRepeatWarnung hinweis;
    auto* box = hinweis.findChild<QCheckBox*>(QStringLiteral("Check1"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    // Each click on Check1 writes the new state to option 28 at once.
    box->click();
    EXPECT_EQ(basTools::HoleOption(28), QStringLiteral("1"));
    box->click();
    EXPECT_EQ(basTools::HoleOption(28), QStringLiteral("0"));
}

TEST_F(PlayerTest, ProgressWindowKeepsItsValueInRange)
{
    frmVerlaufAnzeigen verlauf;
    // The negative maximum is ignored, so the maximum stays 10. Values must lie in 0..maximum, and
    // 11 or -1 throw std::out_of_range.
    verlauf.MaxWert(10);
    verlauf.MaxWert(-3);
    EXPECT_EQ(verlauf.Maximum(), 10);
    verlauf.NeuerVerlaufsWert(10);
    EXPECT_EQ(verlauf.Wert(), 10);
    EXPECT_THROW(verlauf.NeuerVerlaufsWert(11), std::out_of_range);
    EXPECT_THROW(verlauf.NeuerVerlaufsWert(-1), std::out_of_range);
    verlauf.LabelString(QStringLiteral("Pool"));
    EXPECT_EQ(verlauf.Text(), QStringLiteral("Pool"));
}

TEST_F(PlayerTest, MainWindowAndSecondStartReachTheLoadedPlayer)
{
    Titel(1);
    PlayerModul::Registriere();
    // While a player window exists, the register returns that same window; once it is deleted, a
    // new window is made and the mixer loads again.
    auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), Welt());
    EXPECT_EQ(Fensterregister::ErzeugeFenster(QStringLiteral("frmZQFlashPlayer")), fenster);
    delete fenster;
    QWidget* neu = Fensterregister::ErzeugeFenster(QStringLiteral("frmZQFlashPlayer"));
    EXPECT_NE(neu, nullptr);
    EXPECT_TRUE(basGlobal::MixerGeladen);
    delete neu;
    Fensterregister::LeereRegister();
}

TEST_F(PlayerTest, InfoLineShowsPlayingTimesAsClockTimes)
{
    // The loop sends times as "d|hh:mm:ss"; the info line shows them as a clock would.
    movie::PlayerMovie m;
    // Each "d|hh:mm:ss" becomes d × 24 + hh hours, so 1|01:01:01 shows as 25:01:01 and 10|00:00:00
    // as 240:00:00. Text without that form, such as "Jazz|Blues 12:30", stays as it is.
    const std::pair<const char*, const char*> faelle[] = {
        {"12 Titel, 0|00:04:08 Spielzeit, 3 Interpreten", "12 Titel, 00:04:08 Spielzeit, 3 Interpreten"},
        {"1|01:01:01", "25:01:01"},
        {"10|00:00:00 und 0|00:00:59", "240:00:00 und 00:00:59"},
        {"Jazz|Blues 12:30", "Jazz|Blues 12:30"}};
    for (const auto& [text, gezeigt] : faelle) {
        m.ZeigeInfo(QString::fromUtf8(text), 0, false);
        EXPECT_EQ(m.Info(), QString::fromUtf8(gezeigt)) << text;
    }
}
