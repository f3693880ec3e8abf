#pragma once
// Outside input is bounded: the most data the tag readers make of one frame by inflating it or by
// undoing its unsynchronisation. Far more than any text or comment holds.
#include <cstdint>

namespace framebounds {

inline constexpr std::int64_t kMaxDecodedFrame = std::int64_t{1} << 20;

} // namespace framebounds
