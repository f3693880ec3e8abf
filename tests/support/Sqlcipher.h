#pragma once
// What a database file holds, read by the outside sqlcipher tool rather than through the
// program's own code, so that a test sees what was written, not what the program believes.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace testhilfe {

// The tool's answer to `sql` on the unencrypted database file `datei`, a line per row.
inline std::string Sqlcipher(const QString& datei, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-noheader"), datei});
    p.write((sql + QStringLiteral(";\n")).toUtf8());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    return p.readAllStandardOutput().toStdString();
}

} // namespace testhilfe
