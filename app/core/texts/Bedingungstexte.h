#pragma once
// The user's words for a refused condition: the text of the language table for what was refused,
// with the refused piece (at most its first 200 characters, and then a note that it was cut) or
// the limit that was reached.
#include "jet/Error.h"

#include <QString>

namespace Bedingungstexte {

QString Text(const jet::ConditionError& fehler);

// A box title made of a user's text (a heading that holds the condition): its first 200
// characters, then "...", as the quote in the box's text is cut.
QString Titel(const QString& text);

} // namespace Bedingungstexte
