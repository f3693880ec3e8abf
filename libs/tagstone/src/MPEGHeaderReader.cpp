#include "MPEGHeaderReader.h"

#include "Globals.h"
#include "HelperFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tagstone::detail {

namespace {

uint32_t BigEndian32(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

} // namespace

int64_t XingHeader::Offset(uint8_t versionIndex, uint8_t modeIndex)
{
    const bool mono = modeIndex == 3;
    if (versionIndex == 3)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

bool XingHeader::Read(ByteSource& file, int64_t x)
{
    const int64_t length = file.Length();
    if (x + 12 >= length)
        return false;
    uint8_t b[16] = {};
    if (!file.Read(x, 8, b))
        return false;
    info = std::memcmp(b, "Info", 4) == 0;
    if (!info && std::memcmp(b, "Xing", 4) != 0)
        return false;
    const uint32_t flags = BigEndian32(b + 4);
    if (flags & 1u) {
        if (file.Read(x + 8, 4, b + 8)) {
            hasFrameCount = true;
            frameCount = static_cast<int32_t>(BigEndian32(b + 8));
        }
        // The byte count counts only together with the frame count.
        if ((flags & 2u) && hasFrameCount && file.Read(x + 12, 4, b + 12)) {
            hasByteCount = true;
            byteCount = static_cast<int32_t>(BigEndian32(b + 12));
        }
    }
    return true;
}

int64_t MPEGHeaderReader::FrameLength(uint32_t h)
{
    const unsigned version = (h >> 19) & 3u, layer = (h >> 17) & 3u;
    const int64_t kbps = BitrateTable[version & 1u][layer][(h >> 12) & 15u];
    const int64_t rate = SampleRateTable[version][(h >> 10) & 3u];
    const int64_t padding = (h >> 9) & 1u;
    if (kbps <= 0 || rate <= 0)
        return 0;
    if (layer == 3)   // Layer I: 384 samples in slots of 4 bytes
        return (12 * kbps * 1000 / rate + padding) * 4;
    if (layer == 1 && version != 3)   // Layer III of MPEG-2 and 2.5: 576 samples
        return 72 * kbps * 1000 / rate + padding;
    return 144 * kbps * 1000 / rate + padding;
}

bool MPEGHeaderReader::FollowedByFrame(ByteSource& file, int64_t position, uint32_t h)
{
    const int64_t length = FrameLength(h);
    if (length < 4)
        return false;
    const int64_t next = position + length;
    if (next == file.Length() + 1)
        return true;   // the last frame of the file
    uint8_t b[4];
    if (file.Read(next, 3, b) && std::memcmp(b, "TAG", 3) == 0)
        return true;
    if (!file.Read(next, 4, b))
        return false;
    const uint32_t n = BigEndian32(b);
    constexpr uint32_t kSameStream = 0xFFFE0C00u;   // sync, version, layer, sampling rate
    return IsMPEGFrameHeader(n) && (n & kSameStream) == (h & kSameStream);
}

void MPEGHeaderReader::Decode(uint32_t h, cMPEGHeader& m)
{
    m.versionIndex_ = (h >> 19) & 3u;
    m.layerIndex_ = (h >> 17) & 3u;
    m.protectionBit_ = (h >> 16) & 1u;
    m.bitrateIndex_ = (h >> 12) & 15u;
    m.sampleRateIndex_ = (h >> 10) & 3u;
    m.modeIndex_ = (h >> 6) & 3u;
    m.copyrightBit_ = (h >> 3) & 1u;
    m.originalBit_ = (h >> 2) & 1u;
}

bool MPEGHeaderReader::ReadMPEGHeader(ByteSource& file, int64_t start, cMPEGHeader& m)
{
    const int64_t length = file.Length();
    if (start < 1)
        return false;
    // Every position p with p + 4 < length within the span is tried, one byte apart. The first
    // frame mostly stands right at the start: the positions are looked at in a short stretch
    // first, so that a caller holding only the bytes around that frame is not made to read the
    // whole span.
    int64_t found = 0;
    uint32_t h = 0;
    const int64_t last = std::min(start + kSearchSpan, length - 5);
    if (last < start)
        return false;
    for (int64_t from = start; from <= last && found == 0;) {
        const int64_t to = from == start ? std::min(last, start + kFirstStretch - 1) : last;
        const int64_t span = to - from + 4;
        const uint8_t* b = file.Peek(from, span);
        if (!b)
            return false;
        for (int64_t k = 0; k <= to - from; ++k) {
            h = BigEndian32(b + k);
            if (!IsMPEGFrameHeader(h))
                continue;
            // A header-shaped word in other data is no audio: the next frame must stand where
            // this one ends.
            if (FollowedByFrame(file, from + k, h)) {
                found = from + k;
                break;
            }
            b = file.Peek(from, span);   // the look ahead may have moved the read window
            if (!b)
                return false;
        }
        from = to + 1;
    }
    if (found == 0)
        return false;
    Decode(h, m);
    m.headerPosition_ = found;
    // Counted as designed: the bytes after the header position, less one.
    m.audioBytes_ = length - found - 1;

    XingHeader xing;
    if (xing.Read(file, found + XingHeader::Offset(m.versionIndex_, m.modeIndex_))) {
        m.vbr_ = !xing.info;
        if (xing.hasFrameCount)
            m.frameCount_ = xing.frameCount;
        if (xing.hasByteCount)
            m.audioBytes_ = xing.byteCount;
        if (xing.info && m.frameCount_ < 1) {
            // The header's own frame may run at another bit rate than the stream: without a
            // frame count the frame after it tells the rate, and the audio starts there.
            const int64_t next = found + FrameLength(h);
            uint8_t b[4];
            if (next + 4 <= length && file.Read(next, 4, b) && IsMPEGFrameHeader(BigEndian32(b))) {
                m.bitrateIndex_ = (BigEndian32(b) >> 12) & 15u;
                m.audioBytes_ = length - next - 1;
            }
        }
    }
    return CalcBitrate(m);
}

bool MPEGHeaderReader::CalcBitrate(cMPEGHeader& m)
{
    // A frame count (of a Xing or an Info header) gives the playing time exactly; a Xing header
    // without one leaves it unknown.
    if (m.vbr_ || m.frameCount_ > 0) {
        if (m.frameCount_ < 1) {
            m.bitrate_ = -1;
        } else {
            // Bytes per frame = K x bit rate / sampling rate; K follows the samples a frame holds
            // (so the time is frame count x samples per frame / sampling rate):
            // 384 (Layer I), 1152 (Layer II, MPEG-1 Layer III), 576 (MPEG-2/2.5 Layer III).
            double k = 144000.0;
            if (m.layerIndex_ == 3)
                k = 48000.0;
            else if (m.layerIndex_ == 1 && m.versionIndex_ != 3)
                k = 72000.0;
            const double rate = SampleRateTable[m.versionIndex_][m.sampleRateIndex_];
            m.bitrate_ = rate * (double(m.audioBytes_) / double(m.frameCount_)) / k;
        }
    } else {
        m.bitrate_ = BitrateTable[m.versionIndex_ & 1][m.layerIndex_][m.bitrateIndex_];
    }
    if (m.bitrate_ > 0) {
        const double ms = std::nearbyint(double(m.audioBytes_) / m.bitrate_ * 8.0);
        // A time in milliseconds beyond 32 bits means the header is not believable.
        if (!(ms >= std::numeric_limits<int32_t>::min() && ms <= std::numeric_limits<int32_t>::max()))
            return false;
        m.duration_ = static_cast<int32_t>(ms) / 1000;
    } else {
        m.duration_ = -1;
    }
    return true;
}

} // namespace tagstone::detail
