#pragma once
// How far the tag readers look into the padding of an ID3v2 tag. Where a frame would begin, a
// zero byte followed by zeros this far is the padding, and nothing after it is read: taggers leave
// padding of megabytes so that a tag can grow in place, and no frame follows it.
#include <cstddef>

namespace tagpadding {

inline constexpr std::size_t kLook = 4096;

} // namespace tagpadding
