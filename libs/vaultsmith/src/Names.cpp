/*
 * Names match when their lengths are equal and every byte pair agrees after std::toupper.
 */
#include "Names.h"

#include <algorithm>
#include <cctype>

namespace vaultsmith {

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace vaultsmith
