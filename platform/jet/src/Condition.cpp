/*
 * Turns a condition written in Jet's syntax into SQLite SQL, in three passes. Lex splits the text
 * into tokens, each keeping the blanks before it, and refuses unclosed texts, dates and names,
 * WITH, a ';' and comments. Group nests the tokens of each parenthesised span into a tree.
 * Translator rewrites literals and a few words, splits each level at comparison and logic tokens,
 * and turns runs joined by & into || concatenations. The remaining functions check or open full
 * statements through ConditionGuard and Recordset.
 */
#include "jet/Condition.h"

#include "JetDate.h"
#include "SqlTokens.h"
#include "jet/Error.h"
#include "ConditionGuard.h"

#include <cctype>
#include <memory>
#include <vector>

namespace jet {

namespace {

struct CondToken {
    enum Kind { Word, String, Date, Name, Number, Punct, Open, Close } kind;
    std::string text;     // word, name as written, string content, ISO date, punctuation
    // Keeping the blanks lets the translation reproduce the spacing of the input.
    std::string space;    // blanks before the token, kept as written
};

// The detail is cut to kQuotedCharacters characters, and cut records whether it was shortened;
// every fault is a syntax error.
[[noreturn]] void Fault(ConditionRefusal reason, const std::string& what, std::string_view detail = {})
{
    bool cut = false;
    std::string start = FirstCharacters(detail, kQuotedCharacters, &cut);
    throw ConditionError(errSyntax, reason, "condition: " + what, std::move(start), cut);
}

std::vector<CondToken> Lex(std::string_view s)
{
    std::vector<CondToken> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::string space;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            space += s[i++];
        if (i >= s.size()) {
            // Trailing blanks become a Punct token with empty text, so the output still ends with
            // them.
            if (!space.empty())
                out.push_back({CondToken::Punct, "", space});
            break;
        }
        CondToken t {CondToken::Punct, "", space};
        const char c = s[i];
        if (c == '\'' || c == '"') {
            t.kind = CondToken::String;
            if (!ReadQuoted(s, i, c, t.text))
                Fault(ConditionRefusal::TextNotClosed, "a text is not closed");
        } else if (c == '#') {
            // The date runs to the next '#'; it is parsed and stored as ISO text, so later steps
            // never see the Jet form.
            const std::size_t end = s.find('#', i + 1);
            if (end == std::string_view::npos)
                Fault(ConditionRefusal::DateNotClosed, "a date is not closed with #");
            DateTime dt;
            const std::string_view inner = s.substr(i + 1, end - i - 1);
            if (!ParseDateTime(inner, dt))
                Fault(ConditionRefusal::NotADate, "not a date: #" + FirstCharacters(inner, kQuotedCharacters) + "#", inner);
            t.kind = CondToken::Date;
            t.text = FormatIso(dt);
            i = end + 1;
        } else if (c == '[' || c == '`') {
            const char close = c == '[' ? ']' : '`';
            const std::size_t end = s.find(close, i + 1);
            if (end == std::string_view::npos)
                Fault(ConditionRefusal::NameNotClosed, "a field name is not closed");
            t.kind = CondToken::Name;
            // The name keeps its brackets or backticks, both of which the engine accepts as
            // identifier quotes.
            t.text = std::string(s.substr(i, end - i + 1));
            i = end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = CondToken::Number;
            const std::size_t b = i;
            // Letters and dots belong to the number, so "12.5", "1e5" and "0x1F" each form one
            // token.
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            t.text = std::string(s.substr(b, i - b));
        } else if (IsWordChar(c)) {
            t.kind = CondToken::Word;
            const std::size_t b = i;
            while (i < s.size() && IsWordChar(s[i]))
                ++i;
            t.text = std::string(s.substr(b, i - b));
            // A common table expression can recurse without end; a plain condition needs none.
            if (AsciiUpper(t.text) == "WITH")
                Fault(ConditionRefusal::With, "WITH is not allowed in a condition");
        } else if (c == ';') {
            // A condition is part of one statement; what follows a ';' would be a second one.
            std::size_t b = i + 1;
            while (b < s.size() && (std::isspace(static_cast<unsigned char>(s[b])) || s[b] == ';'))
                ++b;
            // The detail starts at the first non-blank after any run of ';', so "a=1;; b=2"
            // reports "b=2".
            Fault(ConditionRefusal::SecondStatement, "only one statement is allowed", s.substr(b));
        } else if ((c == '/' || c == '-') && i + 1 < s.size() && s[i + 1] == (c == '/' ? '*' : '-')) {
            // The engine skips a comment, parentheses and all, where the grouping here would not:
            // a condition could close the parentheses put round it.
            Fault(ConditionRefusal::Comment, "comments are not allowed in a condition", c == '/' ? "/*" : "--");
        } else {
            t.kind = c == '(' ? CondToken::Open : (c == ')' ? CondToken::Close : CondToken::Punct);
            t.text = std::string(1, c);
            ++i;
            if (i < s.size()) {
                const std::string two {c, s[i]};
                // Two-character operators form one token, so IsBoundary can recognise "<=" and the
                // rest.
                if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "||") {
                    t.text = two;
                    ++i;
                }
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// A token, or a parenthesised group of nodes.
struct Node {
    const CondToken* token = nullptr;              // for a group: its "("
    const CondToken* close = nullptr;
    std::vector<Node> children;
};

// The index i is shared across the recursion; a ')' is left for the caller to consume. Depth is
// capped at 200, which bounds the recursion on input such as thousands of '('.
std::vector<Node> Group(const std::vector<CondToken>& toks, std::size_t& i, int depth)
{
    const bool nested = depth > 0;
    if (depth > 200)
        Fault(ConditionRefusal::NestedTooDeeply, "parentheses nested too deeply");
    std::vector<Node> nodes;
    while (i < toks.size()) {
        const CondToken& t = toks[i];
        if (t.kind == CondToken::Close) {
            if (!nested)
                Fault(ConditionRefusal::CloseWithoutOpen, "a ')' has no '('");
            return nodes;
        }
        Node n;
        n.token = &t;
        ++i;
        if (t.kind == CondToken::Open) {
            n.children = Group(toks, i, depth + 1);
            if (i >= toks.size())
                Fault(ConditionRefusal::OpenNotClosed, "a '(' is not closed");
            // Consumes the ')' and keeps it, so the group can be written back with its own blanks.
            n.close = &toks[i++];
        }
        nodes.push_back(std::move(n));
    }
    if (nested)
        Fault(ConditionRefusal::OpenNotClosed, "a '(' is not closed");
    return nodes;
}

// These tokens end an operand run in Translator::List; "&" and "||" are not among them, so a
// concatenation stays within one run. Words match regardless of case.
bool IsBoundary(const CondToken& t)
{
    if (t.kind == CondToken::Punct)
        return t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" || t.text == "<=" || t.text == ">=" ||
               t.text == "!=" || t.text == "," || t.text == ";";
    if (t.kind != CondToken::Word)
        return false;
    static const char* const kWords[] = {"AND", "OR", "NOT", "LIKE", "IS", "BETWEEN", "IN", "WHERE", "ON", "THEN", "ELSE",
                                         "WHEN", "CASE", "END", "ESCAPE", "SELECT", "FROM", "BY", "HAVING", "AS", "GLOB"};
    const std::string u = AsciiUpper(t.text);
    for (const char* w : kWords)
        if (u == w)
            return true;
    return false;
}

class Translator {
public:
    std::string Run(const std::vector<Node>& nodes) { return List(nodes); }

private:
    // Single quotes are doubled: it's becomes 'it''s'.
    std::string Quote(const std::string& s)
    {
        std::string q = "'";
        for (char c : s) {
            if (c == '\'')
                q += '\'';
            q += c;
        }
        return q + "'";
    }

    std::string One(const std::vector<Node>& nodes, std::size_t k)
    {
        const Node& n = nodes[k];
        const CondToken& t = *n.token;
        // A group is rebuilt around its recursively translated children, with the blanks that
        // stood before "(" and ")".
        if (n.close)
            return t.space + "(" + List(n.children) + n.close->space + ")";
        switch (t.kind) {
        case CondToken::String: {
            std::string text = t.text;
            // After LIKE, Jet's wildcards become SQL ones and no collation is added: 'A*b?'
            // becomes 'A%b_'.
            if (afterLike_) {
                for (char& c : text)
                    c = c == '*' ? '%' : (c == '?' ? '_' : c);
                return t.space + Quote(text);
            }
            // Jet compares text case-insensitively also where no column gives the collation.
            return t.space + Quote(text) + " COLLATE JETTEXT";
        }
        // A date becomes a quoted ISO text.
        case CondToken::Date: return t.space + Quote(t.text);
        case CondToken::Word: {
            const std::string u = AsciiUpper(t.text);
            if (u == "TRUE")
                return t.space + "1";
            if (u == "FALSE")
                return t.space + "0";
            if (u == "DISTINCTROW")
                return t.space + "DISTINCT";
            // LEFT or RIGHT directly followed by a group is emitted as a double-quoted identifier,
            // so the engine reads a function name instead of its join keyword.
            if ((u == "LEFT" || u == "RIGHT") && k + 1 < nodes.size() && nodes[k + 1].close)
                return t.space + "\"" + u + "\"";
            return t.space + t.text;
        }
        default: return t.space + t.text;
        }
    }

    // Nodes of one level: split at comparison and logic words; a part holding & becomes
    // IFNULL(a,'') || IFNULL(b,'').
    std::string List(const std::vector<Node>& nodes)
    {
        std::string out;
        std::size_t k = 0;
        while (k < nodes.size()) {
            // A boundary token is written alone; only LIKE sets afterLike_, which affects the
            // string in the run that follows.
            if (!nodes[k].close && IsBoundary(*nodes[k].token)) {
                const std::string u = AsciiUpper(nodes[k].token->text);
                afterLike_ = u == "LIKE";
                out += One(nodes, k++);
                continue;
            }
            std::size_t end = k;
            bool concat = false;
            // A run takes groups and tokens up to the next boundary; a top-level "&" anywhere in
            // it routes the whole run through Concat.
            while (end < nodes.size() && (nodes[end].close || !IsBoundary(*nodes[end].token))) {
                if (!nodes[end].close && nodes[end].token->kind == CondToken::Punct && nodes[end].token->text == "&")
                    concat = true;
                ++end;
            }
            out += concat ? Concat(nodes, k, end) : Plain(nodes, k, end);
            // Reset after each run, so a wildcard rewrite never reaches past the operand of one
            // LIKE.
            afterLike_ = false;
            k = end;
        }
        return out;
    }

    std::string Plain(const std::vector<Node>& nodes, std::size_t b, std::size_t e)
    {
        std::string out;
        for (std::size_t k = b; k < e; ++k)
            out += One(nodes, k);
        return out;
    }

    // Each operand between & signs is trimmed and wrapped in IFNULL unless it is a single text or
    // number token. For example, " [A] & ' ' & [B]" becomes " IFNULL([A],'') || ' ' COLLATE
    // JETTEXT || IFNULL([B],'')".
    std::string Concat(const std::vector<Node>& nodes, std::size_t b, std::size_t e)
    {
        const std::string lead = nodes[b].token->space;
        std::string out = lead;
        std::size_t k = b;
        bool first = true;
        while (true) {
            std::size_t stop = k;
            while (stop < e && !(!nodes[stop].close && nodes[stop].token->kind == CondToken::Punct && nodes[stop].token->text == "&"))
                ++stop;
            // An empty operand, as in "& a" or "a & & b", is refused.
            if (stop == k)
                Fault(ConditionRefusal::OperandMissing, "an operand of & is missing");
            std::string operand = Plain(nodes, k, stop);
            const std::size_t lo = operand.find_first_not_of(" \t\r\n");
            // An operand of blanks only, such as the trailing-blank token in "a & ", is also
            // refused.
            if (lo == std::string::npos)
                Fault(ConditionRefusal::OperandMissing, "an operand of & is missing");
            const std::size_t hi = operand.find_last_not_of(" \t\r\n");
            operand = operand.substr(lo, hi - lo + 1);
            const bool literal = stop == k + 1 && !nodes[k].close &&
                                 (nodes[k].token->kind == CondToken::String || nodes[k].token->kind == CondToken::Number);
            out += (first ? "" : " || ") + (literal ? operand : "IFNULL(" + operand + ",'')");
            first = false;
            if (stop >= e)
                break;
            k = stop + 1;
            // A final "&" with nothing after it, as in "a &", is refused.
            if (k >= e)
                Fault(ConditionRefusal::OperandMissing, "an operand of & is missing");
        }
        return out;
    }

    // Set by List when it writes LIKE and read by One for the next string.
    bool afterLike_ = false;
};

} // namespace


// Any refusal from the Lex or Group pass is thrown before translation begins.
std::string TranslateCondition(std::string_view jetCondition)
{
    const std::vector<CondToken> toks = Lex(jetCondition);
    std::size_t i = 0;
    const std::vector<Node> nodes = Group(toks, i, 0);
    return Translator().Run(nodes);
}

void PruefeNurLesen(const Connection& connection, std::string_view sql)
{
    // A closed connection is reported before any guard touches the handle.
    sqlite3* db = connection.Handle();
    if (!db)
        throw JetError(errClosed, "the connection is closed");
    // Check prepares sql and refuses more than one statement, any statement that is not a SELECT,
    // WITH or VALUES that only reads, and tables the connection may not read; the guard's limits
    // are restored when guard goes out of scope.
    ConditionGuard guard(db, sql);
    guard.Check(sql);
}

Recordset OpenReadOnly(const Connection& connection, std::string_view sql, const std::vector<Value>& params)
{
    return OpenCondition(connection, sql, params, LockType::ReadOnly);
}

Recordset OpenCondition(const Connection& connection, std::string_view sql, const std::vector<Value>& params, LockType lock,
                        std::string_view updatableTable, std::size_t firstRows)
{
    Recordset rs;
    // Passes 0 as the record limit; firstRows is forwarded unchanged.
    rs.Open(connection, sql, params, lock, 0, updatableTable, true, firstRows);
    return rs;
}

Recordset OpenCondition(const Connection& connection, std::string_view sql, const std::vector<Value>& params, LockType lock,
                        std::string_view updatableTable, std::chrono::milliseconds firstSlice)
{
    Recordset rs;
    // Differs from the overload above only in passing a duration, firstSlice, where that one
    // passes a row count.
    rs.Open(connection, sql, params, lock, 0, updatableTable, true, 0, firstSlice);
    return rs;
}

} // namespace jet
