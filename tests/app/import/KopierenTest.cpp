#include "import/clsSoundFileCopy.h"

#include "DateiAktionenFixture.h"
#include "support/OhneDac.h"

#include <QDir>

using namespace einlesen;
using testsupport::DateiAktionen;
namespace fs = std::filesystem;

namespace {

TEST(Kopieren, NamesFromHostileTagsStayInsideTheFolder)
{
    const std::pair<QString, QString> faelle[] = {
        {QStringLiteral("../x - () [1].mp3"), QStringLiteral("..x - () [1].mp3")},
        {QStringLiteral("a/b - (c\\d) [2].mp3"), QStringLiteral("ab - (cd) [2].mp3")},
        {QStringLiteral("AC/DC? - (Who: Live) [1].mp3"), QStringLiteral("ACDC - (Who Live) [1].mp3")},
        {QStringLiteral("a\tb\nc") + QChar(0) + QStringLiteral("d\x7f.mp3"), QStringLiteral("abcd.mp3")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_.")},
        {QStringLiteral(".."), QStringLiteral("_..")},
        {QStringLiteral("/"), QStringLiteral("_")},
    };
    for (const auto& [roh, sauber] : faelle)
        EXPECT_EQ(clsSoundFileCopy::SichererName(roh, false), sauber) << roh.toStdString();
    const QString lang = QString(200, QChar(0x00E4)) + QStringLiteral(" [7].mp3");
    const QString kurz = clsSoundFileCopy::SichererName(lang, false);
    EXPECT_LE(kurz.toUtf8().size(), 255);
    EXPECT_TRUE(kurz.endsWith(QStringLiteral(".mp3")));
}

class Kopie : public DateiAktionen {
protected:
    Kopie()
    {
        ziel = dir.path / "ziel";
        basTools::SetzeOption(19, QString::fromStdString(ziel.string()));
    }
    ~Kopie() override { clsSoundFileCopy::SetzePlatzprobe({}); }
    std::vector<std::pair<int, QString>> Lauf(const QVector<qint64>& titel, bool fuerCD)
    {
        clsSoundFileCopy kopierer;
        std::vector<std::pair<int, QString>> m;
        QObject::connect(&kopierer, &clsSoundFileCopy::Meldung, [&](int was, const QString& text) { m.push_back({was, text}); });
        fuerCD ? kopierer.FuerCDKopieren(titel) : kopierer.SongsCopy(titel);
        return m;
    }
    QStringList Inhalt() const
    {
        return QDir(QString::fromStdString(ziel.string())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    fs::path ziel;
};

TEST_F(Kopie, SelectionOrderNamesAndTheManifest)
{
    DB().TitelDB.Execute("INSERT INTO tblInterpreten (Interpret) VALUES ('Who: Live')");
    const qint64 a = Titel(Mp3("a.mp3"), "AC/DC?");
    DB().TitelDB.Execute("UPDATE tblTitel SET InterpretID = (SELECT MAX(InterpretID) FROM tblInterpreten)");
    const std::string ogg = (dir.path / "musik" / "b.ogg").string();
    std::ofstream(ogg) << "OggS-Daten";
    const qint64 b = Titel(ogg, "Zwei @2 @3");
    auto m = Lauf({b, a}, false);
    ASSERT_EQ(m.back().first, 2) << m.back().second.toStdString();
    EXPECT_EQ(Inhalt(), (QStringList{".quilvaren-kopien", "ACDC - (Who Live) [2].mp3", "Zwei @2 @3 - () [1].ogg"}));
    EXPECT_EQ(Lies(ziel / "Zwei @2 @3 - () [1].ogg"), "OggS-Daten");

    // For a CD: numbered names, always .mp3; a title played twice is copied twice.
    m = Lauf({a, b, a}, true);
    ASSERT_EQ(m.back().first, 2) << m.back().second.toStdString();
    EXPECT_EQ(Inhalt(), (QStringList{".quilvaren-kopien", "001_ACDC [Who Live].mp3", "002_Zwei @2 @3 [].mp3",
                                     "003_ACDC [Who Live].mp3"}));
    EXPECT_EQ(Lies(ziel / ".quilvaren-kopien"), "001_ACDC [Who Live].mp3\n002_Zwei @2 @3 [].mp3\n003_ACDC [Who Live].mp3\n");
}

TEST_F(Kopie, ClearingKeepsForeignFilesAndRefusesALibrary)
{
    const qint64 a = Titel(Mp3("a.mp3"), "Eins");
    fs::create_directories(ziel);
    std::ofstream(ziel / "fremd.mp3") << "fremd";
    std::ofstream(ziel / "cover.jpg") << "bild";
    auto m = Lauf({a}, false);
    ASSERT_EQ(m.back().first, 2);
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const auto& e) { return e.first == 3; }), 2);
    m = Lauf({a}, false);   // the earlier copy is ours and goes; the others stay
    EXPECT_EQ(Inhalt(), (QStringList{".quilvaren-kopien", "Eins - () [1].mp3", "cover.jpg", "fremd.mp3"}));
    EXPECT_EQ(Lies(ziel / "fremd.mp3"), "fremd");

    // The copy folder is a folder of titles: nothing is deleted or copied.
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "musik").string()));
    const QStringList vorher = QDir(QString::fromStdString((dir.path / "musik").string())).entryList(QDir::Files);
    m = Lauf({a}, false);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].first, 1);
    EXPECT_EQ(QDir(QString::fromStdString((dir.path / "musik").string())).entryList(QDir::Files), vorher);
}

TEST_F(Kopie, AFullTargetStopsBeforeTheFile)
{
    const qint64 a = Titel(Mp3("a.mp3", 40), "Eins");
    const qint64 b = Titel(Mp3("b.mp3", 40), "Zwei");
    const qint64 groesse = static_cast<qint64>(fs::file_size(dir.path / "musik" / "a.mp3"));
    int proben = 0;
    clsSoundFileCopy::SetzePlatzprobe([&](const QString&) { return ++proben == 1 ? groesse : groesse - 1; });
    const auto m = Lauf({a, b}, false);
    EXPECT_EQ(m.back().first, 1);
    EXPECT_EQ(Inhalt(), (QStringList{".quilvaren-kopien", "Eins - () [1].mp3"}));
}

TEST_F(Kopie, TheCdLimitCountsStoredSizesIn64Bits)
{
    // 300 million each: the third passes the limit, a fourth is not copied.
    QVector<qint64> titel;
    for (int i = 0; i < 4; ++i)
        titel << Titel(Mp3("t" + std::to_string(i) + ".mp3"), "T" + std::to_string(i), 300000000LL);
    auto m = Lauf(titel, true);
    EXPECT_EQ(m.back().first, 2);
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const auto& e) { return e.first == 0; }), 3);
    // A stored size past 2 GB ends the CD after its file; a missing size counts the file's own.
    const qint64 riesig = Titel(Mp3("riesig.mp3"), "R", 3000000000LL);
    const qint64 ohne = Titel(Mp3("ohne.mp3"), "O");
    m = Lauf({ohne, riesig, titel[0]}, true);
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const auto& e) { return e.first == 0; }), 2);
}

TEST_F(Kopie, AFolderThatCannotBeMadeIsReported)
{
    fs::create_directories(dir.path / "gesperrt");
    ::chmod((dir.path / "gesperrt").c_str(), 0555);
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "gesperrt" / "neu").string()));
    const qint64 a = Titel(Mp3("a.mp3"), "Eins");
    if (testsupport::LaeuftOhneDac()) {
        const auto m = Lauf({a}, false);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].first, 1);
        EXPECT_FALSE(fs::exists(dir.path / "gesperrt" / "neu"));
    }
    ::chmod((dir.path / "gesperrt").c_str(), 0755);
}

} // namespace
