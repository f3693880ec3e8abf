/*
 * Converts text between frame-body bytes in the four ID3v2 encodings and UTF-8 strings. Decoding
 * goes through DecodeUtf16 or the shared textcodec helpers. Encoding splits the UTF-8 into code
 * points and writes ISO-8859-1 bytes or little-endian UTF-16, with AppendUtf16Bom deciding for
 * each character whether a byte-order mark is due. FindTerminator and TerminatorWidth split a body
 * at NUL separators that are one byte or one aligned pair wide.
 */
#include "TextCodec.h"

#include "common/TextCodec.h"

namespace frametide {

namespace {

using textcodec::AppendUtf8;

std::u32string CodePoints(const std::string& s)
{
    return textcodec::Utf8CodePoints(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Reads two bytes per unit; an odd last byte is dropped. With bomPerString, a mark at the start of
// a string sets that string's byte order: the bytes FE FF read little-endian give 0xFFFE, which
// switches reading to big-endian.
std::string DecodeUtf16(const std::uint8_t* p, std::size_t n, bool bigEndian, bool bomPerString)
{
    std::string out;
    out.reserve(n / 2);
    bool atStringStart = true;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        char32_t unit = bigEndian ? (char32_t{p[i]} << 8 | p[i + 1]) : (char32_t{p[i + 1]} << 8 | p[i]);
        if (bomPerString && atStringStart && (unit == 0xFEFF || unit == 0xFFFE)) {
            if (unit == 0xFFFE)
                bigEndian = !bigEndian;
            atStringStart = false;
            continue;
        }
        // A NUL unit ends a string, so the next unit may be a new mark.
        atStringStart = unit == 0;
        // A high surrogate joins a following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < n) {
            char32_t low = bigEndian ? (char32_t{p[i + 2]} << 8 | p[i + 3]) : (char32_t{p[i + 3]} << 8 | p[i + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (unit < 0x80)
            out += static_cast<char>(unit);   // the common case, without the call
        else
            AppendUtf8(out, unit);
    }
    return out;
}

} // namespace

std::string DecodeText(const std::uint8_t* p, std::size_t n, std::uint8_t encoding)
{
    switch (encoding) {
    case kUtf16Bom: return DecodeUtf16(p, n, false, true);
    case kUtf16BE: return DecodeUtf16(p, n, true, false);
    case kUtf8: return textcodec::SanitizeUtf8(p, n);
    default: return textcodec::Windows1252ToUtf8(p, n);
    }
}

std::vector<std::uint8_t> EncodeText(const std::string& utf8, std::uint8_t encoding)
{
    std::vector<std::uint8_t> out;
    std::u32string cps = CodePoints(utf8);
    if (encoding == kLatin1) {
        out.reserve(cps.size());
        for (char32_t cp : cps)
            out.push_back(cp <= 0xFF ? static_cast<std::uint8_t>(cp) : '?');
        return out;
    }
    out.reserve(2 + cps.size() * 2);
    bool atStringStart = true;
    for (std::size_t i = 0; i < cps.size(); ++i)
        AppendUtf16Bom(out, cps[i], atStringStart, i == 0);
    // An empty text still gets the mark FF FE.
    if (cps.empty())
        out.insert(out.end(), {0xFF, 0xFE});
    return out;
}

void AppendUtf16Bom(std::vector<std::uint8_t>& out, char32_t cp, bool& atStringStart, bool first)
{
    auto unit = [&](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    // A NUL right after another NUL, which is an empty string between terminators, gets no mark
    // unless it is the first character.
    if (atStringStart && (cp != 0 || first))
        unit(0xFEFF);
    atStringStart = cp == 0;
    if (cp >= 0x10000) {
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        unit(cp);
    }
}

bool FitsLatin1(const std::string& utf8)
{
    // Code points 0x80 to 0x9F fail because Windows-1252 reads those bytes as other characters.
    for (char32_t cp : CodePoints(utf8))
        if (cp > 0xFF || (cp >= 0x80 && cp < 0xA0))
            return false;
    return true;
}

std::size_t TerminatorWidth(std::uint8_t encoding)
{
    return encoding == kUtf16Bom || encoding == kUtf16BE ? 2 : 1;
}

std::size_t FindTerminator(const std::uint8_t* p, std::size_t n, std::uint8_t encoding)
{
    std::size_t step = TerminatorWidth(encoding);
    // Only aligned pairs are tested, so in UTF-16 a zero high byte of one unit followed by a zero
    // low byte of the next is not taken for a terminator.
    for (std::size_t i = 0; i + step <= n; i += step)
        if (p[i] == 0 && (step == 1 || p[i + 1] == 0))
            return i;
    return n;
}

std::vector<std::uint8_t> EncodeUrl(const std::string& utf8)
{
    static const char* hex = "0123456789ABCDEF";
    std::vector<std::uint8_t> out;
    for (char32_t cp : CodePoints(utf8)) {
        // Code points 0x80 to 0x9F are percent-encoded as well: 0xE9 stays one byte, while U+20AC
        // becomes %E2%82%AC.
        if (cp <= 0x7F || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<std::uint8_t>(cp));
        } else {
            std::string seq;
            AppendUtf8(seq, cp);
            for (unsigned char c : seq) {
                out.push_back('%');
                out.push_back(static_cast<std::uint8_t>(hex[c >> 4]));
                out.push_back(static_cast<std::uint8_t>(hex[c & 0xF]));
            }
        }
    }
    return out;
}

} // namespace frametide
