// Finds and decodes the first MPEG audio frame header of a file and works out bit rate and
// playing time, with the Xing header of that frame for VBR files.
#pragma once

#include "ByteSource.h"
#include "tagstone/Tagstone.h"

namespace tagstone::detail {

class MPEGHeaderReader {
public:
    // Positions start .. start + kSearchSpan are tried, one byte apart.
    static constexpr int64_t kSearchSpan = 10000;
    // The positions looked at before the rest of the span is asked for.
    static constexpr int64_t kFirstStretch = 1024;

    // Fills header from the first valid frame header at or after the 1-based start position.
    static bool ReadMPEGHeader(ByteSource& file, int64_t start, cMPEGHeader& header);
    static int64_t HeaderPosition(const cMPEGHeader& header) { return header.headerPosition_; }
    static int64_t AudioBytes(const cMPEGHeader& header) { return header.audioBytes_; }

    // Bytes of the frame that the header h starts, padding included.
    static int64_t FrameLength(uint32_t h);

private:
    // Whether the frame of header h at the 1-based position is followed by a header of the same
    // stream (same version, layer and sampling rate), or ends at the file's end or an ID3v1 tag.
    static bool FollowedByFrame(ByteSource& file, int64_t position, uint32_t h);
    static void Decode(uint32_t h, cMPEGHeader& header);
    static bool CalcBitrate(cMPEGHeader& header);
};

// The Xing header inside the first frame: the frame count and, optionally, the audio bytes. Its
// CBR form "Info" has the same layout; encoders write it into a frame of their own, whose bit
// rate need not be the stream's.
class XingHeader {
public:
    // Offset of "Xing" from the header's first byte, after the side information of the frame.
    static int64_t Offset(uint8_t versionIndex, uint8_t modeIndex);
    // True when "Xing" or "Info" stands at the 1-based position.
    bool Read(ByteSource& file, int64_t position);

    bool info = false;   // "Info": the stream has a constant bit rate
    bool hasFrameCount = false;
    bool hasByteCount = false;
    int64_t frameCount = 0;
    int64_t byteCount = 0;
};

} // namespace tagstone::detail
