#pragma once
// A table of rows kept as tab-separated text: a header line of column names, then one line per
// row. Lines starting with "#" are comments. In a value, \t \n \r \\ and \1 (the character with
// code 1) are escapes; an empty value is Null.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace makedata {

struct TsvTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

// Throws std::runtime_error naming the file and line on a row whose width is not the header's.
TsvTable ReadTsv(const std::filesystem::path& file);

std::string Unescape(const std::string& value);

} // namespace makedata
