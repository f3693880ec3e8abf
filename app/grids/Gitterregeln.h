#pragma once
// The rules every title grid shares, apart from any widget: which columns may be edited and how
// an edit may start, what a commit must hold, how the sort keys follow heading clicks, how many
// rows a wheel notch moves and how the display formats show stored values.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace grids {

// Columns by their data field (exact comparison). Every field whose name ends in "ID" is a key
// and read-only, and so are the edit stamps, which every change writes itself.
enum class Spaltenart { NurLesen, Zahl, Nachschlag, Text };
Spaltenart ArtDerSpalte(const QString& dataField);

// Whether an edit of a column of `art` may start with `taste`: the character that starts it
// (0 for a mouse click or F2). Numeric cells open only by a digit, "." or Backspace (8).
bool DarfBearbeiten(Spaltenart art, int taste);

// Whether a typed text may be written into the column `dataField`. Ratings are whole numbers
// 0 to 10, BPM 0 to 999, the year exactly four digits up to `diesesJahr` ("0999" is a year),
// sizes and durations whole numbers (blanks around allowed, nothing else: an empty numeric cell
// is refused). The file's dates take a date (see Datumswert) or nothing; the full path
// (`VollerPfad`) only the absolute path of an existing regular file. Other columns take every text.
bool DarfUebernehmen(const QString& dataField, const QString& text, int diesesJahr);
// Why DarfUebernehmen refuses a text (Keine: it does not).
enum class Ablehnung { Keine, Bewertung, Tempo, Jahr, GanzeZahl, Datum, Pfad };
Ablehnung PruefeEingabe(const QString& dataField, const QString& text, int diesesJahr);
// Whether `text` would store what the cell holds now (`alterWert`, its text as the editor
// showed it): an edit that changes nothing.
bool IstUnveraendert(const QString& dataField, const QString& text, const QString& alterWert);
// The value a checked text is stored as: a whole number for numeric columns, a date as stored
// dates are ("yyyy-MM-dd HH:mm:ss") and Null for an emptied date, the text itself otherwise; the
// year stays text as typed.
QVariant GespeicherterWert(const QString& dataField, const QString& text);

// Columns that hold the dates of a title's file.
bool IstDatumsspalte(const QString& dataField);
// A date as a user types it, in the stored form "yyyy-MM-dd HH:mm:ss": the short date of
// `locale` (day and month with one or two digits, the year with four, or with two when the
// locale writes two: then the latest such year up to `diesesJahr`) or "yyyy-MM-dd" as the cell
// shows it, alone or followed by a time ("H:mm", "H:mm:ss" or the locale's short time, with or
// without seconds). Nothing for anything else, an impossible date or time among it.
std::optional<QString> Datumswert(const QString& text, const QLocale& locale, int diesesJahr);

// The heading-click sort of a grid: keys by column position, each ascending or descending.
class Sortierfolge {
public:
    // A click on the heading of column `spalte`; `strg`: Ctrl was held (adds or turns a key).
    void Klick(int spalte, bool strg);
    // "F1 DESC, F2" from the keys, with each column's data field.
    QString Text(const QVector<QString>& dataFields) const;
    int Anzahl() const { return static_cast<int>(schluessel_.size()); }
    // The column of the first key and its direction (true: ascending); -1 without a key.
    int ErsteSpalte() const { return schluessel_.isEmpty() ? -1 : schluessel_.front().spalte; }
    bool ErsteAufsteigend() const { return schluessel_.isEmpty() || schluessel_.front().aufsteigend; }
    // A moved or removed column shifts the positions the keys name.
    void SpalteVerschoben(int von, int nach);

private:
    struct Schluessel {
        int spalte;
        bool aufsteigend;
    };
    QVector<Schluessel> schluessel_;
};

// Rows one wheel notch moves, from option line 16 ("seitenweise;Zeilen;Anzahl"): 6 for an empty
// line; in page mode the visible rows minus 2 (at least 1); else the number, at most the
// recordset's rows. A word for True that no locale knows reads as row mode.
int ZeilenProRaste(const QString& option16, int sichtbareZeilen, qint64 datensaetze);

// Adds up the wheel's angle deltas of high-resolution wheels and touchpads to whole notches of
// 120: returns the notches to move now (positive: away from the user), keeps the rest.
class Radsumme {
public:
    int Dazu(int delta);
    void Zuruecksetzen() { rest_ = 0; }

private:
    int rest_ = 0;
};

// Display formats: seconds as minutes:seconds; bytes as megabytes (1,000,000) with four
// decimals in the user's locale; the folder part of a full path, up to its last separator.
QString MinSek(const QVariant& sekunden);
QString MegaByte(const QVariant& bytes);
QString Ordnerteil(const QString& vollerPfad);

} // namespace grids
