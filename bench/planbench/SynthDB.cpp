/*
 * Builds and opens the scratch SQLite databases that the planner benchmarks run on. ErzeugeSynthDB
 * deletes the target file, creates an empty one and runs the schema script through Exec. It then
 * fills interpreters, titles and one saved search inside a single transaction, drawing every value
 * from a generator seeded by the options, so a given seed repeats the same draws in the same
 * build. OeffneDB is how callers get a jet::Connection on such a file, and ArbeitsOrdner picks the
 * folder for it.
 */
#include "SynthDB.h"

#include "jet/Keying.h"
#include "planning/Zeit.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace planbench {
namespace {

// Hands the whole script to sqlite3_exec, which runs several statements in turn. A failure becomes
// a runtime_error with SQLite's message, or "?" when there is none, and the message buffer is
// freed before the throw.
void Exec(sqlite3* db, const std::string& sql)
{
    char* fehler = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
        std::string text = fehler ? fehler : "?";
        sqlite3_free(fehler);
        throw std::runtime_error(text);
    }
}

} // namespace

std::string ArbeitsOrdner()
{
    std::error_code ec;
    // The error_code overload lets a missing or unreadable /dev/shm fall through to the temporary
    // folder instead of throwing.
    if (std::filesystem::is_directory("/dev/shm", ec))
        return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

jet::Connection OeffneDB(const std::string& datei)
{
    jet::Connection c;
    c.Open("Data Source=" + datei);
    return c;
}

void ErzeugeSynthDB(const std::string& datei, const std::string& schemaDatei, const SynthOptionen& o)
{
    std::filesystem::remove(datei);
    // Opening in Create mode only makes the empty file; the handle is closed at once, and the
    // schema is then loaded through the Connection below.
    sqlite3_close_v2(jet::OpenDatabaseFile(datei, "", jet::OpenMode::Create));
    jet::Connection c = OeffneDB(datei);
    std::ifstream in(schemaDatei);
    if (!in)
        throw std::runtime_error("schema not found: " + schemaDatei);
    std::stringstream s;
    s << in.rdbuf();
    Exec(c.Handle(), s.str());

    std::mt19937_64 gen(o.seed);
    auto zahl = [&](long long a, long long b) { return std::uniform_int_distribution<long long>(a, b)(gen); };
    // With 0 interpreters, 2000 titles give 2000 / 7 = 285; fewer than 7 titles still give 1.
    const long long interpreten = o.interpreten > 0 ? o.interpreten : std::max(1LL, o.titel / 7);
    const planung::Zeitpunkt jetzt = *planung::LiesZeit(o.jetzt);
    // One transaction around all inserts, so the rows are committed together at the end.
    c.BeginTrans();
    for (long long i = 1; i <= interpreten; ++i)
        c.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret, LetztesAbspiel) VALUES (?, ?, ?)",
                  {i, "Interpret " + std::to_string(i), planung::ZeitText(jetzt - zahl(60, 60 * 24 * 3600))});
    for (long long id = 1; id <= o.titel; ++id) {
        // A normal draw around 5.5 (spread 2.5), rounded and clamped to 0..10: 12.3 gives 10 and
        // -1.2 gives 0.
        const int vorrang = static_cast<int>(
            std::min(10L, std::max(0L, std::lround(std::normal_distribution<>(5.5, 2.5)(gen)))));
        // A tenth of the titles has no known tempo.
        const long long bpm = zahl(1, 10) == 1 ? 0 : zahl(70, 170);
        c.Execute("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, InterpretID, "
                  "BPM, DauerInSeks, LetztesAbspiel) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                  {id, "Titel " + std::to_string(id), "/synth/" + std::to_string(id) + ".mp3", vorrang, zahl(0, 10),
                   zahl(0, 10), zahl(0, 10), zahl(0, 10), zahl(1, interpreten), bpm, zahl(120, 420),
                   planung::ZeitText(jetzt - zahl(60, 60 * 24 * 3600))});
    }
    // Saved search 1 is the search whose ID the benchmarks pass to MachFilterSQL(1, ...).
    c.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
              "(1, '<all songs with soundfile>', ?, 1)",
              {std::string("synth\r\n")});
    c.CommitTrans();
}

} // namespace planbench
