#include "ReadBytes.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tagstone;
using namespace tagbytes;

namespace {

std::shared_ptr<const cID3V23Tag> ReadV23(const Bytes& body)
{
    auto tag = ReadID3V2(Cat({Tag(3, 0, body), Zeros(20)}));
    return tag ? tag->ID3V23Tag() : nullptr;
}

std::shared_ptr<const cID3V24Tag> ReadV24(const Bytes& body, uint8_t tagFlags = 0)
{
    auto tag = ReadID3V2(Cat({Tag(4, tagFlags, body), Zeros(20)}));
    return tag ? tag->ID3V24Tag() : nullptr;
}

} // namespace

TEST(TagstoneFrames, Version23Additions)
{
    const Bytes text = Latin1("Compressed title");
    // 0x80 and 0x20: the 4 decompressed-size bytes first, the group byte after them.
    auto tag = ReadV23(Frame23("TIT2", Cat({BE32(uint32_t(text.size())), B({7}), Deflate(text)}), 0xA0));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Title(), "Compressed title");
    EXPECT_EQ(tag->GetFrameByID("TIT2")->RawData(), text);

    // 0x80 and 0x40: encrypted, kept as stored, no text.
    const Bytes stored = Cat({B({0x81}), Deflate(text)});
    tag = ReadV23(Cat({Frame23("TIT2", Cat({BE32(uint32_t(text.size())), stored}), 0xC0), Frame23("TPE1", Latin1("B"))}));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Title(), "");
    EXPECT_EQ(tag->GetFrameByID("TIT2")->RawData(), Bytes(stored.begin() + 1, stored.end()));
    EXPECT_EQ(tag->Artist(), "B");

    // Additions that leave no data byte.
    EXPECT_FALSE(ReadV23(Frame23("TIT2", B({0, 0, 0, 1}), 0x80)));
}

TEST(TagstoneFrames, Decompression)
{
    const Bytes data(256, 'z');
    const Bytes packed = Deflate(data);
    struct Case {
        const char* name;
        uint8_t version;
        Bytes body;
        bool read;
        int rawSize;   // -1: the frame is left out
    } cases[] = {
        {"with data length indicator", 4, Frame24("COMM", Cat({SyncSafe(256), packed}), 0x09), true, 256},
        {"declared size", 3, Frame23("COMM", Cat({BE32(256), packed}), 0x80), true, 256},
        {"declared size 0", 3, Frame23("COMM", Cat({BE32(0), packed}), 0x80), false, 0},
        // Version 2.4 asks for the indicator; a frame without it is left out, the tag read.
        {"without indicator", 4, Frame24("COMM", packed, 0x08), true, -1},
        {"text frame without indicator", 4, Frame24("TALB", Deflate(Latin1("Packed")), 0x08), true, -1},
        {"not a zlib stream", 3, Frame23("COMM", Cat({BE32(256), Bytes(20, 0x55)}), 0x80), false, 0},
        {"declared size too small", 3, Frame23("COMM", Cat({BE32(100), packed}), 0x80), false, 0},
        // Past the bound of 1 MB: left out unread, the tag read.
        {"declared size larger than zlib can reach", 3, Frame23("COMM", Cat({BE32(0x7FFFFFFF), packed}), 0x80), true, -1},
        {"declared size past 1 MB", 3, Frame23("COMM", Cat({BE32((1 << 20) + 1), packed}), 0x80), true, -1},
        {"2.4: indicator past 1 MB", 4, Frame24("COMM", Cat({SyncSafe((1 << 20) + 1), packed}), 0x09), true, -1},
        {"declared size of 1 MB", 3, Frame23("COMM", Cat({BE32(1 << 20), Deflate(Bytes(1 << 20, 'z'))}), 0x80), true,
         1 << 20},
        // Frames no client reads are not inflated, whatever they hold.
        {"private data", 3, Frame23("PRIV", Cat({BE32(256), Bytes(20, 0x55)}), 0x80), true, 0},
        {"2.4: picture", 4, Frame24("APIC", Cat({SyncSafe(0x0FFFFFFF), packed}), 0x09), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadID3V2(Cat({Tag(c.version, 0, Cat({c.body, Frame23("TIT2", Latin1("After"))})), Zeros(20)}));
        ASSERT_EQ(tag != nullptr, c.read);
        if (!tag)
            continue;
        const std::string id(c.body.begin(), c.body.begin() + 4);
        std::shared_ptr<const cID3V2FrameBase> frame;
        if (tag->Version() == 4)
            frame = tag->ID3V24Tag()->GetFrameByID(id);
        else
            frame = tag->ID3V23Tag()->GetFrameByID(id);
        ASSERT_EQ(frame != nullptr, c.rawSize >= 0);
        if (frame)
            EXPECT_EQ(static_cast<int>(frame->RawData().size()), c.rawSize);
        EXPECT_EQ(tag->Title(), "After") << "the frames after it are read";
    }
}

// What one tag may inflate in all is bounded (16 MB): of 20 compressed comments of 1 MB each the
// first 16 are read and the others left out unread; a small compressed frame that fits what is
// left is read, and so are the plain frames after them.
TEST(TagstoneFrames, InflatingIsBoundedPerTag)
{
    constexpr uint32_t kText = (1u << 20) - 8;   // with its 4 leading bytes and terminator: 1 MB - 3
    Bytes text = Cat({B({0}), S("eng"), B({0}), Zeros(kText, 'c'), B({0})});
    const auto n = uint32_t(text.size());
    const Bytes packed = Deflate(text);
    const Bytes small = Latin1("Album");
    for (uint8_t version : {3, 4}) {
        SCOPED_TRACE(int(version));
        Bytes body;
        for (int i = 0; i < 20; ++i)
            body = Cat({body, version == 3 ? Frame23("COMM", Cat({BE32(n), packed}), 0x80)
                                           : Frame24("COMM", Cat({SyncSafe(n), packed}), 0x09)});
        body = Cat({body, version == 3 ? Frame23("TALB", Cat({BE32(uint32_t(small.size())), Deflate(small)}), 0x80)
                                       : Frame24("TALB", Cat({SyncSafe(uint32_t(small.size())), Deflate(small)}), 0x09),
                    version == 3 ? Frame23("TIT2", Latin1("After")) : Frame24("TIT2", Latin1("After"))});
        auto tag = ReadID3V2(Cat({Tag(version, 0, body), Zeros(20)}));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Title(), "After");
        EXPECT_EQ(tag->Album(), "Album");
        const std::string list = version == 3 ? tag->ID3V23Tag()->FrameList() : tag->ID3V24Tag()->FrameList();
        std::string expected;
        for (int i = 0; i < 16; ++i)
            expected += "COMM;";
        EXPECT_EQ(list, expected + "TALB;TIT2;");
        std::shared_ptr<const cID3V2FrameBase> comm;
        if (version == 3)
            comm = tag->ID3V23Tag()->GetFrameByID("COMM");
        else
            comm = tag->ID3V24Tag()->GetFrameByID("COMM");
        ASSERT_TRUE(comm);
        EXPECT_EQ(comm->RawData(), text);
    }
}

TEST(TagstoneFrames, Version24Unsynchronisation)
{
    auto tag = ReadV24(Frame24("COMM", B({0xFF, 0x00, 0xE0}), 0x02));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetFrameByID("COMM")->RawData(), B({0xFF, 0xE0}));

    // The tag's own flag applies to every frame, whatever the frame says.
    tag = ReadV24(Cat({Frame24("COMM", B({0xFF, 0x00, 0xE0})), Frame24("TIT2", Latin1("T"))}), 0x80);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetFrameByID("COMM")->RawData(), B({0xFF, 0xE0}));
    EXPECT_EQ(tag->Title(), "T");

    // With a data length indicator the output may not grow past it.
    tag = ReadV24(Frame24("COMM", Cat({SyncSafe(1), B({0xFF, 0x00, 0xE0})}), 0x03));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetFrameByID("COMM")->RawData(), B({0xFF, 0xE0}));
    EXPECT_FALSE(ReadV24(Frame24("COMM", Cat({SyncSafe(0), B({0xFF, 0x00, 0xE0})}), 0x03)));

    // Undone to 1 MB at most: a larger frame is left out, the tag read; frames no client reads are
    // not undone at all.
    const Bytes mb = Cat({B({0xFF, 0x00}), Zeros(1 << 20, 'm')});
    tag = ReadV24(Cat({Frame24("COMM", mb, 0x02), Frame24("TIT2", Latin1("T"))}));
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->GetFrameByID("COMM"));
    EXPECT_EQ(tag->Title(), "T");
    tag = ReadV24(Frame24("COMM", Cat({B({0xFF, 0x00}), Zeros((1 << 20) - 1, 'm')}), 0x02));
    ASSERT_TRUE(tag && tag->GetFrameByID("COMM"));
    EXPECT_EQ(tag->GetFrameByID("COMM")->RawData().size(), size_t(1) << 20);
    tag = ReadV24(Frame24("PRIV", B({0xFF, 0x00, 0xE0}), 0x02));
    ASSERT_TRUE(tag && tag->GetFrameByID("PRIV"));
    EXPECT_TRUE(tag->GetFrameByID("PRIV")->RawData().empty());
}

TEST(TagstoneFrames, Version24FrameBeyondTheFile)
{
    // The frame claims more bytes than the whole file has.
    const Bytes body = Cat({S("TIT2"), SyncSafe(0x0FFFFFFF), B({0, 0}), Latin1("x")});
    EXPECT_FALSE(ReadV24(body));
}

TEST(TagstoneFrames, TextData)
{
    // designed: what the designed decoding gave where ours differs (every encoding is decoded; several
    // strings are joined by "/", a terminating NUL is no string of its own).
    struct Case {
        const char* name;
        std::string id;
        Bytes data;
        std::string text;
        std::optional<std::string> designed;   // none: the same
    } cases[] = {
        {"latin1", "TIT2", B({0x00, 0x41, 0x42}), "AB", std::nullopt},
        {"windows-1252", "TIT2", B({0x00, 0x80, 0xE4}), "\xE2\x82\xAC\xC3\xA4", std::nullopt},
        {"utf-16 little-endian mark", "TIT2", B({0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}), "AB", std::nullopt},
        {"utf-16 big-endian mark", "TIT2", B({0x01, 0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), "AB", std::nullopt},
        {"utf-16 odd trailing byte", "TIT2", B({0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42}), "A", std::nullopt},
        {"utf-16 surrogate pair", "TIT2", B({0x01, 0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80", std::nullopt},
        {"utf-16 terminated", "TIT2", B({0x01, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}), "A", std::string("A\0", 2)},
        {"utf-16be", "TIT2", B({0x02, 0x00, 0x41, 0x00, 0xE4}), "A\xC3\xA4", ""},
        {"utf-8", "TIT2", B({0x03, 0x41, 0x42}), "AB", ""},
        {"utf-8 umlaut", "TIT2", B({0x03, 0xC3, 0xA4}), "\xC3\xA4", ""},
        {"utf-8 invalid byte", "TIT2", B({0x03, 0x41, 0xFF}), "A\xEF\xBF\xBD", ""},
        {"unknown encoding", "TIT2", B({0x04, 0x41}), "", std::nullopt},
        {"encoding byte only", "TIT2", B({0x00}), "", std::nullopt},
        {"not a text frame", "WXXX", B({0x00, 0x41}), "", std::nullopt},
        {"lower-case t is no text frame", "tIT2", B({0x00, 0x41}), "", std::nullopt},
        {"several latin1 strings", "TPE1", Cat({B({0x00}), S("A"), B({0}), S("B"), B({0})}), "A/B", std::string("A\0B\0", 4)},
        {"several utf-8 strings", "TCON", Cat({B({0x03}), S("Rock"), B({0}), S("Pop")}), "Rock/Pop", ""},
        {"several utf-16 strings, own marks", "TPE1",
         B({0x01, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x42}), "A/B", std::string("A\0B", 3)},
        {"user text keeps description and value", "TXXX", Cat({B({0x00}), S("desc"), B({0}), S("value")}),
         std::string("desc\0value", 10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadV24(Frame24(c.id, c.data));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->GetFrameByIndex(1)->TextData(), c.text);
        if (c.designed) {
            EXPECT_NE(*c.designed, c.text);
        }
    }
}
