/*
 * Stateless helpers for a statistics view's range controls: an hour range within 0..24 with zoom
 * steps and scroll bar values, and a date range capped at a maximum span that moves by day, week
 * or month. The file also parses dates in several formats and reads and writes the stored value as
 * text lines for range, layout and colours.
 */
#include "statistics/Bereichsregeln.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace Bereichsregeln {

// Fractions are truncated and text that is not a number gives 0: "7.9" gives 7, "" gives 0.
int Stunde(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

std::pair<QString, QString> NeueZeiten(QString von, QString bis, int index)
{
    // Only the field just edited is clamped to 24.
    QString& geaendert = index == 0 ? von : bis;
    if (Stunde(geaendert) > 24)
        geaendert = QStringLiteral("24");
    // Reversed hours are swapped: "20","8" becomes "8","20". Equal hours widen by one: "5","5"
    // becomes "5","6", and "24","24" becomes "23","24".
    const int d = Stunde(bis) - Stunde(von);
    if (d < 0)
        std::swap(von, bis);
    else if (d == 0) {
        if (Stunde(von) >= 24)
            return {QStringLiteral("23"), QStringLiteral("24")};
        bis = QString::number(Stunde(von) + 1);
    }
    return {von, bis};
}

// Button 0 narrows the end by 2 hours, or by 1 at a span of 2; at a span of 1 or less it does
// nothing. Any other button widens the end by 2, capped at 24, or the start by 2 once the end is
// 24: 10..24 becomes 8..24. At a span of 24 it does nothing.
std::optional<std::pair<int, int>> Zoom(int von, int bis, int knopf)
{
    const int d = bis - von;
    if (knopf == 0) {
        if (d <= 1)
            return std::nullopt;
        return std::make_pair(von, bis - (d == 2 ? 1 : 2));
    }
    if (d >= 24)
        return std::nullopt;
    if (bis != 24)
        return std::make_pair(von, std::min(24, bis + 2));
    return std::make_pair(std::max(0, von - 2), bis);
}

// Example: hours 6..18 give 12, 12 and 6, in field order.
Rollbalken Rollen(int von, int bis) { return {von + 24 - bis, bis - von, von}; }

std::pair<QDate, QDate> DatumGeaendert(QDate ab, QDate bis, bool bisGeaendert, int maxTage)
{
    // With maxTage 31, a 40-day span moves the edge that was not edited to 31 days from the edited
    // one; a reversed span within the limit is swapped.
    const qint64 spanne = ab.daysTo(bis);
    if (std::abs(spanne) > maxTage) {
        if (bisGeaendert)
            ab = bis.addDays(-maxTage);
        else
            bis = ab.addDays(maxTage);
    } else if (spanne < 0) {
        std::swap(ab, bis);
    }
    return {ab, bis};
}

Navigation Navigiere(const QString& key, QDate ab, QDate bis, QDate heute)
{
    // n counts both ends, so a week step shifts a 7-day range by a week and a 3-day range by 3
    // days.
    const qint64 n = ab.daysTo(bis) + 1;
    if (key == QLatin1String("Heute"))
        return {heute, heute, std::make_pair(0, 24)};
    if (key == QStringLiteral("MonatZurück"))
        return {ab.addMonths(-1), bis.addMonths(-1), std::nullopt};
    if (key == QLatin1String("MonatVor"))
        return {ab.addMonths(1), bis.addMonths(1), std::nullopt};
    if (key == QStringLiteral("WocheZurück"))
        return {ab.addDays(-n), bis.addDays(-n), std::nullopt};
    if (key == QLatin1String("WocheVor"))
        return {ab.addDays(n), bis.addDays(n), std::nullopt};
    return {ab, bis, std::nullopt};
}

std::optional<QDate> LiesDatum(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // ISO is tried on the first 10 characters, so an ISO date followed by a time still parses.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid())
        return d;
    for (const QString& f : {QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy"),
                             QStringLiteral("d.M.yy"), QStringLiteral("M/d/yyyy")}) {
        d = QLocale().toDate(t, f);
        if (!d.isValid())
            d = QDate::fromString(t, f);
        if (d.isValid()) {
            if (d.year() < 1950)
                d = d.addYears(100);   // a two-digit year is of this century
            return d;
        }
    }
    return std::nullopt;
}

Wert LiesWert(const QString& text)
{
    Wert w;
    if (text.isEmpty())
        return w;
    const QStringList zeilen = text.split(QStringLiteral("\r\n"));
    w.bereich = zeilen.value(0).split(QLatin1Char(';'));
    w.layout = zeilen.value(1);
    if (zeilen.size() >= 3) {
        QVector<QColor> farben;
        for (const QString& f : zeilen.at(2).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 v = f.trimmed().toLongLong(&ok);
            if (ok)
                farben.append(AusFarbwert(v));
        }
        w.farben = farben;
    }
    return w;
}

QString SchreibeWert(QDate ab, QDate bis, const QString& von, const QString& bis_, const QString& layout,
                     const QVector<QColor>& farben)
{
    QStringList f;
    for (const QColor& c : farben)
        f << QString::number(Farbwert(c));
    return QStringList{ab.toString(Qt::ISODate), bis.toString(Qt::ISODate), von, bis_}.join(QLatin1Char(';')) +
           QStringLiteral("\r\n") + layout + QStringLiteral("\r\n") + f.join(QLatin1Char(';'));
}

// Red in the low byte and blue in the high byte: pure red gives 255, pure blue 16711680.
qint64 Farbwert(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QColor AusFarbwert(qint64 wert) { return QColor(wert & 0xFF, (wert >> 8) & 0xFF, (wert >> 16) & 0xFF); }

QString Dauer(std::optional<qint64> sekunden)
{
    if (!sekunden)
        return {};
    // 125 seconds gives "2:05"; no value gives an empty string.
    return QString::number(*sekunden / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(*sekunden % 60, 2, 10, QLatin1Char('0'));
}

} // namespace Bereichsregeln
