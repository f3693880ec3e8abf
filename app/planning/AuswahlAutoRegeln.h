#pragma once
// The rules of the planning dialog that do not need a window: source keys, slider spans, the
// hour slider's limits, the 240-hour question, the duration boxes, the run's figures and the
// saved control state.
#include "planning/Zeit.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace planung {

// Source keys of the source box: a collection list is its negated ListenID followed by
// "Sammel", a saved search its CrossqueryID followed by "Such".
QString QuellenSchluessel(std::int64_t suchID);
// The source id is the leading number of a key; 0 when it has none.
std::int64_t QuellenID(const QString& schluessel);

// A range selection of a slider.
struct Bereich {
    int start = 0;
    int laenge = 0;
    int Ende() const { return start + laenge; }
};
// A drag from the anchor to the position spans the smaller to the larger of both.
Bereich Spanne(int anker, int position);
// The hour slider plans whole hours of a day: a start of 24 becomes 23, a length of 0 becomes 1.
Bereich StundenBereich(Bereich b);

// Hours planned by a date range: length of the hour selection times the days (both ends counted).
std::int64_t GeplanteStunden(QDate erster, QDate letzter, int stundenProTag);
// The 240-hour question shortens the range to the last day that still keeps the plan within
// 240 hours: the first day + floor(240 / hours per day) - 1.
QDate GekuerzterLetzterTag(QDate erster, int stundenProTag);

// Leaving a duration box: the number becomes its accepted value only when it fits the other
// box (0 means no limit).
enum class DauerPruefung { Unveraendert, Angenommen, Abgelehnt };
DauerPruefung PruefeKuerzeste(int neu, int angenommen, int laengste);
DauerPruefung PruefeLaengste(int neu, int angenommen, int kuerzeste);

// Mode 0: the progress maximum, days from first to last (both counted) x |end - start| hours.
std::int64_t FortschrittMaximum(QDate erster, QDate letzter, int vonStunde, int bisStunde);
// Mode 1 starts at the next full hour after `jetzt`.
Zeitpunkt NaechsteVolleStunde(Zeitpunkt jetzt);
// Mode 1's name for an unnamed playlist: the hours, the text in between, today's date and "]".
QString StandardPlaylistName(int stunden, const QString& zwischentext, QDate heute);
// The elapsed seconds as shown: two decimals in the user's number form ("0,25" in German).
QString Sekundentext(double sekunden);

// The number of a number box as the planner takes it: the leading number, rounded to the nearest
// whole number (halves to even); none when it does not fit a 16-bit signed integer.
std::optional<int> Zahl16(const QString& text);

} // namespace planung
