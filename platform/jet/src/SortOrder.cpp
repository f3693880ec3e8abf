#include "SortOrder.h"

#include "JetText.h"
#include "SqlTokens.h"
#include "jet/Error.h"

#include <algorithm>
#include <cctype>

namespace jet {

namespace {

bool EndsWithWord(std::string_view s, std::string_view word)
{
    if (s.size() <= word.size() || !std::isspace(static_cast<unsigned char>(s[s.size() - word.size() - 1])))
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - word.size() + i])) != word[i])
            return false;
    return true;
}

// Per row and key: its class (0 Null, 1 number, 2 text, 3 blob), its number and its sort key.
struct KeyData {
    std::vector<std::uint8_t> cls;
    std::vector<double> num;
    std::vector<std::string> text;
};

} // namespace

std::vector<SortKey> ParseSort(std::string_view text)
{
    std::vector<SortKey> keys;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t comma = i;
        bool inBracket = false;
        while (comma < text.size() && (inBracket || text[comma] != ',')) {
            if (text[comma] == '[')
                inBracket = true;
            else if (text[comma] == ']')
                inBracket = false;
            ++comma;
        }
        std::string_view part = Trim(text.substr(i, comma - i));
        SortKey k;
        if (EndsWithWord(part, "DESC")) {
            k.descending = true;
            part = Trim(part.substr(0, part.size() - 4));
        } else if (EndsWithWord(part, "ASC")) {
            part = Trim(part.substr(0, part.size() - 3));
        }
        if (part.size() >= 2 && ((part.front() == '[' && part.back() == ']') || (part.front() == '`' && part.back() == '`') ||
                                 (part.front() == '"' && part.back() == '"')))
            part = part.substr(1, part.size() - 2);
        if (part.empty())
            throw JetError(errSyntax, "sort order \"" + std::string(text) + "\": a field name is missing");
        k.field = std::string(part);
        keys.push_back(std::move(k));
        i = comma + 1;
    }
    return keys;
}

void SortRows(std::vector<std::uint32_t>& rows, const RowStore& store, const std::vector<SortKey>& keys)
{
    if (keys.empty() || rows.size() < 2)
        return;
    // Index the precomputed data by the position in `rows` so that only the sorted rows cost.
    std::vector<KeyData> data(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        KeyData& d = data[k];
        d.cls.resize(rows.size());
        d.num.resize(rows.size());
        d.text.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t r = rows[i];
            const int c = keys[k].column;
            switch (store.TypeAt(r, c)) {
            case ValueType::Null: d.cls[i] = 0; break;
            case ValueType::Integer: d.cls[i] = 1; d.num[i] = static_cast<double>(store.IntAt(r, c)); break;
            case ValueType::Float: d.cls[i] = 1; d.num[i] = store.DoubleAt(r, c); break;
            case ValueType::Text: d.cls[i] = 2; d.text[i] = JetSortKey(store.BytesAt(r, c)); break;
            case ValueType::Blob: d.cls[i] = 3; d.text[i] = std::string(store.BytesAt(r, c)); break;
            }
        }
    }
    std::vector<std::uint32_t> idx(rows.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const KeyData& d = data[k];
            int r = 0;
            if (d.cls[a] != d.cls[b])
                r = d.cls[a] < d.cls[b] ? -1 : 1;
            else if (d.cls[a] == 1)
                r = d.num[a] < d.num[b] ? -1 : (d.num[a] > d.num[b] ? 1 : 0);
            else if (d.cls[a] >= 2)
                r = d.text[a].compare(d.text[b]);
            if (r != 0)
                return keys[k].descending ? r > 0 : r < 0;
        }
        return false;
    });
    std::vector<std::uint32_t> sorted(rows.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        sorted[i] = rows[idx[i]];
    rows.swap(sorted);
}

} // namespace jet
