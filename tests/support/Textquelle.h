#pragma once
// The texts source as the tests read it: every text of data/ZQSprachen by form and number.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace testsupport {

// The file's text (UTF-8); a file that cannot be opened fails the test.
inline QString LiesDatei(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Formular -> text number -> the two texts (1031, 1033), from every file of the texts source.
inline QMap<QString, QMap<int, QPair<QString, QString>>> Textquelle()
{
    QMap<QString, QMap<int, QPair<QString, QString>>> texte;
    const QDir ordner(QStringLiteral(QUILVAREN_SOURCE_DIR "/data/ZQSprachen"));
    for (const QString& datei : ordner.entryList({QStringLiteral("tblSprachen*.tsv")})) {
        QStringList spalten;
        const QStringList zeilen = LiesDatei(ordner.filePath(datei)).split(QLatin1Char('\n'));
        for (const QString& zeile : zeilen) {
            if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('#')))
                continue;
            const QStringList teile = zeile.split(QLatin1Char('\t'));
            if (spalten.isEmpty()) {
                spalten = teile;
                continue;
            }
            const auto wert = [&](const char* spalte) { return teile.value(spalten.indexOf(QLatin1String(spalte))); };
            if (wert("ControlTyp") == QLatin1String("String"))
                texte[wert("Formular")][wert("ControlIndex").toInt()] = {wert("1031_LabelText"), wert("1033_LabelText")};
        }
    }
    return texte;
}

} // namespace testsupport
