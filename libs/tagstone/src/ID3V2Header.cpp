/*
 * Reads the tag size from bytes 6 to 9 as syncsafe and checks the version, revision and size
 * bytes.
 */
#include "ID3V2Header.h"

#include "HelperFunctions.h"

namespace tagstone::detail {

int64_t ID3V2HeaderRecord::Size() const
{
    return SyncSafeToLong(bytes + 6, 4);
}

bool ID3V2HeaderRecord::IsValidID3V2Header() const
{
    return bytes[3] != 0xFF && bytes[4] != 0xFF && bytes[6] < 0x80 && bytes[7] < 0x80 && bytes[8] < 0x80
        && bytes[9] < 0x80;
}

} // namespace tagstone::detail
