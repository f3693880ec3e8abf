#pragma once
// Asks a running mpv itself what it is doing, on an IPC socket of the test's own
// (--input-ipc-server=<socket>), beside the program's connection.
#include "QtAusgabe.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QString>

#include <algorithm>
#include <optional>

namespace testhilfe {

// A property as mpv reports it; nullopt when it gave no answer. A busy machine's mpv may take a
// while to answer: its answer is waited for up to ten seconds.
inline std::optional<QJsonValue> MpvEigenschaft(const QString& socket, const QString& name)
{
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(1000))
        return std::nullopt;
    const QJsonObject frage{{"command", QJsonArray{QStringLiteral("get_property"), name}}, {"request_id", 7}};
    s.write(QJsonDocument(frage).toJson(QJsonDocument::Compact) + '\n');
    const QDeadlineTimer ende(10000);
    while (!ende.hasExpired()) {
        while (s.canReadLine()) {
            const QJsonObject antwort = QJsonDocument::fromJson(s.readLine()).object();
            if (antwort.value(QStringLiteral("request_id")).toInt() == 7)   // events come in between
                return antwort.value(QStringLiteral("error")) == QLatin1String("success")
                           ? std::optional<QJsonValue>(antwort.value(QStringLiteral("data")))
                           : std::nullopt;
        }
        if (!s.waitForReadyRead(int(std::max<qint64>(ende.remainingTime(), 1))))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace testhilfe
