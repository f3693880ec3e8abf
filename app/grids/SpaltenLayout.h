#pragma once
// A grid's columns and the stored column layout: per column eleven properties (alignment,
// sizing, button, caption, data field, divider, locked, number format, visible, width in twips,
// wrap). The layout text is read in two forms: the plain form (columns joined by "|", fields by
// ";", nothing escaped, the width in the user's locale) and the versioned form this program
// writes ("#2|" first, separators escaped with "\", numbers without locale). Applying a layout
// goes by data field: unknown, repeated or broken columns are skipped and columns the layout
// lacks keep their defaults at the end, so no stored text can keep a grid from opening.
#include <QString>
#include <QVector>

#include <optional>

namespace grids {

// How a column shows its stored value (bound by the controller, never stored).
enum class Anzeige { Wert, MinSek, MegaByte, VollerPfad };

struct Spalte {
    int alignment = 3;            // 0 left, 1 right, 2 centre, 3 general
    bool allowSizing = true;
    bool button = false;
    QString caption;
    QString dataField;
    int dividerStyle = 2;
    bool locked = false;
    QString numberFormat;
    bool visible = true;
    double width = 1500;          // twips
    bool wrapText = false;
    Anzeige anzeige = Anzeige::Wert;
};

// One column's fields as stored; none when the entry has fewer than eleven fields. A field that
// cannot be read keeps the value of `vorgabe`.
std::optional<Spalte> LiesSpalte(const QStringList& felder, const Spalte& vorgabe, bool ohneLocale);

// The columns of a layout text in stored order (broken entries left out); empty for an empty text.
QVector<Spalte> LiesLayout(const QString& text);

// The grid's columns after applying `text` to its default columns `vorgabe`.
QVector<Spalte> WendeLayoutAn(const QVector<Spalte>& vorgabe, const QString& text);

// The versioned layout text of the columns (empty for no columns).
QString SchreibeLayout(const QVector<Spalte>& spalten);

// The plain form, as the program wrote it before (nothing escaped, the width in `dezimal`).
QString SchreibeAltesLayout(const QVector<Spalte>& spalten, QChar dezimal);

} // namespace grids
