#pragma once
// zlib inflation of compressed frame bodies.
#include <cstddef>
#include <cstdint>

#include "frametide/Frames.h"

namespace frametide {

// Inflates the zlib stream p[0..n) into out. expected > 0 is the size the frame declares, and the
// result must have exactly that size; expected 0 takes whatever size comes out, up to 256 MB.
// False for a damaged stream or an unbelievable size.
bool Inflate(const std::uint8_t* p, std::size_t n, std::uint64_t expected, Bytes& out);

} // namespace frametide
