/*
 * Converts UTF-16 tag text into UTF-8, one code unit at a time. It uses pendingHigh to join a high
 * surrogate with the low surrogate that follows it.
 */
#include "TextCodec.h"

namespace tagstone::detail {

namespace {

// U+FFFD, the Unicode replacement character, written for each unpaired surrogate.
constexpr uint32_t kReplacement = 0xFFFD;

} // namespace

using textcodec::AppendUtf8;

std::string Utf16ToUtf8(const uint8_t* bytes, size_t count, bool bigEndian)
{
    std::string out;
    // Reserves one byte per code unit as a first guess; the string grows as needed.
    out.reserve(count / 2);
    uint32_t pendingHigh = 0;
    // The condition i + 1 < count drops a trailing odd byte.
    for (size_t i = 0; i + 1 < count; i += 2) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xFE) {
            bigEndian = false;
            continue;
        }
        if (bytes[i] == 0xFE && bytes[i + 1] == 0xFF) {
            bigEndian = true;
            continue;
        }
        const uint32_t unit = bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        // A second high surrogate in a row turns the earlier one into a replacement character.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (pendingHigh)
                AppendUtf8(out, kReplacement);
            pendingHigh = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (pendingHigh)
                AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            else
                AppendUtf8(out, kReplacement);
            pendingHigh = 0;
            continue;
        }
        if (pendingHigh) {
            AppendUtf8(out, kReplacement);
            pendingHigh = 0;
        }
        AppendUtf8(out, unit);
    }
    // A high surrogate left at the end of the input also becomes a replacement character.
    if (pendingHigh)
        AppendUtf8(out, kReplacement);
    return out;
}

} // namespace tagstone::detail
