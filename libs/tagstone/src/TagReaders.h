// One reader per ID3v2 major version: checks the tag's flags and size, undoes tag-level
// unsynchronisation, skips the extended header and splits the body into frames.
#pragma once

#include "ByteSource.h"
#include "ID3V2Header.h"
#include "tagstone/Tagstone.h"

namespace tagstone::detail {

class ID3V22TagReader {
public:
    static constexpr uint8_t kRefusedFlags = 0x0C;
    static bool ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header, cID3V22Tag& tag);
    static int64_t EndPosition(const cID3V2TagBase& tag) { return tag.endPosition_; }

private:
    static bool ReadFrames(const std::vector<uint8_t>& body, cID3V22Tag& tag);
};

class ID3V23TagReader {
public:
    static constexpr uint8_t kRefusedFlags = 0x0E;
    static bool ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header, cID3V23Tag& tag);
    static int64_t EndPosition(const cID3V2TagBase& tag) { return tag.endPosition_; }

private:
    // keep: the frames are added to the tag; else only checked.
    static bool ReadFrames(const uint8_t* body, int64_t n, int64_t start, bool skipUnused, bool keep, cID3V23Tag& tag);
    // Whether a frame that would end at index end of the body ends where something else begins.
    static bool EndsCleanly(const uint8_t* body, int64_t n, int64_t end);
};

class ID3V24TagReader {
public:
    static constexpr uint8_t kRefusedFlags = 0x0F;
    static bool ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header, cID3V24Tag& tag);
    static int64_t EndPosition(const cID3V2TagBase& tag) { return tag.endPosition_; }

private:
    static bool ReadFrames(ByteSource& file, int64_t start, int64_t end, bool tagUnsync, cID3V24Tag& tag);
    static bool ReadFooter(ByteSource& file, int64_t position, const ID3V2HeaderRecord& header);
};

} // namespace tagstone::detail
