/*
 * Tokenizes a CREATE TABLE statement and splits its column list into column definitions and table
 * constraints, keeping each part's source text next to the parsed facts. TokenizeSql yields tokens
 * with byte offsets, and ParseCreateTable splits the items inside the outer parentheses at
 * top-level commas. Each item goes to ParseColumn or ParseTableConstraint, which step over nested
 * parts with MatchingParen, ColumnList and ParseReferences. Span cuts the original text between
 * tokens, so CreateSql can rebuild the statement from the stored texts. Malformed input throws
 * JetError errGeneric through Unreadable.
 */
#include "SchemaParser.h"

#include "jet/Error.h"

#include <cctype>

namespace jet::detail {

namespace {

// A word starts with a letter, an underscore or any byte of 0x80 or more, so UTF-8 names are read
// as single words; later characters may also be digits or '$'.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Uppercases ASCII letters only, whatever the locale, so bytes of UTF-8 names pass through
// unchanged; Upper and SameName depend on this.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void Unreadable(std::string_view what)
{
    throw JetError(errGeneric, "cannot read the table definition: " + std::string(what));
}

// Position of the token that closes the parenthesis opened at `open`.
size_t MatchingParen(const std::vector<SqlToken>& t, size_t open, size_t end)
{
    // The token at `open` must be '(' so depth starts at 1; for "( a ( b ) )" with open 0 the
    // depth goes 1, 2, 1, 0 and index 5 is returned. Reaching `end` first throws.
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (t[i].IsPunct('('))
            ++depth;
        else if (t[i].IsPunct(')') && --depth == 0)
            return i;
    }
    Unreadable("unbalanced parentheses");
}

std::string Span(std::string_view sql, const std::vector<SqlToken>& t, size_t from, size_t to)
{
    if (from >= to)
        return {};
    // Cutting from the first token's begin to the last token's end keeps the original spacing and
    // any comments between the tokens; an empty range gives an empty string.
    return std::string(sql.substr(t[from].begin, t[to - 1].end - t[from].begin));
}

// The names of a parenthesised column list starting at `open` ("(a COLLATE x DESC, b)").
std::vector<std::string> ColumnList(const std::vector<SqlToken>& t, size_t open, size_t close)
{
    std::vector<std::string> names;
    // Only the first token of each comma-separated item becomes a name, so "(a COLLATE x DESC, b)"
    // gives {a, b}; commas inside nested parentheses do not start a new item.
    bool atItem = true;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (t[i].IsPunct('('))
            ++depth;
        else if (t[i].IsPunct(')'))
            --depth;
        else if (depth == 0 && t[i].IsPunct(','))
            atItem = true;
        else if (atItem) {
            names.push_back(t[i].Value());
            atItem = false;
        }
    }
    return names;
}

bool IsColumnConstraintStart(const SqlToken& tok)
{
    // ParseColumn uses these words both to end the declared type and to start a new clause; only
    // unquoted words match, so a quoted "NULL" does not count.
    static const char* const words[] = {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK",
                                        "DEFAULT", "COLLATE", "REFERENCES", "AS", "GENERATED"};
    if (tok.kind != SqlToken::Kind::Word)
        return false;
    const std::string u = tok.Upper();
    for (const char* w : words)
        if (u == w)
            return true;
    return false;
}

size_t SkipConflictClause(const std::vector<SqlToken>& t, size_t i, size_t end)
{
    // "ON CONFLICT <resolution>" is three tokens; the result is clamped so it never passes `end`.
    if (i + 1 < end && t[i].Is("ON") && t[i + 1].Is("CONFLICT"))
        return std::min(i + 3, end);
    return i;
}

// Parses "REFERENCES table [(cols)] [ON DELETE|UPDATE action | MATCH name]* [[NOT] DEFERRABLE
// [INITIALLY x]]" from `i` (the REFERENCES token); answers the position after it.
size_t ParseReferences(const std::vector<SqlToken>& t, size_t i, size_t end, ForeignKeyDef& fk)
{
    ++i;
    if (i >= end)
        Unreadable("REFERENCES without a table");
    // Value strips quoting, so "[Orders]" and "Orders" give the same related table.
    fk.relatedTable = t[i++].Value();
    if (i < end && t[i].IsPunct('(')) {
        size_t close = MatchingParen(t, i, end);
        fk.relatedColumns = ColumnList(t, i, close);
        i = close + 1;
    }
    while (i < end) {
        // The token after ON is checked for UPDATE only, so anything else counts as DELETE.
        // CASCADE maps to Cascade, SET NULL to SetNull, SET with any other word to SetDefault, and
        // NO ACTION or a single other word to None; for "ON DELETE SET NULL" a points past NULL.
        if (t[i].Is("ON") && i + 1 < end) {
            const bool update = t[i + 1].Is("UPDATE");
            size_t a = i + 2;
            KeyRule rule = KeyRule::None;
            if (a < end && t[a].Is("CASCADE")) {
                rule = KeyRule::Cascade;
                a += 1;
            } else if (a + 1 < end && t[a].Is("SET")) {
                rule = t[a + 1].Is("NULL") ? KeyRule::SetNull : KeyRule::SetDefault;
                a += 2;
            } else if (a + 1 < end && t[a].Is("NO")) {
                a += 2;
            } else {
                a += 1;  // RESTRICT
            }
            (update ? fk.onUpdate : fk.onDelete) = rule;
            i = a;
        } else if (t[i].Is("MATCH")) {
            // MATCH and INITIALLY each take one following word, so both steps skip two tokens.
            i += 2;
        } else if (t[i].Is("NOT") && i + 1 < end && t[i + 1].Is("DEFERRABLE")) {
            i += 2;
        } else if (t[i].Is("DEFERRABLE")) {
            i += 1;
        } else if (t[i].Is("INITIALLY")) {
            i += 2;
        } else {
            // Any other token ends the REFERENCES clause; the caller decides what to do with it.
            break;
        }
    }
    // The two-token skips above can step past `end`, hence the clamp.
    return std::min(i, end);
}

// One clause of a column definition from `i`; answers the position after it.
size_t ParseColumnClause(const std::vector<SqlToken>& t, size_t i, size_t end, ColumnClause& c)
{
    // The kind is the clause's first token uppercased; unknown words still get a clause, consumed
    // one token at a time below.
    c.kind = t[i].Upper();
    if (c.kind == "PRIMARY") {
        // KEY is taken to follow PRIMARY; after it come an optional ASC or DESC, an ON CONFLICT
        // clause and AUTOINCREMENT, in that order only.
        i += 2;  // PRIMARY KEY
        if (i < end && (t[i].Is("ASC") || t[i].Is("DESC")))
            ++i;
        i = SkipConflictClause(t, i, end);
        if (i < end && t[i].Is("AUTOINCREMENT")) {
            c.autoIncrement = true;
            ++i;
        }
        return i;
    }
    if (c.kind == "NOT")
        return SkipConflictClause(t, i + 2, end);
    if (c.kind == "NULL" || c.kind == "UNIQUE")
        return SkipConflictClause(t, i + 1, end);
    // CHECK (expr) and a generated column's AS (expr) are skipped whole through the matching
    // parenthesis.
    if (c.kind == "CHECK" || c.kind == "AS") {
        ++i;
        if (i < end && t[i].IsPunct('('))
            return MatchingParen(t, i, end) + 1;
        return i;
    }
    // DEFAULT takes a parenthesised expression, or one literal token with an optional sign:
    // "DEFAULT -1" skips three tokens.
    if (c.kind == "DEFAULT") {
        ++i;
        if (i < end && t[i].IsPunct('('))
            return MatchingParen(t, i, end) + 1;
        if (i < end && (t[i].IsPunct('-') || t[i].IsPunct('+')))
            ++i;
        return std::min(i + 1, end);
    }
    if (c.kind == "COLLATE")
        return std::min(i + 2, end);
    if (c.kind == "REFERENCES")
        return ParseReferences(t, i, end, c.foreignKey);
    // Anything else stays with the clause, one token at a time.
    return i + 1;
}

// For "price DECIMAL(10,2) NOT NULL DEFAULT 0" the name is price, the type "DECIMAL(10,2)", and
// two clauses follow with kinds NOT and DEFAULT. A parenthesis in the type is skipped whole, so
// words inside it never end the type.
ColumnDef ParseColumn(std::string_view sql, const std::vector<SqlToken>& t, size_t b, size_t e)
{
    ColumnDef col;
    col.name = t[b].Value();
    // nameText keeps the quoting so that Text can write the name exactly as it was.
    col.nameText = t[b].text;
    size_t i = b + 1;
    size_t typeEnd = i;
    while (typeEnd < e && !IsColumnConstraintStart(t[typeEnd])) {
        if (t[typeEnd].IsPunct('('))
            typeEnd = MatchingParen(t, typeEnd, e);
        ++typeEnd;
    }
    col.type = Span(sql, t, i, typeEnd);
    i = typeEnd;
    while (i < e) {
        ColumnClause clause;
        // start is taken before any CONSTRAINT name so that the clause text includes it.
        size_t start = i;
        if (t[i].Is("CONSTRAINT")) {
            // A CONSTRAINT needs its name and at least one further token.
            if (i + 2 >= e)
                Unreadable("CONSTRAINT without a constraint");
            clause.name = t[i + 1].Value();
            i += 2;
        }
        size_t next = ParseColumnClause(t, i, e, clause);
        // Tokens the grammar above does not know stay with the clause they follow.
        while (next < e && !IsColumnConstraintStart(t[next]))
            ++next;
        clause.text = Span(sql, t, start, next);
        col.clauses.push_back(std::move(clause));
        i = next;
    }
    return col;
}

// For "FOREIGN KEY (a, b) REFERENCES p (x, y) ON DELETE CASCADE" the kind is FOREIGN, columns {a,
// b}, related table p with columns {x, y} and onDelete Cascade. Without any '(' only kind, name
// and text are filled. A CHECK's parentheses hold an expression, not columns, so its column list
// stays empty.
TableConstraint ParseTableConstraint(std::string_view sql, const std::vector<SqlToken>& t, size_t b, size_t e)
{
    TableConstraint c;
    c.text = Span(sql, t, b, e);
    size_t i = b;
    if (t[i].Is("CONSTRAINT")) {
        if (i + 2 >= e)
            Unreadable("CONSTRAINT without a constraint");
        c.name = t[i + 1].Value();
        i += 2;
    }
    c.kind = t[i].Upper();
    size_t open = i + 1;
    while (open < e && !t[open].IsPunct('('))
        ++open;
    if (open >= e)
        return c;
    size_t close = MatchingParen(t, open, e);
    if (c.kind != "CHECK")
        c.columns = ColumnList(t, open, close);
    if (c.kind == "FOREIGN") {
        c.foreignKey.columns = c.columns;
        size_t ref = close + 1;
        if (ref < e && t[ref].Is("REFERENCES"))
            ParseReferences(t, ref, e, c.foreignKey);
    }
    return c;
}

} // namespace

std::string SqlToken::Upper() const
{
    // Returns an ASCII-uppercased copy; Is compares this with an uppercase keyword.
    std::string u = text;
    for (char& c : u)
        c = AsciiUpper(c);
    return u;
}

std::string SqlToken::Value() const
{
    // Only quoted names and string tokens are unquoted; words, numbers and punctuation come back
    // as written.
    if (kind != Kind::Quoted && kind != Kind::String)
        return text;
    const char open = text.front();
    const char close = open == '[' ? ']' : open;
    std::string v;
    // Drops the first and last character and collapses a doubled closing quote, so "a""b" becomes
    // a"b; inside brackets nothing is collapsed.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        v += text[i];
        if (text[i] == close && open != '[' && i + 2 < text.size() && text[i + 1] == close)
            ++i;
    }
    return v;
}

std::vector<SqlToken> TokenizeSql(std::string_view s)
{
    // Whitespace and comments produce no tokens; every token keeps its byte range in `s` and its
    // text as written.
    std::vector<SqlToken> out;
    size_t i = 0;
    const size_t n = s.size();
    auto push = [&](SqlToken::Kind kind, size_t b, size_t e) {
        out.push_back(SqlToken{kind, b, e, std::string(s.substr(b, e - b))});
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t endc = s.find("*/", i + 2);
            // An unterminated block comment swallows the rest of the input.
            i = endc == std::string_view::npos ? n : endc + 2;
        } else if (c == '"' || c == '`' || c == '\'' || c == '[') {
            // A doubled closing quote stays inside the token, except for ']'. A single-quoted
            // token is a String; double quotes, backticks and brackets give a Quoted name.
            const char close = c == '[' ? ']' : static_cast<char>(c);
            size_t j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    if (close != ']' && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n)
                Unreadable("unterminated quote");
            push(c == '\'' ? SqlToken::Kind::String : SqlToken::Kind::Quoted, i, j + 1);
            i = j + 1;
        } else if ((c == 'x' || c == 'X') && i + 1 < n && s[i + 1] == '\'') {
            size_t j = s.find('\'', i + 2);
            if (j == std::string_view::npos)
                Unreadable("unterminated blob");
            push(SqlToken::Kind::String, i, j + 1);
            i = j + 1;
        } else if (IsIdentStart(c)) {
            size_t j = i + 1;
            while (j < n && IsIdentChar(static_cast<unsigned char>(s[j])))
                ++j;
            push(SqlToken::Kind::Word, i, j);
            i = j;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i + 1;
            while (j < n) {
                const unsigned char d = static_cast<unsigned char>(s[j]);
                if (std::isalnum(d) || d == '.')
                    ++j;
                else if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))
                    ++j;
                else
                    break;
            }
            push(SqlToken::Kind::Number, i, j);
            i = j;
        } else if (c == '?' || c == ':' || c == '@' || c == '$') {
            size_t j = i + 1;
            while (j < n && IsIdentChar(static_cast<unsigned char>(s[j])))
                ++j;
            push(SqlToken::Kind::Variable, i, j);
            i = j;
        } else {
            static const char* const twoChar[] = {"||", "<=", ">=", "==", "!=", "<>", "<<", ">>"};
            // Any other byte is a one-character Punct, which IsPunct relies on for '(', ')', ','
            // and '.'; the listed pairs become two-character tokens.
            size_t len = 1;
            for (const char* op : twoChar)
                if (i + 1 < n && s[i] == op[0] && s[i + 1] == op[1])
                    len = 2;
            push(SqlToken::Kind::Punct, i, i + len);
            i += len;
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Equal length is required; only ASCII letters ignore case, other bytes must match exactly.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

bool ColumnDef::Has(std::string_view kind) const
{
    // Clause kinds are stored uppercased, so `kind` must be uppercase, e.g. "PRIMARY".
    for (const auto& c : clauses)
        if (c.kind == kind)
            return true;
    return false;
}

std::string ColumnDef::Text() const
{
    // Joins nameText, type and the clause texts with single spaces: the text inside each clause
    // stays as written, the spacing between parts does not.
    std::string s = nameText;
    if (!type.empty())
        s += " " + type;
    for (const auto& c : clauses)
        s += " " + c.text;
    return s;
}

// Returns the first column whose name matches under SameName, or nullptr; the pointer is into
// `columns` and becomes invalid if that vector reallocates.
ColumnDef* TableDef::FindColumn(std::string_view column)
{
    for (auto& c : columns)
        if (SameName(c.name, column))
            return &c;
    return nullptr;
}

std::string TableDef::CreateSql(std::string_view tableName) const
{
    // The table name comes from the caller and is quoted here, so a definition can be written out
    // under another name; columns, then constraints, then options follow in stored order.
    std::string sql = "CREATE TABLE " + QuoteIdentifier(tableName) + " (";
    bool first = true;
    for (const auto& c : columns) {
        sql += (first ? "" : ", ") + c.Text();
        first = false;
    }
    for (const auto& c : constraints)
        sql += ", " + c.text;
    sql += ")";
    if (!options.empty())
        sql += " " + options;
    return sql;
}

TableDef ParseCreateTable(std::string_view sql)
{
    const auto t = TokenizeSql(sql);
    size_t i = 0;
    // Words between CREATE and TABLE, such as TEMP, are skipped by the loop below.
    if (t.empty() || !t[0].Is("CREATE"))
        Unreadable("not a CREATE TABLE statement");
    while (i < t.size() && !t[i].Is("TABLE"))
        ++i;
    ++i;
    if (i + 2 < t.size() && t[i].Is("IF") && t[i + 1].Is("NOT") && t[i + 2].Is("EXISTS"))
        i += 3;
    if (i >= t.size())
        Unreadable("no table name");
    TableDef def;
    def.name = t[i++].Value();
    // A schema-qualified name such as main.t keeps only t.
    if (i + 1 < t.size() && t[i].IsPunct('.')) {
        def.name = t[i + 1].Value();
        i += 2;
    }
    if (i >= t.size() || !t[i].IsPunct('('))
        Unreadable("no column list");
    const size_t close = MatchingParen(t, i, t.size());
    // Everything after the closing parenthesis, such as WITHOUT ROWID, is kept as written.
    def.options = Span(sql, t, close + 1, t.size());

    size_t itemStart = i + 1;
    int depth = 0;
    // The loop runs up to and including `close` so that the last item is flushed there;
    // parentheses inside an item only change depth, and only depth-0 commas split items.
    for (size_t j = i + 1; j <= close; ++j) {
        if (j < close && t[j].IsPunct('(')) {
            ++depth;
            continue;
        }
        if (j < close && t[j].IsPunct(')')) {
            --depth;
            continue;
        }
        if (j == close || (depth == 0 && t[j].IsPunct(','))) {
            // An empty item, as in "(a,,b)" or "()", throws.
            if (j == itemStart)
                Unreadable("empty item in the column list");
            const SqlToken& first = t[itemStart];
            // An item starting with one of these words is a table constraint; every other item is
            // a column.
            if (first.Is("CONSTRAINT") || first.Is("PRIMARY") || first.Is("UNIQUE") || first.Is("CHECK") ||
                first.Is("FOREIGN"))
                def.constraints.push_back(ParseTableConstraint(sql, t, itemStart, j));
            else
                def.columns.push_back(ParseColumn(sql, t, itemStart, j));
            itemStart = j + 1;
        }
    }
    return def;
}

// Both the flag and the Integer type are required.
bool IsAutoNumber(const ColumnDefinition& definition) { return definition.autoIncrement && definition.type == DataType::Integer; }

std::string ColumnDefinitionSql(const ColumnDefinition& definition)
{
    // An autonumber gets PRIMARY KEY AUTOINCREMENT and no other clause; otherwise NOT NULL is
    // added for a column that is not nullable, and COLLATE JETTEXT for a text column without
    // exactCompare.
    std::string sql = QuoteIdentifier(definition.name) + " " + DeclaredType(definition.type, definition.size);
    if (IsAutoNumber(definition))
        return sql + " PRIMARY KEY AUTOINCREMENT";
    if (!definition.nullable)
        sql += " NOT NULL";
    if (IsTextType(definition.type) && !definition.exactCompare)
        sql += " COLLATE JETTEXT";
    return sql;
}

} // namespace jet::detail
