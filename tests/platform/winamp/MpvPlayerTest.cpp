// The player surface on the real mpv: two generated files played in turn, pause, jump and
// stop, files that cannot be played, and no player left behind by a closed or crashed caller.
#include "winamp/MpvPlayer.h"
#include "winamp/PlayerFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace winamp;
namespace fs = std::filesystem;

namespace {

// A process that has ended (a zombie not yet reaped by its new parent counts as ended).
bool ProcessGone(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

// The process state letter from /proc ("T" once a SIGSTOP has taken hold).
std::string ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto close = text.rfind(')');
    return close == std::string::npos ? std::string() : text.substr(close + 2, 1);
}

bool Eventually(const std::function<bool()>& condition, int seconds = 10)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class MpvPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new fs::path(fs::temp_directory_path() / ("winamp-mpv-" + std::to_string(getpid())));
        fs::create_directories(*dir);
        for (auto [name, seconds] : {std::pair{"drei sekunden.wav", 3}, std::pair{"eine.wav", 1}}) {
            const std::string cmd = "sox -n -b 16 -r 22050 -c 1 '" + (*dir / name).string() + "' synth " +
                                    std::to_string(seconds) + " sine 440";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        std::ofstream(*dir / "kaputt.mp3") << "this is no sound";
        std::ofstream(*dir / "liste.m3u") << (*dir / "drei sekunden.wav").string() << "\r\n"
                                          << (*dir / "eine.wav").string() << "\r\n";
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*dir);
        delete dir;
    }
    static std::string File(const char* name) { return (*dir / name).string(); }
    static std::string Mpv()
    {
        const std::string folder = DefaultPlayerFolder();
        return folder.empty() ? "" : folder + "/" + kPlayerProgramName;
    }
    // No sound device in a test. Without a display, mpv's search for a window output stalls it
    // for seconds at a time: then it gets the null output.
    static MpvOptions Options()
    {
        MpvOptions o{{"--ao=null"}};
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            o.extraArguments.push_back("--vo=null");
        return o;
    }

    Hwnd Window(MpvPlayer& p)
    {
        Hwnd w = 0;
        Eventually([&] { return (w = p.FindWindowA(kWindowClass, "")) != 0; });
        return w;
    }

    static fs::path* dir;
};

fs::path* MpvPlayerTest::dir = nullptr;

TEST_F(MpvPlayerTest, PlaysTwoFilesInTurnPausesJumpsAndStops)
{
    ASSERT_FALSE(Mpv().empty()) << "mpv must be on PATH";
    MpvPlayer p(Options());
    EXPECT_EQ(p.FindWindowA(kWindowClass, ""), 0u) << "nothing runs yet";
    ASSERT_NE(p.StartProcess(Mpv(), {}), 0);
    const Hwnd w = Window(p);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(p.FindWindowA("Other class", ""), 0u);
    auto send = [&](std::uint32_t m, WParam wp, LParam lp) { return p.SendMessageA(w, m, wp, lp); };
    auto state = [&] { return send(WM_USER, 0, kIsPlaying); };
    auto positionMs = [&] { return send(WM_USER, 0, kOutputTime); };
    auto length = [&] { return send(WM_USER, 1, kOutputTime); };

    EXPECT_EQ(state(), 0);
    EXPECT_EQ(positionMs(), -1);
    EXPECT_EQ(send(WM_USER, 0, 999), 0) << "unknown request";
    EXPECT_EQ(p.SendMessageA(w + 1, WM_USER, 0, kIsPlaying), 0) << "not the player's window";

    // First file: stop, clear, add (confirmed once loaded), play.
    send(WM_COMMAND, kCmdStop, 0);
    send(WM_USER, 0, kClearList);
    ASSERT_EQ(p.StartProcess(Mpv(), {kSwitchAdd, File("drei sekunden.wav")}), p.PlayerProcess());
    send(WM_COMMAND, kCmdPlay, 0);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(length(), 3);
    send(WM_COMMAND, kCmdPause, 0);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(send(WM_USER, 2000, kJumpToTime), 0);
    send(WM_COMMAND, kCmdPause, 0);
    EXPECT_EQ(state(), 1);
    // Paused, the null output reports its buffer's start; playing on, the jump shows (a busy
    // machine may take a moment to get there).
    EXPECT_TRUE(Eventually([&] {
        const auto ms = positionMs();
        return ms >= 2000 && ms < 3000;
    }));
    send(WM_COMMAND, kCmdStop, 0);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(positionMs(), -1);
    EXPECT_EQ(send(WM_USER, 1000, kJumpToTime), -1) << "nothing to jump in";

    // Second file appended to the kept list; it plays to its end and the player stops.
    ASSERT_NE(p.StartProcess(Mpv(), {kSwitchAdd, File("eine.wav")}), 0);
    send(WM_COMMAND, kCmdPlay, 0);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(length(), 1);
    EXPECT_TRUE(Eventually([&] { return state() == 0; }));
    // Play starts the last entry again, as Winamp's cursor stays on it.
    send(WM_COMMAND, kCmdPlay, 0);
    EXPECT_TRUE(Eventually([&] { return state() == 1 && length() == 1; }));
    send(WM_COMMAND, kCmdStop, 0);

    // Files that cannot be played are refused; the player stays.
    send(WM_USER, 0, kClearList);
    EXPECT_EQ(p.StartProcess(Mpv(), {kSwitchAdd, File("kaputt.mp3")}), 0);
    EXPECT_EQ(p.StartProcess(Mpv(), {kSwitchAdd, File("fehlt.wav")}), 0);
    EXPECT_EQ(state(), 0);

    // A playlist file is taken into the list; play starts its first entry.
    send(WM_USER, 0, kClearList);
    ASSERT_NE(p.StartProcess(Mpv(), {kSwitchAdd, File("liste.m3u")}), 0);
    send(WM_COMMAND, kCmdPlay, 0);
    EXPECT_TRUE(Eventually([&] { return state() == 1 && length() == 3; }));

    // Quit ends the player; its window is gone.
    const pid_t pid = static_cast<pid_t>(p.PlayerProcess());
    send(WM_COMMAND, kCmdQuit, 0);
    EXPECT_TRUE(Eventually([&] { return p.FindWindowA(kWindowClass, "") == 0; }));
    EXPECT_TRUE(Eventually([&] { return ProcessGone(pid); }));
    EXPECT_EQ(send(WM_USER, 0, kIsPlaying), 0);
}

TEST_F(MpvPlayerTest, AStalledPlayerIsNotTakenForStopped)
{
    MpvPlayer p(Options());
    ASSERT_NE(p.StartProcess(Mpv(), {kSwitchAdd, File("drei sekunden.wav")}), 0);
    const Hwnd w = Window(p);
    ASSERT_NE(w, 0u);
    const pid_t pid = static_cast<pid_t>(p.PlayerProcess());
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == "T"; }));
    EXPECT_EQ(p.FindWindowA(kWindowClass, ""), 0u) << "no answer: no window";
    EXPECT_EQ(p.SendMessageA(w, WM_USER, 0, kIsPlaying), 1) << "no answer is not the end of the title";
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_EQ(Window(p), w);
}

// A sound output that cannot open is told in mpv's words; a driver that fails before another one
// opens is not (mpv tries them in turn and logs each failure).
TEST_F(MpvPlayerTest, SoundOutputFailureIsToldOnlyWhenNoOutputOpens)
{
    ASSERT_FALSE(Mpv().empty());
    ASSERT_EQ(setenv("PULSE_SERVER", ("unix:" + (*dir / "kein-server").string()).c_str(), 1), 0);
    struct Fall {
        const char* ausgaben;
        bool fehlt;
    } const faelle[] = {{"--ao=pulse", true}, {"--ao=pulse,null", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ausgaben);
        MpvOptions o = Options();
        o.extraArguments.front() = f.ausgaben;
        MpvPlayer p(o);
        ASSERT_NE(p.StartProcess(Mpv(), {}), 0);
        const Hwnd w = Window(p);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(p.SoundOutputFailure(), "");
        p.StartProcess(Mpv(), {kSwitchAdd, File("drei sekunden.wav")});
        p.SendMessageA(w, WM_COMMAND, kCmdPlay, 0);
        if (f.fehlt) {
            EXPECT_TRUE(Eventually([&] { return !p.SoundOutputFailure().empty(); })) << "not told";
            EXPECT_NE(p.SoundOutputFailure().find("pulse"), std::string::npos) << p.SoundOutputFailure();
            // How mpv then ends the title (at once with an error, or later) varies with the
            // machine's load; the player's loop asks for the failure before it judges a title.
        } else {
            // Heard playing: the position passes 0.
            EXPECT_TRUE(Eventually([&] { return p.SendMessageA(w, WM_USER, 0, kOutputTime) > 0; }));
            EXPECT_EQ(p.SoundOutputFailure(), "");
        }
    }
    unsetenv("PULSE_SERVER");
}

TEST_F(MpvPlayerTest, AMissingProgramDoesNotStart)
{
    MpvPlayer p(Options());
    EXPECT_EQ(p.StartProcess("/nonexistent/mpv", {}), 0);
    EXPECT_EQ(p.StartProcess("", {}), 0);
    EXPECT_EQ(p.FindWindowA(kWindowClass, ""), 0u);
}

TEST_F(MpvPlayerTest, NoPlayerOutlivesItsCaller)
{
    ASSERT_FALSE(Mpv().empty());
    // Closed in order: the destructor ends and reaps the player.
    pid_t closedPid = 0;
    {
        MpvPlayer p(Options());
        ASSERT_NE(p.StartProcess(Mpv(), {kSwitchAdd, File("drei sekunden.wav")}), 0);
        closedPid = static_cast<pid_t>(p.PlayerProcess());
    }
    EXPECT_TRUE(ProcessGone(closedPid));

    // A caller that dies without cleaning up: its connection closes and mpv quits.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t caller = fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        close(pipeFds[0]);
        auto* p = new MpvPlayer(Options());  // never deleted
        pid_t mpv = static_cast<pid_t>(p->StartProcess(Mpv(), {kSwitchAdd, File("drei sekunden.wav")}));
        if (write(pipeFds[1], &mpv, sizeof mpv) != sizeof mpv)
            _exit(2);
        Window(*p);
        std::abort();
    }
    close(pipeFds[1]);
    pid_t crashedPid = 0;
    ASSERT_EQ(read(pipeFds[0], &crashedPid, sizeof crashedPid), static_cast<ssize_t>(sizeof crashedPid));
    close(pipeFds[0]);
    int status = 0;
    waitpid(caller, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(crashedPid, 0);
    EXPECT_TRUE(Eventually([&] { return ProcessGone(crashedPid); }));
    if (!ProcessGone(crashedPid))
        kill(crashedPid, SIGKILL);
}

} // namespace
