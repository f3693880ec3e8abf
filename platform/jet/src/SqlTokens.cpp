/*
 * Splits SQL text into tokens that carry their kind, their text and their byte range, so callers
 * can find keywords and names without being misled by literals or comments. TokenizeSql drives the
 * scan with IsWordChar and ReadQuoted, which the other readers share, and IsWord matches a token
 * against a keyword.
 */
#include "SqlTokens.h"

#include <cctype>

namespace jet {

bool IsWord(const SqlToken& t, std::string_view w)
{
    // The keyword must be passed in upper case, since only the token's letters are raised:
    // "select" matches "SELECT", but nothing matches "Select".
    if (t.kind != SqlToken::Word || t.text.size() != w.size())
        return false;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t.text[i])) != w[i])
            return false;
    return true;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (static_cast<unsigned char>(c) & 0x80);
}

bool ReadQuoted(std::string_view s, std::size_t& i, char close, std::string& text)
{
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            // Only quotes double: 'it''s' yields it's, while in [a]]b] the first ']' already ends
            // the name.
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        text += s[i++];
    }
    // i now equals s.size(), and text holds everything after the opening character.
    return false;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string AsciiUpper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::vector<SqlToken> TokenizeSql(std::string_view s)
{
    std::vector<SqlToken> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            // A line comment stops before its newline, which the next pass skips as white space.
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t e = s.find("*/", i + 2);
            // A block comment with no end swallows the rest of the text.
            i = e == std::string_view::npos ? s.size() : e + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            // begin and end span the quotes, while text holds only the content.
            SqlToken t {c == '\'' ? SqlToken::String : SqlToken::QuotedName, "", i, i};
            ReadQuoted(s, i, close, t.text);   // an open run reaches to the end
            t.end = i;
            out.push_back(std::move(t));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digits are checked before words, so a token that starts with a digit is always a
            // Number; letters and dots are taken in, so 1.5e3 and 0x1F are each one token.
            SqlToken t {SqlToken::Number, "", i, i};
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            t.end = i;
            t.text = std::string(s.substr(t.begin, i - t.begin));
            out.push_back(std::move(t));
        } else if (IsWordChar(c)) {
            SqlToken t {SqlToken::Word, "", i, i};
            while (i < s.size() && IsWordChar(s[i]))
                ++i;
            t.end = i;
            t.text = std::string(s.substr(t.begin, i - t.begin));
            out.push_back(std::move(t));
        } else {
            // Two characters are joined only for the six listed operators: "a<=b" gives a, <=, b.
            SqlToken t {SqlToken::Punct, std::string(1, c), i, i + 1};
            ++i;
            if (i < s.size()) {
                const std::string two {c, s[i]};
                if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "==" || two == "||") {
                    t.text = two;
                    t.end = ++i;
                }
            }
            out.push_back(std::move(t));
        }
    }
    return out;
}

} // namespace jet
