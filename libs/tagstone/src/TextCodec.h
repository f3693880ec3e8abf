// Conversions of tag text into UTF-8.
#pragma once

#include "common/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tagstone::detail {

// 8-bit tag text; the five bytes Windows-1252 leaves undefined map to the C1 controls.
using textcodec::Windows1252ToUtf8;
inline std::string Windows1252ToUtf8(const std::string& bytes)
{
    return Windows1252ToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// UTF-16 code units (pairs of bytes); a byte-order mark switches the order and is dropped.
// A trailing odd byte is ignored; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const uint8_t* bytes, size_t count, bool bigEndian);

// Valid UTF-8 is kept as it is; invalid sequences become U+FFFD.
using textcodec::SanitizeUtf8;

} // namespace tagstone::detail
