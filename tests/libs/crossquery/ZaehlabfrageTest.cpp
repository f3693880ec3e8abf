// The live count leaves out only joins that cannot change it, and counts as the full query does.
#include "CrossqueryFixture.h"
#include "crossquery/Zaehlabfrage.h"

#include <gtest/gtest.h>

namespace {

// One case: the joins appended after "FROM tblTitel", the condition handed to Sql, and whether the
// generated count must still contain the interpreter join.
struct ZaehlFall {
    const char* name;
    std::string joins;       // after "FROM tblTitel"
    std::string bedingung;   // SQLite text
    bool interpretBleibt;    // the join of tblInterpreten stays in the count
};
// On a failing case gtest prints only the case's name, not its strings.
void PrintTo(const ZaehlFall& f, std::ostream* os) { *os << f.name; }

class Zaehlen : public ::testing::TestWithParam<ZaehlFall> {};

// Every case starts with this join. Only a condition or a later join that refers to tblInterpreten
// is expected to keep it in the count.
const std::string kInterpret = " LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID";

TEST_P(Zaehlen, CountsAsTheFullQuery)
{
    const ZaehlFall& f = GetParam();
    cqtest::Datenbank db;
    // Title 1 is in two lists, title 2 in one: a join on a column that is no key repeats titles.
    db.verbindung.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'a'), (2, 'b')");
    // Title 1 gives two rows under a join on tblListenTitel, so leaving that join out would count
    // fewer rows than the full query.
    db.verbindung.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (1, 1), (2, 1), (1, 2)");
    const std::string basis = "SELECT tblTitel.* FROM tblTitel" + f.joins;
    const std::string sql = crossquery::Zaehlabfrage(db.verbindung, basis).Sql(f.bedingung);
    // The reference count wraps the whole base query, with the condition, in a subquery, so rows
    // repeated by a join are counted as the full result shows them. An empty condition adds no
    // WHERE.
    const std::string voll = "SELECT COUNT(*) FROM (" + basis + (f.bedingung.empty() ? "" : " WHERE " + f.bedingung) + ")";
    EXPECT_EQ(db.verbindung.OpenRecordset(sql).Fields(0).GetValue().AsInt(),
              db.verbindung.OpenRecordset(voll).Fields(0).GetValue().AsInt());
    // Checks the generated text itself; on failure the message prints the SQL.
    EXPECT_EQ(sql.find("JOIN tblInterpreten") != std::string::npos, f.interpretBleibt) << sql;
}

INSTANTIATE_TEST_SUITE_P(
    Joins, Zaehlen,
    ::testing::Values(
        ZaehlFall{"TitleConditionDropsTheJoin", kInterpret, " TagTitel LIKE 'Rock%' ", false},
        ZaehlFall{"NoConditionDropsTheJoin", kInterpret, "", false},
        ZaehlFall{"InterpreterConditionKeepsIt", kInterpret, " Interpret LIKE 'A%' ", true},
        ZaehlFall{"QualifiedColumnKeepsIt", kInterpret, " tblInterpreten.InterpretID = 1 ", true},
        ZaehlFall{"ANameInsideATextDoesNotCount", kInterpret, " TagTitel <> 'Interpret' ", false},
        ZaehlFall{"AColumnBothTablesHaveKeepsIt", kInterpret, " tblTitel.LetztesAbspiel IS NULL ", true},
        ZaehlFall{"JoinOnANonKeyIsKept",
                  kInterpret + " LEFT JOIN tblListenTitel ON tblListenTitel.TitelID = tblTitel.TitelID",
                  " TagTitel LIKE 'Rock%' ", false},
        ZaehlFall{"AJoinALaterOneNeedsIsKept",
                  kInterpret + " LEFT JOIN tblKomponisten ON tblKomponisten.KomponistID = tblInterpreten.IntGruppenID",
                  " Komponist IS NULL ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Zaehlabfrage, AnotherShapeOfQueryIsCountedWhole)
{
    cqtest::Datenbank db;
    // A comma join with its own WHERE is not "FROM tblTitel" plus joins. The expected SQL replaces
    // only the select list with COUNT(*) and keeps the rest word for word, and the empty condition
    // appends nothing.
    const std::string basis = "SELECT tblTitel.* FROM tblTitel, tblInterpreten WHERE 1 = 1";
    EXPECT_EQ(crossquery::Zaehlabfrage(db.verbindung, basis).Sql(""), "SELECT COUNT(*) FROM tblTitel, tblInterpreten WHERE 1 = 1");
}

} // namespace
