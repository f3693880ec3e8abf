#pragma once
// Tag text into UTF-8: the decoding the tag libraries share. No Qt.
#include <cstddef>
#include <cstdint>
#include <string>

namespace textcodec {

// One code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// 8-bit tag text; the five bytes Windows-1252 leaves undefined map to the C1 controls.
std::string Windows1252ToUtf8(const std::uint8_t* bytes, std::size_t count);

// The code points of text that claims to be UTF-8; each byte that does not start a valid
// sequence (overlong forms, surrogates, past U+10FFFF, cut short) becomes U+FFFD.
std::u32string Utf8CodePoints(const std::uint8_t* bytes, std::size_t count);

// Valid UTF-8 kept as it is; invalid sequences as above.
std::string SanitizeUtf8(const std::uint8_t* bytes, std::size_t count);

} // namespace textcodec
