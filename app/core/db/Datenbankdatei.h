#pragma once
// Work on database files that no connection of the data environment holds: online copy, checks
// and the schema version. Keys are passed through and never reach an error text.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace Datenbankdatei {

struct Schliesser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Schliesser>;

Handle Oeffne(const std::string& pfad, const std::string& schluessel, bool nurLesen);

// Runs SQL without results; throws jet::JetError.
void Fuehre(sqlite3* db, const std::string& sql);
// The first column of the first row as a number (0 when there is none).
long long Zahl(sqlite3* db, const std::string& sql);

// Copies `quelle` into the existing (empty) file `ziel` with the engine's online backup.
void KopiereOnline(const std::string& quelle, const std::string& schluessel, const std::string& ziel);

// The tables every main database holds.
const std::vector<std::string>& Programmtabellen();
// Throws unless the file opens with the key, passes the integrity check and holds the program's
// tables.
void Pruefe(const std::string& pfad, const std::string& schluessel);

// PRAGMA user_version of the file.
long long SchemaVersion(const std::string& pfad, const std::string& schluessel);

// User tables of the open database `schema` ("main", an attached name), in the engine's order.
std::vector<std::string> Tabellen(sqlite3* db, const std::string& schema);
// Column names of a table.
std::vector<std::string> Spalten(sqlite3* db, const std::string& schema, const std::string& tabelle);

std::string Zitiert(const std::string& name);

} // namespace Datenbankdatei
