#pragma once
#include <string>

namespace vaultsmith {

// A password from the system's cryptographic random source. Throws when the source fails.
std::string RandomPassword();

} // namespace vaultsmith
