#pragma once
// Raising the library's numbered errors with their string-table texts.
#include <string>
#include <vector>

namespace frametide {

// Raises error n with the string-table text, every occurrence of replace[i] replaced by with[i].
// Arrays of different sizes raise error 1000 instead.
[[noreturn]] void RaiseError(int n, const std::string& source,
                             const std::vector<std::string>& replace = {},
                             const std::vector<std::string>& with = {});

} // namespace frametide
