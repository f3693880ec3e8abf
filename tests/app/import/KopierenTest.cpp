#include "import/Kopierstapel.h"
#include "import/clsSoundFileCopy.h"

#include "common/FuelleParameter.h"
#include "core/basToolsTexte.h"
#include "core/upkeep/Laufjournal.h"

#include "DateiAktionenFixture.h"
#include "support/OhneDac.h"

#include <QDir>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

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
    ~Kopie() override
    {
        clsSoundFileCopy::SetzePlatzprobe({});
        Kopierstapel::SetzeStoerung({});
    }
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
    QStringList Manifest() const
    {
        return QString::fromStdString(Lies(ziel / clsSoundFileCopy::kManifest)).split(u'\n', Qt::SkipEmptyParts);
    }
    // Three titles of different sizes; their sources by title.
    QVector<qint64> DreiTitel(const std::string& praefix = "q")
    {
        QVector<qint64> t;
        for (int i = 1; i <= 3; ++i) {
            const std::string pfad = Mp3(praefix + std::to_string(i) + ".mp3", 20 * i);
            t << Titel(pfad, "T" + std::to_string(i));
            quellen[t.back()] = Lies(pfad);
        }
        return t;
    }
    std::map<qint64, std::string> quellen;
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
    // The copies are the files byte for byte: no tag is written into a copy for a CD.
    EXPECT_EQ(Lies(ziel / "001_ACDC [Who Live].mp3"), Lies((dir.path / "musik" / "a.mp3").string()));
    EXPECT_EQ(Lies(ziel / "002_Zwei @2 @3 [].mp3"), "OggS-Daten");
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

// A file of the user's own is never replaced: a copy whose name is taken by a file the manifest
// does not list gets " (2)", " (3)", ... before its extension, also when the file appears while
// the run is going; the end report counts those copies, and the next run takes only its own.
TEST_F(Kopie, ACopyNeverReplacesAFileOfTheUsersOwn)
{
    const QVector<qint64> titel = DreiTitel();
    fs::create_directories(ziel);
    std::ofstream(ziel / "T1 - () [1].mp3") << "eigen 1";
    std::ofstream(ziel / "T1 - () [1] (2).mp3") << "eigen 2";
    std::ofstream(ziel / "T3 - () [3]") << "ohne Endung";
    // "T2" appears between its copy and its rename.
    Kopierstapel::SetzeStoerung([&](Kopierstapel::Schritt s) {
        if (s == Kopierstapel::Schritt::Umbenennen && !fs::exists(ziel / "T2 - () [2].mp3"))
            std::ofstream(ziel / "T2 - () [2].mp3") << "eigen neu";
        return 0;
    });
    QStringList texte;
    basTools::LadeStrings(QStringLiteral("clsSoundFileCopy"), texte);
    const QString umbenannt = texte.value(11);
    EXPECT_TRUE(umbenannt.contains(QStringLiteral("@1")));

    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        const auto m = Lauf(titel, false);
        ASSERT_EQ(m.back().first, 2) << m.back().second.toStdString();
        EXPECT_TRUE(m.back().second.contains(FuelleParameter(umbenannt, QStringList{QStringLiteral("2")})))
            << m.back().second.toStdString();
        EXPECT_EQ(Lies(ziel / "T1 - () [1].mp3"), "eigen 1");
        EXPECT_EQ(Lies(ziel / "T1 - () [1] (2).mp3"), "eigen 2");
        EXPECT_EQ(Lies(ziel / "T2 - () [2].mp3"), "eigen neu");
        EXPECT_EQ(Lies(ziel / "T3 - () [3]"), "ohne Endung");
        EXPECT_EQ(Lies(ziel / "T1 - () [1] (3).mp3"), quellen[titel[0]]);
        EXPECT_EQ(Lies(ziel / "T2 - () [2] (2).mp3"), quellen[titel[1]]);
        EXPECT_EQ(Lies(ziel / "T3 - () [3].mp3"), quellen[titel[2]]);
        EXPECT_EQ(Manifest(), (QStringList{"T1 - () [1] (3).mp3", "T2 - () [2] (2).mp3", "T3 - () [3].mp3"}));
        // The report of each file names it as it is called in the folder.
        EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const auto& e) {
            return e.first == 0 && e.second.endsWith(QStringLiteral("T1 - () [1] (3).mp3"));
        }));
    }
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

TEST_F(Kopie, AFailureAtABatchStepLeavesOnlyWholeCopiesUnderTheirNames)
{
    using S = Kopierstapel::Schritt;
    struct Fall {
        S schritt;
        int beim;              // the step's n-th run fails
        QStringList bleiben;   // the copies left, all listed in the manifest
    };
    const QString eins = QStringLiteral("T1 - () [1].mp3");
    const Fall faelle[] = {
        {S::Anlegen, 2, {eins}},
        {S::Schreiben, 2, {eins}},
        {S::Sync, 1, {}},
        {S::Umbenennen, 2, {eins}},
    };
    const QVector<qint64> titel = DreiTitel();
    for (const Fall& f : faelle) {
        fs::remove_all(ziel);
        int n = 0;
        Kopierstapel::SetzeStoerung([&](S s) { return s == f.schritt && ++n == f.beim ? EIO : 0; });
        const auto m = Lauf(titel, false);
        Kopierstapel::SetzeStoerung({});
        SCOPED_TRACE(static_cast<int>(f.schritt));
        EXPECT_EQ(m.back().first, 1);
        QStringList erwartet = f.bleiben;
        if (!f.bleiben.isEmpty())
            erwartet.prepend(QStringLiteral(".quilvaren-kopien"));
        EXPECT_EQ(Inhalt(), erwartet);
        EXPECT_EQ(Manifest(), f.bleiben);
        for (const QString& name : f.bleiben)
            EXPECT_EQ(Lies(ziel / name.toStdString()), quellen[titel[0]]);
    }
}

TEST_F(Kopie, AStopCommitsTheCopiesMadeSoFar)
{
    const QVector<qint64> titel = DreiTitel();
    clsSoundFileCopy kopierer;
    std::vector<int> codes;
    QObject::connect(&kopierer, &clsSoundFileCopy::Meldung, [&](int was, const QString&) {
        codes.push_back(was);
        if (was == 0)
            kopierer.Abbrechen = true;
    });
    kopierer.SongsCopy(titel);
    EXPECT_EQ(codes, std::vector<int>({0}));
    EXPECT_EQ(Inhalt(), (QStringList{".quilvaren-kopien", "T1 - () [1].mp3"}));
    EXPECT_EQ(Lies(ziel / "T1 - () [1].mp3"), quellen[titel[0]]);
}

TEST_F(Kopie, AKilledCopyLeavesNoHalfFileUnderAName)
{
    // A child copies slowly and is killed at random moments of its copying; whatever carries a
    // final name must be a whole copy, and the next start clears what the killed ones left under
    // temporary names. The child tells each step through a pipe: the kill comes a random moment
    // after a random step, never while a busy machine has yet to start the child's copying.
    QVector<qint64> titel;
    for (int runde = 0; runde < 4; ++runde)
        titel += DreiTitel("q" + std::to_string(runde) + "_");
    fs::create_directories(ziel);
    std::ofstream(ziel / "fremd.mp3") << "fremd";
    Laufjournal::Aktiviere();
    const auto temporaer = [](const QString& name) { return name.contains(QLatin1String(".quilvaren-tmp-")); };
    std::mt19937 zufall(24);
    // Twelve titles: each is made and written, later renamed; the batch is flushed in between.
    constexpr int kSchritte = 3 * 12;
    int mitten = 0;
    for (int versuch = 0; versuch < 6; ++versuch) {
        int schritte[2];
        ASSERT_EQ(::pipe(schritte), 0);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(schritte[0]);
            Kopierstapel::SetzeStoerung([aus = schritte[1]](Kopierstapel::Schritt) {
                (void)!::write(aus, "s", 1);
                ::usleep(3000);
                return 0;
            });
            clsSoundFileCopy kopierer;
            kopierer.SongsCopy(titel);
            ::_exit(0);
        }
        ::close(schritte[1]);
        const int bisSchritt = std::uniform_int_distribution<int>(1, kSchritte - 6)(zufall);
        char c = 0;
        for (int n = 0; n < bisSchritt && ::read(schritte[0], &c, 1) == 1; ++n) {
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(zufall));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ::close(schritte[0]);
        mitten += WIFSIGNALED(status);
        for (const QString& name : Inhalt()) {
            if (temporaer(name) || name == QLatin1String(".quilvaren-kopien") || name == QLatin1String("fremd.mp3"))
                continue;
            const int nr = name.section(u'[', 1).section(u']', 0, 0).toInt();
            ASSERT_GE(nr, 1) << name.toStdString();
            const std::string kopie = Lies(ziel / name.toStdString());
            EXPECT_TRUE(kopie == quellen[titel[nr - 1]])
                << name.toStdString() << " holds " << kopie.size() << " bytes, not the whole copy, after try " << versuch
                << ", killed after step " << bisSchritt;
        }
    }
    EXPECT_GT(mitten, 0) << "no copy was killed on its way";
    EXPECT_TRUE(Laufjournal::Raeume().isEmpty());
    const auto m = Lauf(titel.mid(0, 1), false);
    EXPECT_EQ(m.back().first, 2);
    for (const QString& name : Inhalt())
        EXPECT_FALSE(temporaer(name)) << name.toStdString();
    EXPECT_EQ(Lies(ziel / "fremd.mp3"), "fremd");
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
