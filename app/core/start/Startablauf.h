#pragma once
// The start of the program in its order: single instance, database, update hand-over, splash,
// help, option defaults, start log row, upkeep, the first window; and the exits' log rows.
#include <QString>

#include <functional>
#include <optional>

class Einzelinstanz;

namespace Startablauf {

enum class Fenster { Hauptfenster, MixerMitHinweis, Mixer };

// How long the splash stands before the start goes on (elapsed time).
inline constexpr int kSplashWarteMs = 1000;

// Lets the splash stand for `ms` of elapsed time while the window system's events run.
void WarteMitSplash(int ms);

// The first window: the player when there are titles and option line 23 (read leniently) is not
// 0, with the first-start notice while option line 29 is 0; else the main window.
Fenster ErstesFenster(bool hatTitel, const QString& option23, const QString& option29);

// The player window's branch: shows the player window and moves it into the notification area;
// false when no player window exists (the main window is shown instead).
void SetzeMixerStart(std::function<bool()> start);

// The help file bound at start, kept for the main window's help menus.
void SetzeHilfeBindung(std::function<void()> binde);

// Runs the start. None: the program now lives in its windows; else the exit code (a second
// instance ends with 0 after asking the first to show itself).
std::optional<int> Main(Einzelinstanz& instanz);

// The upkeep steps of the start in their order (also the benchmark's subject), up to the tag
// titles, which LadeNachDemFenster gives.
void FuehreStartpflegeAus();
// What the start leaves until the first window shows: the tag titles of titles without one, the
// title recordset (rstblTitel) and the player's start, each announced through `meldung` (an empty
// text when done).
void LadeNachDemFenster(const std::function<void(const QString&)>& meldung);

// The exits' log rows: the main window's and the player window's.
void LogHauptfensterEnde();
void LogMixerEnde();

} // namespace Startablauf
