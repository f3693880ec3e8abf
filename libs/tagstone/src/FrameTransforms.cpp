/*
 * Undoes the ID3v2 frame encodings (unsynchronisation, zlib compression) and turns text and genre
 * frame data into UTF-8. Data is decoded by its leading encoding byte, cut at NUL separators and
 * joined again, so a frame with several values comes out as one string with "/" between them.
 */
#include "FrameTransforms.h"

#include "TextCodec.h"

#include <common/FrameBounds.h>

#include <zlib.h>

namespace tagstone::detail {

namespace {

// zlib cannot expand by more than about 1032:1; larger claims are not believed.
constexpr int64_t kMaxInflateRatio = 1032;

std::string DecodeStrings(uint8_t encoding, const uint8_t* text, size_t count)
{
    // Encoding byte 0 is Windows-1252, 1 and 2 are UTF-16 (told apart by the flag), 3 is UTF-8;
    // any other value yields an empty string.
    switch (encoding) {
    case 0: return Windows1252ToUtf8(text, count);
    case 1: return Utf16ToUtf8(text, count, false);
    case 2: return Utf16ToUtf8(text, count, true);
    case 3: return SanitizeUtf8(text, count);
    default: return std::string();
    }
}

std::vector<std::string> SplitAtNul(const std::string& s)
{
    std::vector<std::string> parts;
    size_t from = 0;
    // At least one piece always results, since an empty input gives one empty string, so callers
    // read parts[0] without a check. Example: "a\0b\0" splits into "a", "b", "" and ends as "a",
    // "b".
    for (;;) {
        const size_t nul = s.find('\0', from);
        parts.push_back(s.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
        if (nul == std::string::npos)
            break;
        from = nul + 1;
    }
    // Terminators leave empty pieces at the end; they are no strings of their own.
    while (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t from, const char* separator)
{
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

bool RemoveUnsync(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int64_t maxOutput)
{
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // The test reads the previous input byte, so FF 00 00 gives FF 00: only the first 00 after
        // FF is dropped.
        if (i > 0 && in[i] == 0x00 && in[i - 1] == 0xFF)
            continue;
        out.push_back(in[i]);
    }
    return maxOutput < 0 || static_cast<int64_t>(out.size()) <= maxOutput;
}

bool Decompress(std::vector<uint8_t>& data, int64_t declaredSize)
{
    // Example: 10 compressed bytes may claim at most 10 x 1032 + 64 = 10384 bytes; a larger claim
    // is refused before the buffer is sized.
    if (declaredSize <= 0 || declaredSize > framebounds::kMaxDecodedFrame
        || declaredSize > static_cast<int64_t>(data.size()) * kMaxInflateRatio + 64)
        return false;
    std::vector<uint8_t> out(static_cast<size_t>(declaredSize));
    // In one call into the whole output: zlib then keeps no window of its own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = data.data();
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const uLong outLength = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return false;
    // A stream that ends short of the declared size is kept at the length it really inflated to.
    out.resize(outLength);
    data.swap(out);
    return true;
}

std::string DecodeTextFrame(const std::string& id, const std::vector<uint8_t>& data)
{
    if (id.empty() || id[0] != 'T' || data.size() < 2)
        return std::string();
    const std::vector<std::string> parts = SplitAtNul(DecodeStrings(data[0], data.data() + 1, data.size() - 1));
    if (id == "TXXX" || id == "TXX")
        return parts.size() < 2 ? parts[0] : parts[0] + '\0' + Join(parts, 1, "/");
    return Join(parts, 0, "/");
}

std::string DecodeGenreFrame24(const std::vector<uint8_t>& data)
{
    if (data.size() < 2)
        return std::string();
    const std::vector<std::string> parts = SplitAtNul(DecodeStrings(data[0], data.data() + 1, data.size() - 1));
    // The first value that names a genre; "RX" (remix) and "CR" (cover) only where none does.
    std::string genre;
    for (const std::string& p : parts) {
        if (p.empty() || p == "RX" || p == "CR") {
            if (genre.empty() && !p.empty())
                genre = "(" + p + ")";
            continue;
        }
        // Only up to three digits count as a reference, so std::stoi gets at most "999"; "300"
        // comes back as text, "17" as "(17)".
        bool number = p.size() <= 3;
        for (char c : p)
            number = number && c >= '0' && c <= '9';
        return number && std::stoi(p) <= 255 ? "(" + p + ")" : p;
    }
    return genre;
}

bool IsFrameIDAt(const uint8_t* body, int64_t size, int64_t i, int idLength)
{
    if (i < 0 || i + idLength > size)
        return false;
    for (int k = 0; k < idLength; ++k) {
        const uint8_t c = body[i + k];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace tagstone::detail
