/*
 * Decodes the text part of an ID3v2 comment frame into UTF-8. CommentFrameText skips the encoding
 * byte, the language and the description, then decodes the rest as UTF-16 through utf16 and
 * putUtf8, or as 8-bit text through the codec helpers.
 */
#include "CommentFrame.h"

#include "TextCodec.h"

namespace fieldmerge {
namespace {

void putUtf8(std::string& out, uint32_t cp)
{
    // Takes 1 to 4 bytes by range: 0xE9 becomes C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16(const uint8_t* p, size_t n, bool bigEndian)
{
    // A byte-order mark overrides the endianness passed in and is dropped.
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        bigEndian = p[0] == 0xFE;
        p += 2;
        n -= 2;
    }
    std::string out;
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint32_t u = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x1F600. A
        // lone surrogate becomes U+FFFD, NUL units are dropped, and an odd last byte is ignored.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
            uint32_t lo = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 3] << 8 | p[i + 2]);
            if (lo >= 0xDC00 && lo < 0xE000) {
                putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        if (u != 0)
            putUtf8(out, u);
    }
    return out;
}

} // namespace

std::string CommentFrameText(const std::vector<uint8_t>& body)
{
    if (body.size() < 4)
        return {};
    const uint8_t enc = body[0];
    // Encodings 1 and 2 are UTF-16, with 2 big-endian unless a mark says otherwise; 3 goes to
    // Utf8OrCp1252, and any other value to Cp1252ToUtf8.
    const bool wide = enc == 1 || enc == 2;
    // The description ends at its terminator: one NUL byte, or two on an even offset for UTF-16.
    size_t i = 4;
    if (wide) {
        while (i + 1 < body.size() && (body[i] || body[i + 1]))
            i += 2;
        // Without a terminator, the clamp leaves the text empty.
        i = std::min(body.size(), i + 2);
    } else {
        while (i < body.size() && body[i])
            ++i;
        i = std::min(body.size(), i + 1);
    }
    const uint8_t* text = body.data() + i;
    size_t n = body.size() - i;
    std::string out;
    if (wide)
        out = utf16(text, n, enc == 2);
    else {
        std::string_view raw(reinterpret_cast<const char*>(text), n);
        out = enc == 3 ? Utf8OrCp1252(raw) : Cp1252ToUtf8(raw);
    }
    // Drops any NUL left in the text, such as a trailing terminator.
    std::erase(out, '\0');
    return out;
}

} // namespace fieldmerge
