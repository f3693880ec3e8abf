#pragma once
// The program's one remote control of the player, wired to the core: state bits, option line 4,
// the locate dialog, the module texts and the message boxes. The player window routes the
// messages of its own calls into its info line instead of boxes.
#include "planning/WinAMP_Control.h"

#include <QString>

#include <functional>

namespace planung {

// The shared remote control (made on first use on the real player).
WinAMP_Control& Winamp();

// Tests hand in a fake player and clock; null for both goes back to the real player.
void SetzeWinampSpieler(winamp::Player* player, winamp::Clock* uhr);

// Makes sure the player runs (the start-up calls it once).
bool WinampBereit();
// Plays the file (or .m3u) now; true when the player reports it playing.
bool WinampSpieleDatei(const QString& datei, bool ListeBehalten);
// Another window than the player window hands the player a file: the player window keeps its
// hands off the player until that file has ended (bit 16).
bool SpieleFremdeDatei(const QString& datei, bool ListeBehalten = false);

// While an object lives, the remote control's messages go to `ziel` instead of a message box.
class WinampMeldungsziel {
public:
    explicit WinampMeldungsziel(std::function<void(const WinampMeldung&)> ziel);
    ~WinampMeldungsziel();
    WinampMeldungsziel(const WinampMeldungsziel&) = delete;
    WinampMeldungsziel& operator=(const WinampMeldungsziel&) = delete;

private:
    std::function<void(const WinampMeldung&)> vorher_;
};

} // namespace planung
