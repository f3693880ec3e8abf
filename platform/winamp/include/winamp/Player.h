#pragma once
// The player surface the program expects of Winamp: a window found by its class, window
// messages with Winamp's numbers, and a start of the player program with a command line.
#include <cstdint>
#include <string>
#include <vector>

namespace winamp {

using Hwnd = std::uintptr_t;      // 0: no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using ProcessId = std::int64_t;   // 0: the start failed

inline constexpr const char* kWindowClass = "Winamp v1.x";

inline constexpr std::uint32_t WM_COMMAND = 273;
inline constexpr std::uint32_t WM_USER = 1024;

// WM_USER requests (lParam); wParam as noted.
inline constexpr LParam kClearList = 101;     // empty the playlist
inline constexpr LParam kIsPlaying = 104;     // reply 1 playing, 3 paused, else stopped
inline constexpr LParam kOutputTime = 105;    // wParam 0: position in ms (-1 nothing loaded); 1: length in s
inline constexpr LParam kJumpToTime = 106;    // wParam: position in ms
// Not Winamp's: why the last title ended. Winamp has no such question; the play loop needs it
// to tell a title that played to its end from one the player could not play (no sound device).
inline constexpr LParam kLastEndReason = 900;
enum EndReason : LResult { kEndNone = 0, kEndEof = 1, kEndError = 2, kEndStopped = 3 };

// WM_COMMAND ids (wParam).
inline constexpr WParam kCmdPlay = 40045;
inline constexpr WParam kCmdPause = 40046;
inline constexpr WParam kCmdStop = 40047;
inline constexpr WParam kCmdNext = 40048;
inline constexpr WParam kCmdQuit = 40001;

// File name of the player program in its folder.
inline constexpr const char* kPlayerProgramName = "mpv";

// Command-line switch that hands a file or an .m3u list to the running player.
inline constexpr const char* kSwitchAdd = "/ADD";

class Player {
public:
    virtual ~Player() = default;

    // The player's window when `className` is kWindowClass and the player answers, else 0.
    // `windowName` empty: any title.
    virtual Hwnd FindWindowA(const std::string& className, const std::string& windowName) = 0;

    // Synchronous; 0 for a window that is not (or no longer) the player's.
    virtual LResult SendMessageA(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) = 0;

    // Runs `program` with `arguments` (never through a shell), without waiting for it: no
    // arguments starts the player (or finds the running one); {kSwitchAdd, file} hands a file
    // to the player, starting it first when needed. Returns the player's process id, 0 when
    // the program could not be started or the player refused the file.
    virtual ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // Not Winamp's either: why the player could not open a sound output for the title it was
    // given last, in its own words; "" while it could (or has not tried yet). Without a sound
    // output no title can be heard, and no title is to blame for it.
    virtual std::string SoundOutputFailure() { return {}; }
};

} // namespace winamp
