#include "SqlTokens.h"

#include <cctype>

namespace jet {

bool IsWord(const SqlToken& t, std::string_view w)
{
    if (t.kind != SqlToken::Word || t.text.size() != w.size())
        return false;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t.text[i])) != w[i])
            return false;
    return true;
}

std::vector<SqlToken> TokenizeSql(std::string_view s)
{
    std::vector<SqlToken> out;
    std::size_t i = 0;
    auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (static_cast<unsigned char>(c) & 0x80);
    };
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? s.size() : e + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            SqlToken t {c == '\'' ? SqlToken::String : SqlToken::QuotedName, "", i, i};
            ++i;
            while (i < s.size()) {
                if (s[i] == close) {
                    if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                        t.text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            t.end = i;
            out.push_back(std::move(t));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            SqlToken t {SqlToken::Number, "", i, i};
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            t.end = i;
            t.text = std::string(s.substr(t.begin, i - t.begin));
            out.push_back(std::move(t));
        } else if (wordChar(c)) {
            SqlToken t {SqlToken::Word, "", i, i};
            while (i < s.size() && wordChar(s[i]))
                ++i;
            t.end = i;
            t.text = std::string(s.substr(t.begin, i - t.begin));
            out.push_back(std::move(t));
        } else {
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
