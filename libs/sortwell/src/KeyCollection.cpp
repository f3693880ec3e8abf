#include "KeyCollection.h"

#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sortwell {
namespace {

// Keys are stored case-folded. Bytes that are not UTF-8 stay as they are: they cannot collide
// with a folded key, which is always valid UTF-8.
std::string Folded(std::string_view key)
{
    if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(key);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    if (key.size() >= static_cast<std::size_t>(INT32_MAX))
        return std::string(key);
    std::vector<UChar> utf16(key.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, key.data(),
                  static_cast<int32_t>(key.size()), &status);
    if (U_FAILURE(status))
        return std::string(key);
    std::string out;
    icu::UnicodeString(utf16.data(), length).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(out);
    return out;
}

} // namespace

bool KeyCollection::Add(std::string_view key)
{
    return folded_.insert(Folded(key)).second;
}

} // namespace sortwell
