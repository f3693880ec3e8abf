#pragma once
// The option defaults written at start (the start itself is Startablauf).
#include <QString>
#include <QStringList>

namespace basStart {

// The thirty option defaults as ConfigInit writes them; `ordner` is the user folder with a
// trailing "/", `player` the full path of the player program (empty when none was found).
QStringList OptionsStandards(const QString& ordner, const QString& player);

// The player program default: the full path of "mpv" on PATH, or empty.
QString PlayerStandard();

// Writes the default into every empty option line 0 to 29 (a line holding anything, blanks
// included, is kept), sets WinampPfad from line 4 and adds tblTitel.SFTyp where it is missing.
// An error is shown and ends it; start-up goes on.
void ConfigInit();

} // namespace basStart
