/*
 * Tests reading the 128-byte ID3v1 trailer: where it must sit, how its fixed-width text fields are
 * decoded, and how byte 126 selects between a track number and a 30-character comment. It also
 * covers how the merged tag view combines the trailer with an ID3v2 tag, with ID3v2 values taking
 * priority when present.
 */
#include "ID3V1Reader.h"
#include "ReadBytes.h"

#include <gtest/gtest.h>

using namespace tagstone;
using namespace tagstone::detail;
using namespace tagbytes;

namespace {

// Reads from an in-memory source into a fresh tag, returning null when ReadID3V1 finds no trailer.
std::shared_ptr<const cID3V1Tag> ReadV1(const Bytes& file)
{
    MemorySource source(file.data(), file.size());
    auto tag = std::make_shared<cID3V1Tag>();
    return ID3V1Reader::ReadID3V1(source, *tag) ? tag : nullptr;
}

// Builds an otherwise empty trailer and overwrites it from offset 3, just after the marker, with
// the given title bytes.
Bytes WithTitle(const Bytes& title30)
{
    Bytes t = Id3v1("", "", "", "", "", -1, 0);
    std::copy(title30.begin(), title30.end(), t.begin() + 3);
    return t;
}

} // namespace

TEST(TagstoneID3V1, WhereTheTagIs)
{
    const Bytes tag = Id3v1("Song", "Band", "Disc", "1999", "Fine", 3, 17);
    EXPECT_TRUE(ReadV1(tag));                                         // exactly 128 bytes
    EXPECT_FALSE(ReadV1(Bytes(tag.begin(), tag.end() - 1)));          // 127 bytes
    EXPECT_TRUE(ReadV1(Cat({Zeros(5000), tag})));
    Bytes lower = tag;
    // A lower-case marker is rejected, so the marker match is case-sensitive.
    lower[0] = 't', lower[1] = 'a', lower[2] = 'g';
    EXPECT_FALSE(ReadV1(lower));
    // One extra byte after the trailer is enough to reject it; it must end exactly at the end of
    // the data.
    EXPECT_FALSE(ReadV1(Cat({tag, Zeros(1)})));                       // not at the very end
}

TEST(TagstoneID3V1, TextFields)
{
    // Titles stop at the first NUL, drop trailing spaces but keep leading ones, and are read as
    // Windows-1252. A byte that code page leaves undefined still yields a character.
    struct Case {
        const char* name;
        Bytes title;
        std::string expected;
    } cases[] = {
        {"cut at NUL", Cat({S("Song"), B({0}), S("xx"), Bytes(24, ' ')}), "Song"},
        {"only spaces", Bytes(30, ' '), ""},
        {"leading spaces stay", FixedString("  Song  ", 30), "  Song"},
        {"Windows-1252", Cat({B({0x80, ' ', 0xE4, 0x9F})}), "\xE2\x82\xAC \xC3\xA4\xC5\xB8"},
        {"undefined 1252 byte", B({0x81}), "\xC2\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = ReadV1(WithTitle(c.title));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Title(), c.expected);
    }
}

TEST(TagstoneID3V1, TrackByteAndComment)
{
    auto v11 = ReadV1(Id3v1("", "", "", "", "A comment", 7, 0));
    ASSERT_TRUE(v11);
    EXPECT_EQ(v11->Track(), 7);
    EXPECT_EQ(v11->Comments(), "A comment");

    // Byte 126 not zero: ID3v1.0, the comment has 30 characters.
    Bytes t = Id3v1("", "", "", "", std::string(28, 'c'), -1, 0);
    // A nonzero byte 126 turns the track field back into comment text, giving 28 + 2 characters.
    t[125] = 'A';
    t[126] = 'B';
    auto v10 = ReadV1(t);
    ASSERT_TRUE(v10);
    EXPECT_EQ(v10->Track(), 0);
    EXPECT_EQ(v10->Comments(), std::string(28, 'c') + "AB");
    // With byte 126 zero but byte 125 nonzero, the comment still spans 30 bytes and simply stops
    // at the NUL.
    t[126] = 0;
    EXPECT_EQ(ReadV1(t)->Comments(), std::string(28, 'c') + "A");
}

TEST(TagstoneID3V1, MergedView)
{
    // A valid MPEG frame header with padding sits between the tags, as audio would.
    const Bytes audio = Cat({Mpeg1Header(), Zeros(600)});
    // A non-empty ID3v2 value wins. An empty v2 title falls back to ID3v1, and so does the year of
    // a v2.4 tag, whose TDRC frame Year does not read. A v1.0 trailer gives track "0", and code 17
    // names Rock.
    struct Case {
        const char* name;
        Bytes file;
        std::string title, year, track, genre;
        bool hasV2;
    } cases[] = {
        {"v1.0 only", Cat({audio, Id3v1("One", "", "", "1998", "", -1, 17)}), "One", "1998", "0", "Rock", false},
        {"genre 255", Cat({audio, Id3v1("One", "", "", "", "", 2, 255)}), "One", "", "2", "Unknown", false},
        {"v2 title wins",
         Cat({Tag(3, 0, Frame23("TIT2", Latin1("Two"))), audio, Id3v1("One", "", "", "1998", "", 4, 17)}), "Two",
         "1998", "4", "Rock", true},
        {"empty v2 title falls back",
         Cat({Tag(3, 0, Cat({Frame23("TIT2", Latin1("")), Frame23("TCON", Latin1("(13)"))})), audio,
              Id3v1("One", "", "", "", "", 4, 17)}),
         "One", "", "4", "(13)", true},
        {"v2.4 has no year: ID3v1's",
         Cat({Tag(4, 0, Cat({Frame24("TIT2", Latin1("Four")), Frame24("TDRC", Latin1("2004"))})), audio,
              Id3v1("One", "", "", "1999", "", 1, 17)}),
         "Four", "1999", "1", "Rock", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ReadBytes(c.file);
        ASSERT_TRUE(r.tags);
        EXPECT_EQ(r.tags->HasID3V2(), c.hasV2);
        EXPECT_TRUE(r.tags->HasID3V1());
        EXPECT_EQ(r.tags->Title(), c.title);
        EXPECT_EQ(r.tags->Year(), c.year);
        EXPECT_EQ(r.tags->Track(), c.track);
        EXPECT_EQ(r.tags->Genre(), c.genre);
        // EndPosition is -1 exactly when no ID3v2 tag was found.
        EXPECT_EQ(TagViewReader::EndPosition(*r.tags) == -1, !c.hasV2);
    }
}

TEST(TagstoneID3V1, GenreCodeStaysACode)
{
    auto t = ReadV1(Id3v1("", "", "", "", "", 0, 255));
    ASSERT_TRUE(t);
    // The raw genre byte is kept as 255; only GenreString turns it into Unknown.
    EXPECT_EQ(t->Genre(), 255);
    EXPECT_EQ(t->GenreString(t->Genre()), "Unknown");
}
