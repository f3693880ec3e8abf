// The real player on an X server with a window manager: it opens no window of its own for sound,
// neither at start nor while a title plays (it would cover the program's dialogs; the program's
// own player window shows what plays).
#include "planning/WinAMP_Control.h"

#include "winamp/MpvPlayer.h"
#include "winamp/PlayerFolder.h"
#include "winamp/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include "support/Bildschirm.h"
#include "support/MpvFrage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace winamp;
using testhilfe::MpvEigenschaft;
namespace fs = std::filesystem;

namespace {

// Whether the X server shows a window of the player's process; nullopt when xdotool could not
// tell (it ends with 1 when it finds nothing, with more on an error).
std::optional<bool> PlayerFensterDa(ProcessId pid)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)});
    // The tool's answer, however long a busy machine takes to give it (a hang meets the test's timeout).
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
        return std::nullopt;
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

template <class Bedingung>
bool WarteBis(Bedingung fertig, int ms)
{
    const QDeadlineTimer ende(ms);
    while (!fertig()) {
        if (ende.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(MpvFenster, NoWindowAtStartNorWhileASoundPlays)
{
    int argc = 1;
    char name[] = "test_winamp_mpv_gui";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const std::string folder = DefaultPlayerFolder();
    ASSERT_FALSE(folder.empty()) << "mpv must be on PATH";
    const fs::path dir = fs::temp_directory_path() / ("mpv-fenster-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string datei = (dir / "ton.wav").string();
    ASSERT_EQ(std::system(("sox -n -b 16 -r 22050 -c 1 '" + datei + "' synth 4 sine 440").c_str()), 0);

    // A second IPC socket of its own, so the test asks mpv itself what it is doing.
    const QString ipc = QString::fromStdString((dir / "mpv.sock").string());
    // Generous reply and load times: what is looked at here are windows, on a machine that may be busy.
    MpvPlayer player(MpvOptions{{"--ao=null", "--input-ipc-server=" + ipc.toStdString()}, 2000, 15000});
    SystemClock uhr;
    planung::WinAMP_Control control(player, uhr, {{}, {}, {}, {}, {}});
    control.WinampPfad = folder + "/" + kPlayerProgramName;
    ASSERT_TRUE(control.WinampBereit());
    const ProcessId pid = player.PlayerProcess();
    ASSERT_GT(pid, 0);
    // Started and waiting: mpv says it is idle and has configured no video output ...
    std::optional<QJsonValue> idle, vo;
    ASSERT_TRUE(WarteBis([&] {
        idle = MpvEigenschaft(ipc, QStringLiteral("idle-active"));
        vo = MpvEigenschaft(ipc, QStringLiteral("vo-configured"));
        return idle && vo;
    }, 10000)) << "mpv does not answer on " << ipc.toStdString();
    EXPECT_EQ(*idle, QJsonValue(true));
    EXPECT_EQ(*vo, QJsonValue(false));
    // ... and the X server shows no window of it.
    const std::optional<bool> fensterAmStart = PlayerFensterDa(pid);
    ASSERT_TRUE(fensterAmStart.has_value()) << "xdotool could not search the X server";
    EXPECT_FALSE(*fensterAmStart);
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("mpv-1-started-no-window"));

    ASSERT_TRUE(control.WinampSpieleDatei(datei, false));
    // Playing: mpv says its position has moved past the first second ...
    ASSERT_TRUE(WarteBis([&] {
        const std::optional<QJsonValue> zeit = MpvEigenschaft(ipc, QStringLiteral("playback-time"));
        return zeit && zeit->toDouble() >= 1.0;
    }, 10000)) << "mpv does not play " << datei;
    // ... with no video output configured, and the X server shows no window of it.
    EXPECT_EQ(MpvEigenschaft(ipc, QStringLiteral("vo-configured")).value_or(QJsonValue()), QJsonValue(false));
    const std::optional<bool> fensterBeimSpielen = PlayerFensterDa(pid);
    ASSERT_TRUE(fensterBeimSpielen.has_value()) << "xdotool could not search the X server";
    EXPECT_FALSE(*fensterBeimSpielen);
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("mpv-2-playing-no-window"));
    fs::remove_all(dir);
}

} // namespace
