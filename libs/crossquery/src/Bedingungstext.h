#pragma once
// The pieces of one condition as the condition box writes them: a number as plain decimal text,
// a date in the user's locale as #YYYY-MM-DD HH:MM:SS#, a text as a quoted literal.
#include <QDateTime>
#include <QString>

#include <optional>

namespace crossquery {

// The number a text starts with, blanks ignored ("1 000x" is 1000, "abc" is 0), written with "."
// and without grouping.
QString ZahlAlsText(const QString& wert);

// A date or date and time in the short or long form of the user's locale, or ISO text; two-digit
// years fall into 1930..2029. None when the text is no date.
std::optional<QDateTime> LiesDatum(const QString& wert);

// A quoted text literal: apostrophes doubled; for LIKE the wildcards * and ? become % and _.
QString TextLiteral(const QString& wert, bool fuerLike);

// The connector colours by index (none, AND, OR) and the operator list's background.
QString UndOderFarbe(int index);
inline const char* kOperatorFarbe = "#FFFFC0";

} // namespace crossquery
