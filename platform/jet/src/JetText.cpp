/*
 * Compares, keys, case-converts and LIKE-matches UTF-8 text with ICU. One root collator at
 * secondary strength, built on first use, serves comparison, equality and sort keys, so all three
 * order text the same way. EqualJetText and FoldCase skip ICU for plain ASCII. LIKE works on
 * case-folded UTF-32 code points: the UTF-8 overload folds both sides, while the UTF-32 and ASCII
 * forms expect a pattern that is already folded.
 */
#include "JetText.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace jet {

namespace {

const icu::Collator& JetCollator()
{
    // The static is built once even when threads call at the same time, and the one collator is
    // shared by every caller afterward.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !c)
            std::abort();   // ICU's root collation is always there; without it no text compares
        // Secondary strength weighs base letters and accents but not case, so "a" equals "A" and
        // differs from "á".
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return *collator;
}

} // namespace

int CompareJetText(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = JetCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                         icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                                         status);
    // If ICU reports an error, bytewise order is used instead, still as -1, 0 or 1.
    if (U_FAILURE(status))
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool EqualJetText(std::string_view a, std::string_view b)
{
    // Printable ASCII on both sides: equal at secondary strength means equal but for case.
    auto printable = [](std::string_view s) {
        // Bytes of 0x80 and above fail one of the two tests whether char is signed or not, so any
        // non-ASCII text, and any control character, goes to the collator.
        for (char c : s)
            if (c < 0x20 || c > 0x7e)
                return false;
        return true;
    };
    if (printable(a) && printable(b)) {
        // Each printable ASCII character folds to exactly one, so texts of different lengths
        // cannot be equal.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }
    return CompareJetText(a, b) == 0;
}

std::string JetSortKey(std::string_view text)
{
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // getSortKey returns the length it needs, terminating zero included. A first buffer of 64
    // bytes fits short texts; a longer key is made again into a buffer of the length returned.
    std::string key(64, '\0');
    int32_t n = JetCollator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(n));
        n = JetCollator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), n);
    }
    // A zero returned on error leaves an empty key.
    key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);   // without the terminating zero
    return key;
}

std::u32string ToUtf32(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        // U8_NEXT moves i past one sequence and yields a negative value for a malformed one, which
        // becomes U+FFFD; the output therefore never has more characters than the input has bytes.
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
        out += c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
    }
    return out;
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        uint8_t buf[4];
        int32_t i = 0;
        UBool err = false;
        // Surrogates and values above U+10FFFF set err and are left out of the output.
        U8_APPEND(buf, i, 4, static_cast<UChar32>(c), err);
        if (!err)
            out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(i));
    }
    return out;
}

std::u32string FoldCase(std::string_view utf8)
{
    // ASCII folds to its lower case; only other text needs ICU (LIKE over many rows calls this).
    bool ascii = true;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII folds to one character per byte, so the folded text keeps the input's length.
    if (ascii) {
        std::u32string out(utf8.size(), U'\0');
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            out[i] = static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Full folding can change the length (ß becomes "ss"), so positions in the folded text need
    // not match the input.
    u.foldCase();
    std::string s;
    u.toUTF8String(s);
    return ToUtf32(s);
}

namespace {

// Iterative wildcard match with one back-track point: linear in practice. `at(i)` is the text's
// character i, folded (the pattern comes folded).
template <typename At>
bool Match(std::u32string_view p, std::size_t n, char32_t escape, At at)
{
    // starP is the pattern position after the latest '%', and starT is the text position that '%'
    // was last tried from. On a mismatch the '%' swallows one more character and matching resumes
    // there. For "%b" against "ab": 'b' fails on 'a', the '%' takes 'a', and 'b' then matches 'b'.
    std::size_t pi = 0, ti = 0, starP = std::u32string_view::npos, starT = 0;
    while (ti < n) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (pc == U'%') {
                starP = ++pi;
                starT = ti;
                continue;
            }
            bool literal = false;
            // An escape as the pattern's last character has nothing to quote and is compared as
            // itself; an escaped '%' or '_' is matched literally.
            if (escape && pc == escape && pi + 1 < p.size()) {
                pc = p[pi + 1];
                literal = true;
            }
            if ((!literal && pc == U'_') || pc == at(ti)) {
                pi += literal ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (starP != std::u32string_view::npos) {
            pi = starP;
            ti = ++starT;
            continue;
        }
        return false;
    }
    // Once the text is used up, only trailing '%' may be left: "a%" matches "a", but "a_" does
    // not.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

} // namespace

bool LikeMatch(std::u32string_view p, std::u32string_view t, char32_t escape)
{
    return Match(p, t.size(), escape, [t](std::size_t i) { return t[i]; });
}

bool LikeMatchAscii(std::u32string_view foldedPattern, std::string_view asciiText, char32_t escape)
{
    // ASCII folds to its lower case: no copy of the text is needed.
    return Match(foldedPattern, asciiText.size(), escape, [asciiText](std::size_t i) {
        // The text must hold only bytes below 0x80 (IsAscii), since each byte is read as one
        // character.
        const char32_t c = static_cast<unsigned char>(asciiText[i]);
        return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    });
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool LikeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    // Both sides are folded here, so this form takes a pattern as written.
    return LikeMatch(FoldCase(pattern), FoldCase(text), escape);
}

std::string UpperCase(std::string_view utf8)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // The root locale gives the same result everywhere, with no language-specific rules such as
    // Turkish dotted i.
    u.toUpper(icu::Locale::getRoot());
    std::string s;
    return u.toUTF8String(s);
}

std::string LowerCase(std::string_view utf8)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.toLower(icu::Locale::getRoot());
    std::string s;
    return u.toUTF8String(s);
}

} // namespace jet
