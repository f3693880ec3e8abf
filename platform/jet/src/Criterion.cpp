/*
 * Parses a filter criterion in Jet's syntax into a tree of Nodes and evaluates that tree on rows
 * of a RowStore. Lex cuts the text into tokens, each keeping its offset for error messages. Parser
 * then builds the tree by recursive descent: OR binds loosest, then AND, then NOT and parentheses,
 * then a single comparison of a field with a literal. Bind must run before Matches, because it
 * resolves each field name into the column whose index and type Eval reads. A cell that cannot be
 * compared with its literal makes the row fail.
 */
#include "Criterion.h"

#include "JetDate.h"
#include "JetText.h"
#include "SqlTokens.h"
#include "jet/Error.h"

#include <cctype>
#include <optional>
#include <vector>

namespace jet {

namespace {

enum class Tok { End, Name, Number, Text, Date, Op, LParen, RParen };

struct Token {
    Tok kind = Tok::End;
    std::string text;        // name, op, literal content
    std::size_t at = 0;
};

// The offset is reported one-based: an error at the first character reads "at 1".
[[noreturn]] void SyntaxError(std::string_view text, std::size_t at, const std::string& what)
{
    // A generated criterion can be hundreds of kilobytes long: the message quotes its start.
    bool cut = false;
    const std::string start = FirstCharacters(text, kQuotedCharacters, &cut);
    const std::string quoted = cut ? "\"" + start + "...\" (the first " + std::to_string(kQuotedCharacters) +
                                         " characters of a longer criterion)"
                                   : "\"" + start + "\"";
    throw JetError(errSyntax, "criterion " + quoted + " at " + std::to_string(at + 1) + ": " + what);
}

// Bytes with the top bit set count as name characters, so a name written in UTF-8 lexes as one
// Name token.
bool NameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (static_cast<unsigned char>(c) & 0x80);
}

// The result always ends with an End token placed at the text's length, so the parser finds End
// where the text stops.
std::vector<Token> Lex(std::string_view s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        Token t;
        t.at = i;
        if (i >= s.size()) {
            out.push_back(t);
            return out;
        }
        const char c = s[i];
        if (c == '(' || c == ')') {
            t.kind = c == '(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == '\'' || c == '"') {
            t.kind = Tok::Text;
            if (!ReadQuoted(s, i, c, t.text))
                SyntaxError(s, t.at, "text is not closed");
        } else if (c == '#') {
            // A date is everything between two '#' characters, with no escape inside; ParseLiteral
            // parses it later.
            t.kind = Tok::Date;
            const std::size_t end = s.find('#', i + 1);
            if (end == std::string_view::npos)
                SyntaxError(s, t.at, "date is not closed with #");
            t.text = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '[' || c == '`') {
            t.kind = Tok::Name;
            const char close = c == '[' ? ']' : '`';
            const std::size_t end = s.find(close, i + 1);
            if (end == std::string_view::npos)
                SyntaxError(s, t.at, "field name is not closed");
            t.text = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            // An operator takes at most two characters: a following '=' or, after '<', a '>'. "!="
            // is rewritten to "<>" so the parser sees one inequality, and a lone "!" is refused.
            t.kind = Tok::Op;
            t.text = c;
            ++i;
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) {
                t.text += s[i];
                ++i;
            }
            if (t.text == "!")
                SyntaxError(s, t.at, "unknown operator");
            if (t.text == "!=")
                t.text = "<>";
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   ((c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
                    (std::isdigit(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '.'))) {
            // A sign or dot starts a number only when a digit or dot follows it. The token then
            // runs over digits, dots, an e or E that has something after it, and a sign right
            // after the e, so "-1.5e-3" is one token. ParseLiteral decides whether it is a valid
            // number.
            t.kind = Tok::Number;
            std::size_t j = i + 1;
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                                    ((s[j] == 'e' || s[j] == 'E') && j + 1 < s.size()) ||
                                    ((s[j] == '-' || s[j] == '+') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
                ++j;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (NameChar(c)) {
            t.kind = Tok::Name;
            std::size_t j = i;
            while (j < s.size() && NameChar(s[j]))
                ++j;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else {
            SyntaxError(s, i, std::string("unexpected '") + c + "'");
        }
        out.push_back(std::move(t));
    }
}

enum class LitKind { Null, Number, Text, Date };

struct Literal {
    LitKind kind = LitKind::Null;
    double number = 0;
    std::string text;            // text as written; for a date its ISO form
    std::u32string folded;       // LIKE pattern, folded, with * and ? as % and _
    bool numericText = false;    // a text literal that reads as a number
};

} // namespace

struct Criterion::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Like } kind = Compare;
    std::string op;               // Compare: = <> < > <= >=
    std::string field;
    Column column;
    Literal literal;
    bool negate = false;          // IS NOT NULL, NOT LIKE
    // And, Or: the terms of the chain, side by side, so that a long chain is not a deep tree;
    // Not: its one term. The depth stays that of the parentheses and NOTs, which is limited.
    std::vector<std::unique_ptr<Node>> terms;
};

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), toks_(Lex(text)) {}

    // The whole text must be consumed: in "a=1 b" the trailing "b" is reported.
    std::unique_ptr<Criterion::Node> Run()
    {
        auto n = Or();
        if (Peek().kind != Tok::End)
            SyntaxError(text_, Peek().at, "unexpected \"" + Peek().text + "\"");
        return n;
    }

private:
    const Token& Peek() const { return toks_[pos_]; }
    bool IsWord(const char* w) const { return Peek().kind == Tok::Name && AsciiUpper(Peek().text) == w; }

    // A chain of ORs becomes one node with its terms side by side, e.g. "a=1 OR b=2 OR c=3" gives
    // one Or with three terms. A single term is returned as it is, with no wrapper.
    std::unique_ptr<Criterion::Node> Or()
    {
        auto first = And();
        if (!IsWord("OR"))
            return first;
        auto n = std::make_unique<Criterion::Node>();
        n->kind = Criterion::Node::Or;
        n->terms.push_back(std::move(first));
        while (IsWord("OR")) {
            ++pos_;
            n->terms.push_back(And());
        }
        return n;
    }

    std::unique_ptr<Criterion::Node> And()
    {
        auto first = Not();
        if (!IsWord("AND"))
            return first;
        auto n = std::make_unique<Criterion::Node>();
        n->kind = Criterion::Node::And;
        n->terms.push_back(std::move(first));
        while (IsWord("AND")) {
            ++pos_;
            n->terms.push_back(Not());
        }
        return n;
    }

    // Every NOT and every parenthesis passes through here, so depth_ counts their nesting. Depth
    // raises it on entry and its destructor lowers it on every exit, throws included. Past
    // kMaxDepth the text is refused rather than recursing deeper.
    std::unique_ptr<Criterion::Node> Not()
    {
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth(depth_);
        if (depth_ > kMaxDepth)
            SyntaxError(text_, Peek().at, "nested too deeply");
        if (IsWord("NOT")) {
            ++pos_;
            auto n = std::make_unique<Criterion::Node>();
            n->kind = Criterion::Node::Not;
            n->terms.push_back(Not());
            return n;
        }
        if (Peek().kind == Tok::LParen) {
            ++pos_;
            auto n = Or();
            if (Peek().kind != Tok::RParen)
                SyntaxError(text_, Peek().at, "')' expected");
            ++pos_;
            return n;
        }
        return Comparison();
    }

    // Every comparison starts with a field name, and none of the reserved words can serve as one.
    std::unique_ptr<Criterion::Node> Comparison()
    {
        const Token& f = Peek();
        if (f.kind != Tok::Name || IsReserved(f.text))
            SyntaxError(text_, f.at, f.kind == Tok::End ? "a field name is missing" : "a field name expected");
        auto n = std::make_unique<Criterion::Node>();
        n->field = f.text;
        ++pos_;
        if (IsWord("IS")) {
            ++pos_;
            n->kind = Criterion::Node::IsNull;
            if (IsWord("NOT")) {
                ++pos_;
                n->negate = true;
            }
            if (!IsWord("NULL"))
                SyntaxError(text_, Peek().at, "NULL expected after IS");
            ++pos_;
            return n;
        }
        // A NOT after the field may only be followed by LIKE.
        if (IsWord("NOT")) {
            ++pos_;
            n->negate = true;
            if (!IsWord("LIKE"))
                SyntaxError(text_, Peek().at, "LIKE expected after NOT");
        }
        if (IsWord("LIKE")) {
            ++pos_;
            n->kind = Criterion::Node::Like;
            n->literal = ParseLiteral();
            if (n->literal.kind != LitKind::Text && n->literal.kind != LitKind::Number)
                SyntaxError(text_, toks_[pos_ - 1].at, "LIKE needs a text pattern");
            // Jet's wildcards become SQL's before folding: * turns into % and ? into _, so "Jo*n?"
            // becomes "Jo%n_".
            std::string p = n->literal.text;
            for (char& c : p)
                c = c == '*' ? '%' : (c == '?' ? '_' : c);
            n->literal.folded = FoldCase(p);
            return n;
        }
        if (Peek().kind != Tok::Op)
            SyntaxError(text_, Peek().at, "an operator expected after \"" + n->field + "\"");
        n->op = Peek().text;
        ++pos_;
        n->literal = ParseLiteral();
        if (n->literal.kind == LitKind::Null) {
            // "= Null" and "<> Null" test for Null, as Jet's filters do.
            if (n->op != "=" && n->op != "<>")
                SyntaxError(text_, toks_[pos_ - 1].at, "Null compares only with = or <>");
            n->kind = Criterion::Node::IsNull;
            n->negate = n->op == "<>";
        }
        return n;
    }

    // Reads one literal token and steps past it. A text literal records whether it reads as a
    // number, which decides Eval's fast path. A date is stored in ISO form, and Compare later
    // compares those ISO strings.
    Literal ParseLiteral()
    {
        const Token t = Peek();
        Literal l;
        switch (t.kind) {
        case Tok::Number:
            if (!ParseNumber(t.text, l.number))
                SyntaxError(text_, t.at, "not a number: " + t.text);
            l.kind = LitKind::Number;
            l.text = t.text;
            break;
        case Tok::Text: {
            l.kind = LitKind::Text;
            l.text = t.text;
            double ignored;
            l.numericText = ParseNumber(l.text, ignored);
            break;
        }
        case Tok::Date: {
            DateTime dt;
            if (!ParseDateTime(t.text, dt))
                SyntaxError(text_, t.at, "not a date: #" + t.text + "#");
            l.kind = LitKind::Date;
            l.text = FormatIso(dt);
            break;
        }
        case Tok::Name: {
            const std::string w = AsciiUpper(t.text);
            if (w == "NULL") {
                l.kind = LitKind::Null;
            } else if (w == "TRUE" || w == "FALSE") {
                // TRUE and FALSE become the numbers 1 and 0.
                l.kind = LitKind::Number;
                l.number = w == "TRUE" ? 1 : 0;
                l.text = w == "TRUE" ? "1" : "0";
            } else {
                SyntaxError(text_, t.at, "a value expected, not \"" + t.text + "\"");
            }
            break;
        }
        default:
            SyntaxError(text_, t.at, "a value expected");
        }
        ++pos_;
        return l;
    }

    static bool IsReserved(const std::string& w)
    {
        const std::string u = AsciiUpper(w);
        return u == "AND" || u == "OR" || u == "NOT" || u == "LIKE" || u == "IS" || u == "NULL";
    }

    static constexpr int kMaxDepth = 200;
    std::string_view text_;
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// The cell's value as a number, when it is one or its text reads as one.
std::optional<double> NumberOf(const RowStore& s, std::size_t row, int col)
{
    switch (s.TypeAt(row, col)) {
    case ValueType::Integer: return static_cast<double>(s.IntAt(row, col));
    case ValueType::Float: return s.DoubleAt(row, col);
    case ValueType::Text: {
        double d;
        if (ParseNumber(s.BytesAt(row, col), d))
            return d;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Integers are written in decimal and floats through FormatDouble; a Null cell gives an empty
// string.
std::string TextOf(const RowStore& s, std::size_t row, int col)
{
    switch (s.TypeAt(row, col)) {
    case ValueType::Integer: return std::to_string(s.IntAt(row, col));
    case ValueType::Float: return FormatDouble(s.DoubleAt(row, col));
    case ValueType::Text:
    case ValueType::Blob: return std::string(s.BytesAt(row, col));
    default: return std::string();
    }
}

// A numeric cell is read as a date serial number and a text cell is parsed. Either way the result
// is in ISO form, like a date literal's text.
std::optional<std::string> DateOf(const RowStore& s, std::size_t row, int col)
{
    switch (s.TypeAt(row, col)) {
    case ValueType::Integer:
    case ValueType::Float: return FormatIso(FromSerial(*NumberOf(s, row, col)));
    case ValueType::Text: {
        DateTime dt;
        if (ParseDateTime(s.BytesAt(row, col), dt))
            return FormatIso(dt);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// -1/0/1, or nothing when the two cannot be compared (then the row does not match).
std::optional<int> Compare(const RowStore& s, std::size_t row, const Criterion::Column& c, const Literal& l)
{
    // Null and Blob cells never compare, so such rows fail every comparison, <> included.
    const ValueType t = s.TypeAt(row, c.index);
    if (t == ValueType::Null || t == ValueType::Blob)
        return std::nullopt;
    const bool numericCell = t == ValueType::Integer || t == ValueType::Float;
    switch (l.kind) {
    case LitKind::Number: {
        auto n = NumberOf(s, row, c.index);
        if (!n)
            return std::nullopt;
        return Sign(*n, l.number);
    }
    case LitKind::Date: {
        auto d = DateOf(s, row, c.index);
        if (!d)
            return std::nullopt;
        // Both sides are ISO strings, compared as text.
        return d->compare(l.text) < 0 ? -1 : (*d == l.text ? 0 : 1);
    }
    // A text literal is first tried as a number against a numeric cell, then as a date against a
    // DateTime column, and only then compared as text by CompareJetText. For example, a cell 10
    // against '9' compares as numbers and is greater.
    case LitKind::Text: {
        if (numericCell) {
            double v;
            if (ParseNumber(l.text, v))
                return Sign(*NumberOf(s, row, c.index), v);
        }
        if (c.type == FieldType::DateTime) {
            DateTime dt;
            auto d = DateOf(s, row, c.index);
            if (d && ParseDateTime(l.text, dt)) {
                const std::string iso = FormatIso(dt);
                return d->compare(iso) < 0 ? -1 : (*d == iso ? 0 : 1);
            }
        }
        if (numericCell)
            return CompareJetText(TextOf(s, row, c.index), l.text);
        return CompareJetText(s.BytesAt(row, c.index), l.text);
    }
    default: return std::nullopt;
    }
}

// And stops at its first false term and Or at its first true one.
bool Eval(const Criterion::Node& n, const RowStore& s, std::size_t row)
{
    switch (n.kind) {
    case Criterion::Node::And:
        for (const auto& t : n.terms)
            if (!Eval(*t, s, row))
                return false;
        return true;
    case Criterion::Node::Or:
        for (const auto& t : n.terms)
            if (Eval(*t, s, row))
                return true;
        return false;
    case Criterion::Node::Not: return !Eval(*n.terms.front(), s, row);
    // negate flips the test: IS NOT NULL holds for any cell that is not Null.
    case Criterion::Node::IsNull: return (s.TypeAt(row, n.column.index) == ValueType::Null) != n.negate;
    case Criterion::Node::Like: {
        // A Null cell matches neither LIKE nor NOT LIKE.
        if (s.TypeAt(row, n.column.index) == ValueType::Null)
            return false;
        // The cell's text goes through the same FoldCase as the pattern did at parse time, so both
        // sides are matched in the same folded form.
        return LikeMatch(std::u32string_view(n.literal.folded), FoldCase(TextOf(s, row, n.column.index))) != n.negate;
    }
    case Criterion::Node::Compare: {
        // Finding a text by equality is the common case (a path, a name): spare the collator.
        if ((n.op == "=" || n.op == "<>") && n.literal.kind == LitKind::Text &&
            !n.literal.numericText && s.TypeAt(row, n.column.index) == ValueType::Text &&
            n.column.type != FieldType::DateTime)
            return EqualJetText(s.BytesAt(row, n.column.index), n.literal.text) == (n.op == "=");
        // Past the fast path, Compare gives the order, and the operator only reads its sign.
        auto r = Compare(s, row, n.column, n.literal);
        if (!r)
            return false;
        if (n.op == "=") return *r == 0;
        if (n.op == "<>") return *r != 0;
        if (n.op == "<") return *r < 0;
        if (n.op == ">") return *r > 0;
        if (n.op == "<=") return *r <= 0;
        return *r >= 0;
    }
    }
    return false;
}

// Binds children before their parent. Each Compare, IsNull and Like node looks up its field, and a
// negative index from columnOf stops binding with errArgument.
void BindNode(Criterion::Node& n, const std::function<Criterion::Column(std::string_view)>& columnOf)
{
    for (const auto& t : n.terms)
        BindNode(*t, columnOf);
    if (n.kind == Criterion::Node::Compare || n.kind == Criterion::Node::IsNull || n.kind == Criterion::Node::Like) {
        n.column = columnOf(n.field);
        if (n.column.index < 0)
            throw JetError(errArgument, "unknown field in criterion: " + n.field);
    }
}

} // namespace

Criterion::Criterion(Criterion&&) noexcept = default;
Criterion& Criterion::operator=(Criterion&&) noexcept = default;
Criterion::~Criterion() = default;

// Fails with errSyntax on malformed text; the returned criterion still needs Bind before Matches.
Criterion Criterion::Parse(std::string_view text)
{
    Criterion c;
    c.root_ = Parser(text).Run();
    return c;
}

void Criterion::Bind(const std::function<Column(std::string_view)>& columnOf) { BindNode(*root_, columnOf); }

bool Criterion::Matches(const RowStore& store, std::size_t row) const { return Eval(*root_, store, row); }

} // namespace jet
