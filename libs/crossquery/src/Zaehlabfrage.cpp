/*
 * Turns the FROM part of the titles' query into a COUNT(*) query for a condition, leaving out the
 * LEFT JOINs the condition does not need. The constructor parses the FROM part once and reads each
 * joined table's columns and primary key over the connection. For each join it stores whether the
 * join is on a one-column primary key. Sql and Von then only compare these with the words of each
 * condition. A FROM part of any other shape is used unchanged.
 */
#include "crossquery/Zaehlabfrage.h"

#include "jet/Error.h"
#include "jet/Recordset.h"

#include <algorithm>
#include <regex>
#include <set>

namespace crossquery {

namespace {

// Only ASCII letters are lowered; other bytes, such as parts of UTF-8 characters, stay as they
// are.
std::string Klein(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Wortzeichen(char c)
{
    // Every byte from 0x80 up counts as part of a word, so a name with UTF-8 letters is read as
    // one word.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The names a condition uses, outside its quoted texts, in lower case.
std::set<std::string> Woerter(const std::string& bedingung)
{
    std::set<std::string> woerter;
    std::size_t i = 0;
    while (i < bedingung.size()) {
        const char c = bedingung[i];
        // A quote doubled inside a text is its escaped form and does not end the text. The ++i
        // after the loop steps over the closing quote.
        if (c == '\'' || c == '"') {
            ++i;
            while (i < bedingung.size()) {
                if (bedingung[i] == c) {
                    if (i + 1 < bedingung.size() && bedingung[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (Wortzeichen(c)) {
            const std::size_t b = i;
            while (i < bedingung.size() && Wortzeichen(bedingung[i]))
                ++i;
            // Example: Kunden.Name LIKE 'a b' gives kunden, name and like. Keywords and numbers
            // become words too, which can only keep a join.
            woerter.insert(Klein(bedingung.substr(b, i - b)));
        } else {
            ++i;
        }
    }
    return woerter;
}

} // namespace

Zaehlabfrage::Zaehlabfrage(const jet::Connection& verbindung, const std::string& basis)
{
    const std::size_t von = basis.find(" FROM ");
    if (von == std::string::npos)
        throw jet::JetError(jet::errSyntax, "the titles' query has no FROM");
    from_ = basis.substr(von);
    // Only one base table followed by one or more LEFT JOINs, each on one equality of two columns,
    // is understood. For anything else vorn_ stays empty, and Von returns from_ as it is.
    static const std::regex form(R"(^ FROM (\w+)((?: LEFT JOIN \w+ ON \w+\.\w+ = \w+\.\w+)+)\s*$)");
    static const std::regex join(R"( LEFT JOIN (\w+) ON (\w+)\.(\w+) = (\w+)\.(\w+))");
    std::smatch m;
    if (!std::regex_match(from_, m, form))
        return;
    std::vector<Join> joins;
    const std::string teil = m[2].str();
    for (auto it = std::sregex_iterator(teil.begin(), teil.end(), join); it != std::sregex_iterator(); ++it) {
        const std::smatch& j = *it;
        Join x;
        x.text = j[0].str();
        x.tabelle = Klein(j[1].str());
        std::string schluessel;
        // The key is the ON column on the joined table's side, and andere is the table on the
        // other side. When neither side names the joined table, the key stays empty and the join
        // is always kept.
        if (Klein(j[2].str()) == x.tabelle) {
            schluessel = Klein(j[3].str());
            x.andere = Klein(j[4].str());
        } else if (Klein(j[4].str()) == x.tabelle) {
            schluessel = Klein(j[5].str());
            x.andere = Klein(j[2].str());
        } else {
            x.andere = Klein(j[2].str());
        }
        // The joined table's columns and whether the ON column is its whole primary key.
        // A table whose columns cannot be read keeps its join.
        try {
            jet::Connection c = verbindung;
            jet::Recordset info = c.OpenRecordset("PRAGMA table_info(\"" + j[1].str() + "\")");
            int pkSpalten = 0;
            bool schluesselIstPk = false;
            for (; !info.Eof(); info.MoveNext()) {
                const std::string name = Klein(info.GetValue("name").AsText());
                x.spalten.push_back(name);
                if (info.GetValue("pk").AsInt() > 0) {
                    ++pkSpalten;
                    schluesselIstPk = schluesselIstPk || name == schluessel;
                }
            }
            // Only an ON column that is the table's whole primary key keeps the join from
            // repeating a base row, and a LEFT JOIN never loses one, so COUNT(*) is the same
            // without that join.
            x.aufSchluessel = !schluessel.empty() && pkSpalten == 1 && schluesselIstPk;
        } catch (const jet::JetError&) {
            x.aufSchluessel = false;
        }
        joins.push_back(std::move(x));
    }
    // vorn_ is set only after every join has been read; an empty vorn_ marks a FROM part that is
    // not pruned.
    vorn_ = " FROM " + m[1].str();
    joins_ = std::move(joins);
}

std::string Zaehlabfrage::Sql(const std::string& bedingung) const
{
    return "SELECT COUNT(*)" + Von(bedingung) + (bedingung.empty() ? std::string() : " WHERE " + bedingung);
}

std::string Zaehlabfrage::Von(const std::string& bedingung) const
{
    std::string from = from_;
    if (!vorn_.empty()) {
        const std::set<std::string> woerter = Woerter(bedingung);
        std::set<std::string> gebraucht;
        std::vector<bool> behalten(joins_.size());
        // Joins are judged from last to first, so the table that a kept later join hangs on is in
        // gebraucht before that table's own join is judged. Example: with FROM a LEFT JOIN b ON
        // a.x = b.id LEFT JOIN c ON b.y = c.id and the condition c.name = 'q', c is kept, which
        // makes b needed, so both joins stay.
        for (std::size_t k = joins_.size(); k-- > 0;) {
            const Join& j = joins_[k];
            bool noetig = !j.aufSchluessel || woerter.count(j.tabelle) || gebraucht.count(j.tabelle);
            // Any word equal to one of the table's columns keeps the join, even when the condition
            // means a column of that name in another table.
            for (const std::string& s : j.spalten)
                noetig = noetig || woerter.count(s);
            behalten[k] = noetig;
            if (noetig)
                gebraucht.insert(j.andere);
        }
        from = vorn_;
        for (std::size_t k = 0; k < joins_.size(); ++k)
            if (behalten[k])
                from += joins_[k].text;
    }
    return from;
}

} // namespace crossquery
