#pragma once
// The bulk rating change: which of the five ratings are to take which value, and the write of
// those values into selected titles. Row 0 is `Vorrang`, rows 1 to 4 are `Def2` to `Def5`; the
// rows are addressed by index, so rating names that are equal or empty cannot collide.
#include "jet/Connection.h"

#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace grids {

struct Bewertungswerte {
    std::array<std::optional<int>, 5> wert;   // a row without value stays unchanged
    bool Leer() const;
};

// The rating field of row 0..4.
const char* BewertungsFeld(int zeile);

// The value a value box's text stands for: whole numbers only, above 10 become 10; nothing for
// an empty or unreadable text.
std::optional<int> BewertungAusText(const QString& text);

// Writes the values into every title of `titel`, each with the edit stamp in the same UPDATE,
// all titles in one transaction: an error rolls every title back and reaches the caller as
// jet::JetError.
void SchreibeBewertungen(jet::Connection& db, const QVector<qint64>& titel, const Bewertungswerte& werte,
                         const QString& jetzt, const QString& benutzer);

} // namespace grids
