#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fieldmerge {

// The number at the start of a text, read the tolerant way the tag texts need: blanks, tabs and
// line feeds are skipped anywhere, an optional sign, digits with one ".", an optional exponent
// (E or D), or a "&H"/"&O" whole number; reading stops at the first character that cannot
// continue the number, and a text without one gives 0.
double LeadingNumber(std::string_view text);

// The decimal text of LeadingNumber: "2004-05-06" gives "2004", "" gives "0".
std::string NumberText(std::string_view text);

// Nearest whole number, halves to the even neighbour; nothing when it does not fit 16 bits.
std::optional<int16_t> RoundTo16(double value);
// The same for 32 bits (playing times in seconds).
std::optional<int32_t> RoundTo32(double value);

// A rating as stored: clamped to 0..10.
double ClampRating(double value);

} // namespace fieldmerge
