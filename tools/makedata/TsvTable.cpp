/*
 * Reads a tab-separated table file into column names and rows of optional strings. ReadTsv takes
 * the first line that is neither empty nor a comment as the header. Each later line is split with
 * SplitTabs, checked against the header's width, and has each value passed through Unescape, with
 * an empty value left as Null.
 */
#include "TsvTable.h"

#include <fstream>
#include <stdexcept>

namespace makedata {

namespace {

// Keeps empty fields: "a\t\tb" gives "a", "" and "b", and a line ending in a tab gives a last
// empty part.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

} // namespace

std::string Unescape(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that is the last character is copied as it is, since no escape letter
        // follows it.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '1': out += '\x01'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps both characters, so "\q" stays "\q".
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

TsvTable ReadTsv(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    TsvTable table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Binary mode leaves the "\r" of a CRLF line, so it is stripped here, before the empty and
        // comment checks.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        auto parts = SplitTabs(line);
        if (table.columns.empty()) {
            table.columns = std::move(parts);
            continue;
        }
        // number counts every line read, blank and comment lines too, so the message names the
        // line as it stands in the file.
        if (parts.size() != table.columns.size())
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " +
                                     std::to_string(parts.size()) + " values for " +
                                     std::to_string(table.columns.size()) + " columns");
        std::vector<std::optional<std::string>> row;
        for (const auto& p : parts)
            row.push_back(p.empty() ? std::nullopt : std::optional<std::string>(Unescape(p)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace makedata
