#pragma once
// Text as Jet compares it: ICU's root collation at secondary strength (case-insensitive, accents
// significant, the same for every locale), and LIKE with ICU case folding. Internal.
#include <string>
#include <string_view>

namespace jet {

int CompareJetText(std::string_view a, std::string_view b);     // -1, 0, 1
bool EqualJetText(std::string_view a, std::string_view b);       // CompareJetText == 0, faster
std::string JetSortKey(std::string_view text);                    // compares bytewise as above
std::u32string FoldCase(std::string_view utf8);
// SQL LIKE: '%' any run, '_' one character, `escape` (0 for none) takes the next one literally.
bool LikeMatch(std::u32string_view pattern, std::u32string_view text, char32_t escape = 0);
bool LikeMatch(std::string_view pattern, std::string_view text, char32_t escape = 0);
// The same for a text of ASCII characters only (IsAscii), folded as it is read.
bool LikeMatchAscii(std::u32string_view foldedPattern, std::string_view asciiText, char32_t escape = 0);
bool IsAscii(std::string_view text);
std::string UpperCase(std::string_view utf8);
std::string LowerCase(std::string_view utf8);
std::u32string ToUtf32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

} // namespace jet
