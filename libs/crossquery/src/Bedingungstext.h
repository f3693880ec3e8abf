#pragma once
// The pieces of one condition as the condition box writes them: a number as plain decimal text,
// a date in the user's locale as #YYYY-MM-DD HH:MM:SS#, a text as a quoted literal.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace crossquery {

// The number a text starts with, blanks ignored ("1 000x" is 1000, "abc" is 0), written with "."
// and without grouping.
QString ZahlAlsText(const QString& wert);

// The same for a column of an ADO type: `imBereich` is false when the number lies beyond what
// the type holds (a Long column and 3000000000, any column and 1e400). The text then still
// compares as typed; a number beyond every double is written as the largest one.
struct Zahl {
    QString text;
    bool imBereich = true;
};
Zahl LiesZahl(const QString& wert, int feldArt);

// True when the engine takes the date: years kMinYear to kMaxYear of the database platform.
bool DatumImBereich(const QDateTime& datum);

// A date or date and time in the short or long form of the locale (the user's by default), or
// ISO text; two-digit years fall into 1930..2029. None when the text is no date. `mitZeit` tells
// whether the text gave a time of day.
std::optional<QDateTime> LiesDatum(const QString& wert, const QLocale& ort = QLocale(), bool* mitZeit = nullptr);

// A date value as a saved search keeps it, the same in every language: "yyyy-MM-dd", with
// " HH:mm:ss" when a time was given. A value that is no date the engine takes stays as typed.
QString DatumZumSpeichern(const QString& wert);
// A saved date value in the user's form (four-digit year). A value saved as typed is read in the
// user's form first, else by its shape: with "." in the German form, with "/" in the English
// interface's form (United States); one that reads as no date stays as it is. A value with "/"
// that reads both day first and month first takes the order whose date is one of `genannt`, the
// dates the search's stored condition compares this field with (see GenannteDaten).
QString DatumZumZeigen(const QString& gespeichert, const QStringList& genannt = {});
// The dates, as "yyyy-MM-dd HH:mm:ss", of the terms "<feld> <op> #date#" in a condition the
// condition boxes wrote (a search's WHERE part), in the order they stand.
QStringList GenannteDaten(const QString& bedingung, const QString& feld, const QString& op);

// A quoted text literal: apostrophes doubled; for LIKE the wildcards * and ? become % and _.
QString TextLiteral(const QString& wert, bool fuerLike);

// The connector colours by index (none, AND, OR) and the operator list's background.
QString UndOderFarbe(int index);
inline const char* kOperatorFarbe = "#FFFFC0";

} // namespace crossquery
