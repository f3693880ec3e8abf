#pragma once
#include <string_view>

namespace vaultsmith {

// Account and column names compare without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

} // namespace vaultsmith
