// Control strings come from option line 24, from the player movie and from text files: any text
// is either refused with a PlanungsFehler or read, written back unchanged and turned into
// conditions whose every value is a parameter.
#include "planning/PlanungsFehler.h"
#include "planning/SteuerString.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto s = planung::SteuerString::Lies(text);
        if (s.Text() != text)
            std::abort();
        const auto b = planung::ReglerSekSQL(s);
        if (static_cast<std::size_t>(std::count(b.sql.begin(), b.sql.end(), '?')) != b.werte.size())
            std::abort();
        for (int r = 0; r < 5; ++r)
            if (s.Bewertung(r).unten < 1 || s.Bewertung(r).oben > 10 || s.Bewertung(r).oben < s.Bewertung(r).unten)
                std::abort();
    } catch (const PlanungsFehler&) {
    }
    return 0;
}
