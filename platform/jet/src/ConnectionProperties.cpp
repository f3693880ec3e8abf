/*
 * Parses and stores connection-text properties in a map keyed by a normalized form of each key, so
 * lookups ignore case and the amount of spacing. Parse rebuilds the whole map from a text; Set and
 * Get normalize their key the same way before touching the map.
 */
#include "ConnectionProperties.h"

#include "SqlTokens.h"
#include "jet/Error.h"

#include <cctype>

namespace jet {

// Trims the key, lowers it and turns each run of inner blanks into one space, e.g. "  Data
// Source " becomes "data source".
std::string ConnectionProperties::Normalize(std::string_view key)
{
    std::string k;
    bool blank = false;
    for (char c : Trim(key)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !k.empty())
            k += ' ';
        blank = false;
        k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return k;
}

void ConnectionProperties::Set(std::string_view key, std::string value)
{
    values_[Normalize(key)] = std::move(value);
}

std::string ConnectionProperties::Get(std::string_view key) const
{
    auto it = values_.find(Normalize(key));
    return it == values_.end() ? std::string() : it->second;
}

// Walks the text one part at a time, each part ending at ';'. A later duplicate key overwrites an
// earlier one. A throw leaves the properties taken so far, since the map was cleared first.
void ConnectionProperties::Parse(std::string_view text)
{
    values_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find('=', i);
        std::size_t semi = text.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A part without '=': nothing to take from it.
            if (semi == std::string_view::npos)
                break;
            i = semi + 1;
            continue;
        }
        std::string_view key = text.substr(i, eq - i);
        std::size_t j = eq + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        std::string value;
        // A quoted value runs to the matching quote, with a doubled quote standing for one quote,
        // e.g. 'a;''b' gives a;'b. Anything after the closing quote, up to the next ';', is
        // dropped.
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
            const char q = text[j++];
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == q) {
                    if (j + 1 < text.size() && text[j + 1] == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    closed = true;
                    break;
                }
                value += text[j++];
            }
            if (!closed)
                throw JetError(errArgument, "connection text: a quoted value is not closed");
            std::size_t next = text.find(';', j);
            i = next == std::string_view::npos ? text.size() : next + 1;
        } else {
            // An unquoted value ends at the next ';' or at the end of the text and is trimmed of
            // surrounding blanks.
            std::size_t end = text.find(';', j);
            if (end == std::string_view::npos)
                end = text.size();
            value = std::string(Trim(text.substr(j, end - j)));
            i = end + 1;
        }
        // A part with only blanks before '=' is skipped.
        if (!Trim(key).empty())
            Set(key, std::move(value));
    }
}

} // namespace jet
