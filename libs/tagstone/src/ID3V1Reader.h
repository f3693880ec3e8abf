// The 128-byte ID3v1 / ID3v1.1 tag at the end of a file.
#pragma once

#include "ByteSource.h"
#include "tagstone/Tagstone.h"

namespace tagstone::detail {

class ID3V1Reader {
public:
    static constexpr int64_t kTagSize = 128;
    static bool ReadID3V1(ByteSource& file, cID3V1Tag& tag);
    static bool IsID3V1Header(const uint8_t* record);
};

} // namespace tagstone::detail
