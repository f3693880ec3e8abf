/*
 * Drives the player through a winamp::Player by sending window messages to a kept window handle,
 * and uses an injected Clock for bounded waits. WinampFenster looks the window up and stores it in
 * fenster_. Queries and commands check that stored handle through FensterDa, which reports
 * FensterFehlt through the owner's melde instead of searching again. WinampBereit finds or starts
 * the player, asking the user for the program when the start fails, and WinampSpieleDatei builds
 * on it: stop, optionally clear the list, add the file, play, check the status. Flags and messages
 * leave only through the WinampUmgebung callbacks, and any of those may be empty.
 */
#include "planning/WinAMP_Control.h"

#include <filesystem>

namespace planung {

using namespace winamp;

WinAMP_Control::WinAMP_Control(Player& player, Clock& uhr, WinampUmgebung umgebung)
    : player_(player), uhr_(uhr), umgebung_(std::move(umgebung))
{
}

// An empty path counts as missing without touching the filesystem; the error_code overload does
// not throw, so a missing file or denied access just gives false.
bool WinAMP_Control::DateiExistiert(const std::string& pfad)
{
    if (pfad.empty())
        return false;
    std::error_code ec;
    const auto zeit = std::filesystem::last_write_time(pfad, ec);
    (void)zeit;
    return !ec;
}

// Without a melde callback the message is dropped.
void WinAMP_Control::Melde(WinampMeldung::Art art, const std::string& text, const std::string& titel)
{
    if (umgebung_.melde)
        umgebung_.melde(WinampMeldung{art, text, titel});
}

// Past the loaded strings, or before LadeModulStrings, every index gives an empty text.
std::string WinAMP_Control::ModulString(std::size_t index) const
{
    return index < strings_.size() ? strings_[index] : std::string();
}

void WinAMP_Control::LadeModulStrings()
{
    // Without ladeStrings, strings_ keeps its earlier contents.
    if (umgebung_.ladeStrings)
        strings_ = umgebung_.ladeStrings(kModulName);
}

bool WinAMP_Control::WinampFenster()
{
    // The result is stored even when 0, so a player that is gone clears the handle and later
    // FensterDa checks fail.
    fenster_ = player_.FindWindowA(kWindowClass, "");
    return fenster_ != 0;
}

bool WinAMP_Control::FensterDa()
{
    if (fenster_ != 0)
        return true;
    Melde(WinampMeldung::Art::FensterFehlt, "WinAMP window not found yet...", "WinAMP Not Found");
    return false;
}

LResult WinAMP_Control::Sende(std::uint32_t message, WParam w, LParam l)
{
    return player_.SendMessageA(fenster_, message, w, l);
}

std::string WinAMP_Control::WinampStatus()
{
    if (!FensterDa())
        return "";
    // 1 means playing, 3 paused, any other answer stopped.
    switch (Sende(WM_USER, 0, kIsPlaying)) {
    case 1: return kStatusPlaying;
    case 3: return kStatusPaused;
    default: return kStatusStopped;
    }
}

std::int32_t WinAMP_Control::WinampPosition()
{
    if (!FensterDa())
        return 0;
    const LResult ms = Sende(WM_USER, 0, kOutputTime);
    // Milliseconds are truncated to seconds, -1 passes through: 12999 ms gives 12. Without a
    // window this gives 0, whereas WinampPositionMs gives -1.
    return ms == -1 ? -1 : static_cast<std::int32_t>(ms / 1000);
}

std::int64_t WinAMP_Control::WinampPositionMs()
{
    if (!FensterDa())
        return -1;
    return Sende(WM_USER, 0, kOutputTime);
}

LResult WinAMP_Control::WinampLetztesEnde()
{
    // Without a window this answers kEndNone, as if no title had ended.
    if (!FensterDa())
        return kEndNone;
    return Sende(WM_USER, 0, kLastEndReason);
}

std::string WinAMP_Control::WinampTonausgabeFehler()
{
    // Asked in passing by the play loop: no not-found message.
    return fenster_ ? player_.SoundOutputFailure() : std::string();
}

std::string WinAMP_Control::WinampTonausgabeAbwarten()
{
    // The sound output opens a moment after the play command; without one, a list runs through
    // its titles at once and the player stops.
    const std::int64_t ende = uhr_.NowMs() + kTonWarteMs;
    // Each turn looks the window up again and gives "" once it is gone. The loop ends on a
    // reported failure, a status other than playing, a position past 0 or the deadline, polling
    // every kStartTaktMs.
    for (;;) {
        if (!WinampFenster())
            return "";
        std::string grund = WinampTonausgabeFehler();
        if (!grund.empty())
            return grund;
        if (WinampStatus() != kStatusPlaying || WinampPositionMs() > 0 || uhr_.NowMs() >= ende)
            return WinampTonausgabeFehler();
        uhr_.SleepMs(kStartTaktMs);
    }
}

std::int32_t WinAMP_Control::WinampTitelLaenge()
{
    if (!FensterDa())
        return 0;
    return static_cast<std::int32_t>(Sende(WM_USER, 1, kOutputTime));
}

std::int32_t WinAMP_Control::WinampRestzeit()
{
    // Both calls check the window on their own, so without one the not-found message is reported
    // twice.
    return WinampTitelLaenge() - WinampPosition();
}

void WinAMP_Control::WinampSpringeZu(std::int32_t sekunden)
{
    if (!FensterDa())
        return;
    // Seconds outside 0..title length are ignored; the jump is sent in milliseconds, 90 becoming
    // 90000.
    if (sekunden < 0 || sekunden > WinampTitelLaenge())
        return;
    Sende(WM_USER, static_cast<WParam>(sekunden) * 1000u, kJumpToTime);
}

void WinAMP_Control::WinampBefehl(std::int32_t befehl)
{
    if (FensterDa())
        Sende(WM_COMMAND, static_cast<WParam>(befehl), 0);
}

void WinAMP_Control::WinampPlaylistLeeren()
{
    if (FensterDa())
        Sende(WM_USER, 0, kClearList);
}

bool WinAMP_Control::WinampStarten()
{
    // Any nonzero result of StartProcess counts as started.
    return player_.StartProcess(WinampPfad, {}) != 0;
}

bool WinAMP_Control::WinampDateiHinzu(const std::string& datei)
{
    // Only files whose modification time can be read are handed to the player, on its command line
    // after kSwitchAdd.
    if (!DateiExistiert(datei))
        return false;
    return player_.StartProcess(WinampPfad, {kSwitchAdd, datei}) != 0;
}

// Gives false after kStartWarteMs without a window; WinampBereit ignores that result and looks for
// the window again itself.
bool WinAMP_Control::WarteAufFenster()
{
    // A player just started needs a moment before it answers; the wait is bounded.
    const std::int64_t ende = uhr_.NowMs() + kStartWarteMs;
    while (!WinampFenster()) {
        if (uhr_.NowMs() >= ende)
            return false;
        uhr_.SleepMs(kStartTaktMs);
    }
    return true;
}

bool WinAMP_Control::WinampBereit()
{
    // Without a window both bits 1 and 2 are cleared first. When the start fails, module strings 3
    // and 2 go to suchePlayer as title and filter; the chosen path is kept, and saved only after a
    // start with it succeeds.
    if (!WinampFenster()) {
        if (umgebung_.setzeFlag)
            umgebung_.setzeFlag(1 | 2, false);
        if (!WinampStarten()) {
            std::optional<std::string> gewaehlt;
            if (umgebung_.suchePlayer)
                gewaehlt = umgebung_.suchePlayer(ModulString(3), ModulString(2), kPlayerProgramName);
            if (!gewaehlt)
                return false;
            WinampPfad = *gewaehlt;
            if (!WinampStarten())
                return false;
            if (umgebung_.speichereProgramm)
                umgebung_.speichereProgramm(WinampPfad);
        }
        WarteAufFenster();
    }
    // Bit 1 is set once a window is found, bit 2 as well when it plays; with no window both are
    // cleared.
    if (WinampFenster()) {
        if (umgebung_.setzeFlag) {
            umgebung_.setzeFlag(1, true);
            if (WinampStatus() == kStatusPlaying)
                umgebung_.setzeFlag(2, true);
        }
        return true;
    }
    if (umgebung_.setzeFlag)
        umgebung_.setzeFlag(1 | 2, false);
    return false;
}

bool WinAMP_Control::WinampSpieleDatei(const std::string& datei, bool ListeBehalten)
{
    try {
        if (!WinampBereit())
            return false;
        // The player is stopped before the file is added; its list is cleared only when
        // ListeBehalten is false.
        WinampBefehl(static_cast<std::int32_t>(kCmdStop));
        if (!ListeBehalten)
            WinampPlaylistLeeren();
        // The player confirms the file (loaded, or taken into its list) before it is played.
        if (WinampDateiHinzu(datei)) {
            WinampBefehl(static_cast<std::int32_t>(kCmdPlay));
            // The status is read right after the play command; a refused hand-over or a status
            // other than playing reports NichtAbspielbar with module string 1.
            if (WinampStatus() == kStatusPlaying)
                return true;
        }
        Melde(WinampMeldung::Art::NichtAbspielbar, ModulString(1));
        return false;
    } catch (const std::exception& e) {
        Melde(WinampMeldung::Art::Fehler, e.what());
        return false;
    }
}

} // namespace planung
