#pragma once
// Outside input is bounded: the most data the tag readers make of one frame by inflating it or by
// undoing its unsynchronisation, and the most they inflate of one tag in all. Far more than any
// text or comment holds. A compressed frame past either bound is left unread (and a rewrite keeps
// it as stored); the rest of the tag is read.
#include <cstdint>

namespace framebounds {

inline constexpr std::int64_t kMaxDecodedFrame = std::int64_t{1} << 20;
inline constexpr std::int64_t kMaxDecodedTag = std::int64_t{16} << 20;

} // namespace framebounds
