#pragma once
// The one place that talks to the player: finds its window, reads state, position and length,
// sends its commands, starts it and hands it files. Nothing here shows a window: failures go
// to the owner's `melde`, so the player window can put them in its info line.
#include "winamp/Clock.h"
#include "winamp/Player.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace planung {

struct WinampMeldung {
    enum class Art {
        FensterFehlt,     // a message found no player window: "WinAMP window not found yet..."
        NichtAbspielbar,  // a file could not be handed over or played (module string 1)
        KeinTon,          // the player took the file but opens no sound output, text = its words
        Fehler,           // any other failure, text = its description
    };
    Art art;
    std::string text;
    std::string titel;    // caption; empty: the program's title
};

// What the module uses of the program's core.
struct WinampUmgebung {
    std::function<void(std::int32_t bits, bool an)> setzeFlag;                 // state word bits
    std::function<void(const std::string& programm)> speichereProgramm;        // option line 4
    // Hides the splash and asks for the player program (title, filter, proposed name); nullopt
    // when the user cancels.
    std::function<std::optional<std::string>(const std::string& titel, const std::string& filter,
                                             const std::string& vorschlag)> suchePlayer;
    std::function<std::vector<std::string>(const std::string& schluessel)> ladeStrings;
    std::function<void(const WinampMeldung&)> melde;
};

class WinAMP_Control {
public:
    static constexpr const char* kModulName = "WinAMP_Control";
    static constexpr const char* kStatusPlaying = "PLAYING";
    static constexpr const char* kStatusPaused = "PAUSED";
    static constexpr const char* kStatusStopped = "STOPPED";
    static constexpr std::int64_t kStartWarteMs = 5000;   // a started player must answer within
    static constexpr std::int64_t kStartTaktMs = 50;
    static constexpr std::int64_t kTonWarteMs = 3000;     // a title played must sound (or fail) within

    WinAMP_Control(winamp::Player& player, winamp::Clock& uhr, WinampUmgebung umgebung);

    // Full path of the player program (option line 4).
    std::string WinampPfad;

    // True when the file's modification time can be read; any failure counts as missing.
    static bool DateiExistiert(const std::string& pfad);

    bool WinampFenster();
    std::string WinampStatus();            // "" when no window is kept
    std::int32_t WinampPosition();         // whole seconds, -1 when nothing is loaded
    std::int64_t WinampPositionMs();       // milliseconds, -1 when nothing is loaded
    // Why the last title ended: kEndNone while one plays or none has ended, else kEndEof (it played
    // to its end), kEndError (it could not be played, e.g. no sound device) or kEndStopped.
    winamp::LResult WinampLetztesEnde();
    // Why the player could not open a sound output for its last title, in its words; "" when it could.
    std::string WinampTonausgabeFehler();
    // After a play: waits, bounded, until the title is heard or has stopped, or the player tells
    // that no sound output opens; then the same as WinampTonausgabeFehler.
    std::string WinampTonausgabeAbwarten();
    std::int32_t WinampTitelLaenge();
    std::int32_t WinampRestzeit();
    void WinampSpringeZu(std::int32_t sekunden);
    void WinampBefehl(std::int32_t befehl);
    void WinampPlaylistLeeren();
    bool WinampStarten();
    bool WinampDateiHinzu(const std::string& datei);
    bool WinampBereit();
    // Plays the file (or .m3u) now; true when the player loaded it and plays.
    bool WinampSpieleDatei(const std::string& datei, bool ListeBehalten);
    void LadeModulStrings();

    winamp::Hwnd Fenster() const { return fenster_; }
    std::string ModulString(std::size_t index) const;

private:
    bool FensterDa();  // reports the not-found message when no window is kept
    winamp::LResult Sende(std::uint32_t message, winamp::WParam w, winamp::LParam l);
    bool WarteAufFenster();
    void Melde(WinampMeldung::Art art, const std::string& text, const std::string& titel = {});

    winamp::Player& player_;
    winamp::Clock& uhr_;
    WinampUmgebung umgebung_;
    winamp::Hwnd fenster_ = 0;
    std::vector<std::string> strings_;
};

} // namespace planung
