#pragma once
// Version 2.4 text frames that a rewrite keeps unread (compressed past the bounds, or without a
// data length or with a wrong one) in UTF-8 or UTF-16BE, which version 2.3 does not have: their
// texts re-encoded as the readable ones are (ISO-8859-1 where every character fits, else UTF-16
// with byte-order marks; several values of a text frame joined by "/"), inflated and deflated in
// steps so that no more than the compressed result is held.
#include <cstdint>
#include <string>

#include "frametide/Frames.h"

namespace frametide {

// The frame `id` whose data p[0..n) is a zlib stream: its version 2.3 data compressed into
// `deflated`, and its size inflated into `size`. False where the frame stays as stored: not a
// text frame, its texts in ISO-8859-1 or UTF-16 with byte-order marks already, or a stream that
// does not inflate.
bool ReencodeDeflatedText(const std::string& id, const std::uint8_t* p, std::size_t n, Bytes& deflated,
                          std::uint32_t& size);

} // namespace frametide
