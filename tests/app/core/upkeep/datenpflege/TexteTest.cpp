// Every text number the upkeep code asks for has a German and an English text in the texts source.
#include "support/Textquelle.h"

#include "jet/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

TEST(DatenpflegeTexte, EveryNumberTheCodeUsesHasBothTexts)
{
    struct Verwendung {
        const char* datei;
        const char* formular;
        const char* muster;   // the number is the first group
    } const verwendungen[] = {
        {"upkeep/Komprimierung.cpp", "basDB_Ops", R"(DBText\((\d+),)"},
        {"upkeep/Komprimierung.cpp", "frmMain", R"(Haupttext\((\d+),)"},
        {"upkeep/Sicherung.cpp", "frmMain", R"(Haupttext\((\d+),)"},
        {"upkeep/Sicherung.cpp", "basStart", R"("basStart"\), (\d+),)"},
        {"start/Startablauf.cpp", "basStart", R"("basStart"\), (\d+),)"},
        {"start/Startsicherheit.cpp", "basStart", R"(\bText\((\d+),)"},
        {"db/basDB_Ops.cpp", "basDB_Ops", R"(\btext = (\d+);)"},
        {"db/basDB_Ops.cpp", "basDB_Ops", R"(Text\(kModul, (\d+),)"},
        {"dialogs/frmUpdate.cpp", "frmUpdate", R"(\bText\((\d+)\))"},
        {"dialogs/LoeschPWDialoge.cpp", "frmLöschPW", R"(T\(kSetzen, (\d+),)"},
        {"dialogs/LoeschPWDialoge.cpp", "frmÄndereLöschPW", R"(T\(kAendern, (\d+),)"},
        {"dialogs/LoeschPWDialoge.cpp", "frmPWEingabe", R"(T\(kFragen, (\d+),)"},
    };
    // Numbers chosen at run time: the refusals of the set and the change dialog.
    // And the causes of database and file errors, one for each of the platform's numbers.
    QMap<QString, QList<int>> weitere = {{QStringLiteral("frmLöschPW"), {0, 1, 2, 3, 4}},
                                         {QStringLiteral("frmÄndereLöschPW"), {1, 2, 3, 9}},
                                         {QStringLiteral("jet"), {}}};
    for (int n = jet::errGeneric; n <= jet::errTooBig; ++n)
        weitere[QStringLiteral("jet")] << n;
    const auto quelle = testsupport::Textquelle();
    int gefunden = 0;
    auto pruefe = [&](const QString& formular, int n) {
        ++gefunden;
        const auto texte = quelle.value(formular).value(n);
        EXPECT_FALSE(texte.first.isEmpty()) << formular.toStdString() << " " << n;
        EXPECT_FALSE(texte.second.isEmpty()) << formular.toStdString() << " " << n;
    };
    for (const auto& v : verwendungen) {
        const QString code = testsupport::LiesDatei(QStringLiteral(QUILVAREN_SOURCE_DIR "/app/core/") + QLatin1String(v.datei));
        auto treffer = QRegularExpression(QString::fromLatin1(v.muster)).globalMatch(code);
        while (treffer.hasNext())
            pruefe(QString::fromUtf8(v.formular), treffer.next().captured(1).toInt());
    }
    for (auto it = weitere.cbegin(); it != weitere.cend(); ++it)
        for (int n : it.value())
            pruefe(it.key(), n);
    EXPECT_GT(gefunden, 0) << "the patterns no longer find the code's text numbers";
}

} // namespace
