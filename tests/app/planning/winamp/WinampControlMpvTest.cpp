// The remote control on the real player: starting it, and whether a file plays is known as
// soon as WinampSpieleDatei returns.
#include "planning/WinAMP_Control.h"

#include "winamp/MpvPlayer.h"
#include "winamp/PlayerFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace winamp;
using planung::WinAMP_Control;
using planung::WinampMeldung;
namespace fs = std::filesystem;

namespace {

TEST(WinampControlMpvTest, StartsThePlayerAndKnowsWhetherAFilePlays)
{
    const std::string folder = DefaultPlayerFolder();
    ASSERT_FALSE(folder.empty()) << "mpv must be on PATH";
    const fs::path dir = fs::temp_directory_path() / ("winamp-control-mpv-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string gut = (dir / "gut.wav").string(), kaputt = (dir / "kaputt.mp3").string();
    // sox writes a 3-second 440 Hz sine, which is why the length at 480 is expected to be 3.
    // kaputt is a text file with an .mp3 name, so the real player cannot decode it.
    ASSERT_EQ(std::system(("sox -n -b 16 -r 22050 -c 1 '" + gut + "' synth 3 sine 440").c_str()), 0);
    std::ofstream(kaputt) << "no sound";

    MpvOptions options{{"--ao=null"}};
    // Sound always goes to the null output. The null video output is added only when neither an X
    // nor a Wayland display is named in the environment.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        options.extraArguments.push_back("--vo=null");
    MpvPlayer player(options);
    SystemClock uhr;
    int bits = 0;
    std::vector<WinampMeldung> meldungen;
    // The first callback sets or clears the given bits in `bits`. The fourth returns the module
    // strings, whose index 1 is the text expected at 497. The fifth collects every report.
    WinAMP_Control control(player, uhr, {
        [&](std::int32_t b, bool an) { bits = an ? (bits | b) : (bits & ~b); },
        {},
        {},
        [](const std::string&) { return std::vector<std::string>{"", "nicht abspielbar"}; },
        [&](const WinampMeldung& m) { meldungen.push_back(m); },
    });
    control.WinampPfad = folder + "/" + kPlayerProgramName;
    control.LadeModulStrings();

    ASSERT_TRUE(control.WinampBereit());
    // Only bit 1 is set once the player is ready: nothing plays yet, so bit 2 stays off.
    EXPECT_EQ(bits, 1);
    EXPECT_TRUE(control.WinampSpieleDatei(gut, false));
    EXPECT_EQ(control.WinampStatus(), "PLAYING");
    EXPECT_EQ(control.WinampTitelLaenge(), 3);
    EXPECT_TRUE(meldungen.empty());
    // Heard: the position passes 0; played to its end: the player says so.
    bool gehoert = false;
    // Polls at most 100 times 20 ms, about 2 s of real time, for a position above 0.
    for (int i = 0; i < 100 && !gehoert; ++i) {
        gehoert = control.WinampPositionMs() > 0;
        uhr.SleepMs(20);
    }
    EXPECT_TRUE(gehoert);
    EXPECT_EQ(control.WinampLetztesEnde(), kEndNone);
    // At most 300 times 20 ms, about 6 s, which leaves room for the 3-second file to end by
    // itself.
    for (int i = 0; i < 300 && control.WinampStatus() != "STOPPED"; ++i)
        uhr.SleepMs(20);
    EXPECT_EQ(control.WinampStatus(), "STOPPED");
    EXPECT_EQ(control.WinampLetztesEnde(), kEndEof);

    // The undecodable file gives one report with module string 1, a stopped player and an error as
    // the last end.
    EXPECT_FALSE(control.WinampSpieleDatei(kaputt, false));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, "nicht abspielbar");
    EXPECT_EQ(control.WinampStatus(), "STOPPED");
    EXPECT_EQ(control.WinampLetztesEnde(), kEndError);
    fs::remove_all(dir);
}

} // namespace
