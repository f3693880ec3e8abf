/*
 * Turns the text of a value box into a rating and writes the chosen ratings into titles.
 * SchreibeBewertungen builds one UPDATE that names only the rows holding a value, in row order. It
 * then runs that UPDATE once per title, using the shared values plus that title's key.
 */
#include "grids/Bewertungsaenderung.h"

#include <string>
#include <vector>

namespace grids {

bool Bewertungswerte::Leer() const
{
    for (const auto& w : wert)
        if (w)
            return false;
    return true;
}

const char* BewertungsFeld(int zeile)
{
    static const char* const kFelder[] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};
    return zeile >= 0 && zeile < 5 ? kFelder[zeile] : nullptr;
}

std::optional<int> BewertungAusText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Three or more digits give 10 without calling toInt. Two digits go through min, so "12"
    // becomes 10 and "7" stays 7.
    if (t.size() > 2)
        return 10;
    return std::min(10, t.toInt());
}

void SchreibeBewertungen(jet::Connection& db, const QVector<qint64>& titel, const Bewertungswerte& werte,
                         const QString& jetzt, const QString& benutzer)
{
    // With nothing to set or no title, no transaction is opened.
    if (werte.Leer() || titel.isEmpty())
        return;
    std::string sql = "UPDATE tblTitel SET ";
    std::vector<jet::Value> feste;
    for (int i = 0; i < 5; ++i)
        if (werte.wert[i]) {
            sql += std::string(BewertungsFeld(i)) + " = ?, ";
            feste.emplace_back(*werte.wert[i]);
        }
    // The placeholders must keep this order: rating values first, then the edit stamp, then the
    // TitelID added per title.
    sql += "GeändertAm = ?, GeändertVon = ? WHERE TitelID = ?";
    feste.emplace_back(jetzt.toStdString());
    feste.emplace_back(benutzer.toStdString());
    db.BeginTrans();
    try {
        for (qint64 t : titel) {
            // Each title gets a fresh copy, so only its own TitelID follows the shared values.
            std::vector<jet::Value> p = feste;
            p.emplace_back(static_cast<long long>(t));
            db.Execute(sql, p);
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

} // namespace grids
