// Every text number the code asks for has a German and an English text in the texts source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

QString Lies(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Formular -> text number -> the two texts (1031, 1033), from every file of the texts source.
QMap<QString, QMap<int, QPair<QString, QString>>> Quelle()
{
    QMap<QString, QMap<int, QPair<QString, QString>>> texte;
    const QDir ordner(QStringLiteral(QUILVAREN_SOURCE_DIR "/data/ZQSprachen"));
    for (const QString& datei : ordner.entryList({QStringLiteral("tblSprachen*.tsv")})) {
        QStringList spalten;
        const QStringList zeilen = Lies(ordner.filePath(datei)).split(QLatin1Char('\n'));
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

struct Verwendung {
    const char* datei;      // below app/
    const char* formular;
    const char* muster;     // the text number is the first group
};

TEST(TextquelleTest, EveryNumberTheCodeUsesHasBothTexts)
{
    const Verwendung verwendungen[] = {
        {"core/frmMain.cpp", "frmMain", R"(\bText\((\d+)\))"},
        {"core/frmMain.cpp", "frmMain", R"(ueberschriften\[\] = \{([\d, ]+)\})"},
        {"core/Befehlstabelle.cpp", "frmMain", R"(Schnellsuche\([^;]*?, (\d+)\))"},
        {"core/Befehlstabelle.cpp", "frmMain", R"(\{\}, (\d+)\})"},
    };
    const auto quelle = Quelle();
    int gefunden = 0;
    for (const Verwendung& v : verwendungen) {
        const QString code = Lies(QStringLiteral(QUILVAREN_SOURCE_DIR "/app/") + QLatin1String(v.datei));
        auto treffer = QRegularExpression(QString::fromLatin1(v.muster)).globalMatch(code);
        while (treffer.hasNext()) {
            for (const QString& zahl : treffer.next().captured(1).split(QLatin1Char(','))) {
                const int n = zahl.trimmed().toInt();
                ++gefunden;
                SCOPED_TRACE(std::string(v.formular) + " text " + std::to_string(n));
                const auto texte = quelle.value(QLatin1String(v.formular)).value(n);
                EXPECT_FALSE(texte.first.isEmpty());
                EXPECT_FALSE(texte.second.isEmpty());
            }
        }
    }
    EXPECT_GT(gefunden, 0) << "the patterns no longer find the code's text numbers";
}

} // namespace
