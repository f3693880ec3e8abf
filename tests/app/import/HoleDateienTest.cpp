/*
 * Tests clsHoleDateien, which gathers the files below a folder whose extension is in a
 * semicolon-separated list. The helper Hole runs a fresh gatherer and turns the found paths into
 * paths relative to the temporary folder, in the order found. Zeile and Zeilen turn the lists of
 * unreadable entries into "path: reason" lines. The tests cover extension matching, which kinds of
 * entry count, depth-first order, counters that add up over several calls on one object, the
 * missing-folder error, progress signals, stopping, unreadable folders and files, broken links,
 * and names that are not valid UTF-8.
 */
#include "import/clsHoleDateien.h"

#include "core/basGlobal.h"
#include "core/texts/Sprachtexte.h"

#include "support/OhneDac.h"
#include "support/TempDir.h"
#include "jet/Error.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <type_traits>

namespace fs = std::filesystem;
using einlesen::clsHoleDateien;

namespace {

class HoleDateien : public ::testing::Test {
protected:
    HoleDateien() : dir("gather") {}

    void Datei(const std::string& name)
    {
        // Parent folders are made first so that names with "/" create nested files. Each file
        // holds the single byte "x".
        fs::create_directories((dir.path / name).parent_path());
        std::ofstream(dir.path / name) << "x";
    }
    // Paths relative to the temp folder, in the order found.
    QStringList Hole(const QString& endungen, bool unter = true, const std::string& start = "")
    {
        // A new gatherer for each call, so counters and the filter from earlier calls do not carry
        // over.
        clsHoleDateien h;
        const QString wurzel = QString::fromStdString((dir.path / start).string());
        QStringList relativ;
        for (const QString& p : h.GibFiles(wurzel, endungen, unter))
            relativ.append(QDir(QString::fromStdString(dir.path.string())).relativeFilePath(p));
        return relativ;
    }

    testsupport::TempDir dir;
};

// "path: reason" of each entry, for readable failures.
template <class Eintrag>
QString Zeile(const Eintrag& e)
{
    // Chosen at compile time: a list of plain paths has QString elements, and other entries must
    // have pfad and grund.
    if constexpr (std::is_same_v<Eintrag, QString>)
        return e;   // a path without a reason
    else
        return e.pfad + QStringLiteral(": ") + e.grund;
}
template <class Liste>
QStringList Zeilen(const Liste& liste)
{
    QStringList z;
    for (const auto& e : liste)
        z.append(Zeile(e));
    return z;
}

TEST_F(HoleDateien, ExtensionsAndAttributes)
{
    for (const char* n : {"a.Mp3", "b.MPG", "c.mp3.txt", "d", "e.mp3", "B.mp3", ".h.mp3", "f.wav", "g."})
        Datei(n);
    fs::create_symlink("e.mp3", dir.path / "l.mp3");          // an alias of a file counts as the file
    fs::create_symlink("fehlt.mp3", dir.path / "tot.mp3");     // a dangling one is nothing
    ASSERT_EQ(::mkfifo((dir.path / "p.mp3").c_str(), 0644), 0);   // not a regular file: system
    fs::create_directory(dir.path / "ordner.mp3");

    // The table shows that extensions match regardless of case and that a repeated or empty entry
    // adds nothing. A list of only ";" matches nothing, while an empty string matches every name.
    // The hidden file, the FIFO, the dangling link and the folder named like an MP3 never appear,
    // but the link to e.mp3 does.
    struct Fall {
        const char* endungen;
        QStringList erwartet;
    };
    // Byte order of names: upper case before lower case.
    const Fall faelle[] = {
        {"MP3;MPG", {"B.mp3", "a.Mp3", "b.MPG", "e.mp3", "l.mp3"}},
        {"MP3;mp3", {"B.mp3", "a.Mp3", "e.mp3", "l.mp3"}},
        {"MP3;", {"B.mp3", "a.Mp3", "e.mp3", "l.mp3"}},
        {";", {}},
        {"", {"B.mp3", "a.Mp3", "b.MPG", "c.mp3.txt", "d", "e.mp3", "f.wav", "g.", "l.mp3"}},
        {"WMA", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.endungen);
        // Not recursive, so only the files directly in the temporary folder count.
        EXPECT_EQ(Hole(QString::fromLatin1(f.endungen), false), f.erwartet);
    }
}

TEST_F(HoleDateien, WalksDepthFirstWithoutHiddenFoldersOrLinkedFolders)
{
    // a2 is made before a1 to show that the order found is sorted by name, not by creation.
    for (const char* n : {"a2.mp3", "a1.mp3", "C/c1.mp3", "B/b1.mp3", "B/D/d1.mp3", ".H/h1.mp3", ".H/S/s1.mp3",
                          "E/.versteckt/v.mp3", "E/e1.mp3"})
        Datei(n);
    fs::create_directory_symlink(".", dir.path / "B" / "schleife");   // a loop of links
    fs::create_directory_symlink(dir.path / "C", dir.path / "Z");

    // A folder's own files come before its subfolders: "B" sorts before "a1.mp3" by byte, yet a1
    // comes first, and b1 comes before D. The hidden .H and E/.versteckt, the link Z and the loop
    // inside B are all left out.
    EXPECT_EQ(Hole("MP3"), (QStringList{"a1.mp3", "a2.mp3", "B/b1.mp3", "B/D/d1.mp3", "C/c1.mp3", "E/e1.mp3"}));
    EXPECT_EQ(Hole("MP3", false), (QStringList{"a1.mp3", "a2.mp3"}));
    // A hidden start folder is read: the user chose it.
    EXPECT_EQ(Hole("MP3", false, ".H"), (QStringList{".H/h1.mp3"}));
    EXPECT_EQ(Hole("MP3", true, ".H"), (QStringList{".H/h1.mp3", ".H/S/s1.mp3"}));
    // A start folder given through a link is followed.
    EXPECT_EQ(Hole("MP3", true, "Z"), (QStringList{"Z/c1.mp3"}));
}

TEST_F(HoleDateien, CountersAddUpOverCallsAndAMissingFolderIsError1001)
{
    Datei("a.mp3");
    Datei("S/b.mp3");
    clsHoleDateien h;
    const QString wurzel = QString::fromStdString(dir.path.string());
    // a.mp3 and S/b.mp3.
    EXPECT_EQ(h.GibFiles(wurzel, "MP3", true).size(), 2);
    EXPECT_EQ(h.GibFiles(wurzel, "", false).size(), 1);   // the earlier filter stays in force
    EXPECT_TRUE(h.Gefiltert());
    // Files found: 2 in the first call plus 1 in the second. Folders read: the root and S in the
    // first call plus the root again in the second, 3 in all.
    EXPECT_EQ(h.DateienGesamt(), 3);
    EXPECT_EQ(h.OrdnerGesamt(), 3);

    const QString fehlt = wurzel + "/Fehlt";
    try {
        h.GibFiles(fehlt, "MP3", true);
        FAIL() << "no error";
    } catch (const jet::JetError& e) {
        EXPECT_EQ(e.Number(), 1001);
        EXPECT_EQ(QString::fromStdString(e.what()), "Der Ordner [" + fehlt + "] existiert nicht!");
    }
    // The failed call leaves the result of the previous call, one file, in place.
    EXPECT_EQ(h.GefundeneFiles().size(), 1);   // nothing changed
}

TEST_F(HoleDateien, ProgressEveryFiftyFilesFoundAndForEachCandidateBeforeTheFirst)
{
    for (int i = 0; i < 10; ++i)
        Datei("0_andere" + std::to_string(i) + ".txt");
    for (int i = 0; i < 120; ++i)
        Datei("a" + std::to_string(1000 + i) + ".mp3");
    Datei(".versteckt.txt");   // hidden files raise nothing
    clsHoleDateien h;
    std::vector<std::pair<int, qint64>> ereignisse;
    QObject::connect(&h, &clsHoleDateien::Gelesen,
                     [&](int was, qint64, qint64 fls, double) { ereignisse.push_back({was, fls}); });
    h.GibFiles(QString::fromStdString(dir.path.string()), "MP3", true);
    // The ten .txt files sort before the matches, so each of them and the first match report with
    // nothing found yet, which gives 11 events. Then come events at 50 and 100, and a final event
    // of kind 1 with all 120, for 14 events in all.
    std::vector<std::pair<int, qint64>> erwartet(11, {0, 0});   // 10 others and the first match
    erwartet.push_back({0, 50});
    erwartet.push_back({0, 100});
    erwartet.push_back({1, 120});
    EXPECT_EQ(ereignisse, erwartet);
}

TEST_F(HoleDateien, StopEndsTheWalkWithWhatWasFound)
{
    // 40 files in each of S0, S1 and S2. The 50th match falls inside S1, so stopping cuts a
    // folder's listing partway.
    for (int i = 0; i < 120; ++i)
        Datei("S" + std::to_string(i % 3) + "/a" + std::to_string(1000 + i) + ".mp3");
    clsHoleDateien h;
    QObject::connect(&h, &clsHoleDateien::Gelesen, [&](int was, qint64, qint64 fls, double) {
        if (was == 0 && fls == 50)
            h.SetzeAbbruch(true);
    });
    EXPECT_EQ(h.GibFiles(QString::fromStdString(dir.path.string()), "MP3", true).size(), 50);
}

TEST_F(HoleDateien, UnreadableFoldersAndFilesAreCountedAndListed)
{
    // The rest of the test runs only when LaeuftOhneDac returns true; otherwise it ends without
    // checks.
    if (!testsupport::LaeuftOhneDac())
        return;
    Datei("a.mp3");
    Datei("gesperrt/b.mp3");
    Datei("c.mp3");
    fs::permissions(dir.path / "gesperrt", fs::perms::none);
    fs::permissions(dir.path / "c.mp3", fs::perms::none);
    clsHoleDateien h;
    const QString wurzel = QString::fromStdString(dir.path.string());
    // The locked folder is not entered, so b.mp3 is missing, and c.mp3, which cannot be read, is
    // not taken.
    EXPECT_EQ(h.GibFiles(wurzel, "MP3", true), QStringList{wurzel + "/a.mp3"});
    EXPECT_EQ(Zeilen(h.NichtLesbareOrdner()), QStringList{wurzel + "/gesperrt: Permission denied"});
    EXPECT_EQ(Zeilen(h.NichtLesbareDateien()), QStringList{wurzel + "/c.mp3: Permission denied"});
    // Permissions are given back so the folder can be listed and removed afterwards.
    fs::permissions(dir.path / "gesperrt", fs::perms::owner_all);
}

TEST_F(HoleDateien, ABrokenLinkIsSkippedAndItsFolderStillCountsAsRead)
{
    // The link's failed look-up must not pass for a failed listing of its folder.
    Datei("a.mp3");
    // The link points to a file that does not exist, so looking it up fails.
    fs::create_symlink(dir.path / "fehlt.mp3", dir.path / "b.mp3");
    clsHoleDateien h;
    const QString wurzel = QString::fromStdString(dir.path.string());
    EXPECT_EQ(h.GibFiles(wurzel, "MP3", true), QStringList{wurzel + "/a.mp3"});
    EXPECT_EQ(Zeilen(h.NichtLesbareOrdner()), QStringList{});
}

TEST_F(HoleDateien, NamesThatAreNotUtf8AreListedNeverTaken)
{
    // Qt would turn every invalid byte into U+FFFD: the two "b" names would become one, and the
    // same as the real file whose name holds U+FFFD.
    Datei("a.mp3");
    Datei("b\xFF.mp3");
    Datei("b\xFE.mp3");
    Datei("b\xEF\xBF\xBD.mp3");
    Datei("c\xC3(\xE2\x82.mp3");   // cut-off sequences
    Datei("d\xC3/e.mp3");
    clsHoleDateien h;
    const QString wurzel = QString::fromStdString(dir.path.string());
    // Only names that are valid UTF-8 are taken.
    EXPECT_EQ(h.GibFiles(wurzel, "MP3", true),
              (QStringList{wurzel + "/a.mp3", wurzel + QString::fromUtf8("/b\xEF\xBF\xBD.mp3")}));
    const QString grund = QStringLiteral(": the name is not valid UTF-8 (the program cannot open it by that name)");
    // Invalid bytes are written as \x escapes and the entries appear in byte order. A folder with
    // an invalid name is listed with the folders and is not entered, so its e.mp3 is never found.
    EXPECT_EQ(Zeilen(h.NichtLesbareDateien()),
              (QStringList{wurzel + "/b\\xFE.mp3" + grund, wurzel + "/b\\xFF.mp3" + grund,
                           wurzel + "/c\\xC3(\\xE2\\x82.mp3" + grund}));
    EXPECT_EQ(Zeilen(h.NichtLesbareOrdner()), QStringList{wurzel + "/d\\xC3" + grund});
}

// The reason is told in the user's language, as the rest of the list of files not read in.
TEST_F(HoleDateien, TheReasonForANameThatIsNotUtf8IsInTheUsersLanguage)
{
    Datei("b\xFF.mp3");
    const QString wurzel = QString::fromStdString(dir.path.string());
    const int sprache = basGlobal::SprachID;
    QStringList gruende;
    // For each language id a new gatherer is made after SprachID is set, so the reason is fetched
    // in that language.
    for (const int id : {1031, 1033}) {
        basGlobal::SprachID = id;
        clsHoleDateien h;
        h.GibFiles(wurzel, "MP3", true);
        ASSERT_EQ(h.NichtLesbareDateien().size(), 1);
        // The reason is text 0 of the clsHoleDateien section of the language table.
        EXPECT_EQ(h.NichtLesbareDateien()[0].grund, Sprachtexte::Text(QStringLiteral("clsHoleDateien"), 0));
        gruende << h.NichtLesbareDateien()[0].grund;
    }
    // SprachID is set back so that later tests use the language they started with.
    basGlobal::SprachID = sprache;
    // The first reason mentions UTF-8, and the two languages give different texts.
    EXPECT_TRUE(gruende[0].contains(QStringLiteral("UTF-8")) && gruende[0] != gruende[1]) << gruende.join('|').toStdString();
}

} // namespace
