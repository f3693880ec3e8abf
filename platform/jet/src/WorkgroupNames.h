#pragma once
// How the workgroup compares names.
#include <string>

namespace jet {

// Account names: Unicode case folding (NFKC_Casefold), accents significant. Throws JetError
// errArgument for an empty name, control characters or broken UTF-8.
std::string AccountKey(const std::string& name);

// Table and view names: as the engine compares them, ASCII letters without case.
std::string ObjectKey(const std::string& name);

} // namespace jet
