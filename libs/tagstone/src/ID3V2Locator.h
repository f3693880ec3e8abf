// Finds the ID3v2 tag before the first MPEG frame header and hands it to its version's reader.
#pragma once

#include "ByteSource.h"
#include "tagstone/Tagstone.h"

namespace tagstone::detail {

class ID3V2Locator {
public:
    // declaredEnd, when given, receives the first position after the tag that a valid header
    // declares, also when the tag is then not read (0 when no valid header was found).
    static bool FindID3V2(ByteSource& file, cID3V2Tag& tag, int64_t* declaredEnd = nullptr);
    static int64_t EndPosition(const cID3V2Tag& tag) { return tag.endPosition_; }
    static int64_t TagPosition(const cID3V2Tag& tag) { return tag.tagPosition_; }
};

// The tag view: the ID3v1 tag, then the ID3v2 tag.
class TagViewReader {
public:
    static bool ReadTags(ByteSource& file, cID3Tags& tags, int64_t* declaredEnd = nullptr);
    static int64_t EndPosition(const cID3Tags& tags) { return tags.endPosition_; }
};

// What cMP3File::ReadFile does with an open source; also the entry of the fuzz targets.
struct FileContents {
    std::shared_ptr<const cID3Tags> tags;
    std::shared_ptr<const cMPEGHeader> header;
};
FileContents ReadMP3(ByteSource& file);

} // namespace tagstone::detail
