// The remote control on the fake player: what reaches the player, what comes back, and the
// bounded waits on the fake clock.
#include "planning/WinAMP_Control.h"

#include "winamp/FakePlayer.h"
#include "support/OhneDac.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace winamp;
using planung::WinAMP_Control;
using planung::WinampMeldung;
namespace fs = std::filesystem;

namespace {

// The fake player starts only for this path. The "/nix/mpv" cases below fail to start because of
// that.
const std::string kProgramm = "/opt/player/mpv";

// Each test gets a temp folder named after the process id holding two files, a fake player on a
// fake clock, and a control wired to recording callbacks. The control is declared last (590) so
// that the player, clock and fields its callbacks capture already exist when it is built.
class WinampControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("winamp-control-" + std::to_string(getpid()));
        fs::create_directories(dir);
        a = Datei("a.mp3");
        b = Datei("b mit Leerzeichen.mp3");
        // The fake and the control are given the same program path, so a start from the control
        // succeeds.
        player.SetProgram(kProgramm);
        control.WinampPfad = kProgramm;
        // Loads the list from the fourth callback. The "cannot be played" text checked later is
        // its index 1.
        control.LadeModulStrings();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Datei(const std::string& name, const std::string& inhalt = "x")
    {
        std::ofstream(dir / name) << inhalt;
        return (dir / name).string();
    }
    // The player runs and plays `datei` from its start.
    void Spielt(const std::string& datei, std::int64_t dauerMs = 180'000)
    {
        player.Launch();
        player.SetDuration(datei, dauerMs);
        ASSERT_NE(player.StartProcess(kProgramm, {kSwitchAdd, datei}), 0);
        ASSERT_TRUE(control.WinampFenster());
    }
    // Keeps only the WM_USER requests with the given lParam, in the order the fake recorded them.
    std::vector<FakePlayer::Message> Nachrichten(LParam request) const
    {
        std::vector<FakePlayer::Message> out;
        for (auto& m : player.Messages())
            if (m.message == WM_USER && m.lParam == request)
                out.push_back(m);
        return out;
    }

    fs::path dir;
    std::string a, b;
    FakeClock uhr;
    FakePlayer player{uhr};
    // Starts with all three bits set, so a test can see which bits a call clears. Bit 4 is
    // expected to survive every case below.
    int bits = 1 | 2 | 4;
    std::vector<WinampMeldung> meldungen;
    std::vector<std::string> gespeichert;
    // nullopt stands for the user cancelling the dialog.
    std::optional<std::string> auswahl;  // what the locate dialog answers
    int dialoge = 0;
    planung::WinampUmgebung Umgebung()
    {
        return {
            [this](std::int32_t b, bool an) { bits = an ? (bits | b) : (bits & ~b); },
            [this](const std::string& p) { gespeichert.push_back(p); },
            [this](const std::string&, const std::string&, const std::string& vorschlag) {
                // Counts the dialogs and checks that the suggested name is "mpv".
                ++dialoge;
                EXPECT_EQ(vorschlag, "mpv");
                return auswahl;
            },
            [](const std::string& schluessel) {
                EXPECT_EQ(schluessel, "WinAMP_Control");
                return std::vector<std::string>{"", "Datei kann nicht gespielt werden", "Programme|*", "Player suchen"};
            },
            [this](const WinampMeldung& m) { meldungen.push_back(m); },
        };
    }
    WinAMP_Control control{player, uhr, Umgebung()};
};

TEST_F(WinampControlTest, DateiExistiertCountsEveryFailureAsMissing)
{
    // Without LaeuftOhneDac() the test returns at once and checks nothing. The locked-folder case
    // depends on it.
    if (!testsupport::LaeuftOhneDac())
        return;
    fs::create_symlink(dir / "weg.mp3", dir / "haengt.mp3");
    fs::create_directories(dir / "zu");
    const std::string gesperrt = Datei("zu/innen.mp3");
    fs::permissions(dir / "zu", fs::perms::none);
    struct Fall { std::string pfad; bool da; } faelle[] = {
        {a, true},
        {b, true},
        {(dir / "fehlt.mp3").string(), false},
        {(dir / "kein Ordner" / "x.mp3").string(), false},
        {(dir / "haengt.mp3").string(), false},  // a link to nothing
        {"", false},
        // Unreadable folder: no end of the program, just "not there".
        {gesperrt, false},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.pfad);
        EXPECT_EQ(WinAMP_Control::DateiExistiert(f.pfad), f.da);
    }
    fs::permissions(dir / "zu", fs::perms::owner_all);
}

TEST_F(WinampControlTest, PositionLengthAndRestTime)
{
    // Positions are whole seconds with the remainder dropped: 2999 ms gives 2, and the rest time
    // is 180 - 2 = 178. Pausing at 61.5 s holds 61 through the next 10 s, so the rest time is 119.
    struct Fall { const char* name; std::int64_t nachMs; bool pause; std::int32_t position, laenge, rest; } faelle[] = {
        {"start", 0, false, 0, 180, 180},
        {"remainder dropped", 2999, false, 2, 180, 178},
        {"whole second", 3000, false, 3, 180, 177},
        {"paused keeps its place", 61'500, true, 61, 180, 119},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Makes the fake player vanish, so Spielt starts a new one whose position begins at 0.
        player.Vanish();
        Spielt(a);
        uhr.Advance(f.nachMs);
        if (f.pause) {
            control.WinampBefehl(kCmdPause);
            uhr.Advance(10'000);
        }
        EXPECT_EQ(control.WinampPosition(), f.position);
        EXPECT_EQ(control.WinampTitelLaenge(), f.laenge);
        EXPECT_EQ(control.WinampRestzeit(), f.rest);
    }
    // Nothing loaded: -1 is passed on, not divided.
    control.WinampBefehl(kCmdStop);
    // After a stop nothing is loaded, and the player's -1 comes back unchanged.
    EXPECT_EQ(control.WinampPosition(), -1);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(WinampControlTest, StatusTexts)
{
    Spielt(a, 10'000);
    EXPECT_EQ(control.WinampStatus(), "PLAYING");
    control.WinampBefehl(kCmdPause);
    EXPECT_EQ(control.WinampStatus(), "PAUSED");
    control.WinampBefehl(kCmdPause);
    EXPECT_EQ(control.WinampStatus(), "PLAYING");
    // Ten seconds on the clock reach the end of the 10 000 ms title.
    uhr.Advance(10'000);  // the title ends
    EXPECT_EQ(control.WinampStatus(), "STOPPED");
}

TEST_F(WinampControlTest, JumpOnlyInsideTheTitle)
{
    // Jumping to the length ends the title: that is how the player is sent to the end.
    struct Fall { std::int32_t sekunden; bool gesendet; std::int32_t danach; } faelle[] = {
        {-1, false, 0}, {0, true, 0}, {95, true, 95}, {181, false, 95}, {180, true, -1},
    };
    Spielt(a);
    for (auto& f : faelle) {
        SCOPED_TRACE(f.sekunden);
        const auto vorher = Nachrichten(kJumpToTime).size();
        control.WinampSpringeZu(f.sekunden);
        auto spruenge = Nachrichten(kJumpToTime);
        ASSERT_EQ(spruenge.size(), vorher + (f.gesendet ? 1 : 0));
        if (f.gesendet) {
            // The jump is sent in milliseconds: 95 s goes out as 95000.
            EXPECT_EQ(spruenge.back().wParam, static_cast<WParam>(f.sekunden) * 1000);
        }
        EXPECT_EQ(control.WinampPosition(), f.danach);
    }
}

// Without Spielt the control has no window. Each call returns its empty value and files one
// FensterFehlt report with fixed English texts, not module strings.
TEST_F(WinampControlTest, WithoutAWindowNothingIsSentAndEachCallReports)
{
    struct Fall { const char* name; std::function<void()> aufruf; } faelle[] = {
        {"status", [&] { EXPECT_EQ(control.WinampStatus(), ""); }},
        {"position", [&] { EXPECT_EQ(control.WinampPosition(), 0); }},
        {"length", [&] { EXPECT_EQ(control.WinampTitelLaenge(), 0); }},
        {"jump", [&] { control.WinampSpringeZu(0); }},
        {"command", [&] { control.WinampBefehl(kCmdPlay); }},
        {"clear", [&] { control.WinampPlaylistLeeren(); }},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen.clear();
        f.aufruf();
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].art, WinampMeldung::Art::FensterFehlt);
        EXPECT_EQ(meldungen[0].text, "WinAMP window not found yet...");
        EXPECT_EQ(meldungen[0].titel, "WinAMP Not Found");
    }
    // Not one message reached the player across all six calls.
    EXPECT_TRUE(player.Messages().empty());
}

TEST_F(WinampControlTest, AGonePlayerIsNotFoundAgain)
{
    Spielt(a);
    player.Vanish();
    // A kept handle of a closed player answers nothing.
    EXPECT_EQ(control.WinampStatus(), "STOPPED");
    EXPECT_FALSE(control.WinampFenster());
    EXPECT_EQ(control.Fenster(), 0u);
}

TEST_F(WinampControlTest, BereitStartsWaitsOrLocatesThePlayer)
{
    struct Fall {
        const char* name;
        // laeuft: the player already runs before WinampBereit, so no start is expected.
        bool laeuft;                       // the player runs already
        std::string pfad;                  // stored program
        std::int64_t startVerzoegerung;
        std::optional<std::string> auswahl;
        bool bereit;
        std::size_t starts;
        int dialoge;
        std::vector<std::string> gespeichert;
    } faelle[] = {
        {"runs already", true, kProgramm, 0, {}, true, 0, 0, {}},
        {"starts and answers", false, kProgramm, 0, {}, true, 1, 0, {}},
        {"slow start is waited for", false, kProgramm, 2'000, {}, true, 1, 0, {}},
        {"no answer within the bound", false, kProgramm, 60'000, {}, false, 1, 0, {}},
        {"wrong path, user cancels", false, "/nix/mpv", 0, std::nullopt, false, 1, 1, {}},
        {"wrong path, user picks the player", false, "/nix/mpv", 0, kProgramm, true, 2, 1, {kProgramm}},
        {"wrong path, the pick fails too", false, "/nix/mpv", 0, std::string("/auch/nix"), false, 2, 1, {}},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        FakePlayer p(uhr);
        p.SetProgram(kProgramm);
        if (f.laeuft)
            p.Launch();
        p.SetStartDelay(f.startVerzoegerung);
        // Each case gets a new fake and control. The shared clock carries on, which is why
        // `vorher` is read per case.
        WinAMP_Control c(p, uhr, Umgebung());
        c.WinampPfad = f.pfad;
        auswahl = f.auswahl;
        dialoge = 0;
        gespeichert.clear();
        bits = 1 | 2 | 4;
        const auto vorher = uhr.NowMs();

        EXPECT_EQ(c.WinampBereit(), f.bereit);
        EXPECT_EQ(p.Starts().size(), f.starts);
        EXPECT_EQ(dialoge, f.dialoge);
        EXPECT_EQ(gespeichert, f.gespeichert);
        // A start clears bits 1 and 2; a found player sets 1, and 2 only while it plays.
        EXPECT_EQ(bits, !f.bereit ? 4 : f.laeuft ? (1 | 2 | 4) : (1 | 4));
        // The whole call advances the fake clock by at most the start bound plus one step. A 60
        // 000 ms start delay lies past it, so that case reports not ready.
        EXPECT_LE(uhr.NowMs() - vorher, WinAMP_Control::kStartWarteMs + WinAMP_Control::kStartTaktMs);
        for (auto& s : p.Starts())
            EXPECT_EQ(s.size(), 1u) << "a bare start has no arguments";
        if (f.bereit) {
            EXPECT_EQ(c.WinampPfad, kProgramm);
        }
    }
}

// The first call gives up within the bound. After the start delay has passed on the clock, the
// second call finds the same process and starts nothing new.
TEST_F(WinampControlTest, APlayerTooSlowToAnswerIsFoundLaterWithoutASecondStart)
{
    player.SetStartDelay(60'000);
    EXPECT_FALSE(control.WinampBereit());
    uhr.Advance(60'000);
    EXPECT_TRUE(control.WinampBereit());
    EXPECT_EQ(player.Starts().size(), 1u);
}

TEST_F(WinampControlTest, BereitSetsThePlayingBit)
{
    Spielt(a);
    bits = 0;
    EXPECT_TRUE(control.WinampBereit());
    EXPECT_EQ(bits, 1 | 2);
}

TEST_F(WinampControlTest, SpieleDateiHandsTheFileOverAndPlaysIt)
{
    const std::string x = Datei("x.mp3"), y = Datei("y.mp3");
    // A playlist with CRLF line ends. Playing it replaces the list with x and y.
    const std::string liste = Datei("liste.m3u", x + "\r\n" + y + "\r\n");
    struct Fall {
        const char* name;
        std::vector<std::string> vorher;   // the player's list, stopped
        std::string datei;
        bool behalten;
        std::vector<std::string> liste;
        std::size_t aktuell;
    } faelle[] = {
        {"list emptied first", {x, y}, a, false, {a}, 0},
        {"list kept, file appended and played", {x, y}, a, true, {x, y, a}, 2},
        {"path with blanks is one argument", {}, b, false, {b}, 0},
        {"a playlist file", {a}, liste, false, {x, y}, 0},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        FakePlayer p(uhr);
        p.Launch();
        // Fills the fake's list through add starts, then stops it, so each case begins with a
        // stopped list.
        for (auto& d : f.vorher)
            p.StartProcess(kProgramm, {kSwitchAdd, d});
        p.SendMessageA(p.FindWindowA(kWindowClass, ""), WM_COMMAND, kCmdStop, 0);
        WinAMP_Control c(p, uhr, Umgebung());
        c.WinampPfad = kProgramm;
        c.LadeModulStrings();
        meldungen.clear();

        EXPECT_TRUE(c.WinampSpieleDatei(f.datei, f.behalten));
        EXPECT_EQ(p.List(), f.liste);
        EXPECT_EQ(p.State(), FakeState::Playing);
        EXPECT_EQ(p.Current(), f.aktuell);
        // The last start is the program, "/ADD" and the file as separate elements, so a path with
        // blanks stays one argument.
        EXPECT_EQ(p.Starts().back(), (std::vector<std::string>{kProgramm, "/ADD", f.datei}));
        EXPECT_TRUE(meldungen.empty());
        // stop, (clear), then play only after the add was confirmed
        std::vector<std::pair<std::uint32_t, WParam>> gesendet;
        for (auto& m : p.Messages())
            if (m.message == WM_COMMAND || m.lParam == kClearList)
                gesendet.emplace_back(m.message, m.message == WM_COMMAND ? m.wParam : 0);
        std::vector<std::pair<std::uint32_t, WParam>> erwartet{{WM_COMMAND, kCmdStop}, {WM_COMMAND, kCmdStop}};
        if (!f.behalten)
            erwartet.emplace_back(WM_USER, 0);
        erwartet.emplace_back(WM_COMMAND, kCmdPlay);
        EXPECT_EQ(gesendet, erwartet);
    }
}

TEST_F(WinampControlTest, SpieleDateiReportsWhatCannotBePlayed)
{
    const std::string kaputt = Datei("kaputt.mp3"), verschwunden = Datei("verschwunden.mp3");
    player.SetLoad(kaputt, FakeLoad::Undecodable);
    player.SetLoad(verschwunden, FakeLoad::Missing);  // gone between the test and the load
    struct Fall { const char* name; std::string datei; bool hinzu; } faelle[] = {
        {"not on disk", (dir / "fehlt.mp3").string(), false},
        {"undecodable", kaputt, true},
        {"vanished before the load", verschwunden, true},
    };
    player.Launch();
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case begins with a playing file, so the failure must leave the player stopped.
        ASSERT_TRUE(control.WinampSpieleDatei(a, false));
        const auto starts = player.Starts().size();
        meldungen.clear();

        EXPECT_FALSE(control.WinampSpieleDatei(f.datei, false));
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].art, WinampMeldung::Art::NichtAbspielbar);
        EXPECT_EQ(meldungen[0].text, "Datei kann nicht gespielt werden");
        // A file missing on disk is caught before any start. The undecodable and vanished files
        // are handed to the player with one more start.
        EXPECT_EQ(player.Starts().size(), starts + (f.hinzu ? 1 : 0));
        EXPECT_EQ(player.State(), FakeState::Stopped);
        EXPECT_EQ(control.WinampStatus(), "STOPPED");
    }
}

TEST_F(WinampControlTest, SpieleDateiWithoutAPlayerEndsQuietly)
{
    // The start fails and the dialog is cancelled: the call ends with no report and no message.
    player.SetStartFails(true);
    auswahl = std::nullopt;
    EXPECT_FALSE(control.WinampSpieleDatei(a, false));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_TRUE(player.Messages().empty());
}

TEST_F(WinampControlTest, SpieleDateiStartsAPlayerThatIsGone)
{
    Spielt(b);
    player.Vanish();
    // A vanished player is started again. The file becomes its whole list, and bit 1 is set again.
    EXPECT_TRUE(control.WinampSpieleDatei(a, false));
    EXPECT_EQ(player.List(), std::vector<std::string>{a});
    EXPECT_EQ(control.WinampStatus(), "PLAYING");
    EXPECT_EQ(bits & 1, 1);
}

} // namespace
