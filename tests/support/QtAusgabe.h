#pragma once
// GoogleTest prints these Qt values by what they hold instead of their raw bytes: a model index
// as its row, column and data, a JSON value as compact JSON. Included wherever such values are
// compared, so that every comparison of them in a test program prints the same way.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QModelIndex>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QJsonValue& v, std::ostream* os)
{
    if (v.isUndefined()) {
        *os << "undefined";
        return;
    }
    // A document holds only an array or an object: the value goes into an array of one.
    const QByteArray json = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    *os << json.mid(1, json.size() - 2).toStdString();
}

inline void PrintTo(const QModelIndex& i, std::ostream* os)
{
    if (!i.isValid()) {
        *os << "QModelIndex(invalid)";
        return;
    }
    *os << "QModelIndex(row " << i.row() << ", column " << i.column() << ", data ";
    const QVariant d = i.data();
    if (!d.isValid())
        *os << "none";
    else if (d.typeId() == QMetaType::QString)
        *os << '"' << d.toString().toStdString() << '"';
    else if (d.canConvert<QString>())
        *os << d.toString().toStdString();
    else
        *os << d.typeName();
    *os << ')';
}
