#include "ID3V2Locator.h"
#include "ReadBytes.h"

#include <gtest/gtest.h>

using namespace tagstone;
using namespace tagstone::detail;
using namespace tagbytes;

namespace {

Bytes TitleFrame(int version, const std::string& text = "Title")
{
    if (version == 2)
        return Frame22("TT2", Latin1(text));
    return version == 3 ? Frame23("TIT2", Latin1(text)) : Frame24("TIT2", Latin1(text));
}

// A tag of the version with a title frame, then after bytes of audio.
Bytes TagFile(int version, uint8_t flags, size_t after = 20)
{
    return Cat({Tag(uint8_t(version), flags, TitleFrame(version)), Zeros(after)});
}

} // namespace

TEST(TagstoneTagReaders, HeaderFlagsThatRefuseTheTag)
{
    struct Case {
        int version;
        uint8_t flags;
        bool read;
    } cases[] = {
        {2, 0x00, true}, {2, 0x40, true}, {2, 0x80, true}, {2, 0x20, true}, {2, 0x04, false}, {2, 0x08, false},
        {3, 0x01, true}, {3, 0x10, true}, {3, 0x20, true}, {3, 0x80, true}, {3, 0x02, false}, {3, 0x04, false},
        {3, 0x08, false},
        {4, 0x20, true}, {4, 0x80, true}, {4, 0x01, false}, {4, 0x02, false}, {4, 0x04, false}, {4, 0x08, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " flags " << int(c.flags));
        auto tag = ReadID3V2(TagFile(c.version, c.flags));
        EXPECT_EQ(tag != nullptr, c.read);
        if (tag) {
            EXPECT_EQ(tag->Title(), "Title");
        }
    }
}

TEST(TagstoneTagReaders, TagMustFitTheFile)
{
    // Versions 2.2 and 2.3 may end at the last byte of the file; 2.4 needs two bytes after it.
    struct Case {
        int version;
        size_t after;
        bool read;
    } cases[] = {
        {2, 0, true}, {3, 0, true}, {4, 0, false}, {4, 1, false}, {4, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " after " << c.after);
        EXPECT_EQ(ReadID3V2(TagFile(c.version, 0, c.after)) != nullptr, c.read);
    }
    // A size that claims more than the file holds.
    Bytes cut = TagFile(3, 0, 0);
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(ReadID3V2(cut));
}

TEST(TagstoneTagReaders, ExtendedHeaders)
{
    // Version 2.3: a plain size that does not count itself; 6 bytes of content follow.
    const Bytes ext23 = Cat({BE32(6), B({0, 0, 0, 0, 0, 0})});
    auto tag = ReadID3V2(Cat({Tag(3, 0x40, Cat({ext23, TitleFrame(3)})), Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V23Tag()->FrameList(), "TIT2;");
    // Without the flag the same body starts at index 0 and meets a zero byte: padding, no frames.
    tag = ReadID3V2(Cat({Tag(3, 0x20, Cat({ext23, TitleFrame(3)})), Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V23Tag()->FrameCount(), 0);
    // A size beyond the body leaves no frames to read.
    tag = ReadID3V2(Cat({Tag(3, 0x40, Cat({BE32(0xFFFFFFF0), TitleFrame(3)})), Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V23Tag()->FrameCount(), 0);

    // Version 2.4: a syncsafe size that counts itself; the first frame is at tag position + 22.
    const Bytes ext24 = Cat({SyncSafe(12), B({1, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F})});
    tag = ReadID3V2(Cat({Tag(4, 0x40, Cat({ext24, TitleFrame(4)})), Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V24Tag()->FrameList(), "TIT2;");
    EXPECT_EQ(tag->Title(), "Title");
}

TEST(TagstoneTagReaders, LookupsByIDAndIndex)
{
    const Bytes body = Cat({Frame23("TPE1", Latin1("One")), Frame23("TIT2", Latin1("T")), Frame23("TPE1", Latin1("Two")),
                            Frame23("WXXX", Latin1("http://x"))});
    auto tag = ReadID3V2(Cat({Tag(3, 0, body), Zeros(20)}));
    ASSERT_TRUE(tag);
    auto v3 = tag->ID3V23Tag();
    EXPECT_EQ(v3->FrameList(), "TPE1;TIT2;TPE1;WXXX;");
    EXPECT_EQ(v3->FrameCount(), 4);
    EXPECT_EQ(v3->GetText("TPE1"), "One\r\nTwo");
    EXPECT_EQ(v3->Artist(), "One\r\nTwo");
    EXPECT_EQ(v3->GetText("TCOM"), "");
    // A matching frame without text still adds its separator.
    EXPECT_EQ(v3->GetText("wxxx"), "");
    auto first = v3->GetFrameByID("tpe1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TextData(), "One");
    EXPECT_FALSE(v3->GetFrameByIndex(0));
    EXPECT_FALSE(v3->GetFrameByIndex(5));
    ASSERT_TRUE(v3->GetFrameByIndex(4));
    EXPECT_EQ(v3->GetFrameByIndex(4)->ID(), "WXXX");
    EXPECT_FALSE(v3->GetFrameByID("TALB"));
}

TEST(TagstoneTagReaders, FrameAreaEdges)
{
    struct Case {
        const char* name;
        Bytes file;
        bool read;
        int frames;
    } cases[] = {
        {"v2.2: three zero bytes after the last frame", Cat({Tag(2, 0, Cat({TitleFrame(2), Zeros(3)})), Zeros(20)}),
         true, 1},
        {"v2.3: three zero bytes after the last frame", Cat({Tag(3, 0, Cat({TitleFrame(3), Zeros(3)})), Zeros(20)}),
         true, 1},
        {"v2.3: one stray byte at the end", Cat({Tag(3, 0, Cat({TitleFrame(3), S("x")})), Zeros(20)}), true, 1},
        // A frame of size 0 is skipped; the tag is read with the frames around it.
        {"v2.2: frame of size 0", Cat({Tag(2, 0, Cat({Frame22("TT2", {}), TitleFrame(2)})), Zeros(20)}), true, 1},
        {"v2.3: frame of size 0", Cat({Tag(3, 0, Cat({Frame23("XZQX", {}), TitleFrame(3)})), Zeros(20)}), true, 1},
        {"v2.4: frame of size 0", Cat({Tag(4, 0, Cat({Frame24("TIT2", {}), TitleFrame(4)})), Zeros(20)}), true, 1},
        {"v2.3: frame of size 0 last", Cat({Tag(3, 0, Cat({TitleFrame(3), Frame23("TPE1", {})})), Zeros(20)}), true,
         1},
        {"v2.3: frame runs past the body",
         Cat({Tag(3, 0, Cat({S("TIT2"), BE32(100), B({0, 0}), Latin1("x")})), Zeros(200)}), false, 0},
        {"v2.4: padding ends the frames", Cat({Tag(4, 0, Cat({TitleFrame(4), Zeros(30)})), Zeros(20)}), true, 1},
        {"v2.4: empty tag", Cat({Tag(4, 0, {}), Zeros(20)}), true, 0},
        {"v2.3: empty tag", Cat({Tag(3, 0, {}), Zeros(20)}), false, 0},
        {"v2.2: empty tag", Cat({Tag(2, 0, {}), Zeros(20)}), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadID3V2(c.file);
        ASSERT_EQ(tag != nullptr, c.read);
        if (!tag)
            continue;
        const cID3V2TagBase* reader = tag->ID3V22Tag() ? static_cast<const cID3V2TagBase*>(tag->ID3V22Tag().get())
            : tag->ID3V23Tag() ? static_cast<const cID3V2TagBase*>(tag->ID3V23Tag().get())
                               : static_cast<const cID3V2TagBase*>(tag->ID3V24Tag().get());
        EXPECT_EQ(reader->FrameCount(), c.frames);
        if (c.frames == 0) {
            EXPECT_EQ(reader->FrameList(), "");
        }
    }
}

TEST(TagstoneTagReaders, Footer)
{
    const Bytes body = TitleFrame(4);
    const Bytes header = Tag(4, 0x10, body, 1);
    const Bytes footer = Cat({S("3DI"), B({4, 1, 0x10}), SyncSafe(uint32_t(body.size()))});
    auto tag = ReadID3V2(Cat({header, footer, Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(ID3V2Locator::EndPosition(*tag), int64_t(1 + header.size() + footer.size()));

    Bytes otherRevision = footer;
    otherRevision[4] = 2;
    EXPECT_FALSE(ReadID3V2(Cat({header, otherRevision, Zeros(20)})));
    Bytes wrongID = footer;
    wrongID[0] = '3', wrongID[1] = 'd';
    EXPECT_FALSE(ReadID3V2(Cat({header, wrongID, Zeros(20)})));
    Bytes otherSize = footer;
    otherSize[9] ^= 1;
    EXPECT_FALSE(ReadID3V2(Cat({header, otherSize, Zeros(20)})));
}

TEST(TagstoneTagReaders, TagLevelUnsynchronisation)
{
    // Versions 2.2 and 2.3 undo it on the whole body before frames are split.
    const Bytes frame = Frame23("TIT2", Latin1("A\xFF"));
    const Bytes unsynced = Cat({Bytes(frame.begin(), frame.end()), B({0x00})});   // FF 00
    auto tag = ReadID3V2(Cat({Tag(3, 0x80, unsynced), Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V23Tag()->GetFrameByID("TIT2")->RawData(), B({0, 'A', 0xFF}));
    // In FF 00 00 only the first zero goes.
    const Bytes frame2 = Frame23("PRIV", B({0xFF, 0x00, 0x00, 0x41}));
    tag = ReadID3V2(Cat({Tag(3, 0x80, Cat({Bytes(frame2.begin(), frame2.end() - 4), B({0xFF, 0x00, 0x00, 0x00, 0x41})})),
                         Zeros(20)}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ID3V23Tag()->GetFrameByID("PRIV")->RawData(), B({0xFF, 0x00, 0x00, 0x41}));
}

TEST(TagstoneTagReaders, Version23SyncsafeFrameSizes)
{
    // Older versions of this program wrote syncsafe sizes into version 2.3 tags. designedRead is what
    // the plain reading alone gave.
    const std::string longTitle(200, 'x');
    struct Case {
        const char* name;
        Bytes body;
        bool read, designedRead;
        std::string artist;
    } cases[] = {
        {"syncsafe size, next frame follows",
         Cat({Frame23("TIT2", Latin1(longTitle), 0, true), Frame23("TPE1", Latin1("Band"), 0, true)}), true, false,
         "Band"},
        {"syncsafe size, padding follows",
         Cat({Frame23("TPE1", Latin1("Band")), Frame23("TIT2", Latin1(longTitle), 0, true), Zeros(64)}), true, false,
         "Band"},
        {"syncsafe size, last frame",
         Cat({Frame23("TPE1", Latin1("Band")), Frame23("TIT2", Latin1(longTitle), 0, true)}), true, false, "Band"},
        {"plain size", Cat({Frame23("TIT2", Latin1(longTitle)), Frame23("TPE1", Latin1("Band"))}), true, true, "Band"},
        {"neither reading fits", Cat({S("TIT2"), B({0, 0, 1, 0x48, 0, 0}), Latin1(longTitle), S("x")}), false, false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadID3V2(Cat({Tag(3, 0, c.body), Zeros(600)}));
        ASSERT_EQ(tag != nullptr, c.read);
        if (!tag)
            continue;
        EXPECT_EQ(tag->Artist(), c.artist);
        EXPECT_EQ(tag->Title(), longTitle);
    }
}

TEST(TagstoneTagReaders, Version24PlainFrameSizes)
{
    // Some writers put plain sizes into version 2.4 frames. A size below 128 reads the same either
    // way; from 128 on the plain reading is taken where only it ends on the next frame or padding.
    const Bytes picture(300, 0x41);
    struct Case {
        const char* name;
        Bytes body;
        int frames;
    } cases[] = {
        {"plain size, next frame follows",
         Cat({S("APIC"), BE32(300), B({0, 0}), picture, Frame24("TPE1", Latin1("Band")), TitleFrame(4)}), 3},
        {"plain size, padding follows", Cat({Frame24("TPE1", Latin1("Band")), TitleFrame(4), S("APIC"), BE32(300),
                                             B({0, 0}), picture, Zeros(40)}),
         3},
        {"syncsafe size", Cat({Frame24("APIC", picture), Frame24("TPE1", Latin1("Band")), TitleFrame(4)}), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadID3V2(Cat({Tag(4, 0, c.body), Zeros(20)}));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->ID3V24Tag()->FrameCount(), c.frames);
        EXPECT_EQ(tag->Artist(), "Band");
        EXPECT_EQ(tag->Title(), "Title");
        EXPECT_EQ(tag->ID3V24Tag()->GetFrameByID("APIC")->RawData(), picture);
    }
}

// Version 2.4 writes genre references as bare numbers and the words RX and CR; its reader gives
// them in the parenthesised form of the older versions. Of several values the first that is not
// empty, RX or CR is the genre; RX or CR alone stays. Version 2.3 keeps its text.
TEST(TagstoneTagReaders, Version24GenreReferences)
{
    struct Case {
        Bytes values;   // NUL-separated, UTF-8
        const char* genre;
    } cases[] = {
        {S("17"), "(17)"},          {S("RX"), "(RX)"},           {S("CR"), "(CR)"},
        {S("0"), "(0)"},            {S("255"), "(255)"},         {S("256"), "256"},
        {S("2004"), "2004"},        {S("Rock"), "Rock"},         {S("(17)"), "(17)"},
        {S("rx"), "rx"},            {S("17 "), "17 "},           {Cat({S("17"), B({0}), S("Rock")}), "(17)"},
        {Cat({S("RX"), B({0}), S("8")}), "(8)"},
        {Cat({B({0}), S("17")}), "(17)"},
        {Cat({S("Rock"), B({0}), S("17")}), "Rock"},
        {Cat({S("CR"), B({0}), S("Eurodisco")}), "Eurodisco"},
        {Cat({S("RX"), B({0}), S("CR")}), "(RX)"},
        {Cat({S("CR"), B({0})}), "(CR)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.genre);
        auto tag = ReadID3V2(Cat({Tag(4, 0, Frame24("TCON", Cat({B({3}), c.values}))), Zeros(20)}));
        ASSERT_TRUE(tag && tag->ID3V24Tag());
        EXPECT_EQ(tag->ID3V24Tag()->Genre(), c.genre);
        EXPECT_EQ(tag->Genre(), c.genre);
    }
    auto v23 = ReadID3V2(Cat({Tag(3, 0, Frame23("TCON", Latin1("17"))), Zeros(20)}));
    ASSERT_TRUE(v23 && v23->ID3V23Tag());
    EXPECT_EQ(v23->ID3V23Tag()->Genre(), "17");
}
