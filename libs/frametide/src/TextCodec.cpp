#include "TextCodec.h"

namespace frametide {

namespace {

// Windows-1252 for 0x80 to 0x9F; the five unassigned codes stay C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD for its first byte.
std::u32string CodePoints(const std::string& s)
{
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += U'\uFFFD';
            ++i;
        } else {
            out += cp;
            i += static_cast<std::size_t>(len);
        }
    }
    return out;
}

std::string DecodeUtf16(const std::uint8_t* p, std::size_t n, bool bigEndian, bool bomPerString)
{
    std::string out;
    bool atStringStart = true;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        char32_t unit = bigEndian ? (char32_t{p[i]} << 8 | p[i + 1]) : (char32_t{p[i + 1]} << 8 | p[i]);
        if (bomPerString && atStringStart && (unit == 0xFEFF || unit == 0xFFFE)) {
            if (unit == 0xFFFE)
                bigEndian = !bigEndian;
            atStringStart = false;
            continue;
        }
        atStringStart = unit == 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < n) {
            char32_t low = bigEndian ? (char32_t{p[i + 2]} << 8 | p[i + 3]) : (char32_t{p[i + 3]} << 8 | p[i + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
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
    case kUtf8: {
        std::string out;
        for (char32_t cp : CodePoints(std::string(reinterpret_cast<const char*>(p), n)))
            AppendUtf8(out, cp);
        return out;
    }
    default: {
        std::string out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            AppendUtf8(out, p[i] >= 0x80 && p[i] < 0xA0 ? kCp1252High[p[i] - 0x80] : p[i]);
        return out;
    }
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
    auto unit = [&](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    bool atStringStart = true;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        // Every string starts with its own byte-order mark; the first one always gets it, so
        // an empty description still reads as UTF-16.
        if (atStringStart && (cp != 0 || i == 0))
            unit(0xFEFF);
        atStringStart = cp == 0;
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    if (cps.empty())
        unit(0xFEFF);
    return out;
}

bool FitsLatin1(const std::string& utf8)
{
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
