// The player window with its movie: typed values, the movie's commands and the tray.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"

#include "movie/PlayerMovie.h"

using namespace playertest;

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
    EXPECT_EQ(m.Info(), QStringLiteral("abc"));
    EXPECT_EQ(m.InfoNummer(), 1);
    m.SetVariable(QStringLiteral("WAString"), QStringLiteral("0;1;0;0"));
    EXPECT_EQ(m.Status(), movie::PlayerStatus::Pause);
    m.SetVariable(QStringLiteral("SongPos"), QStringLiteral("65;200"));
    EXPECT_EQ(m.Zeitanzeige(), QStringLiteral("-1:05 / 3:20"));

    // The editors give back the control string they were sent.
    const QString steuer = QString::fromLatin1(planung::PlayerSchleife::kStandardSteuerString);
    m.ZeigeDaten(steuer);
    EXPECT_EQ(m.Steuerstring(), steuer);
}

TEST_F(PlayerTest, WindowStreamsAndTheMoviesBusyMarkNeverHoldsTheLoop)
{
    for (long long id = 1; id <= 8; ++id)
        Titel(id);
    Suche(1);
    auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), Welt());
    ASSERT_TRUE(basGlobal::MixerGeladen);
    EXPECT_EQ(frmZQFlashPlayer::GemeinsameInstanz(), fenster);
    ASSERT_NE(fenster->Film(), nullptr);
    fenster->ErsteAktivierung();
    for (int i = 0; i < 3; ++i) {
        uhr.Advance(1000);
        fenster->Schleife().Tick();
    }
    EXPECT_EQ(fenster->Film()->Titelzeilen().size(), 5);
    EXPECT_EQ(fenster->Film()->Status(), movie::PlayerStatus::Spielt);
    EXPECT_EQ(fenster->Film()->Quellen().size(), 2);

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
    fenster->AendereIconTipp(QString(80, QLatin1Char('y')));
    EXPECT_EQ(fenster->IconTippText().size(), 63);

    delete fenster;
    EXPECT_FALSE(basGlobal::MixerGeladen);
}
