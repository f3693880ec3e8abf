/*
 * Tests the writing of ID3 tags into audio files. clsTagV1 writes the 128-byte ID3v1 block on its
 * own, and clsTagAktionen::TagDGSels runs over title IDs from the database to write ID3v1, ID3v2
 * and the ratings frame, emit aktTag events and update each row. Errors are injected at named
 * steps through the static hooks clsTagV1::SetzeStoerung, Kopierstapel::SetzeStoerung and
 * frametide::FileReplacer::SetFaultHook. Each test resets a hook to {} right after the call it
 * targets, so later runs and tests are not disturbed. Written files are read back by fieldmerge,
 * TagLib, frametide, mutagen and a fresh scan.
 */
#include "import/clsTagAktionen.h"
#include "import/clsTagV1.h"
#include "import/Kopierstapel.h"
#include "import/clsSoundFileCopy.h"

#include "DateiAktionenFixture.h"
#include "core/basToolsTexte.h"
#include "core/upkeep/Laufjournal.h"
#include "FileReplacer.h"
#include "import/clsScannen.h"
#include "support/OhneDac.h"

#include <fieldmerge/clsTags_RW.h>
#include <frametide/Frametide.h>

#include <QDateTime>
#include <QFileInfo>

#include <regex>
#include <sys/stat.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

using namespace einlesen;
using testsupport::DateiAktionen;
namespace fs = std::filesystem;

namespace {

// Filler bytes that stand in for audio, so tests can check that these bytes survive a tag write
// unchanged.
std::string Bytes(std::size_t n, char c) { return std::string(n, c); }

// Builds an expected ID3v1 block: "TAG" (3) + title, artist and album (3 × 30) + year (4) +
// comment (30) + genre (1) = 128 bytes.
std::string Erwartet(const std::string& felder30x3, const std::string& jahr, const std::string& kommentar, char genre)
{
    return "TAG" + felder30x3 + jahr + kommentar + std::string(1, genre);
}

// Cuts text to the given width and pads it with spaces. For example, "a" at width 30 becomes "a"
// followed by 29 spaces, and a 40-character title keeps only its first 30.
std::string Feld(const std::string& text, std::size_t breite)
{
    std::string f = text.substr(0, breite);
    f.resize(breite, ' ');
    return f;
}

TEST_F(DateiAktionen, Id3v1BlockAppendedOrOverwrittenByteForByte)
{
    const std::string pfad = dir / "a.mp3";
    // The file has no "TAG" at 128 bytes from its end, so the block is appended: 5000 + 128 = 5128
    // bytes.
    std::ofstream(pfad, std::ios::binary) << Bytes(5000, 'x');
    clsTagV1 v1;
    const QByteArray tag = v1.SchreibTAG(QString::fromStdString(pfad), QStringLiteral("Ein Titel, der vierzig Zeichen lang ist!"),
                                         QStringLiteral("Größe €"), QStringLiteral("日本"), QString(), QString(), 12);
    const std::string erwartet = Erwartet(Feld("Ein Titel, der vierzig Zeichen", 30) + Feld("Gr\xF6\xDF" "e \x80", 30) +
                                              Feld("??", 30),
                                          "    ", Feld("", 30), '\x0C');
    EXPECT_EQ(tag.toStdString(), erwartet);
    std::string inhalt = Lies(pfad);
    // The original 5000 bytes stay in front, with the block behind them.
    ASSERT_EQ(inhalt.size(), 5128u);
    EXPECT_EQ(inhalt.substr(0, 5000), Bytes(5000, 'x'));
    EXPECT_EQ(inhalt.substr(5000), erwartet);

    // A second write replaces the block; without a title the file's base name is taken.
    v1.SchreibTAG(QString::fromStdString(pfad), std::nullopt, QString(), QString(), QStringLiteral("19999"),
                  QStringLiteral("k"), 255);
    // The size stays 5128, so the existing block was overwritten in place and no second block was
    // added.
    inhalt = Lies(pfad);
    ASSERT_EQ(inhalt.size(), 5128u);
    // The year "19999" is cut to four characters, and genre 255 is stored as the byte 0xFF.
    EXPECT_EQ(inhalt.substr(5000), Erwartet(Feld("a", 30) + Feld("", 60), "1999", Feld("k", 30), '\xFF'));
    EXPECT_EQ(inhalt.substr(0, 5000), Bytes(5000, 'x'));
}

TEST_F(DateiAktionen, Id3v1FailuresAreReportedAndLeaveTheFileWhole)
{
    // Too short, and missing.
    const std::string kurz = dir / "kurz.mp3";
    std::ofstream(kurz, std::ios::binary) << Bytes(100, 'k');
    clsTagV1 v1;
    // A 100-byte file cannot hold a 128-byte block, so SchreibTAG throws and does not touch the
    // file.
    EXPECT_THROW(v1.SchreibTAG(QString::fromStdString(kurz), {}, {}, {}, {}, {}, 1), clsTagV1::Fehler);
    EXPECT_EQ(Lies(kurz), Bytes(100, 'k'));
    // A missing file does not throw. It yields an empty QByteArray instead.
    EXPECT_TRUE(v1.SchreibTAG(QString::fromStdString(dir / "fehlt.mp3"), {}, {}, {}, {}, {}, 1).isEmpty());

    // A failure at each step, for a writable and a read-only file, with and without a block.
    using S = clsTagV1::Schritt;
    // This runs 2 × 2 × 5 cases, minus the rename step for writable files. That leaves 18 runs,
    // each checking that the file keeps its bytes and that no temporary file is left.
    for (bool nurLesen : {false, true})
        for (bool mitTag : {false, true})
            for (S schritt : {S::Oeffnen, S::Lesen, S::Schreiben, S::Sync, S::Umbenennen}) {
                // Only a read-only file goes through a new file and a rename, so a writable file
                // has no rename step at which to inject an error.
                if (!nurLesen && schritt == S::Umbenennen)
                    continue;
                const std::string pfad = dir / "f.mp3";
                std::error_code fehler;
                // The error code absorbs the first pass, when f.mp3 does not exist yet.
                fs::permissions(pfad, fs::perms::owner_all, fs::perm_options::add, fehler);
                fs::remove(pfad);
                // With mitTag, the file already ends in a 128-byte block ("TAG" + 125 bytes), so
                // the run replaces a block rather than appending one.
                std::ofstream(pfad, std::ios::binary) << Bytes(4000, 'a') << (mitTag ? "TAG" + Bytes(125, 't') : "");
                const std::string vorher = Lies(pfad);
                if (nurLesen)
                    ::chmod(pfad.c_str(), 0444);
                // The hook returns an errno for the chosen step and 0 for every other step.
                // SchreibTAG must turn that errno into a Fehler exception.
                clsTagV1::SetzeStoerung([schritt](S s) { return s == schritt ? EIO : 0; });
                EXPECT_THROW(v1.SchreibTAG(QString::fromStdString(pfad), QStringLiteral("neu"), {}, {}, {}, {}, 1),
                             clsTagV1::Fehler);
                // The hook is cleared before the checks, so Lies and the next iteration run
                // without injected errors.
                clsTagV1::SetzeStoerung({});
                EXPECT_EQ(Lies(pfad), vorher) << nurLesen << mitTag << static_cast<int>(schritt);
                // Counts names such as "f.mp3.<something>" in the folder, which would be temporary
                // files left beside the target.
                std::size_t reste = 0;
                for (const auto& e : fs::directory_iterator(dir.path))
                    reste += e.path().filename().string().find("f.mp3.") != std::string::npos;
                EXPECT_EQ(reste, 0u);
            }
}

// A read-only file is rewritten through a new file beside it whose name carries the marker of a
// tag rewrite ("<name>.XXXXXX.quilvaren-new"), so a start after a kill knows it as ours.
TEST_F(DateiAktionen, Id3v1RewriteOfAReadOnlyFileUsesAMarkedName)
{
    const std::string pfad = dir / "f.mp3";
    const std::string audio = Bytes(300000, 'a');
    std::ofstream(pfad, std::ios::binary) << audio << "TAG" << Bytes(125, 't');
    ::chmod(pfad.c_str(), 0444);
    // Files beside f.mp3 are collected while the Sync step runs, which is the moment the new file
    // exists next to the original.
    std::vector<std::string> waehrend;
    clsTagV1::SetzeStoerung([&](clsTagV1::Schritt s) {
        if (s == clsTagV1::Schritt::Sync)
            for (const auto& e : fs::directory_iterator(dir.path))
                if (e.path().filename() != "f.mp3" && e.path().filename().string().find("f.mp3") != std::string::npos)
                    waehrend.push_back(e.path().filename().string());
        return 0;
    });
    clsTagV1 v1;
    // On success the call returns the 128-byte block it wrote.
    EXPECT_EQ(v1.SchreibTAG(QString::fromStdString(pfad), QStringLiteral("neu"), {}, {}, {}, {}, 1).size(), 128);
    clsTagV1::SetzeStoerung({});
    // Exactly one temporary file exists at Sync, and its name has six letters or digits before the
    // marker suffix.
    ASSERT_EQ(waehrend.size(), 1u);
    EXPECT_TRUE(std::regex_match(waehrend[0], std::regex(R"(f\.mp3\.[A-Za-z0-9]{6}\.quilvaren-new)"))) << waehrend[0];
    const std::string danach = Lies(pfad);
    ASSERT_EQ(danach.size(), audio.size() + 128);
    EXPECT_EQ(danach.substr(0, audio.size()), audio);
    EXPECT_EQ(danach.substr(audio.size(), 6), "TAGneu");
    // The mode is masked with 07777 so that only permission bits are compared. The rewrite must
    // carry over 0444.
    struct stat st {};
    ::stat(pfad.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// Every temporary file of a tag run or a copy run is on the data folder's run journal while it
// exists, so a start after a kill removes it by its name; when the run ends, nothing is left on
// the journal.
TEST_F(DateiAktionen, TagAndCopyRunsKeepTheirTemporaryFilesOnTheJournal)
{
    // The journal must be active so that temporary files are recorded in it. Its file is read
    // directly to compare entries.
    Laufjournal::Aktiviere();
    const std::string journal = Laufjournal::Datei().toStdString();
    const qint64 id = Titel(Mp3("a.mp3"));
    const std::string musik = (dir.path / "musik").string();
    for (const auto& e : fs::directory_iterator(musik))
        ::chmod(e.path().c_str(), 0444);   // rewritten through a new file beside it
    // The same flag string is marked "ID3v1 alone" further down, which keeps the tag run on
    // clsTagV1, whose Sync hook runs the check.
    basTools::SetzeOption(8, QStringLiteral("1;1;1;1;0;1;0;1"));
    // The temporary files in `ordner` and whether the journal names each of them.
    const auto pruefe = [&](const std::string& ordner, const char* marke) {
        const std::string j = Lies(journal);
        int gesehen = 0;
        for (const auto& e : fs::directory_iterator(ordner))
            if (e.path().filename().string().find(marke) != std::string::npos) {
                ++gesehen;
                // An entry is matched as a space, the full path and a newline, so a path that is
                // merely a prefix of another path does not count.
                EXPECT_NE(j.find(" " + e.path().string() + "\n"), std::string::npos) << e.path() << " is not on " << j;
            }
        return gesehen;
    };
    int tag = 0;
    clsTagV1::SetzeStoerung([&](clsTagV1::Schritt s) {
        if (s == clsTagV1::Schritt::Sync)
            tag += pruefe(musik, ".quilvaren-new");
        return 0;
    });
    clsTagAktionen schreiber;
    schreiber.TagDGSels({id});
    clsTagV1::SetzeStoerung({});
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 1);
    EXPECT_EQ(tag, 1);
    // After the run the journal is empty again, because every entry was removed once its file was
    // gone.
    EXPECT_EQ(Lies(journal), "");

    const std::string ziel = (dir.path / "kopien").string();
    // Option 19 is set to the folder the copy run writes into. The copy's temporary names carry
    // ".quilvaren-tmp-kopie-".
    basTools::SetzeOption(19, QString::fromStdString(ziel));
    int kopie = 0;
    Kopierstapel::SetzeStoerung([&](Kopierstapel::Schritt s) {
        if (s == Kopierstapel::Schritt::Schreiben)
            kopie += pruefe(ziel, ".quilvaren-tmp-kopie-");
        return 0;
    });
    clsSoundFileCopy kopierer;
    kopierer.SongsCopy({id});
    Kopierstapel::SetzeStoerung({});
    // Exactly one temporary copy file was seen, and it was on the journal while Kopierstapel's
    // Schreiben step ran.
    EXPECT_EQ(kopie, 1);
    EXPECT_EQ(Lies(journal), "");
}

// The text starts with "major.minor~". Each of the five ratings follows as field;label;value,
// separated by tabs. Inside a label, ";", tab, "~", CR and LF each become a space, so
// "Be\tkannt~heit\r\n" gives "Be kannt heit  ". Missing labels fall back to the field name, as in
// "Def3;Def3". A null value leaves the value empty, giving "Def5;Def5;".
TEST_F(DateiAktionen, RatingsFrameTextKeepsItsLayout)
{
    const QVector<QVariant> werte{7, 5, 0, 10, QVariant()};
    const QString text =
        clsTagAktionen::ZQTagText({QStringLiteral("Qua;lität"), QStringLiteral("Be\tkannt~heit\r\n")}, werte);
    const QString kopf = QStringLiteral("%1.%2~").arg(QUILVAREN_VERSION_MAJOR).arg(QUILVAREN_VERSION_MINOR);
    EXPECT_EQ(text, kopf + QStringLiteral("Vorrang;Qua lität;7\tDef2;Be kannt heit  ;5\tDef3;Def3;0\tDef4;Def4;10\tDef5;Def5;"));
}

// Adds rating labels and lookup rows that Voll links each title to. Genre 300 is too large for the
// one-byte ID3v1 genre field.
class TagSchreiben : public DateiAktionen {
protected:
    TagSchreiben()
    {
        // Rating labels are separated by "\r". The ";" inside the first label must come out as a
        // space in the written frame.
        basTools::SetzeOption(6, QStringLiteral("Qua;lität\rBekanntheit"));
        jet::Connection& db = DB().TitelDB;
        db.Execute("INSERT INTO tblInterpreten (Interpret) VALUES ('Künstlerin')");
        db.Execute("INSERT INTO tblAlben (AlbumName) VALUES ('Platte')");
        db.Execute("INSERT INTO tblKomponisten (Komponist) VALUES ('Setzer')");
        db.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (17, 'Rock'), (300, 'Eigenes')");
    }
    // Makes a title row with a non-ASCII title. It links the row to the newest interpreter, album
    // and composer through MAX(...) and sets the year, the comment and the five ratings 7, 3, 0,
    // 10, 9.
    qint64 Voll(const std::string& pfad, int genre = 17)
    {
        const qint64 id = Titel(pfad, "Grüße aus Köln");
        DB().TitelDB.Execute(
            "UPDATE tblTitel SET InterpretID = (SELECT MAX(InterpretID) FROM tblInterpreten), AlbumID = (SELECT "
            "MAX(AlbumID) FROM tblAlben), KomponistID = (SELECT MAX(KomponistID) FROM tblKomponisten), GenreID = ?, "
            "TagJahr = '1999', TagKommentar = 'schön', Vorrang = 7, Def2 = 3, Def3 = 0, Def4 = 10, Def5 = 9 "
            "WHERE TitelID = ?",
            {genre, static_cast<long long>(id)});
        return id;
    }
    // The ID3v2 size in bytes 6–9 is stored with seven bits per byte, and the 10-byte header is
    // added to it. For example, the bytes 00 00 02 01 give 2<<7 | 1 = 257, so the audio starts at
    // 267. A trailing 128-byte "TAG" block is cut off the end.
    static std::string Audio(const std::string& pfad)
    {
        // The bytes between the ID3v2 tag and the ID3v1 block.
        const std::string d = Lies(pfad);
        std::size_t anfang = 0;
        if (d.compare(0, 3, "ID3") == 0)
            anfang = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
        std::size_t ende = d.size();
        if (d.size() >= 128 && d.compare(d.size() - 128, 3, "TAG") == 0)
            ende -= 128;
        return d.substr(anfang, ende - anfang);
    }
};

TEST_F(TagSchreiben, WrittenTagsReadBackByFieldmergeTaglibAndMutagen)
{
    const std::string roh = Mp3("roh.mp3");
    const std::string mitTag = Mp3("mittag.mp3");
    {
        // Gives mittag.mp3 an existing ID3v2 tag with a URL frame. The tag run must keep that
        // frame while replacing the title.
        frametide::clsID3v2 alt;
        alt.SetFrameValue(frametide::eTitle, "alt");
        alt.SetFrameValue(frametide::eURL, "http://example.org");
        alt.WriteTag(mitTag);
    }
    const std::string audio = Audio(roh);
    const qint64 a = Voll(roh);
    const qint64 b = Voll(mitTag, 300);
    clsTagAktionen schreiber;
    QStringList ereignisse;
    QObject::connect(&schreiber, &clsTagAktionen::aktTag,
                     [&](const QString& p, const QString& art, int nr, bool fertig) {
                         ereignisse << QStringLiteral("%1 %2 %3 %4").arg(QFileInfo(p).fileName(), art).arg(nr).arg(fertig);
                     });
    schreiber.TagDGSels({a, b});
    // Each file gets one IDTagV1 and one IDTagV2 event carrying its number. A final event follows
    // with an empty path and kind, the count 2 and a done flag of 1. The empty fields give the two
    // leading spaces.
    EXPECT_EQ(ereignisse, (QStringList{"roh.mp3 IDTagV1 1 0", "roh.mp3 IDTagV2 1 0", "mittag.mp3 IDTagV1 2 0",
                                       "mittag.mp3 IDTagV2 2 0", "  2 1"}));
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 2);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    // The audio between the tags is unchanged in both files, whether or not a tag was there
    // before.
    EXPECT_EQ(Audio(roh), audio);
    EXPECT_EQ(Audio(mitTag), audio);

    for (const std::string& pfad : {roh, mitTag}) {
        fieldmerge::clsTags_RW leser;
        leser.RWAktionen(fieldmerge::TagRW_Lesen, pfad, "MP3");
        EXPECT_EQ(leser.Titel(), "Grüße aus Köln");
        EXPECT_EQ(leser.Interpret(), "Künstlerin");
        EXPECT_EQ(leser.Album(), "Platte");
        EXPECT_EQ(leser.Komponist(), "Setzer");
        EXPECT_EQ(leser.Jahr(), "1999");
        EXPECT_TRUE(leser.ZQTagGefunden());
        EXPECT_EQ(std::vector<int>({leser.Vorrang(), leser.Def2(), leser.Def3(), leser.Def4(), leser.Def5()}),
                  std::vector<int>({7, 3, 0, 10, 9}));

        TagLib::MPEG::File f(pfad.c_str(), false);
        ASSERT_TRUE(f.isValid());
        ASSERT_TRUE(f.ID3v2Tag());
        EXPECT_EQ(f.ID3v2Tag()->title().to8Bit(true), "Grüße aus Köln");
        EXPECT_EQ(f.ID3v2Tag()->artist().to8Bit(true), "Künstlerin");
        ASSERT_TRUE(f.ID3v1Tag());
        EXPECT_EQ(f.ID3v1Tag()->title().to8Bit(true), "Grüße aus Köln");
        // Genre 17 fits the one-byte field. Genre 300 does not, and the block carries 12 instead.
        EXPECT_EQ(f.ID3v1Tag()->genreNumber(), pfad == roh ? 17u : 12u);

        // mutagen must read the same four text frames, and version[1] == 3 requires an ID3v2.3
        // tag.
        const std::string befehl =
            "/usr/bin/python3 -c \"import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
            "assert str(t['TIT2']) == 'Grüße aus Köln', t['TIT2']; assert str(t['TPE1']) == 'Künstlerin'; "
            "assert str(t['TCOM']) == 'Setzer'; assert str(t['TALB']) == 'Platte'; "
            "assert t.version[1] == 3\" '" +
            pfad + "'";
        EXPECT_EQ(std::system(befehl.c_str()), 0) << befehl;
    }
    // The URL frame of the old tag stays.
    frametide::clsID3v2 nachher;
    nachher.ReadTag(mitTag);
    EXPECT_EQ(nachher.GetFrameValue(frametide::eURL), "http://example.org");
    EXPECT_EQ(nachher.GetFrameValue(frametide::eGenre), "Eigenes");
    // The comment frame holds the row's comment followed by " [Quilvaren,". That is 17 characters,
    // which is why left(17) is compared.
    EXPECT_EQ(QString::fromStdString(nachher.GetFrameValue(frametide::eComment)).left(17), QStringLiteral("schön [Quilvaren,"));
    EXPECT_TRUE(QString::fromStdString(nachher.GetFrameValue(frametide::eQuilvaren)).contains("Vorrang;Qua lität;7"));

    // Size, modification time and stamp of the row follow the file.
    struct stat st {};
    ASSERT_EQ(::stat(roh.c_str(), &st), 0);
    EXPECT_EQ(Wert(a, "Größe").AsInt(), st.st_size);
    // The row stores the file's modification time in local time, to the second, in this text form.
    const std::string zeit = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    EXPECT_EQ(Wert(a, "LetzteAenderung").AsText(), zeit);
    EXPECT_EQ(Wert(a, "GeändertAm").AsText(), zeit);
    EXPECT_EQ(Wert(a, "GeändertVon").AsText(), "Quilvaren");

    // A scan of the written files takes the same texts and ratings.
    DB().TitelDB.Execute("DELETE FROM tblTitel");
    clsScannen scan(DB().TitelDB);
    scan.SongsInDatenbankEintragen({QString::fromStdString(roh)}, true);
    const jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TagTitel, Vorrang, Def4 FROM tblTitel");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.GetValue("TagTitel").AsText(), "Grüße aus Köln");
    EXPECT_EQ(rs.GetValue("Vorrang").AsInt(), 7);
    EXPECT_EQ(rs.GetValue("Def4").AsInt(), 10);
}

TEST_F(TagSchreiben, FlagsChooseTheTagKinds)
{
    struct Fall {
        const char* flags;
        bool v1, v2, zq, ereignisse;
    };
    // Each case gives a flag string and whether an ID3v1 block, an ID3v2 tag, a ratings frame and
    // any events are expected. A 0 in the first place turns off the whole run, with no events.
    const Fall faelle[] = {
        {"1;1;1;1;1;1;1;1", true, true, true, true},
        {"1;1;0;1;1;1;0;1", false, true, false, true},
        {"1;1;1;1;0;1;1;1", true, false, false, true},
        {"0;1;1;1;1;1;1;1", false, false, false, false},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        basTools::SetzeOption(8, QString::fromLatin1(f.flags));
        const std::string pfad = Mp3("f" + std::to_string(++n) + ".mp3");
        const qint64 id = Voll(pfad);
        clsTagAktionen schreiber;
        int ereignisse = 0;
        QObject::connect(&schreiber, &clsTagAktionen::aktTag, [&] { ++ereignisse; });
        schreiber.TagDGSels({id});
        const std::string d = Lies(pfad);
        EXPECT_EQ(d.compare(d.size() - 128, 3, "TAG") == 0, f.v1) << f.flags;
        EXPECT_EQ(d.compare(0, 3, "ID3") == 0, f.v2) << f.flags;
        EXPECT_EQ(schreiber.HoleZQTag(QString::fromStdString(pfad)).isEmpty(), !f.zq) << f.flags;
        EXPECT_EQ(ereignisse > 0, f.ereignisse) << f.flags;
        // The row is only marked as changed when at least one ID3 kind was written. Otherwise it
        // keeps the "alt" value that Voll leaves in place.
        EXPECT_EQ(Wert(id, "GeändertVon").AsText(), f.v1 || f.v2 ? "Quilvaren" : "alt") << f.flags;
    }
}

TEST_F(TagSchreiben, MissingForeignAndReadOnlyFiles)
{
    const std::string nurLesen = Mp3("nurlesen.mp3");
    ::chmod(nurLesen.c_str(), 0444);
    const std::string gross = Mp3("GROSS.Mp3");
    // Ogg, WAV and WMA files are never written, not even one that begins with an ID3v2 tag.
    const std::string vorlage = Mp3("vorlage.mp3");
    {
        frametide::clsID3v2 alt;
        alt.SetFrameValue(frametide::eTitle, "alt");
        alt.WriteTag(vorlage);
    }
    QVector<qint64> fremde;
    std::map<std::string, std::string> inhalt;
    // Three non-MP3 names get a file that starts with an ID3v2 tag, to show that the extension
    // decides, not the content.
    for (const char* name : {"x.ogg", "x.wav", "x.WMA"}) {
        const std::string pfad = (dir.path / "musik" / name).string();
        inhalt[pfad] = Lies(vorlage);
        std::ofstream(pfad, std::ios::binary) << inhalt[pfad];
        fremde << Voll(pfad);
    }
    const qint64 r = Voll(nurLesen);
    const qint64 g = Voll(gross);
    const qint64 m = Voll((dir.path / "musik" / "fehlt.mp3").string());
    clsTagAktionen schreiber;
    // Two titles are written: the read-only file and GROSS.Mp3, whose extension differs only in
    // case. Five are skipped: three non-MP3 files, a missing file and an ID with no row. Four
    // reasons are recorded.
    schreiber.TagDGSels({r, g, fremde[0], fremde[1], fremde[2], m, 999999});
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 2);
    EXPECT_EQ(schreiber.Ergebnis().uebersprungen, 5);
    EXPECT_EQ(schreiber.Ergebnis().gruende.size(), 4);
    for (const auto& [pfad, bytes] : inhalt)
        EXPECT_EQ(Lies(pfad), bytes) << pfad;
    for (qint64 f : fremde)
        EXPECT_EQ(Wert(f, "GeändertVon").AsText(), "alt");
    struct stat st {};
    ASSERT_EQ(::stat(nurLesen.c_str(), &st), 0);
    // The read-only file is rewritten yet keeps mode 0444, and it now starts with an ID3v2 tag.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Lies(nurLesen).compare(0, 3, "ID3"), 0);
    EXPECT_EQ(Wert(g, "GeändertVon").AsText(), "Quilvaren");
}

// A file shorter than the ID3v1 block gets its ID3v2 tag and its row, is counted as written and
// says that it has no ID3v1 tag; with ID3v1 alone it stays as it was and is counted as failed.
TEST_F(TagSchreiben, AFileShorterThanTheId3v1BlockSaysWhatWasWritten)
{
    const std::string pfad = (dir.path / "musik" / "kurz.mp3").string();
    // 100 bytes is shorter than a 128-byte ID3v1 block.
    const std::string kurz(100, 'k');
    std::ofstream(pfad, std::ios::binary) << kurz;
    const qint64 id = Voll(pfad);
    QStringList texte;
    // Text number 3 from the clsTagAktionen strings is the reason expected for the missing ID3v1
    // tag, so it must not be empty.
    basTools::LadeStrings(QStringLiteral("clsTagAktionen"), texte);
    EXPECT_FALSE(texte.value(3).isEmpty());

    basTools::SetzeOption(8, QStringLiteral("1;1;1;1;0;1;0;1"));   // ID3v1 alone
    {
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
        // With ID3v1 as the only kind, nothing can be written. The title counts as failed, and the
        // file and row stay unchanged.
        EXPECT_EQ(schreiber.Ergebnis().fehlgeschlagen, 1);
        EXPECT_EQ(schreiber.Ergebnis().geschrieben, 0);
        EXPECT_EQ(Lies(pfad), kurz);
        EXPECT_EQ(Wert(id, "GeändertVon").AsText(), "alt");
    }
    // The error list from the first run is cleared, so the check after the second run sees only
    // that run's errors.
    fehler.clear();
    basTools::SetzeOption(8, QStringLiteral("1;1;1;1;1;1;1;1"));
    clsTagAktionen schreiber;
    schreiber.TagDGSels({id});
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 1);
    EXPECT_EQ(schreiber.Ergebnis().fehlgeschlagen, 0);
    // The reason is "<path>: " followed by text 3. It is recorded as a reason, not as an error, so
    // fehler stays empty.
    EXPECT_EQ(schreiber.Ergebnis().gruende, QStringList{QString::fromStdString(pfad) + QStringLiteral(": ") + texte.value(3)});
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'|').toStdString();
    const std::string danach = Lies(pfad);
    EXPECT_EQ(danach.compare(0, 3, "ID3"), 0);
    // The ID3v2 tag is put in front, and the 100 original bytes are the last bytes of the file.
    EXPECT_EQ(danach.substr(danach.size() - 100), kurz);
    EXPECT_EQ(Wert(id, "GeändertVon").AsText(), "Quilvaren");
    EXPECT_EQ(Wert(id, "Größe").AsInt(), static_cast<long long>(danach.size()));
}

TEST_F(TagSchreiben, AFolderThatCannotBeWrittenIsSkipped)
{
    const fs::path gesperrt = dir.path / "gesperrt";
    fs::create_directories(gesperrt);
    const std::string pfad = gesperrt / "a.mp3";
    std::ofstream(pfad, std::ios::binary) << fmtest::mpegFrames(20);
    const qint64 id = Voll(pfad);
    ::chmod(pfad.c_str(), 0444);
    ::chmod(gesperrt.c_str(), 0555);
    const std::string vorher = Lies(pfad);
    // The checks run only when testsupport::LaeuftOhneDac() is true.
    if (testsupport::LaeuftOhneDac()) {
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
        EXPECT_EQ(schreiber.Ergebnis().uebersprungen, 1);
        EXPECT_EQ(schreiber.Ergebnis().geschrieben, 0);
        EXPECT_EQ(Lies(pfad), vorher);
        EXPECT_EQ(Wert(id, "GeändertVon").AsText(), "alt");
    }
    ::chmod(gesperrt.c_str(), 0755);
}

TEST_F(TagSchreiben, AFailedWriteLeavesFileAndRowUnchanged)
{
    // With ID3v1 alone, clsTagV1 does the whole write, so its hook reaches every step.
    basTools::SetzeOption(8, QStringLiteral("1;1;1;1;0;1;0;1"));   // ID3v1 only: the seam is ours
    const std::string pfad = Mp3("a.mp3");
    const qint64 id = Voll(pfad);
    const std::string vorher = Lies(pfad);
    using S = clsTagV1::Schritt;
    // ENOSPC at each of four steps must fail the title, leave the file's bytes as they were and
    // leave the row untouched. Größe stays null.
    for (S schritt : {S::Oeffnen, S::Lesen, S::Schreiben, S::Sync}) {
        clsTagV1::SetzeStoerung([schritt](S s) { return s == schritt ? ENOSPC : 0; });
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
        clsTagV1::SetzeStoerung({});
        EXPECT_EQ(schreiber.Ergebnis().fehlgeschlagen, 1);
        EXPECT_EQ(Lies(pfad), vorher);
        EXPECT_EQ(Wert(id, "GeändertVon").AsText(), "alt");
        EXPECT_TRUE(Wert(id, "Größe").IsNull());
    }
    // Four runs, one error reported per run.
    EXPECT_EQ(fehler.size(), 4);
}

TEST_F(TagSchreiben, AFailedCombinedRewriteLeavesFileAndRowUnchanged)
{
    // Both kinds on: one rewrite carries both, so a failure at any of its steps changes nothing.
    const std::string pfad = Mp3("a.mp3");
    {
        frametide::clsID3v2 alt;
        alt.SetFrameValue(frametide::eTitle, "alt");
        alt.WriteTag(pfad);
    }
    // The file now holds an ID3v2 tag, audio and an old ID3v1 block of 'v' bytes, and it is
    // read-only, so the combined rewrite has to replace both blocks.
    std::ofstream(pfad, std::ios::binary | std::ios::app) << "TAG" << Bytes(125, 'v');
    ::chmod(pfad.c_str(), 0444);
    const qint64 id = Voll(pfad);
    const std::string vorher = Lies(pfad);
    const std::string audio = Audio(pfad);
    using S = frametide::FileReplacer::Step;
    // FileReplacer's six steps each fail once with ENOSPC. This gives six runs and six reported
    // errors.
    for (S schritt : {S::Create, S::Write, S::Mode, S::Sync, S::Close, S::Rename}) {
        frametide::FileReplacer::SetFaultHook([schritt](S s) { return s == schritt ? ENOSPC : 0; });
        clsTagAktionen schreiber;
        QStringList ereignisse;
        QObject::connect(&schreiber, &clsTagAktionen::aktTag,
                         [&](const QString&, const QString& art, int, bool) { ereignisse << art; });
        schreiber.TagDGSels({id});
        frametide::FileReplacer::SetFaultHook({});
        EXPECT_EQ(schreiber.Ergebnis().fehlgeschlagen, 1) << static_cast<int>(schritt);
        // A failed rewrite emits no per-kind events, only the final event with an empty kind.
        EXPECT_EQ(ereignisse, QStringList{QString()}) << "only the final event";
        EXPECT_EQ(Lies(pfad), vorher) << static_cast<int>(schritt);
        EXPECT_EQ(Wert(id, "GeändertVon").AsText(), "alt");
        // Only a.mp3 remains in the folder, so the temporary file was removed after each failure.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "musik"), fs::directory_iterator()), 1)
            << "no temporary file left";
    }
    EXPECT_EQ(fehler.size(), 6);

    // The same file written: both blocks in one go, the old ID3v1 block replaced, the mode kept.
    clsTagAktionen schreiber;
    schreiber.TagDGSels({id});
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 1);
    const std::string d = Lies(pfad);
    // The title "Grüße aus Köln" is 14 single-byte characters, padded with 16 spaces to 30.
    // Together with "TAG" that gives 33 bytes, and the 'v' bytes of the old block are gone.
    EXPECT_EQ(d.substr(d.size() - 128, 33), "TAG" + std::string("Gr\xFC\xDF" "e aus K\xF6ln") + Bytes(16, ' '));
    EXPECT_EQ(Audio(pfad), audio);
    struct stat st {};
    ASSERT_EQ(::stat(pfad.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Wert(id, "Größe").AsInt(), st.st_size);
}

TEST_F(TagSchreiben, AFolderThatCannotBeFlushedEndsTheRunWithoutUpdatingRows)
{
    const qint64 a = Voll(Mp3("a.mp3"));
    const qint64 b = Voll(Mp3("b.mp3"));
    // Only the Folder step fails, after the files themselves are in place. The run must still end
    // with its final event.
    frametide::FileReplacer::SetFaultHook([](frametide::FileReplacer::Step s) {
        return s == frametide::FileReplacer::Step::Folder ? EIO : 0;
    });
    clsTagAktionen schreiber;
    bool fertig = false;
    QObject::connect(&schreiber, &clsTagAktionen::aktTag, [&](const QString&, const QString&, int, bool r) { fertig = r; });
    schreiber.TagDGSels({a, b});
    frametide::FileReplacer::SetFaultHook({});
    EXPECT_TRUE(fertig);
    ASSERT_EQ(fehler.size(), 1);
    // One error for the whole run, naming the flushing of the folder.
    EXPECT_TRUE(fehler[0].contains(QStringLiteral("flushing the folder"))) << fehler[0].toStdString();
    // The rows stay as they were: the renames may not have reached the disk.
    EXPECT_EQ(Wert(a, "GeändertVon").AsText(), "alt");
    EXPECT_EQ(Wert(b, "GeändertVon").AsText(), "alt");
}

TEST_F(TagSchreiben, ATitleListedTwiceIsWrittenTwiceAndKeepsItsAudio)
{
    // A file's rewrite is put in place while the next one is prepared; the same file next in
    // line waits for it instead of reading the old bytes.
    const std::string pfad = Mp3("a.mp3");
    const std::string audio = Audio(pfad);
    const qint64 a = Voll(pfad);
    const qint64 b = Voll(Mp3("b.mp3"));
    QStringList arten;
    clsTagAktionen schreiber;
    QObject::connect(&schreiber, &clsTagAktionen::aktTag,
                     [&](const QString& p, const QString& art, int nr, bool) { arten << QString::number(nr) + art + p.right(5); });
    schreiber.TagDGSels({a, a, b});
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 3);
    EXPECT_EQ(arten, (QStringList{"1IDTagV1a.mp3", "1IDTagV2a.mp3", "2IDTagV1a.mp3", "2IDTagV2a.mp3",
                                  "3IDTagV1b.mp3", "3IDTagV2b.mp3", "3"}));
    EXPECT_EQ(Audio(pfad), audio);
    EXPECT_EQ(Wert(a, "GeändertVon").AsText(), basGlobal::DBBenutzer.toStdString());
    // Only a.mp3 and b.mp3 remain, so the run leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "musik"), fs::directory_iterator()), 2);
}

TEST_F(TagSchreiben, AStopEndsBeforeTheNextTitleWithTheFinalEvent)
{
    const qint64 a = Voll(Mp3("a.mp3"));
    const qint64 b = Voll(Mp3("b.mp3"));
    const qint64 c = Voll(Mp3("c.mp3"));
    clsTagAktionen schreiber;
    int letzteNr = 0;
    bool fertig = false;
    QObject::connect(&schreiber, &clsTagAktionen::aktTag, [&](const QString&, const QString&, int nr, bool ready) {
        // The first event sets Abbruch, so only the first title is written and the run ends with
        // its final event.
        schreiber.Abbruch = true;
        letzteNr = nr;
        fertig = ready;
    });
    schreiber.TagDGSels({a, b, c});
    EXPECT_TRUE(fertig);
    // The last event seen is the final one, carrying number 2, and b's row was never changed.
    EXPECT_EQ(letzteNr, 2);
    EXPECT_EQ(schreiber.Ergebnis().geschrieben, 1);
    EXPECT_EQ(Wert(b, "GeändertVon").AsText(), "alt");
}

} // namespace

// A compressed title of 20 MB is left unread by the scan and by the tag object. A write after a
// rating change keeps that frame as stored: the title's text in the database is what the scan
// made of the file (its name). Once the user gives the title a text, the frame takes it.
TEST_F(TagSchreiben, AnUnreadFrameTakesOnlyAValueTheUserGave)
{
    const std::string pfad = Mp3("gross.mp3");
    const std::string script = std::string(QUILVAREN_SOURCE_DIR) + "/tests/libs/frametide/stored_frames.py";
    // The script makes the file the test needs. It fails without mutagen, which the message points
    // to.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' make-v24-title '" + pfad + "'").c_str()), 0)
        << "the file needs python3-mutagen";
    // Runs the script in "frames" mode and collects everything it prints. A failed popen or a
    // nonzero exit status fails the check.
    auto frames = [&] {
        std::string out;
        FILE* p = ::popen(("/usr/bin/python3 '" + script + "' frames '" + pfad + "'").c_str(), "r");
        char puffer[4096];
        while (p && std::fgets(puffer, sizeof puffer, p))
            out += puffer;
        EXPECT_TRUE(p && ::pclose(p) == 0);
        return out;
    };
    const std::string vorher = frames();
    const std::string titelRahmen = vorher.substr(0, vorher.find('\n'));
    // The first line the script prints is the title frame. Its start is compared so that the
    // frame's exact line can be looked for after the write.
    ASSERT_EQ(titelRahmen.substr(0, 15), "TIT2 c 20971521");

    DB().TitelDB.Execute("DELETE FROM tblTitel");
    clsScannen scan(DB().TitelDB);
    // The scan takes the file's base name, "gross", as the title text, because it does not read
    // the frame.
    scan.SongsInDatenbankEintragen({QString::fromStdString(pfad)}, true);
    const qint64 id = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel").Fields(0).GetValue().AsInt();
    EXPECT_EQ(Wert(id, "TagTitel").AsText(), "gross");
    // Only a rating changes, so the write must keep the title frame exactly as it is stored.
    DB().TitelDB.Execute("UPDATE tblTitel SET Vorrang = 9 WHERE TitelID = ?", {static_cast<long long>(id)});
    {
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    std::string nachher = frames();
    // The stored title frame's line appears unchanged after the write. A leading newline is added
    // so the first line can be matched too.
    EXPECT_NE(("\n" + nachher).find("\n" + titelRahmen + "\n"), std::string::npos) << nachher.substr(0, 400);
    EXPECT_NE(nachher.find("\nTIT2 20971520\n"), std::string::npos) << "mutagen reads the title in full";
    EXPECT_NE(nachher.find("\nXZQX "), std::string::npos) << "the ratings are written";

    // A title text the user gave now replaces the stored frame, so the old frame's "TIT2 c" line
    // must be gone.
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'Getippt' WHERE TitelID = ?", {static_cast<long long>(id)});
    {
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    nachher = frames();
    EXPECT_NE(nachher.find("\nTIT2 Getippt\n"), std::string::npos) << nachher.substr(0, 400);
    EXPECT_EQ(nachher.find("TIT2 c"), std::string::npos);
}
