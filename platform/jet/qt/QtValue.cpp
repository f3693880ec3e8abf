/*
 * Converts between jet::Value and Qt types in both directions. ToVariant maps a value by its own
 * type, and the FieldType overload also turns date text into a QDateTime and numbers into bool.
 * FromVariant maps Qt metatypes back and writes dates and times as "yyyy-MM-dd HH:mm:ss" text.
 * ToDateAndTime parses exactly that text by hand, ToDateTime reads it as local time, and IsoText
 * writes it back.
 */
#include "jet/QtValue.h"

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <limits>

namespace jet {

namespace {

// The format gives 19 characters, the fixed length that ToDateAndTime checks.
const QString kIsoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

QVariant ToVariant(const Value& value)
{
    switch (value.Type()) {
    case ValueType::Null: return QVariant();
    case ValueType::Integer: return QVariant(static_cast<qlonglong>(value.AsInt()));
    case ValueType::Float: return QVariant(value.AsDouble());
    case ValueType::Text: {
        const std::string_view t = value.TextView();
        return QVariant(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
    }
    case ValueType::Blob: {
        const auto& b = value.AsBlob()->bytes;
        return QVariant(QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
    }
    }
    // Reached only when Type() returns a value none of the cases above name.
    return QVariant();
}

QVariant ToVariant(const Value& value, FieldType type)
{
    if (value.IsNull())
        return QVariant();
    if (type == FieldType::DateTime) {
        const QDateTime dt = ToDateTime(value);
        // Text in a DateTime field that is not an ISO date falls back to the plain conversion, so
        // it stays a string instead of an invalid QDateTime.
        return dt.isValid() ? QVariant(dt) : ToVariant(value);
    }
    // Only numbers become bool, so 2 gives true and 0 gives false; text in a Boolean field stays
    // text.
    if (type == FieldType::Boolean && value.IsNumber())
        return QVariant(value.AsInt() != 0);
    return ToVariant(value);
}

Value FromVariant(const QVariant& variant)
{
    if (!variant.isValid() || variant.isNull())
        return Value();
    switch (variant.typeId()) {
    case QMetaType::Bool: return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long: return Value(static_cast<long long>(variant.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = variant.toULongLong();
        // Above the long long range, for example 2^63, the value becomes a double instead of
        // wrapping to a negative integer.
        if (u > static_cast<qulonglong>(std::numeric_limits<long long>::max()))
            return Value(static_cast<double>(u));
        return Value(static_cast<long long>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Value(variant.toDouble());
    case QMetaType::QDateTime: return Value(IsoText(variant.toDateTime()).toStdString());
    case QMetaType::QDate: return Value(variant.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
    case QMetaType::QTime:
        // A time alone is put on the fixed date 1899-12-30, so it keeps the full date-and-time
        // text shape.
        return Value(("1899-12-30 " + variant.toTime().toString(QStringLiteral("HH:mm:ss"))).toStdString());
    case QMetaType::QString: {
        const QString t = variant.toString();
        // In Qt 6 a QVariant that holds a null QString is not itself null, so the string's own
        // null state is tested here.
        return t.isNull() ? Value() : Value(t.toStdString());
    }
    case QMetaType::QByteArray: {
        const QByteArray a = variant.toByteArray();
        Blob b;
        b.bytes.assign(a.begin(), a.end());
        return Value(std::move(b));
    }
    // Any other type is stored as the text its toString gives.
    default: return Value(variant.toString().toStdString());
    }
}

QString ToQString(const Value& value)
{
    if (value.Type() == ValueType::Text) {
        const std::string_view t = value.TextView();
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    return QString::fromStdString(value.AsText());
}

QString IsoText(const QDateTime& dateTime)
{
    // The value is converted to local time first, and the format drops milliseconds.
    return dateTime.toLocalTime().toString(kIsoFormat);
}

bool ToDateAndTime(const Value& value, QDate& date, QTime& time)
{
    if (value.Type() != ValueType::Text)
        return false;
    // "yyyy-MM-dd HH:mm:ss" read by hand: Qt's format parser costs several microseconds a value,
    // which a play log of tens of thousands of rows makes the user wait for.
    const std::string_view t = value.TextView();
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    // A non-digit does not stop parsing; it clears this flag, and the whole value is rejected
    // after both parts are built.
    bool gut = true;
    // Reads `stellen` digits starting at `von`; for example, (5, 2) reads the month, so "03" gives
    // 3.
    auto zahl = [&](std::size_t von, std::size_t stellen) {
        int n = 0;
        for (std::size_t i = von; i < von + stellen; ++i) {
            if (t[i] < '0' || t[i] > '9')
                gut = false;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    const QDate datum(zahl(0, 4), zahl(5, 2), zahl(8, 2));
    const QTime zeit(zahl(11, 2), zahl(14, 2), zahl(17, 2));
    // QDate and QTime reject impossible parts such as month 13, February 30 or hour 24.
    if (!gut || !datum.isValid() || !zeit.isValid())
        return false;
    date = datum;
    time = zeit;
    return true;
}

QDateTime ToDateTime(const Value& value)
{
    QDate datum;
    QTime zeit;
    if (!ToDateAndTime(value, datum, zeit))
        return QDateTime();
    // The parsed date and time are read as local time; text that does not parse gives an invalid
    // QDateTime.
    return QDateTime(datum, zeit, Qt::LocalTime);
}

} // namespace jet
