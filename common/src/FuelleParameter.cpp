/*
 * Both overloads run the same single scan in Fill and differ only in how an element becomes text:
 * AlsText formats a QVariant by its type in the default QLocale, while QStringList elements go in
 * unchanged.
 */
#include "common/FuelleParameter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <stdexcept>

namespace {

QString AlsText(const QVariant& value)
{
    // An invalid QVariant (default-constructed, holding no type) is refused the same way as a Null
    // one.
    if (!value.isValid() || value.isNull())
        throw std::invalid_argument("FuelleParameter: a value is Null");
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return locale.toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return locale.toString(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits in 'g' form, so 0.1 prints as 0.1 (0,1 in a German locale)
        // rather than with binary noise.
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::LongFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

template <typename Element>
QString Fill(const QString& text, const QList<Element>& values, QString (*toText)(const Element&))
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone "@" at the very end is copied as it is.
        if (c == QLatin1Char('@') && i + 1 < text.size()) {
            const int digit = text.at(i + 1).digitValue();
            // digitValue gives -1 for a non-digit, and the size check runs before values.at, so a
            // placeholder without an element never reads past the list.
            if (digit >= 1 && digit <= 9 && digit <= values.size()) {
                out += toText(values.at(digit - 1));
                // Only the one digit is consumed, so scanning resumes right after it.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString StringAsText(const QString& s) { return s; }

} // namespace

QString FuelleParameter(const QString& text, const QVariantList& values)
{
    return Fill<QVariant>(text, values, &AlsText);
}

QString FuelleParameter(const QString& text, const QStringList& values)
{
    return Fill<QString>(text, values, &StringAsText);
}
