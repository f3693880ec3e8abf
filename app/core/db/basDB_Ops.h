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

// SichereDB, then opens TitelDB on the main database and ZQSprachen on the language database
// (Sprachdatenbank), both as the database user. True when both are open.
bool OeffneDB();
// The language database the program reads: in developer mode (or with the developer's marker file
// "Quilvaren.vbg" in the user folder) its own writable copy in the user folder, made from the
// shipped one when missing, so harvested texts land there; otherwise the shipped one, read-only.
QString Sprachdatenbank();
bool SprachdatenbankSchreibbar();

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
