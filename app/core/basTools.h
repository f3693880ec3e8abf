#pragma once
// Shared routines of every window: the settings store (option lines and per-window values of
// the database user in tblUserFormDaten; nothing is kept in memory) and small helpers.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QListWidget;
class QWidget;

namespace basTools {

// ---- Settings store -------------------------------------------------------------------------

// Line n of the option row ("frmMain"): the empty text when there is no row or no such line.
// Errors reach the caller.
QString HoleOption(int n);
// Writes line n (the row and missing lines are made). Numbers are stored locale-free, dates as
// ISO text, Booleans as "1"/"0". A value holding a line feed, or a carriage return outside line
// 6 (whose names are joined by CR), is refused: it would shift the other lines. Errors are ignored.
void SetzeOption(int n, const QVariant& wert);

// A window's position and size: restored where stored (size too when mitGroesse), stored when
// it closes (not when minimised; an error is shown in a message box). LadeFormPos: true when a
// whole position was stored and set.
bool LadeFormPos(QWidget* fenster, bool mitGroesse);
void SpeichereFormPos(QWidget* fenster);
// The same under the window's name, with the place set on or read from `traeger` (the
// child-window frame that holds the window, whose place it is).
bool LadeFormPos(const QWidget* fenster, bool mitGroesse, QWidget* traeger);
void SpeichereFormPos(const QWidget* fenster, const QWidget* traeger);

// The text a window or another owner keeps under its key: the whole text for index < 0, else
// element `index` of the text split at `trenner`; the empty text when there is none or on error.
QString HoleFormWert(const QString& schluessel, int index, const QString& trenner);
QString HoleFormWert(const QWidget* fenster, int index, const QString& trenner);
// Stores the text under the key; an empty text changes nothing. Errors are ignored.
void SetzeFormWert(const QString& schluessel, const QString& text);
void SetzeFormWert(const QWidget* fenster, const QString& text);

// ---- Reading stored values ------------------------------------------------------------------

// The number a text starts with ("12abc" gives 12, "abc" gives 0), with "." as decimal point.
double Val(const QString& text);
// The whole text as a number, locale-free or in the user's locale form; none otherwise.
std::optional<double> AlsZahl(const QString& text);
// A stored date: ISO text, else the user's locale forms; none otherwise.
std::optional<QDateTime> AlsDatum(const QString& text);
// A value as the settings store writes it.
QString AlsOptionsText(const QVariant& wert);

// ---- Helpers ---------------------------------------------------------------------------------

// Removes \ / : * ? " < > | from a file name; beeps when something was removed and beep != 0.
QString BereinigeDateiname(const QString& name, int beep);
// Key state by the design's key codes (16 Shift, 17 Ctrl, 18 Alt; 0 = none): key down, and key2
// down when given, and key3 down when given.
bool PruefeTasten(int key, int key2, int key3);
// Shows the text in the main window's status-bar panel "Meldung".
void ZeigeMeldung(const QString& text);
// Locale information by type (14 decimal separator, 15 thousands separator, 29 date separator,
// 30 time separator, 31 short date format, 32 long date format); empty for other types.
QString HoleLocaleInfo(int infoTyp, bool userLocale);
// Height of a window's caption bar: twips for scale mode 0 or 1, pixels for 3, else 0.
double HoleTitelleistenHoehe(QWidget* fenster, int scaleMode);
// Fills the list with the genres that titles use (text: name or id; data: GenreID).
void FuelleGenreListe(QListWidget* liste);
// The user's names of the five rating categories (option line 6 split at CR).
QStringList HoleKatNamen();
// The sound-file extensions enabled in option line 26, joined by ";".
QString HoleSFFormate();

} // namespace basTools
