#pragma once
// The rules of the play-log window's range, free of widgets: the hour combos, the zoom buttons,
// the hour scroll bar, the date limits, the navigation buttons and the stored value.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVector>

#include <optional>
#include <utility>

namespace Bereichsregeln {

// The numeric value of an hour text ("" counts as 0, "7.5" as 7).
int Stunde(const QString& text);

// The two hour texts after hour combo `index` (0 from, 1 to) changed: a value above 24 becomes
// "24"; a to-hour below the from-hour swaps them; equal hours become h and h + 1, or 23 and 24.
std::pair<QString, QString> NeueZeiten(QString von, QString bis, int index);

// Zoom button `knopf` (0 fewer hours, 1 more); none when it must beep.
std::optional<std::pair<int, int>> Zoom(int von, int bis, int knopf);

// The hour scroll bar: a window of fixed width over 0 to 24.
struct Rollbalken {
    int maximum;
    int seite;
    int wert;
};
Rollbalken Rollen(int von, int bis);

// The dates after one picker changed (`bisGeaendert`: the to-date): a span above maxTage moves
// the other date; a from-date after the to-date swaps them.
std::pair<QDate, QDate> DatumGeaendert(QDate ab, QDate bis, bool bisGeaendert, int maxTage);

// Navigation button `key`: the new dates, and for "Heute" the hours 0 and 24.
struct Navigation {
    QDate ab, bis;
    std::optional<std::pair<int, int>> stunden;
};
Navigation Navigiere(const QString& key, QDate ab, QDate bis, QDate heute);

// The stored value: range line, the column layout line, the colours line.
struct Wert {
    QStringList bereich;   // from-date, to-date, from-hour, to-hour as stored (may be short)
    QString layout;
    std::optional<QVector<QColor>> farben;   // none with fewer than three lines
};
Wert LiesWert(const QString& text);
QString SchreibeWert(QDate ab, QDate bis, const QString& von, const QString& bis_, const QString& layout,
                     const QVector<QColor>& farben);
// A stored date: ISO, else the old short forms (the user's short date, "d.M.yyyy", "M/d/yyyy").
std::optional<QDate> LiesDatum(const QString& text);

// Colours as stored (0x00BBGGRR decimal) and back.
qint64 Farbwert(const QColor& c);
QColor AusFarbwert(qint64 wert);

// The hover label's duration: whole minutes, ":" and the seconds in two digits.
QString Dauer(std::optional<qint64> sekunden);

} // namespace Bereichsregeln
