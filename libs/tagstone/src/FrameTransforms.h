// Frame-level transformations: unsynchronisation, zlib compression, and the decoding of text frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tagstone::detail {

// Drops every 0x00 that follows 0xFF in the input. With maxOutput >= 0 the result may hold at most
// that many bytes; more is a failure.
bool RemoveUnsync(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int64_t maxOutput = -1);

// Inflates a zlib stream into at most declaredSize bytes. Refuses a declared size that is not
// positive or that no zlib stream of this length can reach, and any zlib error.
bool Decompress(std::vector<uint8_t>& data, int64_t declaredSize);

// TextData of a frame: the decoded text of a "T..." frame, empty for every other frame.
std::string DecodeTextFrame(const std::string& id, const std::vector<uint8_t>& data);

// The genre of a version 2.4 genre frame (TCON): the first of its values that is not empty, "RX"
// (remix) or "CR" (cover), or else the first "RX" or "CR". A genre reference as version 2.4 writes
// it (a number 0 to 255, "RX", "CR") comes in the parenthesised form of the older versions: "17"
// gives "(17)".
std::string DecodeGenreFrame24(const std::vector<uint8_t>& data);

// A frame ID of idLength upper-case letters and digits starts at index i.
bool IsFrameIDAt(const uint8_t* body, int64_t size, int64_t i, int idLength);

} // namespace tagstone::detail
