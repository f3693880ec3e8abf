/*
 * Parses sort texts such as "F1 DESC, [F 2]" into SortKeys and sorts a list of RowStore row
 * numbers by them. ParseSort leaves each key's column at -1, and SortRows reads it, so it has to
 * be filled in between. SortRows precomputes per key a class and a number for each row, turning
 * texts and blobs into dense ranks through Rangfolge, so the comparison itself only looks at bytes
 * and doubles.
 */
#include "SortOrder.h"

#include "JetText.h"
#include "SqlTokens.h"
#include "jet/Error.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace jet {

namespace {

bool EndsWithWord(std::string_view s, std::string_view word)
{
    // The word must be preceded by whitespace, so "DESC" alone or "XDESC" does not match; `word`
    // must be given in uppercase.
    if (s.size() <= word.size() || !std::isspace(static_cast<unsigned char>(s[s.size() - word.size() - 1])))
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - word.size() + i])) != word[i])
            return false;
    return true;
}

// Per row and key: its class (0 Null, 1 number, 2 text, 3 blob) and its number, or for a text
// or blob its rank among the key's distinct values (equal ranks for values that sort equal).
struct KeyData {
    // Indexed by position in `rows`, not by row number.
    std::vector<std::uint8_t> cls;
    std::vector<double> num;
};

// Ranks the texts (JETTEXT order) or blobs (bytewise) of one key: each distinct value gets its
// sort key once, so a column whose values repeat (an interpreter per title) costs the collation
// of its distinct values only.
class Rangfolge {
public:
    // With `text` true values are keyed by JetSortKey, otherwise by their raw bytes.
    explicit Rangfolge(bool text) : text_(text) {}
    std::uint32_t Nummer(std::string_view wert)
    {
        // A new value gets the next free number and its sort key; a repeated value gets its
        // earlier number. The map keys are string_views into the caller's bytes, which must
        // outlive this object.
        auto [it, neu] = nummer_.try_emplace(wert, static_cast<std::uint32_t>(schluessel_.size()));
        if (neu)
            schluessel_.push_back(text_ ? JetSortKey(wert) : std::string(wert));
        return it->second;
    }
    // Rank of every number handed out.
    std::vector<std::uint32_t> Raenge() const
    {
        // Sorts the numbers by sort key and raises the rank only where a key differs from the
        // previous one: keys "b", "a", "b" for numbers 0, 1, 2 give ranks 1, 0, 1.
        std::vector<std::uint32_t> folge(schluessel_.size());
        for (std::size_t i = 0; i < folge.size(); ++i)
            folge[i] = static_cast<std::uint32_t>(i);
        std::sort(folge.begin(), folge.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return schluessel_[a] < schluessel_[b]; });
        std::vector<std::uint32_t> rang(schluessel_.size());
        std::uint32_t r = 0;
        for (std::size_t i = 0; i < folge.size(); ++i) {
            if (i > 0 && schluessel_[folge[i]] != schluessel_[folge[i - 1]])
                ++r;
            rang[folge[i]] = r;
        }
        return rang;
    }

private:
    bool text_;
    std::unordered_map<std::string_view, std::uint32_t> nummer_;
    std::vector<std::string> schluessel_;
};

} // namespace

std::vector<SortKey> ParseSort(std::string_view text)
{
    std::vector<SortKey> keys;
    std::size_t i = 0;
    // Splits at commas outside brackets. The loop runs while i <= size, so an empty text or a
    // trailing comma yields an empty part and throws.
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
            // Removing DESC or ASC and trimming again leaves just the field, e.g. "[Name] DESC"
            // becomes "[Name]".
            part = Trim(part.substr(0, part.size() - 4));
        } else if (EndsWithWord(part, "ASC")) {
            part = Trim(part.substr(0, part.size() - 3));
        }
        // One enclosing pair of brackets, backticks or double quotes is removed.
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
    // With no keys or fewer than two rows the order stays as it is.
    if (keys.empty() || rows.size() < 2)
        return;
    // Index the precomputed data by the position in `rows` so that only the sorted rows cost.
    std::vector<KeyData> data(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        KeyData& d = data[k];
        d.cls.resize(rows.size());
        d.num.resize(rows.size());
        Rangfolge texte(true), blobs(false);
        std::vector<std::uint32_t> nummer(rows.size());
        const int c = keys[k].column;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t r = rows[i];
            switch (store.TypeAt(r, c)) {
            case ValueType::Null: d.cls[i] = 0; break;
            case ValueType::Integer: d.cls[i] = 1; d.num[i] = static_cast<double>(store.IntAt(r, c)); break;
            case ValueType::Float: d.cls[i] = 1; d.num[i] = store.DoubleAt(r, c); break;
            case ValueType::Text: d.cls[i] = 2; nummer[i] = texte.Nummer(store.BytesAt(r, c)); break;
            case ValueType::Blob: d.cls[i] = 3; nummer[i] = blobs.Nummer(store.BytesAt(r, c)); break;
            }
        }
        // Storing ranks in num lets texts and blobs compare as numbers within their class.
        const std::vector<std::uint32_t> textRang = texte.Raenge(), blobRang = blobs.Raenge();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (d.cls[i] == 2)
                d.num[i] = textRang[nummer[i]];
            else if (d.cls[i] == 3)
                d.num[i] = blobRang[nummer[i]];
        }
    }
    std::vector<std::uint32_t> idx(rows.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<std::uint32_t>(i);
    // Classes decide first (Null, number, text, blob) and values within a class; two Nulls are
    // equal. A descending key reverses the whole result, classes included, so Nulls come last
    // there. Full ties keep their input order because the sort is stable.
    std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const KeyData& d = data[k];
            int r = 0;
            if (d.cls[a] != d.cls[b])
                r = d.cls[a] < d.cls[b] ? -1 : 1;
            else if (d.cls[a] != 0)
                r = d.num[a] < d.num[b] ? -1 : (d.num[a] > d.num[b] ? 1 : 0);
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
