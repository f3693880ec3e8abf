#pragma once
// What the search in one grid column matches and what a replacement makes of a value, apart
// from any widget. The kind of search follows the column's data field: numbers compare as
// numbers, dates as whole days, everything else as text containing the search text without
// regard to case.
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace grids {

enum class Suchart { Text, Zahl, Datum };
Suchart SuchartVon(const QString& dataField);

// A date typed by the user: the locale's short and long forms, then ISO (yyyy-mm-dd).
QDate DatumAusText(const QString& text, const QLocale& locale = QLocale());
// The leading number of a text ("12abc" is 12, "abc" is 0), "." as the decimal point.
double FuehrendeZahl(const QString& text);

class Suchkriterium {
public:
    // Nothing when the column holds dates and the text is no date.
    static std::optional<Suchkriterium> Aus(const QString& dataField, const QString& text,
                                            const QLocale& locale = QLocale());
    // Whether a stored value (as the grid holds it, dates as ISO text) is a hit. An empty search
    // text in a text column finds only the empty text, not a missing value.
    bool Trifft(const QString& wert, bool istNull = false) const;

private:
    Suchart art_ = Suchart::Text;
    QString text_;
    double zahl_ = 0;
    QDate tag_;
};

// Every occurrence of `such` in `wert` replaced by `ersatz`, compared without regard to case.
QString Ersetzt(QString wert, const QString& such, const QString& ersatz);

// What a replacement makes of a stored value (`wert`, as the grid holds it). A date is replaced in
// its stored form when the search text occurs there, else in the form the user types it in the
// locale (the short date with a four- or a two-digit year, the long date), with its time of day;
// without an occurrence in any form it stays as it is. Every other value is replaced as text.
QString NeuerWert(const QString& dataField, const QString& wert, const QString& such, const QString& ersatz,
                  const QLocale& locale = QLocale());

} // namespace grids
