// Byte helpers shared by every reader of the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tagstone::detail {

// Big-endian value of count bytes from start, kept to 32 bits (bits shifted out are lost);
// 0 when the range passes the end of bytes.
int32_t BytesToLong(const std::vector<uint8_t>& bytes, int64_t start, int64_t count);
int32_t BytesToLong(const uint8_t* bytes, int64_t size, int64_t start, int64_t count);

// One character per byte, unconverted (for identifiers such as "ID3", "TAG", "Xing").
std::string BytesToString(const uint8_t* bytes, size_t count);

// 7 bits a byte, most significant first. Bytes are added unmasked, as stored.
int64_t SyncSafeToLong(const uint8_t* bytes, size_t count);
inline int64_t SyncSafeToLong(const std::vector<uint8_t>& bytes)
{
    return SyncSafeToLong(bytes.data(), bytes.size());
}

std::string TrimAtNull(const std::string& text);
std::string TrimTrailingSpaces(const std::string& text);

// h holds the 4 header bytes big-endian.
bool IsMPEGFrameHeader(uint32_t h);

} // namespace tagstone::detail
