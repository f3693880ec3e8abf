/*
 * Parses the planning control string into typed slider, lock and number settings, and turns its
 * rating and duration parts into WHERE-clause fragments. Lies splits the text with Teile, first on
 * '~' and then on ';', and keeps those items verbatim in gruppen_ so Text can rebuild the input.
 * It checks the group and item counts before reading any number, and reads numbers through Zahl,
 * which adds range checks to LeseZahlAnfang. ReglerSekSQL uses both the typed values and the raw
 * items from Eintrag, because some of its choices compare item texts rather than numbers.
 */
#include "planning/SteuerString.h"

#include "planning/PlanungsFehler.h"

#include <cctype>
#include <cmath>

namespace planung {
namespace {

const char* const kModul = "basSteuerString";

// Empty pieces are kept: "a;;b" gives three items, "" gives one empty item, and a trailing
// separator adds an empty last item, so an item count in Lies is the separator count plus one.
std::vector<std::string> Teile(std::string_view s, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find(sep, start);
        out.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos)
            return out;
        start = p + 1;
    }
}

// Error details: group 0, item 7 holding "11" gives ~0;7 "11".
std::string Ort(int g, int i, const std::string& text)
{
    return "~" + std::to_string(g) + ";" + std::to_string(i) + " \"" + text + "\"";
}

int Zahl(const std::vector<std::string>& items, int g, int i, int min, int max)
{
    const auto v = LeseZahlAnfang(items[i]);
    if (!v)
        throw PlanungsFehler(kModul, 0, Ort(g, i, items[i]));
    if (*v < min || *v > max)
        throw PlanungsFehler(kModul, 1, Ort(g, i, items[i]));
    return static_cast<int>(*v);
}

} // namespace

// Only spaces are skipped, so an all-space item reads as 0. A sign, then digits and at most one
// point are gathered up to the first other character: "1.2.3" reads "1.2" and gives 1, while "-"
// or "." hold no digit and give nothing.
std::optional<double> LeseZahlAnfang(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i == s.size())
        return 0.0;   // an empty box
    std::string zahl;
    if (s[i] == '-' || s[i] == '+')
        zahl += s[i++];
    bool ziffer = false, punkt = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            zahl += c;
            ziffer = true;
        } else if (c == '.' && !punkt) {
            zahl += c;
            punkt = true;
        } else {
            break;
        }
    }
    if (!ziffer)
        return std::nullopt;
    // std::nearbyint rounds in the current rounding mode, which is to nearest with ties to even by
    // default: "2.5" gives 2, "3.5" gives 4, "12.5" gives 12.
    return std::nearbyint(std::strtod(zahl.c_str(), nullptr));
}

SteuerString SteuerString::Lies(std::string_view text)
{
    SteuerString s;
    // An empty text gives the empty string: Leer() is true and ReglerSekSQL makes no conditions
    // from it.
    if (text.empty())
        return s;
    for (const auto& g : Teile(text, '~'))
        s.gruppen_.push_back(Teile(g, ';'));
    auto& gr = s.gruppen_;
    // For a wrong group count the number in the details is the count itself, e.g. "~3" for three
    // groups.
    const auto layout = [&](int g) { throw PlanungsFehler(kModul, 2, "~" + std::to_string(g) + " \"" + std::string(text) + "\""); };
    // The group count is checked first, so gr[0] to gr[3] exist for the item checks below.
    if (gr.size() != 4)
        layout(static_cast<int>(gr.size()));
    if (gr[0].size() != 15)
        layout(0);
    if (gr[1].size() != 2)
        layout(1);
    if (gr[2].size() != 6 && gr[2].size() != 7)
        layout(2);
    if (gr[3].size() != 5)
        layout(3);

    // Slider r takes item r as lower end, 5+r as upper end and 10+r as switch; items "3" and "7"
    // give 3..7, and an upper end below the lower one is error 1 at the upper item.
    for (int r = 0; r < 5; ++r) {
        Regler& rg = s.regler_[r];
        rg.unten = Zahl(gr[0], 0, r, 1, 10);
        rg.oben = Zahl(gr[0], 0, 5 + r, 1, 10);
        if (rg.oben < rg.unten)
            throw PlanungsFehler(kModul, 1, Ort(0, 5 + r, gr[0][5 + r]));
        rg.schalter = Zahl(gr[0], 0, 10 + r, 0, 2);
    }
    s.nullVorrang_ = Zahl(gr[1], 1, 0, 0, 1) == 1;
    s.nullDefs_ = Zahl(gr[1], 1, 1, 0, 1) == 1;
    for (int i = 0; i < 6; ++i)
        s.sperren_[i] = Zahl(gr[2], 2, i, 0, 1) == 1;
    // Without a seventh item, or with an empty one, playlisten_ stays nullopt.
    if (gr[2].size() == 7 && !gr[2][6].empty())
        s.playlisten_ = Zahl(gr[2], 2, 6, 0, 1) == 1;
    for (int i = 0; i < 5; ++i)
        s.zahlen_[i] = Zahl(gr[3], 3, i, -32768, 32767);
    return s;
}

// Teile keeps empty pieces and Lies throws on any bad layout, so rejoining with the same
// separators gives back exactly the text Lies was given.
std::string SteuerString::Text() const
{
    std::string out;
    for (std::size_t g = 0; g < gruppen_.size(); ++g) {
        if (g)
            out += '~';
        for (std::size_t i = 0; i < gruppen_[g].size(); ++i) {
            if (i)
                out += ';';
            out += gruppen_[g][i];
        }
    }
    return out;
}

const std::string& SteuerString::Eintrag(int g, int i) const
{
    // A static empty string, so the returned reference stays valid after the call.
    static const std::string leer;
    if (g < 0 || i < 0 || g >= static_cast<int>(gruppen_.size()) || i >= static_cast<int>(gruppen_[g].size()))
        return leer;
    return gruppen_[g][i];
}

ReglerBedingungen ReglerSekSQL(const SteuerString& s)
{
    ReglerBedingungen b;
    if (s.Leer())
        return b;
    std::vector<std::string> anzeige, sql;
    static const char* const kFeld[5] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};
    for (int r = 0; r < 5; ++r) {
        const auto& rg = s.Bewertung(r);
        // Switch values 1 and 2 both make a condition; only 0 skips the slider.
        if (!rg.An())
            continue;
        const std::string f = kFeld[r];
        const bool null = r == 0 ? s.NullVorrangPasst() : s.NullDefsPassen();
        // Group 1 item 0 rules the zero value of Vorrang, item 1 that of all of Def2..Def5.
        const std::string& zText = s.Eintrag(1, r == 0 ? 0 : 1);
        const std::string& loText = s.Eintrag(0, r);
        const std::string& hiText = s.Eintrag(0, 5 + r);
        const std::string lo = std::to_string(rg.unten), hi = std::to_string(rg.oben);
        // The item texts decide, not the numbers: "3" and "03" both read 3 but differ as texts, so
        // they give the range form 3..3.
        if (loText != hiText) {
            // Only the exact texts "1", "10" and a zero item "1" drop the condition; "01" as lower
            // end keeps it.
            if (zText == "1" && loText == "1" && hiText == "10")
                continue;   // the whole range and the zero value: everything passes
            const std::string kern = "(" + f + ">=@1 AND " + f + "<=@2)";
            const std::string form = null ? "(" + kern + " OR " + f + "=0)" : kern;
            // form holds @1 and @2 once each. Vorrang 3..7 with zero passing gives "((Vorrang>=3
            // AND Vorrang<=7) OR Vorrang=0)", the same with "?" for sql, and werte 3, 7.
            auto fuelle = [&](const std::string& a, const std::string& c) {
                std::string t = form;
                t.replace(t.find("@1"), 2, a);
                t.replace(t.find("@2"), 2, c);
                return t;
            };
            anzeige.push_back(fuelle(lo, hi));
            sql.push_back(fuelle("?", "?"));
            b.werte.emplace_back(rg.unten);
            b.werte.emplace_back(rg.oben);
        } else {
            anzeige.push_back(null ? "(" + f + "=" + lo + " OR " + f + "=0)" : f + "=" + lo);
            sql.push_back(null ? "(" + f + "=? OR " + f + "=0)" : f + "=?");
            b.werte.emplace_back(rg.unten);
        }
    }
    // The duration condition needs the duration filter switch on and at least one of the shortest
    // and longest items non-empty.
    if (s.LaengenFilter() && (!s.Eintrag(3, 1).empty() || !s.Eintrag(3, 2).empty())) {
        const int min = s.MinDauer(), max = s.MaxDauer();
        const std::string a = std::to_string(min), c = std::to_string(max);
        // A bound of 0 or less counts as not set: shortest 120 and longest 0 give "DauerInSeks
        // >=120" with one value.
        if (min > 0 && max > 0) {
            anzeige.push_back("(DauerInSeks >=" + a + " AND DauerInSeks <=" + c + ")");
            sql.push_back("(DauerInSeks >=? AND DauerInSeks <=?)");
            b.werte.emplace_back(min);
            b.werte.emplace_back(max);
        } else if (min > 0) {
            anzeige.push_back("DauerInSeks >=" + a);
            sql.push_back("DauerInSeks >=?");
            b.werte.emplace_back(min);
        } else {
            anzeige.push_back("DauerInSeks <=" + c);
            sql.push_back("DauerInSeks <=?");
            b.werte.emplace_back(max);
        }
    }
    // Each condition gets its own leading " AND ", so the result appends directly after an
    // existing condition; sql, anzeige and werte stay in the same order.
    for (std::size_t i = 0; i < sql.size(); ++i) {
        b.anzeige += " AND " + anzeige[i];
        b.sql += " AND " + sql[i];
    }
    return b;
}

} // namespace planung
