#pragma once
// Conversion between frame-body bytes and the UTF-8 texts of the API. NUL characters pass
// through both ways: they are the terminators and separators inside a frame body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace frametide {

// Text encodings of an ID3v2 frame body.
enum : std::uint8_t { kLatin1 = 0, kUtf16Bom = 1, kUtf16BE = 2, kUtf8 = 3 };

// Bytes of the given encoding to UTF-8. Encoding 0 (and any unknown one) is read as
// Windows-1252; 1 as UTF-16 with a byte-order mark before each string; 2 as UTF-16 big-endian;
// 3 as UTF-8.
std::string DecodeText(const std::uint8_t* p, std::size_t n, std::uint8_t encoding);

// UTF-8 to bytes: encoding 0 as ISO-8859-1 (a character that does not fit becomes "?"),
// anything else as UTF-16 little-endian with a byte-order mark at the start of each string.
std::vector<std::uint8_t> EncodeText(const std::string& utf8, std::uint8_t encoding);

// One character as UTF-16 little-endian, as EncodeText writes it: a byte-order mark before each
// string, and always before the first character (`first`), so an empty string still reads as
// UTF-16. `atStringStart` carries whether the last character was a terminator; true at the start.
void AppendUtf16Bom(std::vector<std::uint8_t>& out, char32_t cp, bool& atStringStart, bool first);

// Whether the text can be written as ISO-8859-1 and read back unchanged as Windows-1252.
bool FitsLatin1(const std::string& utf8);

// The offset of the first terminator (one 0 byte, or an aligned pair for UTF-16) in p[0..n),
// or n when there is none.
std::size_t FindTerminator(const std::uint8_t* p, std::size_t n, std::uint8_t encoding);
std::size_t TerminatorWidth(std::uint8_t encoding);

// Each character of the text as one ISO-8859-1 byte; others percent-encoded as UTF-8 (for URLs).
std::vector<std::uint8_t> EncodeUrl(const std::string& utf8);

} // namespace frametide
