#pragma once
// Securing and opening the main and the language database, and the schema questions.
#include <QString>

#include <functional>
#include <string>

namespace jet {
class Connection;
}

namespace basDB_Ops {

// Brings a freshly shipped main database (previous key) to the current key, then test-opens it
// as the database user. True when the test open succeeded; any failure is reported by a message
// that names its cause (missing file, wrong key, database in use, no space). A database that
// already has the current key stays open as DB().TitelDB.
bool SichereDB();

// SichereDB, then opens TitelDB on the main database and ZQSprachen (read-only) on the shipped
// language database, both as the database user. True when both are open.
bool OeffneDB();

// True when the main database has a user table of that name (names compare without case).
bool TabelleExistiert(const QString& tabelle);
// True when the table has that column; false also on any error.
bool SpalteExistiert(const QString& tabelle, const QString& spalte);

// Re-keys the database behind `verbindung` (open as the administrative user) to `neuerSchluessel`
// and leaves the connection closed; false on failure. Tests replace it to provoke failures.
using Verschluesseler = std::function<bool(jet::Connection& verbindung, const std::string& neuerSchluessel)>;
void SetzeVerschluesseler(Verschluesseler v);
// The one in use unless replaced.
bool StandardVerschluesseler(jet::Connection& verbindung, const std::string& neuerSchluessel);

// The message for a failure to open `datei` with the error being handled (call inside a catch).
QString OeffnungsFehlertext(const QString& datei, const QString& prozedur);

} // namespace basDB_Ops
