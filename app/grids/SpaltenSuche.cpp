/*
 * Decides how a search text for a grid column is read and matched, and rewrites stored values for
 * a replacement. SuchartVon picks text, number or date from the data field. Suchkriterium::Aus
 * parses the search text once into that kind, and Trifft compares each stored value with it.
 * NeuerWert uses the same locale date forms as DatumAusText, so a date can be found in the form
 * the user typed it.
 */
#include "grids/SpaltenSuche.h"

#include "grids/Gitterregeln.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace grids {

Suchart SuchartVon(const QString& f)
{
    static const QSet<QString> daten = {QStringLiteral("EingelesenAm"), QStringLiteral("GeändertAm"),
                                        QStringLiteral("LetztesAbspiel"), QStringLiteral("ErzeugtDatum"),
                                        QStringLiteral("LetzteAenderung"), QStringLiteral("IntLAb"),
                                        QStringLiteral("KompLAb")};
    if (daten.contains(f))
        return Suchart::Datum;
    if (f == QLatin1String("TagJahr"))
        return Suchart::Text;   // stored as text
    static const QSet<QString> zahlen = {QStringLiteral("TitelID"), QStringLiteral("Größe"), QStringLiteral("BPM"),
                                         QStringLiteral("DauerInSeks"), QStringLiteral("TitelGruppenID")};
    // Fields outside the fixed list still count as numbers when ArtDerSpalte classes them as such.
    if (zahlen.contains(f) || ArtDerSpalte(f) == Spaltenart::Zahl)
        return Suchart::Zahl;
    return Suchart::Text;
}

QDate DatumAusText(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The short form with a four-digit year, the short form, the long form.
    QString kurz = locale.dateFormat(QLocale::ShortFormat);
    QString kurzVoll = kurz;
    // A short format with only a two-digit year gets a four-digit variant; for example "dd.MM.yy"
    // becomes "dd.MM.yyyy".
    if (!kurzVoll.contains(QStringLiteral("yyyy")))
        kurzVoll.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // The first format that gives a valid date wins; if none does, the text is tried as ISO.
    for (const QString& format : {kurzVoll, kurz, locale.dateFormat(QLocale::LongFormat)}) {
        QDate d = locale.toDate(t, format);
        if (!d.isValid())
            continue;
        // Two-digit years mean this century up to the present year, else the last.
        if (format == kurz && kurz != kurzVoll && d.year() < 2000 &&
            d.year() + 100 <= QDate::currentDate().year())
            d = d.addYears(100);
        return d;
    }
    // Only the first ten characters are read, so an ISO date followed by a time still gives its
    // day; anything else gives an invalid date.
    return QDate::fromString(t.left(10), Qt::ISODate);
}

double FuehrendeZahl(const QString& text)
{
    // Matches at the start only, after blanks: "-3.5kg" gives -3.5 and ".5" gives 0.5, while "1,5"
    // gives 1 because a comma ends the number.
    static const QRegularExpression zahl(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = zahl.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

std::optional<Suchkriterium> Suchkriterium::Aus(const QString& dataField, const QString& text, const QLocale& locale)
{
    Suchkriterium k;
    k.art_ = SuchartVon(dataField);
    k.text_ = text;
    // A number column always gets a number, so the search text "abc" searches for 0.
    if (k.art_ == Suchart::Zahl)
        k.zahl_ = FuehrendeZahl(text);
    if (k.art_ == Suchart::Datum) {
        k.tag_ = DatumAusText(text, locale);
        if (!k.tag_.isValid())
            return std::nullopt;
    }
    return k;
}

bool Suchkriterium::Trifft(const QString& wert, bool istNull) const
{
    switch (art_) {
    case Suchart::Zahl: {
        if (istNull || wert.trimmed().isEmpty())
            return false;
        bool gut = false;
        const double v = wert.trimmed().toDouble(&gut);
        // The values must be equal within 1e-9, so 2 and "2.0" match; a value that is not a number
        // never matches.
        return gut && std::abs(v - zahl_) < 1e-9;
    }
    case Suchart::Datum:
        // The stored value's first ten characters are read as an ISO date, so its time of day
        // plays no part.
        return !istNull && QDate::fromString(wert.left(10), Qt::ISODate) == tag_;
    case Suchart::Text:
        if (text_.isEmpty())
            return !istNull && wert.isEmpty();
        return !istNull && wert.contains(text_, Qt::CaseInsensitive);
    }
    return false;
}

QString Ersetzt(QString wert, const QString& such, const QString& ersatz)
{
    if (such.isEmpty())
        return wert;
    return wert.replace(such, ersatz, Qt::CaseInsensitive);
}

QString NeuerWert(const QString& dataField, const QString& wert, const QString& such, const QString& ersatz,
                  const QLocale& locale)
{
    // Non-date columns, an empty search text, or a hit in the stored text itself are all handled
    // as a plain text replacement.
    if (SuchartVon(dataField) != Suchart::Datum || such.isEmpty() || wert.contains(such, Qt::CaseInsensitive))
        return Ersetzt(wert, such, ersatz);
    // Stored dates come with or without a time; the ISO day alone is the fallback.
    const QDateTime zeitpunkt = QDateTime::fromString(wert.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate tag = zeitpunkt.isValid() ? zeitpunkt.date() : QDate::fromString(wert.left(10), Qt::ISODate);
    if (!tag.isValid())
        return wert;
    // The time of day as a typed date takes it back; midnight is the date alone.
    const QTime zeit = zeitpunkt.isValid() ? zeitpunkt.time() : QTime(0, 0);
    // For example, a stored time of 14:30:00 is appended as " 14:30:00" to the rewritten date.
    const QString uhr = zeit == QTime(0, 0) ? QString() : QLatin1Char(' ') + zeit.toString(QStringLiteral("HH:mm:ss"));
    const QString kurz = locale.dateFormat(QLocale::ShortFormat);
    QString kurzVoll = kurz;
    if (!kurzVoll.contains(QStringLiteral("yyyy")))
        kurzVoll.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // The short form first: a date typed with a two-digit year also occurs in the four-digit one.
    for (const QString& format : {kurz, kurzVoll}) {
        // The replacement is applied to the date as shown in that form, so the result is in the
        // locale's short form, not ISO.
        const QString text = locale.toString(tag, format);
        if (text.contains(such, Qt::CaseInsensitive))
            return Ersetzt(text, such, ersatz) + uhr;
    }
    // The long date is no form a cell takes: a new date in it is written as the cell shows dates.
    const QString lang = locale.dateFormat(QLocale::LongFormat);
    if (const QString text = locale.toString(tag, lang); text.contains(such, Qt::CaseInsensitive)) {
        const QString neu = Ersetzt(text, such, ersatz);
        // The rewritten long text is read back as a date; when that fails, the rewritten text
        // itself is returned.
        const QDate neuerTag = locale.toDate(neu, lang);
        return (neuerTag.isValid() ? neuerTag.toString(QStringLiteral("yyyy-MM-dd")) : neu) + uhr;
    }
    // No form contains the search text, so the value stays as stored.
    return wert;
}

} // namespace grids
