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

} // namespace jet
