/*
 * Byte helpers: big-endian and syncsafe integer decoding, string trimming, and the test that a
 * 32-bit word has the shape of an MPEG audio frame header.
 */
#include "HelperFunctions.h"

namespace tagstone::detail {

int32_t BytesToLong(const uint8_t* bytes, int64_t size, int64_t start, int64_t count)
{
    if (start < 0 || count < 0 || start + count > size)
        return 0;
    uint32_t v = 0;
    // Example: bytes 01 02 give 0x0102 = 258; with five bytes the first one is shifted out of the
    // 32 bits.
    for (int64_t i = 0; i < count; ++i)
        v = (v << 8) + bytes[start + i];
    return static_cast<int32_t>(v);
}

int32_t BytesToLong(const std::vector<uint8_t>& bytes, int64_t start, int64_t count)
{
    return BytesToLong(bytes.data(), static_cast<int64_t>(bytes.size()), start, count);
}

std::string BytesToString(const uint8_t* bytes, size_t count)
{
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

int64_t SyncSafeToLong(const uint8_t* bytes, size_t count)
{
    int64_t v = 0;
    // At most 8 bytes are used, since 8 x 7 = 56 bits fit int64_t. Example: 00 00 02 01 gives 2 x
    // 128 + 1 = 257.
    for (size_t i = 0; i < count && i < 8; ++i)
        v = (v << 7) + bytes[i];
    return v;
}

std::string TrimAtNull(const std::string& text)
{
    const auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

std::string TrimTrailingSpaces(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    // A text of spaces only gives an empty string.
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool IsMPEGFrameHeader(uint32_t h)
{
    // The tests read one field each: bits 21-31 sync, 19-20 version, 17-18 layer, 12-15 bitrate,
    // 10-11 sample rate, 0-1 emphasis.
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return false;                       // frame sync
    if (((h >> 19) & 3u) == 1u)
        return false;                       // reserved version
    if (((h >> 17) & 3u) == 0u)
        return false;                       // reserved layer
    const uint32_t bitrate = (h >> 12) & 15u;
    if (bitrate == 0u || bitrate == 15u)
        return false;                       // free format or invalid
    if (((h >> 10) & 3u) == 3u)
        return false;                       // reserved sample rate
    if ((h & 3u) == 2u)
        return false;                       // reserved emphasis
    return true;
}

} // namespace tagstone::detail
