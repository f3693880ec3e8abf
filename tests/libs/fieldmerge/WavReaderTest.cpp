/*
 * Tests LiesWAV on RIFF files built by hand. They are fed through SparseSource, so a header can
 * claim gigabytes without the test holding them in memory. readWav checks on every call that the
 * return value equals HatTechnischeInfos and that a WAV never reports a tag, then returns only the
 * flag and the seconds.
 */
#include "Builders.h"
#include "WavReader.h"

#include <gtest/gtest.h>

using namespace fieldmerge;
using namespace fmtest;

namespace {

struct Outcome {
    bool found;
    int32_t seconds;
};

// The given bytes, then zeros up to `size`: a large file without the memory.
class SparseSource : public ByteSource {
public:
    // The size is raised to at least the head's length, so every byte of head_ can be read. Reads
    // at or past size_ return 0, and reads that cross it are shortened.
    SparseSource(const Bytes& head, uint64_t size) : head_(head), size_(std::max<uint64_t>(size, head.size())) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t pos, void* buf, size_t n) const override
    {
        if (pos >= size_)
            return 0;
        size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos));
        for (size_t i = 0; i < k; ++i)
            static_cast<char*>(buf)[i] = pos + i < head_.size() ? head_[pos + i] : '\0';
        return k;
    }

private:
    Bytes head_;
    uint64_t size_;
};

Outcome readWav(const Bytes& file, uint64_t size = 0)
{
    SparseSource src(file, size);
    TagRecord rec;
    bool ok = LiesWAV(src, rec);
    EXPECT_EQ(ok, rec.HatTechnischeInfos);
    EXPECT_FALSE(rec.TagGefunden);
    return {rec.HatTechnischeInfos, rec.DauerInSeks};
}

} // namespace

TEST(WavReader, DurationIsDataSizeOverByteRate)
{
    const Bytes list = chunk("LIST", Bytes("INFOINAM\x05\0\0\0Title\0", 18));
    // Seconds are the data bytes divided by the format chunk's byte rate, rounded half to even.
    // For example, 1764000 / 176400 = 10, and 264600 / 176400 = 1.5 gives 2. A data chunk that
    // claims 100000 bytes but holds only 4000 gives 4000 / 1000 = 4.
    struct Case {
        const char* name;
        Bytes file;
        Outcome expected;
    } cases[] = {
        {"canonical", wav({chunk("fmt ", fmtBody(176400)), dataChunk(1764000, 1764000)}), {true, 10}},
        {"half rounds to even", wav({chunk("fmt ", fmtBody(176400)), dataChunk(264600, 264600)}), {true, 2}},
        {"18-byte format chunk", wav({chunk("fmt ", fmtBody(176400, 18)), dataChunk(352800, 352800)}), {true, 2}},
        {"odd chunk before data", wav({chunk("fmt ", fmtBody(1000)), chunk("junk", "abc"), dataChunk(5000, 5000)}), {true, 5}},
        {"tag chunk before data", wav({chunk("fmt ", fmtBody(1000)), list, dataChunk(3000, 3000)}), {true, 3}},
        // A header that claims more than the file holds counts only what is there.
        {"truncated data", wav({chunk("fmt ", fmtBody(1000)), dataChunk(100000, 4000)}), {true, 4}},
        {"byte rate 0", wav({chunk("fmt ", fmtBody(0)), dataChunk(1000, 1000)}), {false, 0}},
        {"no format chunk", wav({dataChunk(1000, 1000)}), {false, 0}},
        {"short format chunk", wav({chunk("fmt ", Bytes(8, '\0')), dataChunk(1000, 1000)}), {false, 0}},
        {"no data chunk", wav({chunk("fmt ", fmtBody(1000))}), {false, 0}},
        {"longer than 16 bits", wav({chunk("fmt ", fmtBody(1)), dataChunk(40000, 40000)}), {true, 40000}},
        {"chunk size past the end", wav({chunk("fmt ", fmtBody(1000)), chunk("junk", "x", 0xFFFFFFF0u)}), {false, 0}},
        {"not RIFF", "RIFX" + wav({chunk("fmt ", fmtBody(1000)), dataChunk(1000, 1000)}).substr(4), {false, 0}},
        {"empty file", "", {false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome got = readWav(c.file);
        EXPECT_EQ(got.found, c.expected.found);
        EXPECT_EQ(got.seconds, c.expected.seconds);
    }
}

TEST(WavReader, SizesPast2GiBAreUnsigned)
{
    // 0xF0000000 is 4026531840 bytes, which a signed 32-bit size would make negative. Over 176400
    // bytes a second that is 22826.1, so the result is 22826.
    Bytes head = wav({chunk("fmt ", fmtBody(176400)), dataChunk(0xF0000000u, 0)});
    Outcome got = readWav(head, head.size() + 0xF0000000ull);
    EXPECT_TRUE(got.found);
    EXPECT_EQ(got.seconds, 22826);
}
