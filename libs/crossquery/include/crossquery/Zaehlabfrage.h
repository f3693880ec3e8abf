#pragma once
// The statement behind the live count: "SELECT COUNT(*)", the base query from its first " FROM ",
// and the condition. A LEFT JOIN on the joined table's primary key neither adds nor removes
// titles: when the condition names none of that table's columns, the count leaves it out.
#include "jet/Connection.h"

#include <map>
#include <string>
#include <vector>

namespace crossquery {

class Zaehlabfrage {
public:
    // The base query as the title recordset has it; its FROM part is read once here.
    Zaehlabfrage(const jet::Connection& verbindung, const std::string& basis);
    // The count of the titles meeting `bedingung` (SQLite text, empty for all).
    std::string Sql(const std::string& bedingung) const;
    // The FROM part that reads the titles meeting `bedingung` (SQLite text) as the base query
    // does, without the joins that the condition does not need.
    std::string Von(const std::string& bedingung) const;

private:
    struct Join {
        std::string text;              // " LEFT JOIN t ON a.b = c.d"
        std::string tabelle;           // lower case
        std::string andere;            // the table on the other side of ON, lower case
        bool aufSchluessel = false;    // ON names the joined table's whole primary key
        std::vector<std::string> spalten;   // lower case
    };
    std::string from_;                 // the whole FROM part, used when it has another shape
    std::string vorn_;                 // " FROM t" before the joins
    std::vector<Join> joins_;
};

} // namespace crossquery
