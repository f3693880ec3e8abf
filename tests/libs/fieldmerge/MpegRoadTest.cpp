/*
 * These tests read MPEG audio files through clsTags_RW's read action and check the record it
 * fills: texts, the ratings frame and the duration. The expected values come from byte builders,
 * from Frametide's own writing, or from what Frametide, Tagstone and, through python3, mutagen
 * report for the same file. Some tests copy a file into anonymous memory, take all access away
 * from the pages of a cover or a padding, and run both libraries' byte readers in a death-test
 * child, so any touch of those pages kills the child by a signal instead of exit code 0. The
 * memory tests compare the child's peak resident size before and after one read. Within a test the
 * fixture's single reader is reused for each file, so every read has to start from a reset record.
 */
#include "Builders.h"
#include "FileTest.h"

#include "Mp3Bytes.h"

#include <fieldmerge/clsTags_RW.h>
#include <frametide/ID3v2.h>
#include <tagstone/Tagstone.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <zlib.h>
#include <unistd.h>

using namespace fieldmerge;
using namespace fmtest;
namespace fs = std::filesystem;

namespace {

// Fixture that adds a Frametide tag-writing helper to FileTest's file writing and holds the one
// reader each test reuses.
class MpegRoad : public FileTest {
protected:
    // An MP3 file whose ID3v2.3 tag is written by Frametide, as the program's tag writing does.
    std::string withV23(const std::string& name, const std::vector<std::pair<frametide::eID3FrameIDs, std::string>>& values,
                        const Bytes& after = mpegFrames(100))
    {
        // The audio has to be on disk before WriteTag is called, because Frametide writes its tag
        // into the existing file at this path.
        std::string path = write(name, after);
        frametide::clsID3v2 tag;
        for (const auto& [id, v] : values)
            tag.SetFrameValue(id, v);
        tag.WriteTag(path);
        return path;
    }

    // One reader serves every read in a test; the checks after a second file, as in
    // Id3v23TagWithRatingsFrame, depend on it resetting its record on each RWAktionen call.
    clsTags_RW tags;
};

// Tab-separated entries follow the "3.1~" prefix. The third field of each entry gives the ratings
// the tests expect: 7, 3, 4, 5, 10, so the "4.5" entry comes out as 4 in the int16_t getter.
const std::string kRatings = "3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4.5\tDef4;D;5\tDef5;E;10";

} // namespace

TEST_F(MpegRoad, FrameHeaderGivesTheDuration)
{
    // 120 frames of 417 bytes at 128 kbit/s: 50,040 bytes, 3.13 s.
    ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, write("a.mp3", mpegFrames(120)), "mp3"));
    EXPECT_TRUE(tags.HatTechnischeInfos());
    // 50,040 bytes × 8 / 128,000 bit/s = 3.1275 s, and the reader keeps whole seconds, so 3.
    EXPECT_EQ(tags.DauerInSeks(), 3);
    EXPECT_FALSE(tags.TagGefunden());
    // Joining the four texts checks in one comparison that each of them is empty when no tag was
    // found.
    EXPECT_EQ(tags.Titel() + tags.Kommentar() + tags.Jahr() + tags.Track(), "");

    // Free-format frames have no known playing time: no duration, never -1.
    tags.RWAktionen(TagRW_Lesen, write("free.mpg", mpegFrames(50, true)), "MPG");
    // The type argument is passed in varying case ("mp3", "MPG", "MP3") across these reads, and
    // every one of them takes the MPEG path.
    EXPECT_FALSE(tags.HatTechnischeInfos());
    EXPECT_EQ(tags.DauerInSeks(), 0);
}

TEST_F(MpegRoad, DataThatIsNoMpegAudioGetsNoDuration)
{
    // A WAV file named ".mp3" and plain noise: sample words that look like a frame header are not
    // followed by a next frame where the header says, so no playing time is invented.
    uint32_t seed = 7;
    // The noise is 200,000 bytes, enough that sample words which happen to look like a frame
    // header are sure to turn up.
    Bytes noise(200000, '\0');
    for (char& c : noise) {
        // Linear congruential step with a fixed seed, so the noise is the same on every run; bits
        // 16 to 23 of the state become the byte.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    // The noise becomes the data chunk of a RIFF WAVE file, so both a real WAV layout and raw
    // noise are tried under an ".mp3" name.
    const Bytes wave = wav({chunk("fmt ", fmtBody(176400)), chunk("data", noise)});
    // Both names end in ".mp3", so the extension alone would send the file down the MPEG path.
    for (const auto& [name, bytes] : {std::pair{"wave.mp3", wave}, std::pair{"noise.mp3", noise}}) {
        SCOPED_TRACE(name);
        tags.RWAktionen(TagRW_Lesen, write(name, bytes), "MP3");
        EXPECT_FALSE(tags.HatTechnischeInfos());
        EXPECT_EQ(tags.DauerInSeks(), 0);
    }
}

TEST_F(MpegRoad, Id3v23TagWithRatingsFrame)
{
    using namespace frametide;
    // The title holds a non-ASCII letter, so the UTF-8 bytes must come back unchanged through
    // Frametide's writing and the reader's decoding.
    std::string path = withV23("r.mp3", {{eTitle, "Tïtle"}, {eArtist, "Artist"}, {eAlbum, "Album"},
                                         {eComposer, "Comp"}, {eYear, "2004"}, {eGenre, "(17)"},
                                         {eComment, "Nice"}, {eTrack, "7/12"}, {eQuilvaren, kRatings}});
    ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, path, "MP3"));
    EXPECT_TRUE(tags.TagGefunden());
    EXPECT_EQ(tags.Titel(), "Tïtle");
    EXPECT_EQ(tags.Interpret(), "Artist");
    EXPECT_EQ(tags.Album(), "Album");
    EXPECT_EQ(tags.Komponist(), "Comp");
    EXPECT_EQ(tags.Jahr(), "2004");
    EXPECT_EQ(tags.Genre(), "(17)");
    // The ID3v2 track number is appended to the comment as ", Track: 7/12", and Track() stays
    // empty for this tag.
    EXPECT_EQ(tags.Kommentar(), "Nice, Track: 7/12");
    EXPECT_EQ(tags.Track(), "");
    EXPECT_EQ(tags.Quilvaren(), kRatings);
    EXPECT_TRUE(tags.ZQTagGefunden());
    // Def3 is 4 because the "4.5" in kRatings is cut to a whole number.
    EXPECT_EQ((std::vector<int16_t>{tags.Vorrang(), tags.Def2(), tags.Def3(), tags.Def4(), tags.Def5()}),
              (std::vector<int16_t>{7, 3, 4, 5, 10}));
    EXPECT_TRUE(tags.HatTechnischeInfos());

    // The next file starts from the reset record, although the tag object is kept.
    tags.RWAktionen(TagRW_Lesen, write("plain.mp3", mpegFrames(10)), "MP3");
    EXPECT_FALSE(tags.ZQTagGefunden());
    EXPECT_EQ(tags.Vorrang(), 5);
    EXPECT_EQ(tags.Titel(), "");
}

TEST_F(MpegRoad, Id3v1FillsWhatTheId3v2TagLeftEmpty)
{
    using namespace frametide;
    // The ID3v1 tag gives track 4 and genre 17, which the reader turns into "4" and "Rock"; genre
    // 255 in the "v1.0 only" case gives "Unknown".
    const Bytes v1 = id3v1("v1 title", "v1 artist", "v1 album", "1999", "v1 comment", 4, 17);
    // Each case holds a field's expected value after merging. A field the ID3v2 tag leaves empty
    // takes the ID3v1 value. In "v2.3 with year and track", the v2 track makes the comment ",
    // Track: 2", so the v1 comment is not used, but Track() still shows the v1 track "4".
    struct Case {
        const char* name;
        std::string path;
        const char* titel;
        const char* jahr;
        const char* kommentar;
        const char* album;
        const char* track;
        const char* genre;
    } cases[] = {
        // A tag without year and comment leaves them to the ID3v1 tag.
        {"v2.3 title and artist", withV23("a.mp3", {{eTitle, "T"}, {eArtist, "A"}}, mpegFrames(20) + v1),
         "T", "1999", "v1 comment", "v1 album", "4", "Rock"},
        {"v2.3 with year and track", withV23("b.mp3", {{eTitle, "T"}, {eYear, "2004"}, {eTrack, "2"}}, mpegFrames(20) + v1),
         "T", "2004", ", Track: 2", "v1 album", "4", "Rock"},
        {"v1.0 only", write("c.mp3", mpegFrames(20) + id3v1("t", "a", "al", "1987", "c", 0, 255)),
         "t", "1987", "c", "al", "0", "Unknown"},
        {"v2.4 with v1", write("d.mp3", id3v2Tag(4, id3v24Frame("TIT2", "\x03T4") + id3v24Frame("TDRC", "\x03" "2004-05-06"))
                                         + mpegFrames(20) + v1),
         "T4", "2004", "v1 comment", "v1 album", "4", "Rock"},
    };
    // The same reader runs over all four files, which also checks that nothing carries over from
    // one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, c.path, "MP3"));
        EXPECT_TRUE(tags.TagGefunden());
        EXPECT_EQ(tags.Titel(), c.titel);
        EXPECT_EQ(tags.Jahr(), c.jahr);
        EXPECT_EQ(tags.Kommentar(), c.kommentar);
        EXPECT_EQ(tags.Album(), c.album);
        EXPECT_EQ(tags.Track(), c.track);
        EXPECT_EQ(tags.Genre(), c.genre);
        EXPECT_EQ(tags.Komponist(), ""); // never from ID3v1
    }
}

TEST_F(MpegRoad, Id3v24AndId3v22Tags)
{
    const Bytes comm24 = Bytes("\x01" "eng\xFF\xFE\0\0", 8) + Bytes("C\0\xFC\0", 4); // UTF-16: "Cü"
    const Bytes v24 = id3v2Tag(4, id3v24Frame("TIT2", "\x03Titel") + id3v24Frame("TPE1", "\x03" "Band")
                                      + id3v24Frame("TALB", "\x03" "Album") + id3v24Frame("TCOM", "\x03" "Comp")
                                      + id3v24Frame("TDRC", "\x03" "1998-01") + id3v24Frame("TCON", "\x03(17)")
                                      + id3v24Frame("TRCK", "\x03" "3") + id3v24Frame("COMM", comm24));
    ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, write("v24.mp3", v24 + mpegFrames(20)), "MP3"));
    EXPECT_EQ(tags.Titel(), "Titel");
    EXPECT_EQ(tags.Interpret(), "Band");
    EXPECT_EQ(tags.Album(), "Album");
    EXPECT_EQ(tags.Komponist(), "Comp");
    // TDRC "1998-01" gives Jahr "1998": only the year part of a version 2.4 timestamp is kept.
    EXPECT_EQ(tags.Jahr(), "1998");
    EXPECT_EQ(tags.Genre(), "(17)");
    EXPECT_EQ(tags.Kommentar(), "C\xC3\xBC, Track: 3");
    EXPECT_FALSE(tags.ZQTagGefunden());

    // Version 2.2 frames have three-character ids and encoding 0; COM is encoding, "eng", an empty
    // description, then the text. With no track frame, the comment gets no ", Track:" suffix.
    const Bytes v22 = id3v2Tag(2, id3v22Frame("TT2", Bytes("\0Old", 4)) + id3v22Frame("TP1", Bytes("\0Singer", 7))
                                      + id3v22Frame("TYE", Bytes("\0" "1977", 5)) + id3v22Frame("TCM", Bytes("\0Writer", 7))
                                      + id3v22Frame("COM", Bytes("\0eng\0Remark", 11)));
    ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, write("v22.mp3", v22 + mpegFrames(20)), "MP3"));
    EXPECT_EQ(tags.Titel(), "Old");
    EXPECT_EQ(tags.Interpret(), "Singer");
    EXPECT_EQ(tags.Jahr(), "1977");
    EXPECT_EQ(tags.Komponist(), "Writer");
    EXPECT_EQ(tags.Kommentar(), "Remark");
}

// The scan reads back the ratings that the tag writing just wrote, whatever tag the file had:
// one with an empty frame, a version 2.4 or a version 2.2 tag. The title and duration stay.
TEST_F(MpegRoad, RatingsWrittenOverAnyTagAreReadBack)
{
    // Builds a version 2.3 frame: four-character id, big-endian 32-bit body size, two zero flag
    // bytes, body. An empty PRIV body gives a frame of size 0.
    auto frame23 = [](const std::string& id, const Bytes& body) {
        Bytes f = id;
        for (int shift = 24; shift >= 0; shift -= 8)
            f += static_cast<char>(body.size() >> shift & 0xFF);
        return f + Bytes(2, '\0') + body;
    };
    // Encoding byte 0 (ISO-8859-1) followed by the text.
    const Bytes title = std::string(1, '\0') + "Song";
    const std::pair<const char*, Bytes> tags_[] = {
        {"v2.3 with an empty frame", id3v2Tag(3, frame23("PRIV", "") + frame23("TIT2", title))},
        {"v2.4", id3v2Tag(4, id3v24Frame("TIT2", title) + id3v24Frame("APIC", Bytes(300, 'p')))},
        {"v2.2", id3v2Tag(2, id3v22Frame("TT2", title))},
    };
    for (const auto& [what, tag] : tags_) {
        SCOPED_TRACE(what);
        const std::string path = write("r.mp3", tag + mpegFrames(120));
        frametide::clsID3v2 writer;
        writer.ReadTag(path);
        writer.SetFrameValue(frametide::eQuilvaren, kRatings);
        writer.WriteTag(path);
        ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, path, "MP3"));
        EXPECT_TRUE(tags.ZQTagGefunden());
        EXPECT_EQ(tags.Vorrang(), 7);
        EXPECT_EQ(tags.Titel(), "Song");
        // 120 frames give 3 s here too, as in FrameHeaderGivesTheDuration, so the rewritten tag
        // did not hide the audio.
        EXPECT_EQ(tags.DauerInSeks(), 3);
    }
}

// The scan reads each file once and steps over the payloads of pictures, objects and private
// data where the frames around them can be told apart by their headers; wherever it cannot, it
// reads them. Either way the record is the one the tag libraries give from the file itself.
TEST_F(MpegRoad, PicturesAreSteppedOverWithoutChangingTheRecord)
{
    // declared lets a case give a frame size that differs from the body length; UINT32_MAX means
    // the real body size is used.
    auto frame23 = [](const std::string& id, const Bytes& body, uint32_t declared = UINT32_MAX) {
        const uint32_t n = declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared;
        Bytes f = id;
        for (int shift = 24; shift >= 0; shift -= 8)
            f += static_cast<char>(n >> shift & 0xFF);
        return f + Bytes(2, '\0') + body;
    };
    // Byte 5 of the ID3v2 header is the tag flags byte: 0x80 unsynchronisation, 0x40 extended
    // header, 0x10 footer.
    auto tag = [](int version, const Bytes& frames, size_t padding, char flags = 0) {
        Bytes t = id3v2Tag(version, frames + Bytes(padding, '\0'));
        t[5] = flags;
        return t;
    };
    auto tag23 = [&](const Bytes& frames, size_t padding, char flags = 0) { return tag(3, frames, padding, flags); };
    // Byte 9 is the second flag byte of a 10-byte frame header; in version 2.4, 0x08 there marks
    // compression.
    auto withFormatFlags = [](Bytes frame, char flags) {
        frame[9] = flags;
        return frame;
    };
    const Bytes title = frame23("TIT2", std::string(1, '\0') + "Song");
    const Bytes artist = frame23("TPE1", std::string(1, '\0') + "Band");
    // The APIC body starts with encoding, MIME type, picture type and an empty description, then
    // 60,000 payload bytes that the scan can step over.
    const Bytes picture = frame23("APIC", Bytes("\0image/png\0\3\0", 14) + Bytes(60000, '\xAB'));
    const Bytes priv = frame23("PRIV", Bytes("owner\0", 6) + Bytes(30000, '\x01'));
    const Bytes title24 = id3v24Frame("TIT2", std::string(1, '\3') + "Song");
    const Bytes artist24 = id3v24Frame("TPE1", std::string(1, '\3') + "Band");
    const Bytes picture24 = id3v24Frame("APIC", Bytes("\0image/png\0\3\0", 14) + Bytes(60000, '\xAB'));
    const Bytes priv24 = id3v24Frame("PRIV", Bytes("owner\0", 6) + Bytes(30000, '\x01'));
    const Bytes title22 = id3v22Frame("TT2", std::string(1, '\0') + "Song");
    const Bytes artist22 = id3v22Frame("TP1", std::string(1, '\0') + "Band");
    // A version 2.2 PIC frame names a three-letter image format in place of a MIME type.
    const Bytes picture22 = id3v22Frame("PIC", Bytes("\0PNG\3\0", 7) + Bytes(60000, '\xAB'));
    struct Case {
        const char* what;
        Bytes tag;
        // steppedOver: whether the Mp3Bytes scan should report skipped bytes for this layout.
        bool steppedOver;
    } cases[] = {
        {"picture between texts", tag23(title + picture + artist, 300), true},
        {"picture and private data last, before the padding", tag23(title + artist + picture + priv, 300), true},
        {"picture ends the tag", tag23(title + artist + picture, 0), true},
        // More than the padding's bound follows the first picture.
        {"two pictures, then a text", tag23(title + picture + frame23("APIC", Bytes(70000, '\xCD')) + artist, 300), true},
        // Its size ends inside its own payload: no frame follows there, so it is read.
        {"picture with a wrong size", tag23(title + frame23("APIC", Bytes(60000, 'x'), 20000) + artist, 300), false},
        {"unsynchronised tag", tag23(title + artist + picture, 300, '\x80'), false},
        {"no picture", tag23(title + artist, 300), false},
        {"2.4: picture between texts", tag(4, title24 + picture24 + artist24, 300), true},
        {"2.4: picture and private data last", tag(4, title24 + artist24 + picture24 + priv24, 300), true},
        {"2.4: picture ends the tag, footer after", tag(4, title24 + artist24 + picture24, 0, '\x10') +
                                                       Bytes("3DI\4\0\x10", 6) + syncsafe(uint32_t(title24.size() + artist24.size() + picture24.size())),
         true},
        {"2.4: compressed picture", tag(4, title24 + withFormatFlags(picture24, '\x08') + artist24, 300), false},
        {"2.4: unsynchronised tag", tag(4, title24 + picture24 + artist24, 300, '\x80'), false},
        {"2.4: extended header", tag(4, Bytes("\0\0\0\6\1\0", 6) + title24 + picture24 + artist24, 300, '\x40'), false},
        {"2.2: picture between texts", tag(2, title22 + picture22 + artist22, 300), true},
    };
    // One scanner is reused for every case; each Read is checked on its own.
    Mp3Bytes bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("p.mp3", c.tag + mpegFrames(120) + id3v1("v1", "v1 artist", "v1 album", "1999", "c", 4, 17));
        ASSERT_TRUE(bytes.Read(path));
        // Only whether any bytes were skipped is checked, not how many.
        EXPECT_EQ(bytes.SkippedBytes() > 0, c.steppedOver);

        frametide::clsID3v2 direct;
        // Frametide may throw on some of these layouts; the exception is caught so the case goes
        // on, and an empty Frametide value then makes the expectation fall back to the ID3v1 text.
        try {
            direct.ReadTag(path);
        } catch (const frametide::FrametideError&) {
        }
        tagstone::cMP3File mp3;
        ASSERT_TRUE(mp3.ReadFile(path));
        // What the libraries say from the file: Frametide's texts where Tagstone found the
        // version 2.3 tag, the ID3v1 tag's for the rest.
        // Tagstone's own texts for versions 2.2 and 2.4.
        const int version = mp3.ID3Tags() && mp3.ID3Tags()->HasID3V2() ? mp3.ID3Tags()->ID3V2Tag()->Version() : 0;
        auto own = [&](frametide::eID3FrameIDs id) {
            std::string v;
            if (version == 2 && mp3.ID3Tags()->ID3V2Tag()->ID3V22Tag()) {
                auto t = mp3.ID3Tags()->ID3V2Tag()->ID3V22Tag();
                v = id == frametide::eTitle ? t->Title() : t->Artist();
            } else if (version == 4 && mp3.ID3Tags()->ID3V2Tag()->ID3V24Tag()) {
                auto t = mp3.ID3Tags()->ID3V2Tag()->ID3V24Tag();
                v = id == frametide::eTitle ? t->Title() : t->Artist();
            }
            // Zero bytes are removed from Tagstone's texts before they are compared with the
            // reader's.
            std::erase(v, '\0');
            return v;
        };
        auto expected = [&](frametide::eID3FrameIDs id, const std::string& v1) {
            const std::string v = version == 3 ? direct.GetFrameValue(id) : own(id);
            // Example: if Frametide gives no title for a version 2.3 tag, the expected title is
            // the ID3v1 "v1".
            return v.empty() ? v1 : v;
        };
        ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, path, "MP3"));
        EXPECT_EQ(tags.Titel(), expected(frametide::eTitle, "v1"));
        if (c.steppedOver) {
            EXPECT_EQ(tags.Titel(), "Song") << "the tag itself is read";
        }
        EXPECT_EQ(tags.Interpret(), expected(frametide::eArtist, "v1 artist"));
        // No ID3v2 tag here has an album, so the album always comes from the ID3v1 tag.
        EXPECT_EQ(tags.Album(), "v1 album");
        // The reader's duration must equal Tagstone's, or 0 when Tagstone found no MPEG header.
        EXPECT_EQ(tags.DauerInSeks(), mp3.MPEGHeader() ? mp3.MPEGHeader()->Duration() : 0);
    }
}

// Reading a tag costs the same wherever its cover stands: the readers never touch the payload
// they step over, so a cover that the scan did not read may lie in memory no one may read. Here
// it does (pages without access), in every layout, for both tag libraries.
TEST_F(MpegRoad, ASteppedOverCoverIsNeverLookedAtWhereverItStands)
{
    auto frame23 = [](const std::string& id, const Bytes& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        Bytes f = id;
        for (int shift = 24; shift >= 0; shift -= 8)
            f += static_cast<char>(n >> shift & 0xFF);
        return f + Bytes(2, '\0') + body;
    };
    // The page size comes from the system, so the protected range lines up with real page
    // boundaries.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // The cover's payload covers 16 pages, so whole pages lie inside it wherever it starts.
    const Bytes cover = Bytes("\0image/jpeg\0\3\0", 14) + Bytes(16 * page, '\0');
    struct Case {
        const char* what;
        int version;
        std::vector<Bytes> frames;   // "APIC" stands for the cover
        size_t padding;
    } cases[] = {
        {"cover first", 3, {"APIC", "TIT2", "TPE1"}, 1024},
        {"cover last, before padding", 3, {"TIT2", "TPE1", "APIC"}, 1024},
        {"cover last, much padding", 3, {"TIT2", "TPE1", "APIC"}, 5 * page},
        {"cover between", 3, {"TIT2", "APIC", "TPE1"}, 1024},
        {"cover alone, before padding", 3, {"APIC"}, 1024},
        {"2.4: cover last, before padding", 4, {"TIT2", "TPE1", "APIC"}, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes frames;
        // coverAt is the file offset of the cover's first payload byte: the 10-byte tag header,
        // the frames before it, the 10-byte frame header and 14 bytes of picture header. For
        // "cover first" that is 10 + 0 + 10 + 14 = 34.
        size_t coverAt = 0;
        for (const Bytes& id : c.frames) {
            const Bytes body = id == "APIC" ? cover : std::string(1, '\0') + (id == "TIT2" ? "Song" : "Band");
            if (id == "APIC")
                coverAt = 10 + frames.size() + 10 + 14;
            frames += c.version == 3 ? frame23(id, body) : id3v24Frame(id, body);
        }
        const Bytes file = id3v2Tag(c.version, frames + Bytes(c.padding, '\0')) + mpegFrames(60) +
                           id3v1("v1", "v1 artist", "", "", "", 0, 0);
        const std::string path = write("cover.mp3", file);

        // Rounds the file size up to whole pages for the mapping.
        const size_t size = (file.size() + page - 1) / page * page;
        void* mem = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mem, MAP_FAILED);
        auto* held = static_cast<uint8_t*>(mem);
        std::memcpy(held, file.data(), file.size());
        // from rounds the payload start up to a page boundary and to rounds its end down, so only
        // pages wholly inside the payload are locked. With 4096-byte pages and "cover first": from
        // = 4096, to = 65,570 rounded down to 65,536, which locks 15 pages.
        const size_t from = (coverAt + page - 1) / page * page, to = (coverAt + cover.size() - 14) / page * page;
        ASSERT_GT(to, from);
        // PROT_NONE makes any read of these pages fault.
        ASSERT_EQ(::mprotect(held + from, to - from, PROT_NONE), 0);

        // The block runs in a child process; a fault there ends it by a signal, which fails
        // ExitedWithCode(0). _Exit ends the child without running destructors or exit handlers.
        EXPECT_EXIT(
            {
                bool ok = true;
                if (c.version == 3) {
                    frametide::clsID3v2 v23;
                    v23.ReadTagBytes(path, held, file.size(), file.size(), true);
                    // With the cover as the only frame, title and artist must come out empty;
                    // otherwise they are "Song" and "Band".
                    ok = v23.GetFrameValue(frametide::eTitle) == (c.frames.size() > 1 ? "Song" : "") &&
                         v23.GetFrameValue(frametide::eArtist) == (c.frames.size() > 1 ? "Band" : "");
                }
                tagstone::cFileBytes bytes;
                bytes.Head = held;
                bytes.HeadSize = file.size();
                bytes.Tail = held + file.size() - 128;
                bytes.TailSize = 128;
                bytes.FileSize = static_cast<int64_t>(file.size());
                tagstone::cMP3File mp3;
                ok = ok && mp3.ReadBytes(path, bytes) && mp3.HasMPEG() && mp3.ID3Tags() && mp3.ID3Tags()->HasID3V2() &&
                     mp3.ID3Tags()->ID3V2Tag()->Version() == c.version;
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        ::munmap(mem, size);
    }
}

// A large padding costs nothing to read: the scan reads only its first bytes, and the tag
// libraries look no further than that, here where the rest lies in memory no one may read.
TEST_F(MpegRoad, ALargePaddingIsNeitherReadNorLookedAt)
{
    auto frame23 = [](const std::string& id, const Bytes& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        Bytes f = id;
        for (int shift = 24; shift >= 0; shift -= 8)
            f += static_cast<char>(n >> shift & 0xFF);
        return f + Bytes(2, '\0') + body;
    };
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // 64 KiB: the most of the padding the scan and the libraries may look at.
    constexpr size_t kLooked = 64u << 10;   // more than the scan and the libraries may look at
    struct Case {
        const char* what;
        int version;
        std::vector<Bytes> frames;
        size_t padding;
    } cases[] = {
        {"texts, 512 KB of padding", 3, {"TIT2", "TPE1"}, 512u << 10},
        {"texts and a cover, 2 MB of padding", 3, {"TIT2", "TPE1", "APIC"}, 2u << 20},
        {"2.4: texts, 512 KB of padding", 4, {"TIT2", "TPE1"}, 512u << 10},
    };
    Mp3Bytes scan;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes frames;
        for (const Bytes& id : c.frames) {
            const Bytes body = id == "APIC" ? Bytes("\0image/jpeg\0\3\0", 14) + Bytes(100000, '\xAB')
                                            : std::string(1, c.version == 3 ? '\0' : '\3') + (id == "TIT2" ? "Song" : "Band");
            frames += c.version == 3 ? frame23(id, body) : id3v24Frame(id, body);
        }
        // Offset of the first padding byte: the 10-byte tag header plus the frames.
        const size_t paddingAt = 10 + frames.size();
        const Bytes file = id3v2Tag(c.version, frames + Bytes(c.padding, '\0')) + mpegFrames(60) +
                           id3v1("v1", "v1 artist", "", "", "", 0, 0);
        const std::string path = write("padding.mp3", file);

        ASSERT_TRUE(scan.Read(path));
        // The scan must skip all of the padding except its first kLooked bytes: for 512 KiB of
        // padding that is at least 524,288 − 65,536 = 458,752 bytes.
        EXPECT_GE(scan.SkippedBytes(), c.padding - kLooked);
        tagstone::cMP3File mp3;
        ASSERT_TRUE(mp3.ReadFile(path));
        ASSERT_TRUE(mp3.MPEGHeader());
        ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, path, "MP3"));
        EXPECT_EQ(tags.Titel(), "Song");
        EXPECT_EQ(tags.Interpret(), "Band");
        // The duration is Tagstone's figure, so the large padding does not shift where the audio
        // is found.
        EXPECT_EQ(tags.DauerInSeks(), mp3.MPEGHeader()->Duration());

        const size_t size = (file.size() + page - 1) / page * page;
        void* mem = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mem, MAP_FAILED);
        auto* held = static_cast<uint8_t*>(mem);
        std::memcpy(held, file.data(), file.size());
        // Locks the pages from the first boundary at least kLooked past the padding's start up to
        // the last boundary at or before its end.
        const size_t from = (paddingAt + kLooked + page - 1) / page * page, to = (paddingAt + c.padding) / page * page;
        ASSERT_GT(to, from);
        ASSERT_EQ(::mprotect(held + from, to - from, PROT_NONE), 0);
        EXPECT_EXIT(
            {
                bool ok = true;
                if (c.version == 3) {
                    frametide::clsID3v2 v23;
                    v23.ReadTagBytes(path, held, file.size(), file.size(), true);
                    ok = v23.GetFrameValue(frametide::eTitle) == "Song" && v23.GetFrameValue(frametide::eArtist) == "Band";
                }
                tagstone::cFileBytes bytes;
                bytes.Head = held;
                bytes.HeadSize = file.size();
                bytes.Tail = held + file.size() - 128;
                bytes.TailSize = 128;
                bytes.FileSize = static_cast<int64_t>(file.size());
                tagstone::cMP3File mp3;
                ok = ok && mp3.ReadBytes(path, bytes) && mp3.HasMPEG() && mp3.ID3Tags() && mp3.ID3Tags()->HasID3V2() &&
                     mp3.ID3Tags()->ID3V2Tag()->Title() == "Song";
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        ::munmap(mem, size);
    }
}

// A compressed frame is inflated only when the reader uses it, and then to 1 MB at most, as is a
// used frame that undoes unsynchronisation; a used frame that would come out larger is left out,
// and the tag's other frames are read. What another reader (mutagen) makes of the same file shows
// that the frames are sound and that the large ones really are that large.
TEST_F(MpegRoad, CompressedAndUnsynchronisedFramesTakeBoundedMemory)
{
    // zlib compress into a compressBound-sized buffer, then shrink it to the length compress
    // reports.
    auto deflate = [](const Bytes& data) {
        uLongf n = compressBound(uLong(data.size()));
        Bytes out(n, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
        out.resize(n);
        return out;
    };
    auto be32 = [](size_t v) {
        Bytes b;
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>(v >> shift & 0xFF);
        return b;
    };
    // In a version 2.3 frame the flags go in the second flag byte; 0x80 there is compression, and
    // the body then starts with the inflated size as four big-endian bytes.
    auto frame23 = [&](const std::string& id, const Bytes& body, char flags) {
        return id + be32(body.size()) + '\0' + flags + body;
    };
    // Version 2.4 format flags: 0x09 is compression plus a data length indicator, 0x02 is
    // unsynchronisation.
    auto frame24 = [](const std::string& id, const Bytes& body, char flags) {
        Bytes f = id3v24Frame(id, body);
        f[9] = flags;
        return f;
    };
    // Frames large enough that inflating them shows as hundreds of MB, far above what a sound
    // reading takes under any allocator (sanitizers included); the exact figures are benchmarks'.
    constexpr size_t kHuge = 64u << 20;
    // 64 MiB in KB, the unit of ru_maxrss on Linux.
    constexpr long kGrenzeKB = 64l << 10;
    // Only the packed bodies are kept: the test's own memory stays small.
    const size_t hugeSize = 1 + kHuge, coverSize = 14 + kHuge;
    const Bytes packedHuge = deflate(Bytes(1, '\0') + Bytes(kHuge, 'a'));
    const Bytes packedCover = deflate(Bytes("\0image/jpeg\0\3\0", 14) + Bytes(kHuge, 'b'));
    // The small compressed album frames must still be inflated and read, while the large ones are
    // left out.
    const Bytes album23 = Bytes(1, '\0') + "Album", album24 = Bytes(1, '\3') + "Album";
    // 3 << 19 = 1,572,864 bytes, above the 1 MB bound, so this unsynchronised composer frame is
    // left out and Komponist() stays empty.
    const Bytes composer24 = Bytes(1, '\3') + Bytes(3u << 19, 'c');   // 1.5 MB
    struct Case {
        const char* what;
        Bytes tag;
    } cases[] = {
        {"2.3", id3v2Tag(3, frame23("TIT2", be32(hugeSize) + packedHuge, '\x80') + frame23("TPE1", Bytes(1, '\0') + "Band", 0) +
                                frame23("TALB", be32(album23.size()) + deflate(album23), '\x80') +
                                frame23("APIC", be32(coverSize) + packedCover, '\x80') + Bytes(200, '\0'))},
        {"2.4", id3v2Tag(4, frame24("TIT2", syncsafe(uint32_t(hugeSize)) + packedHuge, '\x09') +
                                frame24("TPE1", Bytes(1, '\3') + "Band", 0) +
                                frame24("TALB", syncsafe(uint32_t(album24.size())) + deflate(album24), '\x09') +
                                frame24("TCOM", composer24, '\x02') +
                                frame24("APIC", syncsafe(uint32_t(coverSize)) + packedCover, '\x09') + Bytes(200, '\0'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("packed.mp3", c.tag + mpegFrames(60) + id3v1("v1", "", "", "", "", 0, 0));

        std::string gelesen;
        // Mutagen prints the title length, artist, album, cover data length and composer length,
        // or 0 when there is no TCOM; the path is passed in single quotes.
        FILE* p = ::popen(("/usr/bin/python3 -c \"import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
                           "print(len(t['TIT2'].text[0]), t['TPE1'].text[0], t['TALB'].text[0], len(t.getall('APIC')[0].data), "
                           "len(t['TCOM'].text[0]) if 'TCOM' in t else 0)\" '" + path + "'").c_str(), "r");
        ASSERT_TRUE(p);
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p))
            gelesen += puffer;
        // A non-zero status means python3 or mutagen failed, so the file cannot be checked against
        // it.
        ASSERT_EQ(::pclose(p), 0) << "the check needs python3-mutagen";
        // Expected: both huge frames are 64 MiB of text or data, and the 2.4 composer is
        // composer24.size() − 1 = 1,572,864 characters, without its encoding byte.
        EXPECT_EQ(gelesen, std::to_string(kHuge) + " Band Album " + std::to_string(kHuge) + " " +
                               std::to_string(c.what == std::string("2.4") ? composer24.size() - 1 : 0) + "\n");

        // The read runs in a child process so that its peak resident growth is measured apart from
        // the test's own allocations.
        EXPECT_EXIT(
            {
                rusage vorher{};
                rusage nachher{};
                ::getrusage(RUSAGE_SELF, &vorher);
                clsTags_RW leser;
                const bool ok = leser.RWAktionen(TagRW_Lesen, path, "MP3");
                ::getrusage(RUSAGE_SELF, &nachher);
                const long mehrKB = nachher.ru_maxrss - vorher.ru_maxrss;
                std::fprintf(stderr, "read %d, title %zu bytes '%.20s', artist '%s', album '%s', composer %zu bytes, %ld KB more\n",
                             ok, leser.Titel().size(), leser.Titel().c_str(), leser.Interpret().c_str(),
                             leser.Album().c_str(), leser.Komponist().size(), mehrKB);
                std::_Exit(ok && leser.Titel() == "v1" && leser.Interpret() == "Band" && leser.Album() == "Album" &&
                                   leser.Komponist().empty() && mehrKB < kGrenzeKB
                               ? 0
                               : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A tag of 240 compressed comments of 1 MB each (some 300 KB stored) costs no more than the
// bound of what one tag may inflate (16 MB): the first comment is read, those past the bound
// are left unread, and the frames after them are read. Mutagen reads every comment in full.
TEST_F(MpegRoad, ManyCompressedFramesAreBoundedPerTag)
{
    auto deflate = [](const Bytes& data) {
        uLongf n = compressBound(uLong(data.size()));
        Bytes out(n, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
        out.resize(n);
        return out;
    };
    auto be32 = [](size_t v) {
        Bytes b;
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>(v >> shift & 0xFF);
        return b;
    };
    // Each comment body is 1 + 3 + description + 1 + kText bytes; for i = 239 that is 9 +
    // 1,048,560 = 1,048,569, just under 1 MiB.
    constexpr size_t kText = (1u << 20) - 16;
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        Bytes frames;
        // The 240 comments use the letters a to z in turn, so each text compresses well but is not
        // identical to its neighbours.
        for (int i = 0; i < 240; ++i) {
            const std::string desc = "d" + std::to_string(i);
            const Bytes body = Bytes(1, '\0') + "eng" + desc + '\0' + Bytes(kText, char('a' + i % 26));
            const Bytes packed = deflate(body);
            if (version == 3) {
                // The version 2.3 frame size counts the four-byte inflated length along with the
                // packed data; flag 0x80 marks compression.
                frames += "COMM" + be32(packed.size() + 4) + '\0' + '\x80' + be32(body.size()) + packed;
            } else {
                // In version 2.4 the syncsafe inflated length is the data length indicator that
                // the 0x09 flags announce.
                Bytes f = id3v24Frame("COMM", syncsafe(uint32_t(body.size())) + packed);
                f[9] = '\x09';
                frames += f;
            }
        }
        const Bytes title = Bytes(1, '\0') + "After";
        // A title after all the comments shows that reading goes on past the comments left out.
        frames += version == 3 ? "TIT2" + be32(title.size()) + Bytes(2, '\0') + title : id3v24Frame("TIT2", title);
        const Bytes tag = id3v2Tag(version, frames + Bytes(100, '\0'));
        // The stored tag stays under 1 MiB, although it would inflate to about 240 MiB.
        ASSERT_LT(tag.size(), size_t(1) << 20);
        const std::string path = write("many.mp3", tag + mpegFrames(60));

        std::string gelesen;
        FILE* p = ::popen(("/usr/bin/python3 -c \"import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
                           "c = t.getall('COMM'); print(len(c), min(len(x.text[0]) for x in c), t['TIT2'].text[0])\" '" +
                           path + "'").c_str(), "r");
        ASSERT_TRUE(p);
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p))
            gelesen += puffer;
        ASSERT_EQ(::pclose(p), 0) << "the check needs python3-mutagen";
        EXPECT_EQ(gelesen, "240 " + std::to_string(kText) + " After\n");

        // Bound in KB: the tag's own size plus 16 MiB for inflating plus 32 MiB of slack, about
        // 49,450 KB for a 300 KB tag.
        const long grenzeKB = long(tag.size() / 1024) + (16 << 10) + (32 << 10);
        EXPECT_EXIT(
            {
                rusage vorher{};
                rusage nachher{};
                ::getrusage(RUSAGE_SELF, &vorher);
                clsTags_RW leser;
                const bool ok = leser.RWAktionen(TagRW_Lesen, path, "MP3");
                ::getrusage(RUSAGE_SELF, &nachher);
                const long mehrKB = nachher.ru_maxrss - vorher.ru_maxrss;
                std::fprintf(stderr, "read %d, found %d, title '%s', comment %zu bytes, %ld KB more\n", ok,
                             leser.TagGefunden(), leser.Titel().c_str(), leser.Kommentar().size(), mehrKB);
                std::_Exit(ok && leser.TagGefunden() && leser.Titel() == "After" &&
                                   leser.Kommentar().size() >= kText && mehrKB < grenzeKB
                               ? 0
                               : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Version 2.4 asks compressed frames for a data length indicator; a title or comment without one
// is left out, and the rest of the tag is read.
TEST_F(MpegRoad, CompressedFrameWithoutLengthIsLeftOut)
{
    auto deflate = [](const Bytes& data) {
        uLongf n = compressBound(uLong(data.size()));
        Bytes out(n, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
        out.resize(n);
        return out;
    };
    for (const char* id : {"TIT2", "COMM"}) {
        SCOPED_TRACE(id);
        // The comment body is encoding 3 (UTF-8), language "eng", an empty description, then the
        // text.
        const Bytes value = std::string(id) == "TIT2" ? Bytes(1, '\3') + "Packed" : Bytes(1, '\3') + "eng" + '\0' + "Packed";
        Bytes packed = id3v24Frame(id, deflate(value));
        // 0x08 sets compression without the 0x01 data length indicator.
        packed[9] = '\x08';
        const Bytes tag = id3v2Tag(4, packed + id3v24Frame("TPE1", Bytes(1, '\3') + "Band") +
                                          id3v24Frame("TALB", Bytes(1, '\3') + "Album") +
                                          id3v24Frame("TDRC", Bytes(1, '\3') + "2001") + Bytes(50, '\0'));
        const std::string path = write("nolength.mp3", tag + mpegFrames(60));
        std::string gelesen;
        FILE* p = ::popen(("/usr/bin/python3 -c \"import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
                           "print(t['TPE1'].text[0], t['TALB'].text[0], t['TDRC'].text[0])\" '" + path + "'").c_str(),
                          "r");
        ASSERT_TRUE(p);
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p))
            gelesen += puffer;
        ASSERT_EQ(::pclose(p), 0) << "the check needs python3-mutagen";
        // Mutagen also reads the uncompressed frames, which shows the tag around the packed frame
        // is sound.
        EXPECT_EQ(gelesen, "Band Album 2001\n");

        ASSERT_TRUE(tags.RWAktionen(TagRW_Lesen, path, "MP3"));
        EXPECT_TRUE(tags.TagGefunden());
        EXPECT_EQ(tags.Interpret(), "Band");
        EXPECT_EQ(tags.Album(), "Album");
        EXPECT_EQ(tags.Jahr(), "2001");
        // Only the packed frame's field is empty; the frames after it were read.
        EXPECT_EQ(tags.Titel(), "");
        EXPECT_EQ(tags.Kommentar(), "");
    }
}
