// The ID3v2.3 tag object against files built byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <zlib.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"
#include "tagstone/Tagstone.h"

using namespace frametide;
using namespace tagfixtures;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string kUmlauts = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";           // Grüße aus Köln
const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"; // Привет
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";              // 日本語
const std::string kEmoji = "\xF0\x9F\x8E\xB5 Song";
// Tab-separated entries of three ;-separated fields after a "3.1~" prefix. The last entry holds a
// two-byte UTF-8 character, so both tabs and non-ASCII text must survive a round trip.
const std::string kRatings = "3.1~Vorrang;Vorrang;7\tDef2;Stimmung;3\tDef3;Tempo;4\tDef4;Def4;5\tDef5;"
                             "\xC3\x84ra;10";

// Number and source of a thrown FrametideError. The defaults, 0 and empty, mean nothing was
// thrown.
struct Raised {
    int number = 0;
    std::string source;
};

Raised ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FrametideError& e) {
        return {e.Number(), e.Source()};
    }
    return {};
}

bool Contains(const Bytes& hay, const Bytes& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Syncsafe size from bytes 6 to 9 plus the 10 header bytes. For example, 00 00 02 01 gives
// 2*128+1+10 = 267. The bytes are not masked, so a well-formed header is assumed.
std::size_t TagLength(const Bytes& file)
{
    return 10 + (std::size_t{file[6]} << 21 | std::size_t{file[7]} << 14 | std::size_t{file[8]} << 7 | file[9]);
}

Bytes Tail(const Bytes& file, std::size_t from) { return Bytes(file.begin() + static_cast<long>(from), file.end()); }

// Each test gets a fresh folder holding a.mp3. Its audio is 40 seeded MPEG frames (16680 bytes)
// followed by a 128-byte ID3v1 block, identical in every test.
class TagFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = (dir / "a.mp3").string();
    Bytes audio = Concat({MpegAudio(40, 7), Id3v1("v1 title", "v1 artist")});

    void Write(const Bytes& bytes) { WriteFile(path, bytes); }
    Bytes Content() const { return ReadFile(path); }
    // After any write, the folder must hold only the file itself, with no temporary or backup copy
    // beside it.
    void ExpectOnlyTheFile() const { EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"}); }
};

TEST_F(TagFile, FileWithoutTagReadsEmptyAndGetsATagInFront)
{
    Write(audio);
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_FALSE(tag.HasTag());
    EXPECT_EQ(tag.GetFrameValue(eTitle), "");
    tag.SetFrameValue(eTitle, "New");
    tag.WriteTag(path);
    EXPECT_TRUE(tag.HasTag());
    Bytes now = Content();
    // The new tag goes in front, and everything after it, including the ID3v1 block, is the old
    // file byte for byte.
    EXPECT_EQ(Tail(now, TagLength(now)), audio);
    ExpectOnlyTheFile();
}

// A version 2.2 frame: 3-character ID, 3-byte size, body.
Bytes Frame22(const std::string& id, const Bytes& body)
{
    const auto n = std::uint32_t(body.size());
    return Concat({FromText(id), {std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)}, body});
}

// A version 2.4 frame: syncsafe size, the two flag bytes.
Bytes Frame24(const std::string& id, const Bytes& body, std::uint8_t flags1 = 0)
{
    return Frame(id, body, SizeForm::Syncsafe, 0, flags1);
}

// Encoding 3 followed by the text, with no terminator.
Bytes Utf8Text(const std::string& text) { return Concat({{3}, FromText(text)}); }

// Meant for ASCII input: FF FE, then each character as its byte followed by 0, which is
// little-endian UTF-16.
Bytes Utf16(const std::string& ascii)
{
    Bytes b{0xFF, 0xFE};
    for (char c : ascii)
        b.insert(b.end(), {std::uint8_t(c), 0});
    return b;
}

// The frames of the ID3v2.3 tag at the start of the file, as an independent reader sees them.
struct WrittenTag {
    std::shared_ptr<const tagstone::cID3V23Tag> tag;
    explicit WrittenTag(const std::string& file)
    {
        tagstone::cMP3File f;
        if (f.ReadFile(file) && f.HasID3Tag() && f.ID3Tags()->HasID3V2())
            tag = f.ID3Tags()->ID3V2Tag()->ID3V23Tag();
    }
    Bytes Body(const std::string& id) const
    {
        auto frame = tag ? tag->GetFrameByID(id) : nullptr;
        return frame ? frame->RawData() : Bytes{};
    }
    int Count(const std::string& id) const
    {
        int n = 0;
        // The second library numbers frames from 1 to FrameCount.
        for (int i = 1; tag && i <= tag->FrameCount(); ++i)
            n += tag->GetFrameByIndex(i)->ID() == id;
        return n;
    }
};

// WriteTagWithV1 rewrites the ID3v2 tag and the ID3v1 block in one pass. From each starting state,
// the result must be the new tag, the unchanged sound, and exactly one new block at the end, so an
// old block is replaced and not kept before it.
TEST_F(TagFile, TheId3v1BlockGoesIntoTheSameRewrite)
{
    const Bytes sound = MpegAudio(40, 7);
    const Bytes oldV1 = Id3v1("old", "old");
    const Bytes newV1 = Id3v1("new title", "new artist");
    const Bytes v23 = Tag(3, {Frame("TIT2", Latin1Text("Old")), Frame("APIC", Picture(3000, 2))}, 20);
    const Bytes v24 = Tag(4, {Frame24("TIT2", Utf8Text("Old")), Frame24("TPE2", Utf8Text("Band"))});
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"no tags", sound},
        {"ID3v1 only", Concat({sound, oldV1})},
        {"ID3v2.3 and ID3v1", Concat({v23, sound, oldV1})},
        {"ID3v2.3 only", Concat({v23, sound})},
        {"ID3v2.4 and ID3v1", Concat({v24, sound, oldV1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.file);
        clsID3v2 tag;
        tag.ReadTag(path);
        tag.SetFrameValue(eTitle, "New");
        tag.WriteTagWithV1(path, std::string(newV1.begin(), newV1.end()));
        const Bytes now = Content();
        // The new tag, the audio bytes as they were, the new block: once, at the end.
        ASSERT_GT(now.size(), TagLength(now) + 128);
        EXPECT_EQ(Bytes(now.begin() + static_cast<long>(TagLength(now)), now.end() - 128), sound);
        EXPECT_EQ(Tail(now, now.size() - 128), newV1);
        clsID3v2 back;
        back.ReadTag(path);
        EXPECT_EQ(back.GetFrameValue(eTitle), "New");
        // Only cases whose name contains "2.3" start with a picture, so only they may still hold
        // one APIC.
        EXPECT_EQ(WrittenTag(path).Count("APIC"), std::string(c.name).find("2.3") != std::string::npos ? 1 : 0);
        ExpectOnlyTheFile();
    }

    // A file shorter than the block, and a block that is none, are refused; the file stays.
    const Bytes tiny = FromText("short");
    // Five bytes cannot hold a 128-byte block, so the write is refused with 112. A block that does
    // not begin with "TAG", or is only 3 bytes long, is refused with 115. Every refused call must
    // leave the file as it was.
    Write(tiny);
    clsID3v2 tag;
    EXPECT_EQ(ErrorOf([&] { tag.WriteTagWithV1(path, std::string(newV1.begin(), newV1.end())); }).number, 112);
    EXPECT_EQ(Content(), tiny);
    Write(sound);
    EXPECT_EQ(ErrorOf([&] { tag.WriteTagWithV1(path, "TAG"); }).number, 115);
    EXPECT_EQ(ErrorOf([&] { tag.WriteTagWithV1(path, std::string(128, ' ')); }).number, 115);
    EXPECT_EQ(Content(), sound);
}

TEST_F(TagFile, TagsOfOtherVersionsAreReadAsNoTag)
{
    // A version 2.2 or 2.4 tag is not taken as this object's tag: HasTag is false and no frame is
    // read from it.
    for (std::uint8_t major : {2, 4}) {
        Write(Concat({Tag(major, {major == 2 ? Frame22("TT2", Latin1Text("Old")) : Frame24("TIT2", Latin1Text("Old"))}),
                      audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        EXPECT_FALSE(tag.HasTag()) << int(major);
        EXPECT_EQ(tag.GetFrameValue(eTitle), "");
    }
}

// Writing over a version 2.4 tag keeps its frames in their version 2.3 form; the frames the
// object holds win over the old ones of the same ID.
TEST_F(TagFile, AVersion24TagIsConvertedNotLost)
{
    // The picture body is 319 bytes: 00 00 01 3F plain, 00 00 02 3F syncsafe. Reading it the wrong
    // way would misplace every later frame.
    const Bytes picture = Picture(300, 4);   // its size needs the syncsafe form
    // The album body is 6 bytes (encoding, "Album"). It is zlib-compressed and preceded by its
    // length as four bytes. The frame's second flag byte 0x09 marks it compressed with a data
    // length indicator.
    const Bytes packed = [] {
        const Bytes album = Utf8Text("Album");
        uLongf n = compressBound(uLong(album.size()));
        Bytes z(n);
        compress(z.data(), &n, album.data(), uLong(album.size()));
        z.resize(n);
        return Concat({{0, 0, 0, std::uint8_t(album.size())}, z});   // data length indicator first
    }();
    const Bytes tag24 = Tag(4, {Frame24("TIT2", Utf8Text("Gr\xC3\xBC\xC3\x9F" "e")),
                                Frame24("TPE1", Utf8Text("One\0Two"s)),
                                Frame24("TDRC", Utf8Text("2004-05-06T10:20")),
                                Frame24("TDOR", Latin1Text("1999-03")),
                                Frame24("TIPL", Concat({{0}, FromText("producer\0P\0mix\0M"s)})),
                                Frame24("TMCL", Concat({{0}, FromText("guitar\0G"s)})),
                                Frame24("APIC", picture),
                                Frame24("TXXX", Utf8Text("key\0value"s)),
                                Frame24("TLEN", {}),
                                Frame24("TSOP", Latin1Text("Sort")),
                                Frame24("PRIV", {0, 0, 0, 7, 'o', 'w', 'n', 0, 0xFF, 0x00, 0xE0, 5}, 0x03),
                                Frame24("COMM", Concat({{3}, FromText("eng"), {0}, FromText("Kommentar")})),
                                Frame24("TALB", packed, 0x09)},
                            40);
    // Since HasTag stays false for a version 2.4 tag, the conversion happens only in WriteTag.
    Write(Concat({tag24, audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_FALSE(tag.HasTag());
    tag.SetFrameValue(eArtist, "Mine");
    tag.WriteTag(path);

    const Bytes now = Content();
    EXPECT_EQ(now[3], 3);
    EXPECT_EQ(Tail(now, TagLength(now)), audio);
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(reader.GetFrameValue(eArtist), "Mine");
    EXPECT_EQ(reader.GetFrameValue(eYear), "2004");
    EXPECT_EQ(reader.GetFrameValue(eComment), "Kommentar");
    EXPECT_EQ(reader.GetFrameValue(eAlbum), "Album");

    WrittenTag w(path);
    ASSERT_TRUE(w.tag);
    // The artist set on the object replaces the stored "One\0Two" rather than adding a second
    // TPE1.
    EXPECT_EQ(w.Count("TPE1"), 1);
    // UTF-8 texts become ISO-8859-1 where they fit.
    EXPECT_EQ(w.Body("TIT2"), Bytes({0, 'G', 'r', 0xFC, 0xDF, 'e'}));
    // TDRC "2004-05-06T10:20" is split into TYER 2004, TDAT 0605 (day before month) and TIME 1020.
    // TDOR gives TORY from its year. The pairs of TIPL and TMCL are joined, in order, into one
    // IPLS.
    EXPECT_EQ(w.Body("TYER"), Bytes({0, '2', '0', '0', '4'}));
    EXPECT_EQ(w.tag->GetText("TDAT"), "0605");
    EXPECT_EQ(w.tag->GetText("TIME"), "1020");
    EXPECT_EQ(w.tag->GetText("TORY"), "1999");
    EXPECT_EQ(w.Body("IPLS"), Concat({{0}, FromText("producer\0P\0mix\0M\0guitar\0G"s)}));
    EXPECT_EQ(w.Body("APIC"), picture);
    EXPECT_EQ(w.Body("TXXX"), Concat({{0}, FromText("key\0value"s)}));
    EXPECT_EQ(w.tag->GetText("TSOP"), "Sort");
    // PRIV had flags 0x03 and a data length of 7. Dropping the 00 inserted after FF leaves
    // 'o','w','n',0,FF,E0,5, which is 7 bytes, written plain.
    EXPECT_EQ(w.Body("PRIV"), Bytes({'o', 'w', 'n', 0, 0xFF, 0xE0, 5}));
    for (const char* gone : {"TDRC", "TDOR", "TIPL", "TMCL", "TLEN"})
        EXPECT_EQ(w.Count(gone), 0) << gone;
    EXPECT_EQ(w.tag->FrameCount(), 13);   // twelve converted or kept, TLEN of size 0 dropped, own TPE1
}

TEST_F(TagFile, MultipleValuesAndTheOldDateOnWrite)
{
    // Several values of one version 2.4 text frame become one text joined by "/" and read back
    // as before. The old day and time stay only beside their own year.
    const Bytes v24 = Tag(4, {Frame24("TPE1", Utf8Text("One\0Two"s)), Frame24("TCOM", Latin1Text("A\0B"s)),
                              Frame24("TIT2", Latin1Text("Single")), Frame24("TDRC", Utf8Text("2019-05-04T10:11:12")),
                              Frame24("TRDA", Latin1Text("May 4th"))});
    const Bytes v23 = Tag(3, {Frame("TPE1", Latin1Text("One/Two")), Frame("TCOM", Latin1Text("A/B")),
                              Frame("TIT2", Latin1Text("Single")), Frame("TYER", Latin1Text("2019")),
                              Frame("TDAT", Latin1Text("0405")), Frame("TIME", Latin1Text("1011")),
                              Frame("TRDA", Latin1Text("May 4th"))});
    struct Case {
        const char* name;
        // A reference, so the address comparison further down can tell whether a case started from
        // the version 2.4 tag.
        const Bytes& tag;
        const char* year; // the year the program writes; nullptr: none
        bool dayKept;
    };
    // The day, time and recording-date frames stay when no new year is set or the new year equals
    // 2019. They are all dropped when the year changes to 2001.
    for (const Case& c : {Case{"2.4, no year", v24, nullptr, true}, Case{"2.4, same year", v24, "2019", true},
                          Case{"2.4, other year", v24, "2001", false}, Case{"2.3, no year", v23, nullptr, true},
                          Case{"2.3, same year", v23, "2019", true}, Case{"2.3, other year", v23, "2001", false}}) {
        SCOPED_TRACE(c.name);
        Write(Concat({c.tag, audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        if (c.year)
            tag.SetFrameValue(eYear, c.year);
        tag.SetFrameValue(eQuilvaren, kRatings);
        tag.WriteTag(path);

        clsID3v2 reader;
        reader.ReadTag(path);
        EXPECT_EQ(reader.GetFrameValue(eArtist), "One/Two");
        EXPECT_EQ(reader.GetFrameValue(eComposer), "A/B");
        EXPECT_EQ(reader.GetFrameValue(eTitle), "Single");
        EXPECT_EQ(reader.GetFrameValue(eYear), c.year ? c.year : "2019");
        WrittenTag w(path);
        ASSERT_TRUE(w.tag);
        EXPECT_EQ(w.Body("TIT2"), Latin1Text("Single"));
        // The "/"-joined bodies are checked only where the rewrite did the joining. The version
        // 2.3 tag already stored them that way.
        if (&c.tag == &v24) {
            EXPECT_EQ(w.Body("TPE1"), Concat({{0}, FromText("One/Two")}));
            EXPECT_EQ(w.Body("TCOM"), Concat({{0}, FromText("A/B")}));
        }
        for (const char* id : {"TDAT", "TIME", "TRDA"})
            EXPECT_EQ(w.Count(id), c.dayKept ? 1 : 0) << id;
        if (c.dayKept) {
            EXPECT_EQ(w.tag->GetText("TDAT"), "0405");
            EXPECT_EQ(w.tag->GetText("TIME"), "1011");
        }
    }
}

TEST_F(TagFile, TheRatingsFrameTextHasNoTerminator)
{
    // One line of text: neither a new frame nor one that an older writer ended with a NUL.
    const std::string text = "3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4\tDef4;D;5\tDef5;E;10";
    // Starting from no tag and from an old ratings frame whose text ended with a NUL, the written
    // body must be the encoding byte and the text with no trailing 0.
    for (const Bytes& before : {audio, Concat({Tag(3, {Frame("XZQX", Latin1Text("old"))}), audio})}) {
        Write(before);
        clsID3v2 tag;
        tag.ReadTag(path);
        tag.SetFrameValue(eQuilvaren, text);
        tag.WriteTag(path);
        WrittenTag w(path);
        ASSERT_TRUE(w.tag);
        // The body is 0 followed by the text, with nothing after it.
        EXPECT_EQ(w.Body("XZQX"), Concat({{0}, FromText(text)}));
        clsID3v2 reader;
        reader.ReadTag(path);
        EXPECT_EQ(reader.GetFrameValue(eQuilvaren), text);
    }
}

TEST_F(TagFile, AVersion22TagIsConvertedNotLost)
{
    const Bytes image = Picture(500, 8);
    // Three-character IDs become their four-character forms. The COM, PIC and TXX bodies gain
    // their version 2.3 shapes, and CRM has no counterpart that is kept.
    Write(Concat({Tag(2, {Frame22("TT2", Latin1Text("Title")), Frame22("TP1", Latin1Text("Artist")),
                          Frame22("TAL", Latin1Text("Album")), Frame22("TYE", Latin1Text("1999")),
                          Frame22("TRK", Latin1Text("3/12")), Frame22("TCM", Latin1Text("Composer")),
                          Frame22("COM", Concat({{0}, FromText("eng"), {0}, FromText("c")})),
                          Frame22("PIC", Concat({{0}, FromText("JPG"), {3, 0}, image})),
                          Frame22("CRM", Concat({FromText("owner"), {0}, FromText("x"), {0}, {1, 2, 3}})),
                          Frame22("TXX", Concat({{1}, Utf16("k"), {0, 0}, Utf16("v")}))},
                      25),
                  audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    tag.SetFrameValue(eQuilvaren, kRatings);
    tag.WriteTag(path);
    EXPECT_EQ(Tail(Content(), TagLength(Content())), audio);
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "Title");
    EXPECT_EQ(reader.GetFrameValue(eArtist), "Artist");
    EXPECT_EQ(reader.GetFrameValue(eAlbum), "Album");
    EXPECT_EQ(reader.GetFrameValue(eYear), "1999");
    EXPECT_EQ(reader.GetFrameValue(eTrack), "3/12");
    EXPECT_EQ(reader.GetFrameValue(eComposer), "Composer");
    EXPECT_EQ(reader.GetFrameValue(eComment), "c");
    EXPECT_EQ(reader.GetFrameValue(eQuilvaren), kRatings);
    WrittenTag w(path);
    ASSERT_TRUE(w.tag);
    // PIC's three-character format "JPG" becomes the MIME type "image/jpeg" with its terminator.
    // Picture type 3, the empty description's 0 and the image bytes follow unchanged.
    EXPECT_EQ(w.Body("APIC"), Concat({{0}, FromText("image/jpeg"), {0, 3, 0}, image}));
    // The UTF-16 user text is copied byte for byte, marks and 00 00 separator included.
    EXPECT_EQ(w.Body("TXXX"), Concat({{1}, Utf16("k"), {0, 0}, Utf16("v")}));
    EXPECT_EQ(w.Count("CRM"), 0);
    EXPECT_EQ(w.tag->FrameCount(), 10);   // nine converted, CRM dropped, the ratings added
}

TEST_F(TagFile, ADamagedTagOfAnotherVersionIsNotReplaced)
{
    Bytes bad24 = Tag(4, {Frame24("TIT2", Latin1Text("T")), Frame24("TPE1", Latin1Text("x"))});
    bad24[10 + 13 + 4] = 0x7F;   // TPE1 (after the 13 bytes of TIT2) claims a body far past the end
    Bytes bad22 = Tag(2, {Frame22("TT2", Latin1Text("T")), Frame22("TP1", Latin1Text("x"))});
    bad22[10 + 9 + 3] = 0x7F;
    // WriteTag runs without any ReadTag, so it must examine the file itself. A damaged tag of
    // version 2.4 or 2.2 is refused with 116 instead of being overwritten, and the file and folder
    // stay unchanged.
    for (const Bytes& bad : {bad24, bad22}) {
        const Bytes before = Concat({bad, audio});
        Write(before);
        clsID3v2 tag;
        tag.SetFrameValue(eTitle, "New");
        EXPECT_EQ(ErrorOf([&] { tag.WriteTag(path); }).number, 116) << int(bad[3]);
        EXPECT_EQ(Content(), before);
        ExpectOnlyTheFile();
    }
}

TEST_F(TagFile, EveryFrameKindRoundTripsWithAnyText)
{
    const std::pair<eID3FrameIDs, std::string> values[] = {
        {eTrack, "7/12"},       {eTitle, kUmlauts},     {eArtist, kCyrillic}, {eAlbum, kJapanese},
        {eYear, "1999"},        {eGenre, "Rock"},       {eComment, kEmoji},   {eComposer, "Bj\xC3\xB6rk"},
        {eOrigArtist, "\xE2\x82\xAC uro"}, {eCopyright, "(c) \xC3\xA6"},
        {eURL, "http://example.org/a?b=c"}, {eEncodedBy, "Quilvaren"}, {eQuilvaren, kRatings}};
    Write(Concat({Tag(3, {Frame("TIT2", Latin1Text("Old title"))}, 100), audio}));
    clsID3v2 writer;
    writer.ReadTag(path);
    for (const auto& [id, text] : values)
        writer.SetFrameValue(id, text);
    writer.WriteTag(path);
    // The second write runs over the tag the first one produced, so a rewrite of its own output
    // must also keep the audio intact.
    writer.WriteTag(path); // twice in a row: only the tag in front changes

    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_TRUE(reader.HasTag());
    for (const auto& [id, text] : values)
        EXPECT_EQ(reader.GetFrameValue(id), text) << "frame " << id;
    Bytes now = Content();
    EXPECT_EQ(Tail(now, TagLength(now)), audio) << "audio and ID3v1 tag byte for byte";
    ExpectOnlyTheFile();
}

TEST_F(TagFile, FramesItDoesNotKnowSurviveARewriteByteForByte)
{
    const Bytes picture = Frame("APIC", Picture(3000, 11));
    const Bytes userText = Frame("TXXX", Concat({{0}, FromText("MusicBrainz Id"), {0}, FromText("abc")}));
    const Bytes length = Frame("TLEN", Latin1Text("215000"));
    const Bytes privateFrame = Frame("PRIV", Concat({FromText("other.program"), {0, 1, 2, 0xFF, 0}}));
    // Second flag byte 0x80 marks the body as compressed. The test expects it is never read as
    // text, yet it must still come back as stored.
    const Bytes compressed = Frame("TALB", Bytes{0, 0, 0, 9, 0x78, 0x9C, 1, 2, 3}, SizeForm::Plain, 0, 0x80);
    Write(Concat({Tag(3, {Frame("TIT2", Latin1Text("Old")), picture, length,
                          Frame("TPE1", Latin1Text("After TLEN")), userText, compressed, privateFrame},
                      300),
                  audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eArtist), "After TLEN") << "reading goes on after an ID outside the list";
    EXPECT_EQ(tag.GetFrameValue(eAlbum), "") << "a compressed body is not read as text";
    tag.SetFrameValue(eTitle, "New");
    tag.WriteTag(path);

    Bytes now = Content();
    // Each frame the object did not touch must appear in the new file with its header and body
    // unchanged.
    for (const Bytes* kept : {&picture, &userText, &length, &privateFrame, &compressed})
        EXPECT_TRUE(Contains(now, *kept)) << std::string(kept->begin(), kept->begin() + 4);
    EXPECT_EQ(Tail(now, TagLength(now)), audio);

    tag.SetFrameValue(eAlbum, "Album"); // takes the compressed frame's place
    tag.WriteTag(path);
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "New");
    EXPECT_EQ(reader.GetFrameValue(eAlbum), "Album");
    EXPECT_FALSE(Contains(Content(), compressed));
}

TEST_F(TagFile, AFrameOfSizeZeroIsSkippedAndNeverWritten)
{
    // An empty ratings frame, an empty text frame and an empty frame of another program: nothing to
    // read, so the frames around them are read and a rewrite leaves them out.
    for (const char* id : {"XZQX", "TPE1", "PRIV"}) {
        SCOPED_TRACE(id);
        Write(Concat({Tag(3, {Frame("TIT2", Latin1Text("Before")), Frame(id, {}), Frame("TALB", Latin1Text("After"))},
                          30),
                      audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        EXPECT_EQ(tag.GetFrameValue(eTitle), "Before");
        EXPECT_EQ(tag.GetFrameValue(eAlbum), "After");
        tag.SetFrameValue(eQuilvaren, kRatings);
        tag.WriteTag(path);
        const Bytes now = Content();
        // Searches for the ID followed by four zero size bytes, which is the header of an empty
        // frame.
        EXPECT_FALSE(Contains(now, Concat({FromText(id), {0, 0, 0, 0}}))) << "a frame of size 0 was written";
        clsID3v2 reader;
        reader.ReadTag(path);
        EXPECT_EQ(reader.GetFrameValue(eQuilvaren), kRatings);
        EXPECT_EQ(reader.GetFrameValue(eAlbum), "After");
    }
}

TEST_F(TagFile, CompressedFramesAreInflatedAndWrittenPlain)
{
    // Flag 0x80 of the second flag byte: the decompressed size (4 bytes) before the zlib data;
    // with 0x20 as well a group byte follows it.
    auto packed = [](const Bytes& body, bool grouped) {
        // compressBound gives the worst-case size. compress lowers n to the real length, and the
        // resize trims the vector to it.
        uLongf n = compressBound(uLong(body.size()));
        Bytes z(n);
        compress(z.data(), &n, body.data(), uLong(body.size()));
        z.resize(n);
        const auto size = std::uint32_t(body.size());
        Bytes head{std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)};
        if (grouped)
            head.push_back(7);
        return Concat({head, z});
    };
    const Bytes picture = Picture(2000, 3);
    // Pictures are not read, so they are not inflated; nor is a text that would come out past 1 MB.
    const Bytes packedPicture = Frame("APIC", packed(picture, false), SizeForm::Plain, 0, 0x80);
    // The composer text inflates to 1 MiB + 3 bytes with its encoding byte and NUL, past the
    // limit, so it stays unread. The album comes to exactly 1 MiB and is read.
    const Bytes packedComposer =
        Frame("TCOM", packed(Latin1Text(std::string((1 << 20) + 1, 'c')), false), SizeForm::Plain, 0, 0x80);
    Write(Concat({Tag(3, {Frame("TIT2", packed(Latin1Text("Packed title"), false), SizeForm::Plain, 0, 0x80),
                          Frame("TPE1", packed(Latin1Text("Grouped artist"), true), SizeForm::Plain, 0, 0xA0),
                          packedPicture, packedComposer,
                          Frame("TALB", packed(Latin1Text(std::string((1 << 20) - 2, 'a')), false), SizeForm::Plain, 0, 0x80)}),
                  audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eTitle), "Packed title");
    EXPECT_EQ(tag.GetFrameValue(eArtist), "Grouped artist");
    EXPECT_EQ(tag.GetFrameValue(eComposer), "") << "past 1 MB: not read";
    EXPECT_EQ(tag.GetFrameValue(eAlbum).size(), std::size_t((1 << 20) - 2)) << "1 MB with its encoding byte and NUL: read";
    tag.SetFrameValue(eAlbum, "Album");
    tag.WriteTag(path);
    const Bytes now = Content();
    // Frames left unread are written back in their stored compressed form. The title and artist,
    // which were read, are written plain.
    EXPECT_TRUE(Contains(now, packedPicture)) << "the picture is written as stored";
    EXPECT_TRUE(Contains(now, packedComposer)) << "so is the text it did not read";
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "Packed title");
    EXPECT_EQ(reader.GetFrameValue(eArtist), "Grouped artist");
    EXPECT_EQ(reader.GetFrameValue(eAlbum), "Album");
    EXPECT_EQ(Tail(now, TagLength(now)), audio);
}

TEST_F(TagFile, FrameSizesArePlainAndOldSyncsafeSizesStillRead)
{
    const std::string long300(298, 'x'); // body of 300 bytes: 00 00 01 2C plain, 00 00 02 2C syncsafe
    const std::string long200(198, 'y'); // body of 200: 00 00 00 C8 in both forms
    struct Case { SizeForm form; std::size_t padding; bool frameAfter; };
    // XZQX's 300-byte body reads as 172 if its plain size is taken as syncsafe. Each case puts a
    // different thing after it (a frame, padding of either length, or the tag's end), so the size
    // form is resolved in every position. The 200-byte body reads the same either way.
    for (const Case& c : {Case{SizeForm::Plain, 0, true}, Case{SizeForm::Syncsafe, 0, true},
                          Case{SizeForm::Plain, 214, false}, Case{SizeForm::Syncsafe, 214, false},
                          Case{SizeForm::Syncsafe, 0, false}, Case{SizeForm::Syncsafe, 300, false}}) {
        std::vector<Bytes> frames = {Frame("TIT2", Latin1Text(long200), c.form),
                                     Frame("XZQX", Latin1Text(long300), c.form)};
        if (c.frameAfter)
            frames.push_back(Frame("TPE1", Latin1Text("Artist"), c.form));
        Write(Concat({Tag(3, frames, c.padding), audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        SCOPED_TRACE(::testing::Message() << "syncsafe " << (c.form == SizeForm::Syncsafe) << " padding "
                                          << c.padding << " frame after " << c.frameAfter);
        EXPECT_EQ(tag.GetFrameValue(eTitle), long200);
        EXPECT_EQ(tag.GetFrameValue(eQuilvaren), long300);
        EXPECT_EQ(tag.GetFrameValue(eArtist), c.frameAfter ? "Artist" : "");
    }

    Write(audio);
    clsID3v2 writer;
    writer.SetFrameValue(eTitle, long300);
    writer.WriteTag(path);
    // A 300-byte body (encoding, 298 characters, terminator) must be written with the plain size
    // 00 00 01 2C and two zero flag bytes.
    const Bytes expected = Concat({FromText("TIT2"), {0, 0, 1, 0x2C, 0, 0}});
    EXPECT_TRUE(Contains(Content(), expected)) << "written as a plain 32-bit size";
}

TEST_F(TagFile, PaddingFillsFramesToMultiplesOf257)
{
    struct Case { std::size_t titleLength; std::uint8_t sizeBytes[4]; std::size_t tagLength; };
    // One TIT2 frame: 10 header bytes, encoding byte, text, terminator.
    for (const Case& c : {Case{288, {0, 0, 4, 2}, 524}, Case{245, {0, 0, 2, 1}, 267}}) {
        Write(audio);
        clsID3v2 tag;
        tag.SetFrameValue(eTitle, std::string(c.titleLength, 't'));
        tag.WriteTag(path);
        Bytes now = Content();
        EXPECT_TRUE(std::equal(c.sizeBytes, c.sizeBytes + 4, now.begin() + 6)) << c.titleLength;
        EXPECT_EQ(TagLength(now), c.tagLength);
        // Everything from the end of the frame (tag header 10, frame header 10, encoding byte,
        // text, terminator) to the end of the tag must be zero padding.
        EXPECT_TRUE(std::all_of(now.begin() + 10 + 10 + 2 + static_cast<long>(c.titleLength),
                                now.begin() + static_cast<long>(c.tagLength), [](auto b) { return b == 0; }));
    }
    // A tag of size 0 stays a bare header with size 0, since zero is already a multiple and gets
    // no padding.
    Write(Concat({Tag(3, {}, 0), audio}));
    clsID3v2 empty;
    empty.ReadTag(path);
    EXPECT_TRUE(empty.HasTag());
    empty.WriteTag(path);
    EXPECT_EQ(Content(), Concat({FromText("ID3"), {3, 0, 0, 0, 0, 0, 0}, audio}));
}

TEST_F(TagFile, ReadingStopsAtPaddingFillerOrTheEnd)
{
    const Bytes title = Frame("TIT2", Latin1Text("T"));
    const Bytes artist = Frame("TPE1", Latin1Text("A"));
    struct Case { const char* what; Bytes tag; std::string artist; };
    // Reading must stop at zero padding, at an ID containing NUL, at a lowercase ID, or when fewer
    // than 10 bytes remain, so the artist is not reached. An ID beginning with X still counts as a
    // frame, so reading goes on to TPE1 "A".
    const Case cases[] = {
        {"padding", Tag(3, {title, Bytes(12, 0), artist}), ""},
        {"NUL in the ID", Tag(3, {title, Frame(std::string("TP\0\0", 4), Latin1Text("x")), artist}), ""},
        {"filler", Tag(3, {title, Frame("tpe1", Latin1Text("x")), artist}), ""},
        {"fewer than 10 bytes", Tag(3, {title, Bytes(artist.begin(), artist.begin() + 9)}), ""},
        {"X frame with odd characters", Tag(3, {title, Frame("Xa-1", Latin1Text("x")), artist}), "A"},
        {"empty tag", Tag(3, {}), ""},
    };
    for (const Case& c : cases) {
        Write(Concat({c.tag, audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        EXPECT_TRUE(tag.HasTag()) << c.what;
        EXPECT_EQ(tag.GetFrameValue(eArtist), c.artist) << c.what;
    }
}

TEST_F(TagFile, DuplicateFramesAreKeptAndTheFirstIsAddressed)
{
    const Bytes second = Frame("COMM", Concat({{0}, FromText("eng"), {0}, FromText("second")}));
    Write(Concat({Tag(3, {Frame("COMM", Concat({{0}, FromText("eng"), {0}, FromText("first")})), second}), audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eComment), "first");
    // Only the first COMM is changed. The second must come back byte for byte.
    tag.SetFrameValue(eComment, "changed");
    tag.WriteTag(path);
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eComment), "changed");
    EXPECT_TRUE(Contains(Content(), second));
}

TEST_F(TagFile, TextsComeBackWithoutNuls)
{
    // NULs inside the stored text are removed, so "A\0B\0" reads as "AB".
    Write(Concat({Tag(3, {Frame("TIT2", Concat({{0}, FromText("A"), {0}, FromText("B"), {0}}))}), audio}));
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eTitle), "AB");
    EXPECT_EQ(tag.GetFrameValue(eGenre), "");
    tag.SetFrameValue(eGenre, "");
    EXPECT_EQ(tag.GetFrameValue(eGenre), "");
}

TEST_F(TagFile, UnsynchronisedTagsAndExtendedHeadersAreRead)
{
    Bytes picture = Frame("APIC", Picture(500, 3));
    Bytes unsynced;
    // Unsynchronisation inserts a 00 after every FF that is followed by 00, by a byte of E0 or
    // above, or by the end of the data. The tag flag 0x80 announces this.
    for (std::size_t i = 0; i < picture.size(); ++i) {
        unsynced.push_back(picture[i]);
        if (picture[i] == 0xFF && (i + 1 == picture.size() || picture[i + 1] == 0 || picture[i + 1] >= 0xE0))
            unsynced.push_back(0);
    }
    // Size 6 followed by six more bytes, announced by tag flag 0x40.
    const Bytes extended = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
    struct Case { const char* what; Bytes tag; };
    const Case cases[] = {
        {"unsynchronised", Tag(3, {Frame("TIT2", Latin1Text("T")), unsynced}, 0, 0x80)},
        {"extended header", Tag(3, {extended, Frame("TIT2", Latin1Text("T")), picture}, 0, 0x40)},
    };
    for (const Case& c : cases) {
        Write(Concat({c.tag, audio}));
        clsID3v2 tag;
        tag.ReadTag(path);
        EXPECT_EQ(tag.GetFrameValue(eTitle), "T") << c.what;
        tag.WriteTag(path);
        Bytes now = Content();
        // A rewrite clears both flags, and the picture is stored again in its plain form.
        EXPECT_EQ(now[5], 0) << "written without unsynchronisation or extended header";
        EXPECT_TRUE(Contains(now, picture)) << c.what;
        EXPECT_EQ(Tail(now, TagLength(now)), audio);
    }
}

TEST_F(TagFile, ADamagedTagIsReportedAndNeverRewritten)
{
    Bytes bad = Tag(3, {Frame("TIT2", Latin1Text("Before")), Frame("TPE1", Latin1Text("x"))});
    bad[10 + 18 + 4] = 0x7F; // TPE1 (after the 18 bytes of TIT2) now claims a body far past the end
    const Bytes original = Concat({bad, audio});
    struct Case { const char* what; Bytes tag; int number; };
    // A frame running past the end and an extended header running past the end raise 116. A
    // comment body too short raises 104. ReadTag throws yet leaves HasTag true, and a later
    // WriteTag refuses with the same number, leaving the file and folder unchanged.
    const Case cases[] = {
        {"frame past the end", bad, 116},
        {"short comment body", Tag(3, {Frame("TIT2", Latin1Text("B")), Frame("COMM", {0, 'e'})}), 104},
        {"extended header past the end", Tag(3, {Bytes{0, 0, 0, 0x7F}}, 0, 0x40), 116},
    };
    for (const Case& c : cases) {
        const Bytes before = Concat({c.tag, audio});
        Write(before);
        clsID3v2 tag;
        EXPECT_EQ(ErrorOf([&] { tag.ReadTag(path); }).number, c.number) << c.what;
        EXPECT_TRUE(tag.HasTag());
        tag.SetFrameValue(eTitle, "New");
        Raised e = ErrorOf([&] { tag.WriteTag(path); });
        EXPECT_EQ(e.number, c.number) << c.what;
        EXPECT_EQ(Content(), before) << c.what;
        ExpectOnlyTheFile();
    }
    // A tag read before the file changed vouches for nothing.
    Write(Concat({Tag(3, {Frame("TIT2", Latin1Text("Good"))}), audio}));
    clsID3v2 earlier;
    earlier.ReadTag(path);
    Write(original);
    earlier.SetFrameValue(eTitle, "New");
    EXPECT_EQ(ErrorOf([&] { earlier.WriteTag(path); }).number, 116);
    EXPECT_EQ(Content(), original);
    ExpectOnlyTheFile();

    Write(original);
    clsID3v2 tag;
    Raised e = ErrorOf([&] { tag.ReadTag(path); });
    EXPECT_EQ(e.source, "ID3v2::ReadTag");
    // Frames read before the damaged frame stay available, and the error names ReadTag as its
    // source.
    EXPECT_EQ(tag.GetFrameValue(eTitle), "Before") << "frames before the damage stay";
}

TEST_F(TagFile, DeclaredSizeBeyondTheFileIsCappedWhenReading)
{
    Bytes huge = Tag(3, {Frame("TIT2", Latin1Text("T"))});
    // 0x7F in all four size bytes declares 2^28-1 bytes. Reading caps the size at the file, but
    // writing and removing refuse with 112 and touch nothing.
    std::fill(huge.begin() + 6, huge.begin() + 10, 0x7F); // 256 MB declared, 20 bytes present
    Write(huge);
    clsID3v2 tag;
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eTitle), "T");
    EXPECT_EQ(ErrorOf([&] { tag.WriteTag(path); }).number, 112);
    EXPECT_EQ(ErrorOf([&] { tag.RemoveTag(path); }).number, 112);
    EXPECT_EQ(Content(), huge);
}

TEST_F(TagFile, ErrorsForMissingAndShortFilesNameTheirSource)
{
    clsID3v2 tag;
    const std::string missing = (dir / "none.mp3").string();
    const std::string folder = dir.Path().string();
    struct Case { const char* what; std::function<void()> action; int number; const char* source; };
    const Case cases[] = {
        {"read missing", [&] { tag.ReadTag(missing); }, 109, "ID3v2::ReadTag"},
        {"read folder", [&] { tag.ReadTag(folder); }, 109, "ID3v2::ReadTag"},
        {"write missing", [&] { tag.WriteTag(missing); }, 109, "clsID3v2::WriteTag"},
        {"remove missing", [&] { tag.RemoveTag(missing); }, 109, "clsID3v2::RemoveTag"},
        {"write short", [&] { tag.WriteTag(path); }, 112, "ID3v2::WriteTag"},
        {"remove short", [&] { tag.RemoveTag(path); }, 112, "clsID3v2::RemoveTag"},
    };
    // The tag declares 128 bytes (header, 18-byte frame, 100 padding), but the file is cut to 50.
    // Reading a missing file or a folder fails with 109, and write and remove on the short file
    // fail with 112. Each case also checks the source string exactly.
    Bytes shortFile = Tag(3, {Frame("TIT2", Latin1Text("T"))}, 100);
    shortFile.resize(50);
    Write(shortFile);
    for (const Case& c : cases) {
        Raised e = ErrorOf(c.action);
        EXPECT_EQ(e.number, c.number) << c.what;
        EXPECT_EQ(e.source, c.source) << c.what;
    }
    EXPECT_EQ(Content(), shortFile);
    ExpectOnlyTheFile();
}

TEST_F(TagFile, HasTagFollowsReadWriteAndRemove)
{
    clsID3v2 tag;
    EXPECT_FALSE(tag.HasTag());
    Write(Concat({Tag(3, {Frame("TIT2", Latin1Text("T"))}), audio}));
    tag.ReadTag(path);
    EXPECT_TRUE(tag.HasTag());
    ErrorOf([&] { tag.ReadTag((dir / "none.mp3").string()); });
    EXPECT_TRUE(tag.HasTag()) << "a missing file leaves the flag as it was";
    EXPECT_EQ(tag.GetFrameValue(eTitle), "") << "but the list is emptied";

    tag.ReadTag(path);
    tag.RemoveTag(path);
    EXPECT_FALSE(tag.HasTag());
    EXPECT_EQ(tag.GetFrameValue(eTitle), "");
    EXPECT_EQ(Content(), audio);
    tag.RemoveTag(path); // no tag: nothing changes
    EXPECT_EQ(Content(), audio);
    ExpectOnlyTheFile();
}

TEST_F(TagFile, ReadOnlyFilesAreRefusedOrRewrittenKeepingTheirMode)
{
    struct Case { bool remove; bool ignoreReadOnly; };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        const Bytes before = Concat({Tag(3, {Frame("TIT2", Latin1Text("T"))}), audio});
        // Removed first because the previous round left the file read-only, and WriteFile could
        // not open it to write.
        fs::remove(path);
        Write(before);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
        clsID3v2 tag;
        tag.SetFrameValue(eTitle, "New");
        Raised e = ErrorOf([&] {
            if (c.remove)
                tag.RemoveTag(path, c.ignoreReadOnly);
            else
                tag.WriteTag(path, c.ignoreReadOnly);
        });
        SCOPED_TRACE(::testing::Message() << "remove " << c.remove << " ignore " << c.ignoreReadOnly);
        // Without ignoreReadOnly, error 111 comes from the calling method and the file stays as it
        // was. With it, the file is rewritten, and in both cases the mode stays owner and group
        // read.
        EXPECT_EQ(e.number, c.ignoreReadOnly ? 0 : 111);
        if (!c.ignoreReadOnly) {
            EXPECT_EQ(e.source, c.remove ? "clsID3v2::RemoveTag" : "clsID3v2::WriteTag");
        }
        EXPECT_EQ(Content() == before, !c.ignoreReadOnly);
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);
        ExpectOnlyTheFile();
    }
}

TEST_F(TagFile, AFileWithTheLongestNameCanBeRewritten)
{
    // 251 characters plus ".mp3" make a 255-byte name, the usual name limit of Linux file systems.
    // After the rewrite only that one file may remain.
    const std::string longPath = (dir / (std::string(251, 'n') + ".mp3")).string();
    WriteFile(longPath, audio);
    clsID3v2 tag;
    tag.SetFrameValue(eTitle, "Long");
    tag.WriteTag(longPath);
    clsID3v2 reader;
    reader.ReadTag(longPath);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "Long");
    EXPECT_EQ(dir.Names().size(), 1u);
}

TEST_F(TagFile, ASymlinkStaysALinkAndItsTargetIsRewritten)
{
    Write(audio);
    const fs::path link = dir / "link.mp3";
    fs::create_symlink("a.mp3", link);
    clsID3v2 tag;
    tag.SetFrameValue(eTitle, "Via link");
    // Writing through the link must leave link.mp3 a symlink while the tag lands in a.mp3.
    tag.WriteTag(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    clsID3v2 reader;
    reader.ReadTag(path);
    EXPECT_EQ(reader.GetFrameValue(eTitle), "Via link");
}

} // namespace

// Reading from bytes the caller holds gives the frames ReadTag gives; stepping over pictures,
// objects and private data leaves those frames out without looking at their payload, and such a
// list is never written back (it would drop them).
TEST_F(TagFile, ReadTagBytesAnswersAsReadTag)
{
    const Bytes file = Concat({Tag(3, {Frame("TIT2", Latin1Text("Song")), Frame("APIC", Picture(3000, 5)),
                                       Frame("TPE1", Latin1Text("Band")), Frame("PRIV", FromText("owner\0data"s)),
                                       Frame("COMM", Concat({FromText("\0eng\0"s), FromText("Nice")}))},
                                  300),
                               audio});
    Write(file);
    clsID3v2 fromFile;
    fromFile.ReadTag(path);

    Bytes held = file;
    const std::size_t picture = 10 + 10 + 5 + 10;   // payload of APIC
    // Zeroes 100 bytes at the start of the picture frame in a copy. With skipping, that copy must
    // give the same texts as the file, which shows the payload was not looked at.
    std::fill(held.begin() + static_cast<long>(picture), held.begin() + static_cast<long>(picture + 100), 0);
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "stepping over" : "whole");
        clsID3v2 t;
        // The arguments are the bytes held, how many of them are valid, and the file's full size.
        // After a skipping read, WriteTag refuses with 115 and leaves the file. After ReadTag the
        // write succeeds, and Write(file) restores the file for the next round.
        t.ReadTagBytes(path, (skip ? held : file).data(), TagLength(file), file.size(), skip);
        EXPECT_TRUE(t.HasTag());
        for (auto id : {eTitle, eArtist, eComment})
            EXPECT_EQ(t.GetFrameValue(id), fromFile.GetFrameValue(id));
        t.SetFrameValue(eAlbum, "Album");
        const Raised e = ErrorOf([&] { t.WriteTag(path); });
        EXPECT_EQ(e.number, skip ? 115 : 0);
        if (skip)
            EXPECT_EQ(ReadFile(path), file) << "a refused write leaves the file";
        t.ReadTag(path);
        EXPECT_EQ(ErrorOf([&] { t.WriteTag(path); }).number, 0) << "a whole read may be written";
        Write(file);
    }

    // Bytes that end before the tag does: unreadable (114), as a file cut short while read.
    clsID3v2 t;
    // Holding even one byte less than the tag, or only 5 bytes, is error 114.
    EXPECT_EQ(ErrorOf([&] { t.ReadTagBytes(path, file.data(), TagLength(file) - 1, file.size(), true); }).number, 114);
    EXPECT_EQ(ErrorOf([&] { t.ReadTagBytes(path, file.data(), 5, file.size(), true); }).number, 114);
    // No tag, and too short a file to hold one: no error, no tag.
    const Bytes none = FromText("xyz");
    // Three bytes cannot hold a 10-byte header: this gives no tag and no error.
    t.ReadTagBytes(path, none.data(), none.size(), none.size(), true);
    EXPECT_FALSE(t.HasTag());
}
