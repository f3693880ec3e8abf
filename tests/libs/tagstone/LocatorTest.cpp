/*
 * Tests how ReadID3V2 locates an ID3v2 tag and what the located tag exposes. The search scans from
 * the start of the data and stops at the first valid MPEG frame header or a major version 5
 * header. It passes over a header with version 0xFF or a size byte with its top bit set, and it
 * finds tags across block boundaries and far into the file. Positions are 1-based, with 0 meaning
 * no tag.
 */
#include "ID3V2Locator.h"
#include "ReadBytes.h"

#include <gtest/gtest.h>

using namespace tagstone;
using namespace tagstone::detail;
using namespace tagbytes;

namespace {

// A version 2.3 title frame, 16 bytes long, used as the tag body.
const Bytes kTitle = Frame23("TIT2", Latin1("Title"));

} // namespace

TEST(TagstoneLocator, FindsTheTagBeforeTheFirstFrameHeader)
{
    // A start is tested only when at least 12 bytes remain from it, as the last three cases show:
    // 12 bytes allow position 1 only, and 11 allow none.
    struct Case {
        const char* name;
        Bytes file;
        int64_t position;   // 0 = no tag
        int version;
    } cases[] = {
        {"at the start", Cat({Tag(3, 0, kTitle), Zeros(20)}), 1, 3},
        {"after 199 bytes without a frame header", Cat({Zeros(199, 0x41), Tag(3, 0, kTitle), Zeros(20)}), 200, 3},
        {"after a frame header", Cat({Zeros(49), Mpeg1Header(), Zeros(246), Tag(3, 0, kTitle), Zeros(20)}), 0, 0},
        {"invalid size byte passed over",
         Cat({S("ID3"), B({3, 0, 0, 0, 0, 0x80, 0}), Tag(3, 0, kTitle), Zeros(20)}), 11, 3},
        {"major version 5 ends the search",
         Cat({S("ID3"), B({5, 0, 0, 0, 0, 0, 10}), Zeros(10), Tag(3, 0, kTitle), Zeros(20)}), 0, 0},
        {"version 0xFF is invalid", Cat({S("ID3"), B({0xFF, 0, 0, 0, 0, 0, 0}), Tag(3, 0, kTitle), Zeros(20)}),
         11, 3},
        {"across a block boundary", Cat({Zeros(510, 0x41), Tag(3, 0, kTitle), Zeros(20)}), 511, 3},
        {"far into the file", Cat({Zeros(70000, 0x41), Tag(3, 0, kTitle), Zeros(20)}), 70001, 3},
        {"frame header across a block boundary", Cat({Zeros(510), Mpeg1Header(), Tag(3, 0, kTitle), Zeros(20)}), 0, 0},
        {"12 bytes: position 1 is tested", Cat({Tag(4, 0, {}), Zeros(2)}), 1, 4},
        {"12 bytes: position 2 is not", Cat({Zeros(1), Tag(4, 0, {}), Zeros(1)}), 0, 0},
        {"11 bytes are not searched", Cat({Tag(4, 0, {}), Zeros(1)}), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tag = ReadID3V2(c.file);
        ASSERT_EQ(tag != nullptr, c.position != 0);
        if (!tag)
            continue;
        EXPECT_EQ(ID3V2Locator::TagPosition(*tag), c.position);
        EXPECT_EQ(tag->Version(), c.version);
    }
}

// Only the slot for the tag's own major version is filled, and Title and Year pass through to it.
// For version 2.4, Year reads no TYER frame.
TEST(TagstoneLocator, OneVersionSlotAndPassThroughGetters)
{
    const Bytes v3 = Cat({Tag(3, 0, Cat({kTitle, Frame23("TYER", Latin1("2003"))})), Zeros(20)});
    auto tag = ReadID3V2(v3);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->ID3V23Tag());
    EXPECT_FALSE(tag->ID3V22Tag());
    EXPECT_FALSE(tag->ID3V24Tag());
    EXPECT_EQ(tag->Title(), "Title");
    EXPECT_EQ(tag->Year(), "2003");
    // 42 = start 1 + the 10-byte tag header + 16 bytes of TIT2 (10-byte frame header, encoding
    // byte, 5 letters) + 15 bytes of TYER, the position just past the tag.
    EXPECT_EQ(ID3V2Locator::EndPosition(*tag), 1 + 10 + 16 + 15);

    const Bytes v4 = Cat({Tag(4, 0, Cat({Frame24("TIT2", Latin1("T")), Frame24("TYER", Latin1("2004"))})), Zeros(20)});
    tag = ReadID3V2(v4);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->ID3V24Tag());
    EXPECT_EQ(tag->Title(), "T");
    EXPECT_EQ(tag->Year(), "");

    const Bytes v2 = Cat({Tag(2, 0, Cat({Frame22("TT2", Latin1("Two")), Frame22("TYE", Latin1("2002"))})), Zeros(20)});
    tag = ReadID3V2(v2);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->ID3V22Tag());
    EXPECT_EQ(tag->Title(), "Two");
    EXPECT_EQ(tag->Year(), "2002");
}
