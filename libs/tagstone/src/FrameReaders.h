// One reader per ID3v2 frame layout. A refused frame that is not padding makes its tag unreadable.
#pragma once

#include "ByteSource.h"
#include "tagstone/Tagstone.h"

namespace tagstone::detail {

struct FrameResult {
    bool accepted = false;
    bool padding = false;     // the bytes where an ID should start begin with 0x00
    bool empty = false;       // a frame header declaring size 0: nothing to read, skipped
    // A text or comment frame whose decoded data would exceed framebounds::kMaxDecodedFrame or
    // what is left of its tag's framebounds::kMaxDecodedTag, or a version 2.4 one compressed
    // without a data length indicator, or with one that is not what it inflates to: left out,
    // and the frames after it are read.
    bool dropped = false;
};

// The frames whose data the library's clients read: text frames and comments. Another frame that
// asks for inflating or undoing unsynchronisation is kept without its data.
bool IsUsedFrame(const std::string& id);

// Version 2.2: 3-character ID, 3-byte size, no flags.
class ID3V22FrameReader {
public:
    static constexpr int64_t kHeaderLength = 6;
    // bytes hold exactly one frame: its header and as many bytes as its size says.
    static FrameResult ReadFrame(const uint8_t* bytes, int64_t count, cID3V22Frame& frame);
    static int64_t TotalSize(const cID3V2FrameBase& frame) { return frame.totalSize_; }
};

// Version 2.3: 4-character ID, 4-byte plain size (or the syncsafe one that older writers used),
// status and format flags, additions for compression, encryption and grouping.
class ID3V23FrameReader {
public:
    static constexpr int64_t kHeaderLength = 10;
    // skipUnused: the payload of a picture, object or private-data frame is not taken.
    // keepData: the frame gets its data; else it is only checked, and only a body that must
    // inflate to be accepted is copied. tagBudget: what the tag may still inflate, lowered by
    // what this frame inflates; null for no bound beyond the frame's own.
    static FrameResult ReadFrame(const uint8_t* bytes, int64_t count, bool syncsafeSize, bool skipUnused,
                                 bool keepData, cID3V23Frame& frame, int64_t* tagBudget = nullptr);
    static int64_t TotalSize(const cID3V2FrameBase& frame) { return frame.totalSize_; }

private:
    static bool ProcessFlags(cID3V23Frame& frame, int64_t decompressedSize);
};

// Version 2.4: read from the file at its position; syncsafe size, data length indicator and
// frame-level unsynchronisation.
class ID3V24FrameReader {
public:
    static constexpr int64_t kHeaderLength = 10;
    // end: the first position after the frame area. The size is read syncsafe; where that reading
    // does not end on the next frame, padding or the area's end but the plain one does (a fault of
    // some writers), the plain reading is taken.
    // tagBudget as for version 2.3.
    static FrameResult ReadFrameFromFile(ByteSource& file, int64_t position, int64_t end, bool tagUnsync,
                                         cID3V24Frame& frame, int64_t* tagBudget = nullptr);
    static int64_t TotalSize(const cID3V2FrameBase& frame) { return frame.totalSize_; }

private:
    static bool ProcessFlags(cID3V24Frame& frame, bool tagUnsync, bool hasDLI, int64_t dataLength);
    static bool Lands(ByteSource& file, int64_t at, int64_t end);
};

} // namespace tagstone::detail
