/*
 * Every function here ends in AppendUtf8, which writes one code point as one to four bytes.
 * SanitizeUtf8 first splits its input with Utf8CodePoints and then re-encodes the result, so each
 * rejected byte comes out as the three bytes of U+FFFD.
 */
#include "common/TextCodec.h"

namespace textcodec {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned codes stay C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Windows1252ToUtf8(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count);
    // Runs of ASCII go over whole; only the bytes above it are looked up and encoded.
    std::size_t i = 0;
    while (i < count) {
        std::size_t ascii = i;
        while (ascii < count && bytes[ascii] < 0x80)
            ++ascii;
        out.append(reinterpret_cast<const char*>(bytes + i), ascii - i);
        if (ascii == count)
            break;
        const std::uint8_t b = bytes[ascii];
        // Bytes 0xA0 to 0xFF equal their code points, e.g. 0xE9 becomes U+00E9, written C3 A9.
        // Bytes 0x80 to 0x9F go through the table, e.g. 0x80 becomes U+20AC.
        AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : b);
        i = ascii + 1;
    }
    return out;
}

std::u32string Utf8CodePoints(const std::uint8_t* s, std::size_t n)
{
    std::u32string out;
    // A code point never takes less than one byte, so n bounds the output length.
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        // A lone continuation byte (10xxxxxx) or a byte 0xF8 to 0xFF gets length 0. That fails ok,
        // so kMin is never indexed with a length of 0.
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the input fails as a whole rather than being read past
        // n.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms decode below their length's minimum; e.g. C0 80 yields 0, which is under
        // 0x80. That byte and then the following 0x80 each become U+FFFD.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out += cp;
            i += len;
        } else {
            out += U'\uFFFD';
            // Only the bad lead byte is skipped, so valid text right after it is still decoded.
            ++i;
        }
    }
    return out;
}

std::string SanitizeUtf8(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count);
    for (char32_t cp : Utf8CodePoints(bytes, count))
        AppendUtf8(out, cp);
    return out;
}

} // namespace textcodec
