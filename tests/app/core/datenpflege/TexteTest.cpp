// Every text number the upkeep code asks for has a German and an English text in the texts source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// A file that fails to open records a failure and yields empty text.
QString Lies(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Maps form, then text number, to the pair of German (1031) and English (1033) texts.
QMap<QString, QMap<int, QPair<QString, QString>>> Quelle()
{
    QMap<QString, QMap<int, QPair<QString, QString>>> texte;
    const QDir ordner(QStringLiteral(QUILVAREN_SOURCE_DIR "/data/ZQSprachen"));
    // Every tblSprachen*.tsv file is read; an entry for the same form and number in a later file
    // overwrites the earlier one.
    for (const QString& datei : ordner.entryList({QStringLiteral("tblSprachen*.tsv")})) {
        QStringList spalten;
        for (const QString& zeile : Lies(ordner.filePath(datei)).split(QLatin1Char('\n'))) {
            if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('#')))
                continue;
            const QStringList teile = zeile.split(QLatin1Char('\t'));
            // The first remaining line is the header, and columns are looked up by name, so their
            // order in the file does not matter.
            if (spalten.isEmpty()) {
                spalten = teile;
                continue;
            }
            // A missing column gives index -1, and value() then returns an empty string.
            const auto wert = [&](const char* s) { return teile.value(spalten.indexOf(QLatin1String(s))); };
            // Only rows of type String are collected.
            if (wert("ControlTyp") == QLatin1String("String"))
                texte[wert("Formular")][wert("ControlIndex").toInt()] = {wert("1031_LabelText"), wert("1033_LabelText")};
        }
    }
    return texte;
}

TEST(DatenpflegeTexte, EveryNumberTheCodeUsesHasBothTexts)
{
    struct Verwendung {
        const char* datei;
        const char* formular;
        const char* muster;   // the number is the first group
    } const verwendungen[] = {
        {"Komprimierung.cpp", "basDB_Ops", R"(DBText\((\d+),)"},
        {"Komprimierung.cpp", "frmMain", R"(Haupttext\((\d+),)"},
        {"Sicherung.cpp", "frmMain", R"(Haupttext\((\d+),)"},
        {"Sicherung.cpp", "basStart", R"("basStart"\), (\d+),)"},
        {"Startablauf.cpp", "basStart", R"("basStart"\), (\d+),)"},
        {"frmUpdate.cpp", "frmUpdate", R"(\bText\((\d+)\))"},
        {"LoeschPWDialoge.cpp", "frmLöschPW", R"(T\(kSetzen, (\d+),)"},
        {"LoeschPWDialoge.cpp", "frmÄndereLöschPW", R"(T\(kAendern, (\d+),)"},
        {"LoeschPWDialoge.cpp", "frmPWEingabe", R"(T\(kFragen, (\d+),)"},
    };
    // Numbers chosen at run time: the refusals of the set and the change dialog.
    QMap<QString, QList<int>> weitere = {{QStringLiteral("frmLöschPW"), {0, 1, 2, 3, 4}},
                                         {QStringLiteral("frmÄndereLöschPW"), {1, 2, 3, 9}}};
    const auto quelle = Quelle();
    int gefunden = 0;
    // Counts every check; a form or number absent from the source gives an empty pair and fails
    // both expectations.
    auto pruefe = [&](const QString& formular, int n) {
        ++gefunden;
        const auto texte = quelle.value(formular).value(n);
        EXPECT_FALSE(texte.first.isEmpty()) << formular.toStdString() << " " << n;
        EXPECT_FALSE(texte.second.isEmpty()) << formular.toStdString() << " " << n;
    };
    for (const auto& v : verwendungen) {
        const QString code = Lies(QStringLiteral(QUILVAREN_SOURCE_DIR "/app/core/") + QLatin1String(v.datei));
        // Each match's first group is the text number, as the `muster` field notes.
        auto treffer = QRegularExpression(QString::fromLatin1(v.muster)).globalMatch(code);
        while (treffer.hasNext())
            pruefe(QString::fromUtf8(v.formular), treffer.next().captured(1).toInt());
    }
    for (auto it = weitere.cbegin(); it != weitere.cend(); ++it)
        for (int n : it.value())
            pruefe(it.key(), n);
    // Guards against patterns that no longer match anything, which would otherwise let the test
    // pass vacuously.
    EXPECT_GT(gefunden, 0) << "the patterns no longer find the code's text numbers";
}

} // namespace
