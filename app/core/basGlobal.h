#pragma once
// Program-wide values: the state word with its two routines, the flags that start-up and the
// windows set, the database credentials, the event log and the shell opener.
#include <QString>

#include <array>
#include <cstdint>

class QWidget;

namespace basGlobal {

// State word bits: 1 Winamp runs, 2 Winamp plays, 4 a planned playlist covers the present time,
// 8 the player plays planned playlists, 16 another window started Winamp and the player waits
// for it to stop, 32 the user stopped Winamp from the player movie.
extern std::int32_t StatusBits;

// Sets (an) or clears the given bits; several at once are fine.
void SetzeFlag(std::int32_t bits, bool an);
// True when every given bit is set ("all of"; IstFlag(0) is always true).
bool IstFlag(std::int32_t bits);

extern bool DBLeer;               // tblTitel held no row when the main window was first shown
extern bool MixerGeladen;         // the player window is loaded
extern bool HauptfensterGeladen;  // the main window is loaded
extern bool EntwicklerModus;      // "Quilvaren.vbg" lies in the program folder
extern std::int32_t SprachID;     // language of the user interface: 1031 or 1033
extern QString WinampPfad;        // copy of option line 4: the player program
// Keys of the rows with the empty name in tblInterpreten, tblKomponisten and tblAlben.
extern std::array<std::int64_t, 3> LeereStammdatenIDs;

// Database credentials (credentials.ini); DBPasswort holds the previous key until the security
// step has run, the current one afterwards. Never logged or shown.
extern QString DBBenutzer, DBBenutzerPW, DBAdmin, DBPasswort;

// Adds one row to tblLogs (user, now, place, text) on the main connection. Never fails: a closed
// connection or a missing table leaves no row and raises nothing.
void logit(const QString& ort, const QString& text);

// Opens a file or address with the desktop's associated program; the result is not looked at.
void OeffneDatei(QWidget* fenster, const QString& datei);

// Now as the database stores it: "YYYY-MM-DD HH:MM:SS", local time.
QString JetztAlsText();

} // namespace basGlobal
