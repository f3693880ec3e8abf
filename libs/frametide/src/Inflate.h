#pragma once
// zlib inflation of compressed frame bodies.
#include <cstddef>
#include <cstdint>

#include "frametide/Frames.h"

namespace frametide {

// Inflates the zlib stream p[0..n) into out. expected > 0 is the size the frame declares, and the
// result must have exactly that size; expected 0 takes whatever size comes out. Either way the
// result is at most `most` bytes. False for a damaged stream or a size past `most` or past what
// zlib can reach.
bool Inflate(const std::uint8_t* p, std::size_t n, std::uint64_t expected, std::uint64_t most, Bytes& out);

// The size the zlib stream p[0..n) inflates to, found in small steps without keeping the output.
// False for a damaged stream.
bool InflatedSize(const std::uint8_t* p, std::size_t n, std::uint64_t& size);

// The zlib stream of `in` at zlib's default level, as a frame stores it compressed; empty when
// zlib fails.
Bytes Deflate(const Bytes& in);

} // namespace frametide
