#pragma once
#include "TagRecord.h"

#include <memory>
#include <string>

namespace fieldmerge {

// The MP3/MPG road: duration and ID3v1/v2.2/v2.4 tags through Tagstone, ID3v2.3 tags with the
// ratings frame through Frametide. Both reader objects are kept from file to file.
class MpegReader {
public:
    MpegReader();
    ~MpegReader();
    // True when a frame header or a tag was found.
    bool Read(const std::string& path, TagRecord& rec);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fieldmerge
