#include "jet/Error.h"

namespace jet {

std::string FirstCharacters(std::string_view text, std::size_t n, bool* cut)
{
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n)
                break;
            ++chars;
        }
    }
    if (cut)
        *cut = i < text.size();
    return std::string(text.substr(0, i));
}

} // namespace jet
