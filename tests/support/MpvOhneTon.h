#pragma once
// An mpv that finds no sound server: it takes every file and fails at each title's sound output,
// as on a machine whose sound server is gone.
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

namespace testhilfe {

// Writes the starter into the folder and returns its path; empty when it could not be written.
inline QString MpvOhneTonserver(const QString& ordner, const std::string& mpv)
{
    const QString huelle = QDir(ordner).filePath(QStringLiteral("mpv-huelle"));
    QFile f(huelle);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QStringLiteral("#!/bin/sh\nPULSE_SERVER=unix:%1/kein-server exec %2/mpv --ao=pulse \"$@\"\n")
                .arg(ordner, QString::fromStdString(mpv))
                .toUtf8());
    f.close();
    if (!f.setPermissions(f.permissions() | QFileDevice::ExeOwner))
        return {};
    return huelle;
}

} // namespace testhilfe
