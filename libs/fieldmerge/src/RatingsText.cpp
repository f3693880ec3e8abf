/*
 * Files the ratings frame text into the record. It keeps the text, checks that it names Vorrang
 * and later Def5, and splits it at '~' and tab into entries and at ';' into fields. The third
 * field of each of the first five entries then goes through LeadingNumber and ClampRating.
 */
#include "RatingsText.h"

#include "NumberText.h"

#include <string_view>
#include <vector>

namespace fieldmerge {
namespace {

// Empty pieces are kept, so "a;;b" gives three parts, and a text without sep gives one.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

} // namespace

void ReadRatingsText(const std::string& text, TagRecord& rec)
{
    rec.Quilvaren = text;
    size_t v = text.find("Vorrang");
    if (v == std::string::npos || text.find("Def5", v + 7) == std::string::npos)
        return;
    rec.ZQTagGefunden = true;

    std::vector<std::string_view> pieces = split(text, '~');
    if (pieces.size() < 2)
        return;
    std::vector<std::string_view> entries = split(pieces[1], '\t');
    double* ratings[5] = {&rec.Vorrang, &rec.Def2, &rec.Def3, &rec.Def4, &rec.Def5};
    // Entries past the fifth are ignored; a shorter list leaves the later ratings at their
    // default.
    for (size_t k = 0; k < 5 && k < entries.size(); ++k) {
        std::vector<std::string_view> parts = split(entries[k], ';');
        if (parts.size() < 3)
            continue;
        // The clamp keeps the value in 0..10, so RoundTo16 always gives a value; "7.5" becomes 8
        // for Vorrang but stays 7.5 for Def2.
        double value = ClampRating(LeadingNumber(parts[2]));
        // The first and the last rating are whole numbers from the start; the others are
        // rounded when they are handed out.
        if (k == 0 || k == 4)
            value = *RoundTo16(value);
        *ratings[k] = value;
    }
}

} // namespace fieldmerge
