#pragma once
#include <string>
#include <string_view>

namespace fieldmerge {

bool IsValidUtf8(std::string_view s);
// Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view s);
// Text that claims to be UTF-8; bytes that are not are taken as Windows-1252, so nothing is lost.
std::string Utf8OrCp1252(std::string_view s);

} // namespace fieldmerge
