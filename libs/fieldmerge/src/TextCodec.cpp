/*
 * Tells well-formed UTF-8 from other bytes. Utf8OrCp1252 passes valid UTF-8 through unchanged and
 * converts anything else as Windows-1252.
 */
#include "TextCodec.h"

#include "common/TextCodec.h"

#include <cstdint>
#include <cstring>

namespace fieldmerge {

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        // Plain ASCII, eight bytes at a time: long texts (pictures kept as base64) are mostly that.
        while (i + 8 <= s.size()) {
            uint64_t acht;
            std::memcpy(&acht, s.data() + i, 8);
            // Any byte with its high bit set ends the fast path, and that byte is examined on its
            // own below.
            if (acht & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= s.size())
            break;
        auto c = static_cast<uint8_t>(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // The code point grows six bits at a time: E2 82 AC gives 0x20AC.
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view s)
{
    return textcodec::Windows1252ToUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string Utf8OrCp1252(std::string_view s)
{
    return IsValidUtf8(s) ? std::string(s) : Cp1252ToUtf8(s);
}

} // namespace fieldmerge
