// The live play loop with the real player behind a wrapper on the player path that gives it a
// sound output that cannot open: the user is told why nothing sounds, player mode ends, and no
// title is blamed.
#include "PlayerFixture.h"
#include "support/MpvOhneTon.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Sprachtexte.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/WinampDienst.h"
#include "winamp/PlayerFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace playertest;

TEST_F(PlayerTest, NoSoundOutputIsToldAndEndsPlayerModeWithoutBlamingATitle)
{
    const std::string mpv = winamp::DefaultPlayerFolder();
    ASSERT_FALSE(mpv.empty()) << "mpv must be on PATH";
    const QString ton = ordner.filePath(QStringLiteral("ton.mp3"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                          QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                          QStringLiteral("sine=d=20"), QStringLiteral("-c:a"),
                                                          QStringLiteral("libmp3lame"), ton}),
              0);
    for (long long id = 1; id <= 12; ++id) {
        Titel(id, 20);
        QFile::remove(QString::fromStdString(Pfad(id)));
        ASSERT_TRUE(QFile::copy(ton, QString::fromStdString(Pfad(id))));
    }
    Suche(1);
    basTools::SetzeOption(23, 1);

    // The user's own start of the player: a sound server that is not there.
    const QString huelle = testhilfe::MpvOhneTonserver(ordner.path(), mpv);
    ASSERT_FALSE(huelle.isEmpty());
    planung::SetzeWinampSpieler(nullptr, nullptr);
    basGlobal::WinampPfad = huelle;
    basTools::SetzeOption(4, huelle);

    planung::PlayerWelt welt = Welt();
    const auto fixtureTexte = welt.modulText;
    welt.modulText = [fixtureTexte](const QString& m, int n) {
        return m == QLatin1String("WinAMP_Control") ? Sprachtexte::Text(m, n) : fixtureTexte(m, n);
    };
    auto s = std::make_unique<planung::PlayerSchleife>(DB().TitelDB, planung::Winamp(), film, std::move(welt));
    s->Initialisiere();
    s->ErsteAktivierung();
    ASSERT_GT(s->TitelAnzahl(), 0);
    const long long geplant = std::stoll(Wert("SELECT COUNT(*) FROM StreamingLog"));

    // Ticks as the window's timer gives them, until the loop has told something either way: a
    // box, its end, or a title it blamed.
    const auto beschuldigt = [this] { return film.HatInfo(QStringLiteral("skip ")) || film.HatInfo(QStringLiteral("T52")); };
    const QDeadlineTimer frist(60000);
    while (boxen.empty() && entladen == 0 && !beschuldigt() && !frist.hasExpired()) {
        s->Tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(40);
    }
    QStringList infos;
    for (const auto& i : film.infos)
        infos << i.text;
    ASSERT_EQ(boxen.size(), 1u) << infos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxen[0].text.contains(QStringLiteral("pulse"))) << boxen[0].text.toStdString();
    EXPECT_TRUE(boxen[0].text.contains(huelle)) << boxen[0].text.toStdString();
    EXPECT_EQ(entladen, 1);
    EXPECT_FALSE(beschuldigt());
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "0");
    // The plan and the start with the player stay for the next start.
    EXPECT_GE(std::stoll(Wert("SELECT COUNT(*) FROM StreamingLog")), geplant);
    EXPECT_EQ(basTools::HoleOption(23), QStringLiteral("1"));
    s.reset();
    planung::SetzeWinampSpieler(nullptr, nullptr);
}
