/*
 * Implements the window-free rules of the planning dialog as small pure functions over numbers,
 * dates, times and texts; none keeps state, so they can be called in any order.
 */
#include "planning/AuswahlAutoRegeln.h"

#include <QLocale>

#include "planning/SteuerString.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace planung {

QString QuellenSchluessel(std::int64_t suchID)
{
    return QString::number(suchID) + (suchID < 0 ? QStringLiteral("Sammel") : QStringLiteral("Such"));
}

std::int64_t QuellenID(const QString& schluessel)
{
    // "-12Sammel" yields -12 and "7Such" yields 7; a key that does not start with a number yields
    // 0.
    static const QRegularExpression zahl(QStringLiteral("^-?\\d+"));
    const auto m = zahl.match(schluessel);
    return m.hasMatch() ? m.captured().toLongLong() : 0;
}

Bereich Spanne(int anker, int position)
{
    const int a = std::min(anker, position);
    // Spanne(7, 3) gives start 3 and length 4, the same as Spanne(3, 7).
    return {a, std::max(anker, position) - a};
}

Bereich StundenBereich(Bereich b)
{
    if (b.start >= 24)
        b.start = 23;
    if (b.laenge < 1)
        b.laenge = 1;
    // The start is clamped first, so the length is cut against the clamped start: {22, 5} becomes
    // {22, 2} and ends at 24.
    if (b.start + b.laenge > 24)
        b.laenge = 24 - b.start;
    return b;
}

std::int64_t GeplanteStunden(QDate erster, QDate letzter, int stundenProTag)
{
    // daysTo is 0 for the same day, hence the + 1: 3 hours a day from one day to two days later
    // gives 3 × 3 = 9.
    return static_cast<std::int64_t>(stundenProTag) * (erster.daysTo(letzter) + 1);
}

QDate GekuerzterLetzterTag(QDate erster, int stundenProTag)
{
    if (stundenProTag <= 0)
        return erster;
    // Integer division floors: 7 hours a day gives 240 / 7 = 34 days, the first day + 33, so 238
    // hours. A non-positive hour count returns the first day instead of dividing by it.
    return erster.addDays(240 / stundenProTag - 1);
}

DauerPruefung PruefeKuerzeste(int neu, int angenommen, int laengste)
{
    // Equality is tested first, so an unchanged value is never rejected, even when it conflicts
    // with the other box.
    if (neu == angenommen)
        return DauerPruefung::Unveraendert;
    if (laengste > 0 && neu >= laengste)
        return DauerPruefung::Abgelehnt;
    return DauerPruefung::Angenommen;
}

DauerPruefung PruefeLaengste(int neu, int angenommen, int kuerzeste)
{
    if (neu == angenommen)
        return DauerPruefung::Unveraendert;
    if (kuerzeste > 0 && neu <= kuerzeste)
        return DauerPruefung::Abgelehnt;
    return DauerPruefung::Angenommen;
}

std::int64_t FortschrittMaximum(QDate erster, QDate letzter, int vonStunde, int bisStunde)
{
    // std::abs keeps a reversed hour pair positive, and 3600 turns hours into seconds: two days
    // from hour 8 to hour 10 give 2 × 2 × 3600 = 14400.
    return (erster.daysTo(letzter) + 1) * std::abs(bisStunde - vonStunde) * 3600LL;
}

Zeitpunkt NaechsteVolleStunde(Zeitpunkt jetzt)
{
    // At hour 23 this is 24 hours after the day's start, the start of the next day.
    return Tagesbeginn(jetzt) + (Stunde(jetzt) + 1) * kStunde;
}

QString StandardPlaylistName(int stunden, const QString& zwischentext, QDate heute)
{
    // Qt::ISODate writes the date as yyyy-MM-dd.
    return QString::number(stunden) + zwischentext + heute.toString(Qt::ISODate) + QStringLiteral("]");
}

QString Sekundentext(double sekunden)
{
    // In the user's number form, with its leading zero ("0,73", not ".73").
    return QLocale().toString(sekunden, 'f', 2);
}

std::optional<int> Zahl16(const QString& text)
{
    const std::optional<double> z = LeseZahlAnfang(text.toStdString());
    // Text without a leading number counts as 0, which fits, so it yields 0 rather than none.
    const double w = z.value_or(0.0);
    // The range test runs on the double, before any cast, so a huge number is turned away instead
    // of overflowing the integer.
    if (w < std::numeric_limits<std::int16_t>::min() || w > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(std::nearbyint(w));
}

} // namespace planung
