#pragma once
// A light SQL tokenizer: words, quoted names, literals, numbers and punctuation with their places,
// comments skipped. Enough to find keywords and names outside literals. Internal.
#include <string>
#include <string_view>
#include <vector>

namespace jet {

struct SqlToken {
    enum Kind { Word, QuotedName, String, Number, Punct } kind;
    std::string text;        // word, name without quotes, string content, punctuation
    std::size_t begin, end;  // place in the source text
};

std::vector<SqlToken> TokenizeSql(std::string_view sql);
bool IsWord(const SqlToken& t, std::string_view upperWord);

// The scanning the SQL, condition and criterion readers share.
// A character of a bare word: letters, digits, '_', '$' and any byte of a UTF-8 sequence.
bool IsWordChar(char c);
// Reads the quoted run whose opening character stands at s[i], up to `close`; a doubled `close`
// stands for one (not so for ']'). Leaves i past the closing character; false when the text ends
// first.
bool ReadQuoted(std::string_view s, std::size_t& i, char close, std::string& text);
// The text without white space at either end.
std::string_view Trim(std::string_view s);
// ASCII letters in upper case (keywords; names keep their other characters).
std::string AsciiUpper(std::string_view s);

} // namespace jet
