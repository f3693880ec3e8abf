#include "ByteSource.h"
#include "MPEGHeaderReader.h"
#include "ReadBytes.h"

#include <gtest/gtest.h>

using namespace tagstone;
using namespace tagstone::detail;
using namespace tagbytes;

namespace {

struct Found {
    bool ok = false;
    cMPEGHeader header;
    int64_t position = 0;
};

Found Search(const Bytes& file, int64_t start = 1)
{
    MemorySource source(file.data(), file.size());
    Found f;
    f.ok = MPEGHeaderReader::ReadMPEGHeader(source, start, f.header);
    f.position = f.ok ? MPEGHeaderReader::HeaderPosition(f.header) : 0;
    return f;
}

} // namespace

TEST(TagstoneMPEGHeader, ConstantBitRateFile)
{
    Bytes file = Mpeg1Header();
    file.resize(1000002, 0);
    const auto c = ReadBytes(file);
    ASSERT_TRUE(c.header);
    EXPECT_FALSE(c.tags);
    const cMPEGHeader& h = *c.header;
    EXPECT_EQ(MPEGHeaderReader::HeaderPosition(h), 1);
    EXPECT_EQ(MPEGHeaderReader::AudioBytes(h), 1000000);
    EXPECT_EQ(h.Bitrate(), 128);
    EXPECT_EQ(h.Frequency(), 44100);
    EXPECT_EQ(h.Duration(), 62);
    EXPECT_FALSE(h.VBR());
    EXPECT_EQ(h.Version(), "MPEG Version 1");
    EXPECT_EQ(h.Layer(), "Layer III");
    EXPECT_EQ(h.Mode(), "Joint Stereo");
    EXPECT_FALSE(h.CRC());
    EXPECT_FALSE(h.Copyright());
    EXPECT_TRUE(h.Original());
}

TEST(TagstoneMPEGHeader, XingHeader)
{
    // MPEG-2 and MPEG-2.5 Layer III frames hold 576 samples: designedBitrate and designedDuration
    // are what the factor of 144000 gave (half the rate, twice the time).
    struct Case {
        const char* name;
        Bytes header;
        size_t xingOffset;
        uint32_t flags, frames, bytes;
        bool vbr;
        int bitrate, duration;
        int designedBitrate, designedDuration;
    } cases[] = {
        {"mpeg1 flags 3", Mpeg1Header(), 36, 3, 1000, 400000, true, 122, 26, 122, 26},
        {"mpeg1 flags 0", Mpeg1Header(), 36, 0, 1000, 400000, true, -1, -1, -1, -1},
        {"mpeg1 flags 2 only", Mpeg1Header(), 36, 2, 1000, 400000, true, -1, -1, -1, -1},
        {"mpeg1 mono at 21", B({0xFF, 0xFB, 0x90, 0xC4}), 21, 3, 1000, 400000, true, 122, 26, 122, 26},
        {"mpeg1 mono, Xing at 36 is not looked at", B({0xFF, 0xFB, 0x90, 0xC4}), 36, 3, 1000, 400000, false,
         128, 2, 128, 2},
        {"mpeg2 layer III at 21", B({0xFF, 0xF3, 0x90, 0x64}), 21, 3, 1000, 400000, true, 122, 26, 61, 52},
        {"mpeg2 layer III mono at 13", B({0xFF, 0xF3, 0x90, 0xC4}), 13, 3, 1000, 400000, true, 122, 26, 61, 52},
        {"mpeg2.5 layer III", B({0xFF, 0xE3, 0x90, 0x64}), 21, 3, 1000, 400000, true, 61, 52, 30, 104},
        {"mpeg2 layer II keeps 144000", B({0xFF, 0xF5, 0x90, 0x64}), 21, 3, 1000, 400000, true, 61, 52, 61, 52},
        {"mpeg1 layer I", B({0xFF, 0xFF, 0x90, 0x64}), 36, 3, 1000, 400000, true, 367, 8, 367, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MpegFrame(c.header, 417, c.xingOffset, c.flags, c.frames, c.bytes);
        file.resize(40000, 0);
        const Found f = Search(file);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.header.VBR(), c.vbr);
        EXPECT_EQ(f.header.Bitrate(), c.bitrate);
        EXPECT_EQ(f.header.Duration(), c.duration);
    }
}

TEST(TagstoneMPEGHeader, DurationBeyond32BitMillisecondsIsNoHeader)
{
    Bytes file = MpegFrame(Mpeg1Header(), 417, 36, 3, 0x7FFFFFFF, 400000);
    EXPECT_FALSE(Search(file).ok);
}

TEST(TagstoneMPEGHeader, SearchLimits)
{
    struct Case {
        const char* name;
        Bytes file;
        int64_t start;
        int64_t position;   // 0 = not found
    } cases[] = {
        {"10000 after the start", Cat({Zeros(10000), Mpeg1Header(), Zeros(100)}), 1, 10001},
        {"10001 after the start", Cat({Zeros(10001), Mpeg1Header(), Zeros(100)}), 1, 0},
        {"counted from a later start", Cat({Zeros(10500), Mpeg1Header(), Zeros(100)}), 501, 10501},
        {"free format skipped", Cat({B({0xFF, 0xFB, 0x00, 0x64}), Mpeg1Header(), Zeros(100)}), 1, 5},
        {"position + 4 equals the length", Cat({Zeros(3), Mpeg1Header(), Zeros(1)}), 1, 0},
        {"one byte more", Cat({Zeros(3), Mpeg1Header(), Zeros(2)}), 1, 4},
        {"start below 1", Cat({Mpeg1Header(), Zeros(100)}), 0, 0},
        {"empty", Bytes(), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.file, c.start).position, c.position);
    }
}
