// Every text number the code asks for has a German and an English text in the texts source.
#include "support/Textquelle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

// One place in the app's sources where text numbers appear: the file, the window or module whose
// texts they are, and a regex whose first group captures either one number or a comma-separated
// list.
struct Verwendung {
    const char* datei;      // below app/
    const char* formular;
    const char* muster;     // the text number is the first group
};

// For each pattern the file is read and every match is taken; the captured group is split on
// commas. For example "ueberschriften[] = {3, 4, 5}" yields 3, 4 and 5, and each of them needs
// both texts in the source under that window.
TEST(TextquelleTest, EveryNumberTheCodeUsesHasBothTexts)
{
    const Verwendung verwendungen[] = {
        {"core/mainwindow/frmMain.cpp", "frmMain", R"(\bText\((\d+)\))"},
        {"core/mainwindow/frmMain.cpp", "frmMain", R"(ueberschriften\[\] = \{([\d, ]+)\})"},
        {"core/mainwindow/Befehlstabelle.cpp", "frmMain", R"(Schnellsuche\([^;]*?, (\d+)\))"},
        {"core/mainwindow/Befehlstabelle.cpp", "frmMain", R"(\{\}, (\d+)\})"},
        {"core/dialogs/KombiSuche.cpp", "frmMain", R"(\bm\((\d+)\))"},
        {"core/dialogs/KombiSuche.cpp", "frmMain", R"(\bText\((\d+)\))"},
        {"core/dialogs/KombiSuche.cpp", "KombiSuche", R"(Text\(QStringLiteral\("KombiSuche"\), (\d+))"},
        {"core/texts/Bedingungstexte.cpp", "Bedingungen", R"(ConditionRefusal::\w+, (\d+)\})"},
        {"core/texts/Bedingungstexte.cpp", "Bedingungen", R"(kGekuerzt = (\d+);)"},
        {"import/frmMusikDatenSuchen.cpp", "frmMusikDatenSuchen", R"(\bText\((\d+)\))"},
        {"grids/clsDataGrids.cpp", "clsDataGrids", R"(\bText\((\d+)\))"},
        {"grids/clsDataGrids.cpp", "clsDataGrids", R"(\{"[^"]+", (\d+), nullptr\})"},
        {"grids/frmVTabsBearbeiten.cpp", "frmVTabsBearbeiten", R"(\bText\((\d+)\))"},
        {"grids/frmVTabsBearbeiten.cpp", "frmVTabsBearbeiten", R"(\{"tbl\w+", (\d+)\})"},
        {"grids/frmVTabsBearbeiten.cpp", "frmVTabsBearbeiten", R"(\{QStringLiteral\("\w+"\), (\d+)\})"},
        {"planning/frmZQFlashPlayer.cpp", "frmZQFlashPlayer", R"(strings_\.value\((\d+)\))"},
        {"core/start/Startablauf.cpp", "Startablauf", R"(\btext\((\d+),)"},
        {"planning/PlayerSchleife.cpp", "WinAMP_Control", R"(modulText\(QStringLiteral\("WinAMP_Control"\), (\d+)\))"},
    };
    // The source is looked up first by window or module name, then by number; both members of the
    // resulting pair must be non-empty.
    const auto quelle = testsupport::Textquelle();
    for (const Verwendung& v : verwendungen) {
        // A pattern that no longer matches its file would check nothing for that window.
        SCOPED_TRACE(std::string(v.datei) + " " + v.muster);
        // QUILVAREN_SOURCE_DIR is a string literal, so it joins "/app/" at compile time.
        const QString code = testsupport::LiesDatei(QStringLiteral(QUILVAREN_SOURCE_DIR "/app/") + QLatin1String(v.datei));
        auto treffer = QRegularExpression(QString::fromLatin1(v.muster)).globalMatch(code);
        int gefunden = 0;
        while (treffer.hasNext()) {
            // A single number gives one element; a list like "3, 4" gives one element per entry.
            for (const QString& zahl : treffer.next().captured(1).split(QLatin1Char(','))) {
                bool zahlOk = false;
                // trimmed drops the spaces after the commas; a piece that is not a number fails
                // zahlOk and is then looked up as 0.
                const int n = zahl.trimmed().toInt(&zahlOk);
                EXPECT_TRUE(zahlOk) << '"' << zahl.toStdString() << "\" is no text number";
                ++gefunden;
                SCOPED_TRACE(std::string(v.formular) + " text " + std::to_string(n));
                // value() on a missing name or number returns an empty pair, so a missing entry
                // fails both expectations instead of throwing.
                const auto texte = quelle.value(QLatin1String(v.formular)).value(n);
                EXPECT_FALSE(texte.first.isEmpty());
                EXPECT_FALSE(texte.second.isEmpty());
            }
        }
        // gefunden counts the numbers one pattern produced; zero means the pattern no longer
        // matches its file.
        EXPECT_GT(gefunden, 0) << "the pattern no longer finds the code's text numbers";
    }
}

} // namespace
