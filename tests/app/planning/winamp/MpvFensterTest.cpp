// The real player on an X server with a window manager: it opens no window of its own for sound,
// neither at start nor while a title plays (it would cover the program's dialogs; the program's
// own player window shows what plays).
#include "planning/WinAMP_Control.h"

#include "winamp/MpvPlayer.h"
#include "winamp/PlayerFolder.h"
#include "winamp/Clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include "support/Bildschirm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace winamp;
namespace fs = std::filesystem;

namespace {

// Windows of the player's process that the X server shows.
bool PlayerFensterDa(ProcessId pid)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)});
    p.waitForFinished(5000);
    return !p.readAllStandardOutput().trimmed().isEmpty();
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

    MpvPlayer player(MpvOptions{{"--ao=null"}});
    SystemClock uhr;
    planung::WinAMP_Control control(player, uhr, {{}, {}, {}, {}, {}});
    control.WinampPfad = folder + "/" + kPlayerProgramName;
    ASSERT_TRUE(control.WinampBereit());
    const ProcessId pid = player.PlayerProcess();
    ASSERT_GT(pid, 0);
    QThread::msleep(1500);   // a window would be mapped by now
    EXPECT_FALSE(PlayerFensterDa(pid));
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("mpv-1-started-no-window"));

    ASSERT_TRUE(control.WinampSpieleDatei(datei, false));
    // Playing: the position moves on.
    bool spielt = false;
    for (int i = 0; i < 100 && !spielt; ++i) {
        QThread::msleep(50);
        spielt = player.SendMessageA(player.FindWindowA(kWindowClass, ""), WM_USER, 0, kOutputTime) >= 1000;
    }
    ASSERT_TRUE(spielt);
    QThread::msleep(500);
    EXPECT_FALSE(PlayerFensterDa(pid));
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("mpv-2-playing-no-window"));
    fs::remove_all(dir);
}

} // namespace
