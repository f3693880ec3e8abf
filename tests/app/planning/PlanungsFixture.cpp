/*
 * Implements the planning test fixture. Each test gets its own folder and SQLite file loaded with
 * the shipped ZQ.sql schema. Helpers run raw SQL, read rows back as text, insert titles with their
 * interpreters and plays, build a pool table, and assemble the planner's environment. Rows is the
 * base of Wert. Welt hands out closures that share the fixture's clock, random script and
 * missing-file set, so a test may change these after building a planner. The destructor closes the
 * connection before removing the folder.
 */
#include "PlanungsFixture.h"

#include "jet/Keying.h"
#include "jet/MakeTable.h"
#include "jet/Recordset.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace planungtest {

PlanungsDB::PlanungsDB()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the process id, suite name and test name, so concurrent runs and
    // different tests never share a file. Any '/' in a test name is replaced because it would
    // otherwise make subfolders.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    ordner = std::filesystem::temp_directory_path() / ("planung-" + std::to_string(::getpid()) + "-" + name);
    // Leftovers from an earlier run with the same process id and test name are removed first.
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    const std::string datei = (ordner / "ZQ.mdb").string();
    // The file is created through jet and the handle is closed at once; db then opens the file by
    // connection string.
    sqlite3_close_v2(jet::OpenDatabaseFile(datei, "", jet::OpenMode::Create));
    db.Open("Data Source=" + datei);
    // The tests' files are thrown away: no waiting for the disk.
    Exec("PRAGMA synchronous=OFF");
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream s;
    s << in.rdbuf();
    Exec(s.str());
}

PlanungsDB::~PlanungsDB()
{
    db.Close();
    std::error_code ec;
    // The error_code overload is used so that a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(ordner, ec);
}

void PlanungsDB::Exec(const std::string& sql)
{
    char* fehler = nullptr;
    // sqlite3_exec runs every statement in the string, which lets callers pass several statements
    // separated by semicolons. The engine's message is copied, then freed, then thrown as
    // runtime_error.
    if (sqlite3_exec(db.Handle(), sql.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
        std::string text = fehler ? fehler : "?";
        sqlite3_free(fehler);
        throw std::runtime_error(text);
    }
}

std::vector<std::string> PlanungsDB::Rows(const std::string& sql, const std::vector<jet::Value>& params)
{
    std::vector<std::string> out;
    jet::Recordset rs = db.OpenRecordset(sql, params, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        std::string zeile;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            if (i)
                zeile += "|";
            // Null fields print as NULL, so they cannot be confused with an empty text.
            zeile += rs[i].IsNull() ? "NULL" : rs[i].GetValue().AsText();
        }
        out.push_back(zeile);
    }
    return out;
}

std::string PlanungsDB::Wert(const std::string& sql, const std::vector<jet::Value>& params)
{
    auto r = Rows(sql, params);
    return r.empty() ? "<none>" : r[0];
}

void PlanungsDB::Fuege(const Titel& t)
{
    // An empty optional becomes a null Value, so a missing bpm, duration or last play is stored as
    // NULL.
    const auto opt = [](const auto& o) -> jet::Value { return o ? jet::Value(*o) : jet::Value(); };
    db.Execute("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, InterpretID, BPM, "
               "DauerInSeks, LetztesAbspiel) VALUES (?,?,?,?,0,0,0,0,?,?,?,?)",
               {t.id, t.tagTitel ? jet::Value(*t.tagTitel) : jet::Value("T" + std::to_string(t.id)), Pfad(t.id),
                t.vorrang, t.interpret, opt(t.bpm), opt(t.dauer), opt(t.letztesAbspiel)});
    // The interpreter is inserted only when its id is absent, so many titles may share one. It is
    // named "I" followed by its id.
    db.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) SELECT ?, ? WHERE NOT EXISTS "
               "(SELECT 1 FROM tblInterpreten WHERE InterpretID=?)",
               {t.interpret, "I" + std::to_string(t.interpret), t.interpret});
}

void PlanungsDB::Spiel(long long titelID, const std::string& einsatz)
{
    db.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, ?)", {titelID, einsatz});
}

void PlanungsDB::MachPool(const std::string& tabelle)
{
    // Replace mode rebuilds the table on every call, taking every title with the columns the
    // planners read.
    jet::MakeTable(db.Handle(), tabelle,
                   "SELECT tblTitel.TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, tblTitel.InterpretID, "
                   "tblTitel.KomponistID, tblTitel.LetztesAbspiel FROM tblTitel",
                   {}, jet::MakeTableMode::Replace);
}

planung::PlanungsUmgebung PlanungsDB::Welt()
{
    planung::PlanungsUmgebung u;
    // Funktion shares the script's deque, so values added to zufall after Welt() are still drawn.
    u.zufall = zufall.Funktion();
    // The clock reads the member each time it is called, so a test can move jetzt after building
    // the world.
    u.jetzt = [this] { return jetzt; };
    // The missing-file set is captured by shared pointer, so paths added later still count as
    // missing.
    auto f = fehlend;
    u.dateiDa = [f](const std::string& p) { return !f->count(p); };
    return u;
}

} // namespace planungtest
