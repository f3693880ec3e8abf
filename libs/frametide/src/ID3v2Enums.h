#pragma once
// The 28-bit size codec of the tag header and the frame ID tables.
#include <cstdint>
#include <string>
#include <string_view>

namespace frametide {

// value shifted left (direction 1) or right (direction 2) by count bits; 0 otherwise.
std::int64_t Shift(std::int64_t value, int count, int direction);

// The syncsafe form: 4 bytes of 7 bits, most significant first; bits above 27 are dropped.
void LongToByte(std::uint32_t value, std::uint8_t bytes[4]);

// b0*2^21 + b1*2^14 + b2*2^7 + b3, each byte with its full value (tags written by older
// versions rely on the last byte entering unmasked).
std::uint32_t ByteToLong(const std::uint8_t bytes[4]);

// Plain 32-bit big-endian, as ID3v2.3 frame sizes are.
std::uint32_t BigEndian32(const std::uint8_t bytes[4]);
void ToBigEndian32(std::uint32_t value, std::uint8_t bytes[4]);

// The known ID3v2.3 IDs, or any ID beginning with "X", "Y" or "Z".
bool IsValidFrameID(std::string_view id);

// Four characters A-Z or 0-9: the shape of any ID3v2.3 frame ID, known or not.
bool HasFrameIDShape(std::string_view id);

enum class FrameKind { Text = 1, Web = 2, Comment = 3, Other = 4 };

// The frame ID of an eID3FrameIDs value; error 108 outside 1 to 13.
std::string LookupFrameID(int frameNumber);
FrameKind GetFrameKind(std::string_view frameID);

} // namespace frametide
