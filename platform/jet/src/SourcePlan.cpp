/*
 * Decides whether a SELECT can back an updatable recordset and, if so, rewrites it to also return
 * the base table's rowid. PlanSource turns away statements that merge or group rows, prepares the
 * query to learn which tables its result columns come from, and picks the only main-database table
 * or the one named. It then inserts "<qualifier>._rowid_ AS __jet_rowid" as the first result
 * column and prepares that text to confirm it. On every early return the plan keeps the original
 * sql with updatable left unset.
 */
#include "SourcePlan.h"

#include "SqlTokens.h"
#include "Statement.h"
#include "jet/Error.h"

#include <cctype>
#include <set>
#include <strings.h>

namespace jet {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // Equal length plus strncasecmp gives a case-insensitive comparison of the whole names.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Words that merge or group rows: such a result has no single row behind each of its rows.
bool GroupsRows(const std::vector<SqlToken>& toks)
{
    static const char* const kWords[] = {"DISTINCT", "GROUP", "UNION", "INTERSECT", "EXCEPT", "HAVING"};
    static const char* const kAggregates[] = {"COUNT", "SUM", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"};
    // These words count anywhere in the text, subqueries included; an aggregate name counts only
    // when '(' follows, so a column named count does not.
    for (std::size_t i = 0; i < toks.size(); ++i) {
        for (const char* w : kWords)
            if (IsWord(toks[i], w))
                return true;
        if (i + 1 < toks.size() && toks[i + 1].kind == SqlToken::Punct && toks[i + 1].text == "(")
            for (const char* w : kAggregates)
                if (IsWord(toks[i], w))
                    return true;
    }
    return false;
}

bool IsClauseWord(const SqlToken& t)
{
    // Words that can follow a table name in a FROM clause and therefore are never its alias.
    static const char* const kWords[] = {"WHERE", "ON", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "CROSS", "NATURAL",
                                         "ORDER", "GROUP", "LIMIT", "USING", "UNION", "HAVING", "INDEXED", "NOT"};
    for (const char* w : kWords)
        if (IsWord(t, w))
            return true;
    return false;
}

// The name by which the query refers to `table`: its alias when it has one.
std::string Qualifier(const std::vector<SqlToken>& toks, const std::string& table)
{
    // The first occurrence of the name right after FROM, JOIN, ',' or '(' decides: "FROM Orders o
    // WHERE" gives o, "FROM Orders WHERE" gives Orders.
    for (std::size_t i = 1; i < toks.size(); ++i) {
        const SqlToken& t = toks[i];
        if ((t.kind != SqlToken::Word && t.kind != SqlToken::QuotedName) || !SameName(t.text, table))
            continue;
        const SqlToken& before = toks[i - 1];
        const bool tablePlace = IsWord(before, "FROM") || IsWord(before, "JOIN") ||
                                (before.kind == SqlToken::Punct && (before.text == "," || before.text == "("));
        if (!tablePlace)
            continue;
        std::size_t j = i + 1;
        if (j < toks.size() && IsWord(toks[j], "AS"))
            ++j;
        if (j < toks.size() && (toks[j].kind == SqlToken::Word || toks[j].kind == SqlToken::QuotedName) &&
            !IsClauseWord(toks[j]))
            return toks[j].text;
        return table;
    }
    return table;
}

} // namespace

SourcePlan PlanSource(sqlite3* db, std::string_view sql, bool wantUpdatable, std::string_view named)
{
    SourcePlan plan;
    plan.sql = std::string(sql);
    if (!wantUpdatable)
        return plan;

    const std::vector<SqlToken> toks = TokenizeSql(sql);
    if (toks.empty() || !IsWord(toks[0], "SELECT") || GroupsRows(toks))
        return plan;

    std::set<std::string> tables;
    {
        Statement probe(db, sql);
        // sqlite3_column_table_name gives a column's origin table and null for expressions; a
        // missing database name counts as main.
        const int n = sqlite3_column_count(probe.get());
        for (int i = 0; i < n; ++i) {
            const char* t = sqlite3_column_table_name(probe.get(), i);
            const char* d = sqlite3_column_database_name(probe.get(), i);
            if (t)
                tables.insert(std::string(d ? d : "main") + "." + t);
        }
    }
    std::string table;
    if (named.empty()) {
        // Without a name exactly one source table is allowed, and it must be in main.
        if (tables.size() != 1 || tables.begin()->rfind("main.", 0) != 0)
            return plan;
        table = tables.begin()->substr(5);
    } else {
        for (const std::string& t : tables)
            if (t.rfind("main.", 0) == 0 && SameName(std::string_view(t).substr(5), named))
                table = t.substr(5);
        if (table.empty())
            return plan;
    }

    // The rowid column goes right after SELECT, or after SELECT ALL.
    std::size_t insertAt = toks[0].end;
    if (toks.size() > 1 && IsWord(toks[1], "ALL"))
        insertAt = toks[1].end;
    const std::string candidate = plan.sql.substr(0, insertAt) + " " + QuoteIdentifier(Qualifier(toks, table)) +
                                  "._rowid_ AS __jet_rowid," + plan.sql.substr(insertAt);
    try {
        Statement check(db, candidate);
        // The inserted first column must be attributed to the chosen table, otherwise the rewrite
        // is dropped.
        const char* t = sqlite3_column_table_name(check.get(), 0);
        if (!t || !SameName(t, table))
            return plan;
    } catch (const JetError&) {
        return plan;   // an ambiguous or hidden rowid: the recordset stays read-only
    }
    plan.sql = candidate;
    plan.updatable = true;
    plan.table = table;
    return plan;
}

} // namespace jet
