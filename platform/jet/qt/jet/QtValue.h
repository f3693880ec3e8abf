#pragma once
// Between the database platform and Qt: QVariant <-> jet::Value, QString <-> UTF-8, and dates,
// which the database keeps as local-time text "YYYY-MM-DD HH:MM:SS".
#include "jet/Recordset.h"
#include "jet/Value.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace jet {

// Null becomes an invalid QVariant; numbers qlonglong or double; text QString; a blob QByteArray.
QVariant ToVariant(const Value& value);
// The same, typed by the field: a DateTime field gives a QDateTime (local time), a Boolean one a bool.
QVariant ToVariant(const Value& value, FieldType type);
// A null or invalid QVariant, and a null QString, become Null; bool 0/1; QDateTime, QDate and
// QTime ISO text.
Value FromVariant(const QVariant& variant);

QString ToQString(const Value& value);                     // Null: an empty text
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString IsoText(const QDateTime& dateTime);                // local time, without milliseconds
QDateTime ToDateTime(const Value& value);                  // invalid when the value is no ISO date
// The stored clock time as it stands, date and time of day without a time zone: a time inside
// the spring gap or the doubled autumn hour is neither invalid nor moved. False when the value is
// no ISO date.
bool ToDateAndTime(const Value& value, QDate& date, QTime& time);

} // namespace jet
