/*
 * Tests the search for the first MPEG audio frame header over bytes in memory. Search wraps the
 * bytes in a MemorySource, calls MPEGHeaderReader::ReadMPEGHeader from a 1-based start, and
 * reports the header's position, or 0 when none is accepted. The cases cover a constant-bitrate
 * stream, Xing headers that mark the audio as VBR and set its bitrate and duration, a duration too
 * large to hold, how far past the start the search goes, and header-shaped words that are passed
 * over because no frame header follows where their frame ends.
 */
#include "ByteSource.h"
#include "MPEGHeaderReader.h"
#include "ReadBytes.h"

#include <gtest/gtest.h>

using namespace tagstone;
using namespace tagstone::detail;
using namespace tagbytes;

namespace {

// The result of one search; position stays 0 when the search fails, which the case tables read as
// "not found".
struct Found {
    bool ok = false;
    cMPEGHeader header;
    int64_t position = 0;
};

// A start of 1 is the first byte of the file; HeaderPosition is asked only after a successful
// read.
Found Search(const Bytes& file, int64_t start = 1)
{
    MemorySource source(file.data(), file.size());
    Found f;
    f.ok = MPEGHeaderReader::ReadMPEGHeader(source, start, f.header);
    f.position = f.ok ? MPEGHeaderReader::HeaderPosition(f.header) : 0;
    return f;
}

// Two whole 417-byte frames followed by a third header (2 * 417 + 4 = 838 bytes), so the first
// header's next-frame check can pass.
Bytes two()
{
    return MpegStream(Mpeg1Header(), 2 * 417 + 4);
}

} // namespace

TEST(TagstoneMPEGHeader, ConstantBitRateFile)
{
    // 1,000,002 bytes of 128 kbit/s frames: the first header counts because the second one stands
    // where the first frame ends.
    const Bytes file = MpegStream(Mpeg1Header(), 1000002);
    const auto c = ReadBytes(file);
    ASSERT_TRUE(c.header);
    EXPECT_FALSE(c.tags);
    const cMPEGHeader& h = *c.header;
    EXPECT_EQ(MPEGHeaderReader::HeaderPosition(h), 1);
    EXPECT_EQ(MPEGHeaderReader::AudioBytes(h), 1000000);
    EXPECT_EQ(h.Bitrate(), 128);
    EXPECT_EQ(h.Frequency(), 44100);
    // 1,000,000 audio bytes at 128 kbit/s is 8,000,000 / 128,000 = 62.5 seconds, truncated to 62.
    EXPECT_EQ(h.Duration(), 62);
    EXPECT_FALSE(h.VBR());
    EXPECT_EQ(h.Version(), "MPEG Version 1");
    EXPECT_EQ(h.Layer(), "Layer III");
    EXPECT_EQ(h.Mode(), "Joint Stereo");
    EXPECT_FALSE(h.CRC());
    EXPECT_FALSE(h.Copyright());
    EXPECT_TRUE(h.Original());
}

// Worked example for "mpeg1 flags 3": 1000 frames of 1152 samples at 44100 Hz last 26.1 s, so 26;
// 400000 bytes over 26.1 s is 122.5 kbit/s, so 122. Flags 0 and 2 lack the frame count, which
// gives -1.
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
        size_t frameLength;
    } cases[] = {
        {"mpeg1 flags 3", Mpeg1Header(), 36, 3, 1000, 400000, true, 122, 26, 122, 26, 417},
        {"mpeg1 flags 0", Mpeg1Header(), 36, 0, 1000, 400000, true, -1, -1, -1, -1, 417},
        {"mpeg1 flags 2 only", Mpeg1Header(), 36, 2, 1000, 400000, true, -1, -1, -1, -1, 417},
        {"mpeg1 mono at 21", B({0xFF, 0xFB, 0x90, 0xC4}), 21, 3, 1000, 400000, true, 122, 26, 122, 26, 417},
        {"mpeg1 mono, Xing at 36 is not looked at", B({0xFF, 0xFB, 0x90, 0xC4}), 36, 3, 1000, 400000, false,
         128, 2, 128, 2, 417},
        {"mpeg2 layer III at 21", B({0xFF, 0xF3, 0x90, 0x64}), 21, 3, 1000, 400000, true, 122, 26, 61, 52, 261},
        {"mpeg2 layer III mono at 13", B({0xFF, 0xF3, 0x90, 0xC4}), 13, 3, 1000, 400000, true, 122, 26, 61, 52,
         261},
        {"mpeg2.5 layer III", B({0xFF, 0xE3, 0x90, 0x64}), 21, 3, 1000, 400000, true, 61, 52, 30, 104, 522},
        {"mpeg2 layer II keeps 144000", B({0xFF, 0xF5, 0x90, 0x64}), 21, 3, 1000, 400000, true, 61, 52, 61, 52,
         522},
        {"mpeg1 layer I", B({0xFF, 0xFF, 0x90, 0x64}), 36, 3, 1000, 400000, true, 367, 8, 367, 8, 312},
    };
    // Each stream is laid out with the case's frame length, then its first frame is replaced by
    // one holding the Xing header, so the second header still sits where the first frame ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MpegStream(c.header, 40000, c.frameLength);
        const Bytes first = MpegFrame(c.header, c.frameLength, c.xingOffset, c.flags, c.frames, c.bytes);
        std::copy(first.begin(), first.end(), file.begin());
        const Found f = Search(file);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.header.VBR(), c.vbr);
        EXPECT_EQ(f.header.Bitrate(), c.bitrate);
        // The designed values are not checked; only the bitrate and duration the reader gives are
        // compared.
        EXPECT_EQ(f.header.Duration(), c.duration);
    }
}

TEST(TagstoneMPEGHeader, DurationBeyond32BitMillisecondsIsNoHeader)
{
    // 0x7FFFFFFF frames of 1152 samples run to about 56 billion milliseconds, far past what 32
    // bits hold.
    Bytes file = Cat({MpegFrame(Mpeg1Header(), 417, 36, 3, 0x7FFFFFFF, 400000), Mpeg1Header()});
    EXPECT_FALSE(Search(file).ok);
}

TEST(TagstoneMPEGHeader, SearchLimits)
{
    const Bytes two = MpegStream(Mpeg1Header(), 2 * 417 + 4);   // two frames and the third header
    struct Case {
        const char* name;
        Bytes file;
        int64_t start;
        // Positions are 1-based, so a stream after n zero bytes is found at n + 1, or not at all
        // when n is over 10000.
        int64_t position;   // 0 = not found
    } cases[] = {
        {"10000 after the start", Cat({Zeros(10000), two}), 1, 10001},
        {"10001 after the start", Cat({Zeros(10001), two}), 1, 0},
        {"counted from a later start", Cat({Zeros(10500), two}), 501, 10501},
        // The first stretch of positions is looked at before the rest.
        {"last position of the first stretch", Cat({Zeros(1023), two}), 1, 1024},
        {"first position after it", Cat({Zeros(1024), two}), 1, 1025},
        {"a lone header across its end, then a stream", Cat({Zeros(1021), Mpeg1Header(), Zeros(600), two}), 1, 1626},
        {"free format skipped", Cat({B({0xFF, 0xFB, 0x00, 0x64}), two}), 1, 5},
        {"start below 1", two, 0, 0},
        {"empty", Bytes(), 1, 0},
        {"one frame ending at the end of the file", Cat({Zeros(3), MpegFrame(Mpeg1Header(), 417)}), 1, 4},
        {"one frame before an ID3v1 tag",
         Cat({Zeros(3), MpegFrame(Mpeg1Header(), 417), Id3v1("t", "", "", "", "", 1, 0)}), 1, 4},
    };
    // In the "lone header across its end" case, the stray header at 1022 has no successor 417
    // bytes on, so the search moves on to the stream at 1626.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.file, c.start).position, c.position);
    }
}

// A header counts as the audio's start only when the next frame header stands where its frame
// ends; a lone header-shaped word in other data gives no duration.
TEST(TagstoneMPEGHeader, HeaderWithoutItsNextFrameIsPassedOver)
{
    // A linear congruential generator with a fixed seed yields the same 40000 noise bytes on every
    // run, so the "noise" case is repeatable.
    uint32_t seed = 12345;
    Bytes noise(40000);
    for (auto& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    struct Case {
        const char* name;
        Bytes file;
        int64_t position;   // 0 = not found
    } cases[] = {
        {"noise", noise, 0},
        {"a lone header", Cat({Zeros(100), Mpeg1Header(), Zeros(5000)}), 0},
        {"a header whose next one is of another layer",
         Cat({MpegFrame(Mpeg1Header(), 417), B({0xFF, 0xFD, 0x90, 0x64}), Zeros(1000)}), 0},
        {"a header one byte short of its next one", Cat({MpegFrame(Mpeg1Header(), 416), Mpeg1Header(), Zeros(1000)}),
         0},
        {"a lone header, then a real stream", Cat({Mpeg1Header(), Zeros(100), MpegStream(Mpeg1Header(), 2000)}), 105},
        {"a padded frame is one byte longer", Cat({MpegFrame(B({0xFF, 0xFB, 0x92, 0x64}), 418), two()}), 1},
    };
    // In the padded case, bit 0x02 of the third byte adds one byte of padding: the 418-byte frame
    // has its next header at 419, and the search accepts position 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.file).position, c.position);
    }
}
