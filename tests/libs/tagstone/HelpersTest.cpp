/*
 * Tests tagstone's low-level helpers: big-endian and sync-safe integer reading, cutting text at
 * the first NUL, the validity rules for 32-bit MPEG frame headers, and the ID3v1 genre names.
 */
#include "Globals.h"
#include "HelperFunctions.h"
#include "TagBytes.h"
#include "tagstone/Tagstone.h"

#include <gtest/gtest.h>

using namespace tagstone::detail;
using namespace tagbytes;

TEST(TagstoneHelpers, BytesToLongIsBigEndianAndZeroPastTheEnd)
{
    const Bytes b = B({0xFF, 0xFB, 0x90, 0x64});
    EXPECT_EQ(BytesToLong(b, 0, 4), -290716);
    EXPECT_EQ(BytesToLong(b, 1, 4), 0);
    EXPECT_EQ(BytesToLong(b, 1, 3), 0xFB9064);
    EXPECT_EQ(BytesToLong(b, 2, 0), 0);
}

TEST(TagstoneHelpers, SyncSafeAndTrimAtNull)
{
    // Each sync-safe byte carries 7 bits: 0x02 then 0x01 is 2*128+1 = 257, and four 0x7F bytes
    // give 28 set bits.
    EXPECT_EQ(SyncSafeToLong(B({0x00, 0x00, 0x02, 0x01})), 257);
    EXPECT_EQ(SyncSafeToLong(B({0x7F, 0x7F, 0x7F, 0x7F})), (1 << 28) - 1);
    EXPECT_EQ(TrimAtNull(std::string("AB\0CD", 5)), "AB");
    EXPECT_EQ(TrimAtNull("AB"), "AB");
}

TEST(TagstoneHelpers, FrameHeaderValidity)
{
    // Each header differs from the first, valid one in a single field, so each invalid case
    // isolates one rule.
    struct Case {
        uint32_t h;
        bool valid;
    } cases[] = {
        {0xFFFB9064, true},    // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
        {0xFFFB0064, false},   // bitrate index 0 (free format)
        {0xFFFBF064, false},   // bitrate index 15
        {0xFFEB9064, false},   // version index 01 (reserved)
        {0xFFE39064, true},    // MPEG-2.5 Layer III
        {0xFFFB9066, false},   // emphasis 10
        {0xFFF99064, false},   // layer 00
        {0xFFFB9C64, false},   // sample-rate index 11
        {0xFF7B9064, false},   // sync bits missing
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMPEGFrameHeader(c.h), c.valid) << std::hex << c.h;
}

// Codes 0 to 147 have names; 148, 255 and negative codes all give Unknown.
TEST(TagstoneHelpers, GenreNames)
{
    tagstone::cID3V1Tag tag;
    EXPECT_EQ(tag.GenreString(0), "Blues");
    EXPECT_EQ(tag.GenreString(17), "Rock");
    EXPECT_EQ(tag.GenreString(84), "Fusion");
    EXPECT_EQ(tag.GenreString(147), "Synthpop");
    EXPECT_EQ(tag.GenreString(148), "Unknown");
    EXPECT_EQ(tag.GenreString(255), "Unknown");
    EXPECT_EQ(tag.GenreString(-1), "Unknown");
}
