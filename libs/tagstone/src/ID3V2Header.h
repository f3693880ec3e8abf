// The 10-byte ID3v2 header record ("ID3", major version, revision, flags, syncsafe size); the
// version 2.4 footer has the same layout with "3DI".
#pragma once

#include "ByteSource.h"

#include <cstdint>

namespace tagstone::detail {

struct ID3V2HeaderRecord {
    static constexpr int64_t kSize = 10;
    uint8_t bytes[kSize] = {};

    bool Read(ByteSource& file, int64_t position) { return file.Read(position, kSize, bytes); }
    bool HasIdentifier(const char* id) const
    {
        return bytes[0] == uint8_t(id[0]) && bytes[1] == uint8_t(id[1]) && bytes[2] == uint8_t(id[2]);
    }
    uint8_t MajorVersion() const { return bytes[3]; }
    uint8_t Revision() const { return bytes[4]; }
    uint8_t Flags() const { return bytes[5]; }
    // Tag size without header and footer.
    int64_t Size() const;
    // Version and revision are not 0xFF and every size byte is below 0x80.
    bool IsValidID3V2Header() const;
};

} // namespace tagstone::detail
