#pragma once
// Carrying the user's data into a shipped update database "_ZQUpdt.mdb" of a newer schema
// version. The shipped file is copied into the user folder with the database's key, every table
// that both databases have (but tblTips, whose shipped rows stay) is copied into the copy with
// its keys, and the copy becomes "ZQ.mdb" by an atomic rename; the previous database stays as
// "_ZQ_old.mdb". A failure at any step leaves a database that starts.
#include <QString>

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace Migration {

// A shipped update database waits: it exists and its schema version is above the main
// database's.
bool PruefeUpdate();

struct Tabellenbericht {
    std::string tabelle;
    long long zeilen = 0;              // rows of the old table
    long long nichtUebernommen = 0;    // rows the new table refused
    std::vector<std::string> fehlendeSpalten;   // old columns the new table lacks
};

struct Ergebnis {
    bool erfolg = false;
    bool abgebrochen = false;
    QString fehler;                    // the cause when it failed
    std::vector<Tabellenbericht> tabellen;
    long long NichtUebernommeneZeilen() const;
    long long NichtUebernommeneSpalten() const;
};

struct Rueckmeldung {
    std::function<void(long long wert, long long maximum)> fortschritt;  // rows of the current table
    std::function<void(int tabellenFertig)> tabelleFertig;
    std::function<bool()> abbrechen;   // asked while a table is copied; true ends the migration
};

// Runs the migration with TitelDB closed for its time; TitelDB is open again afterwards (on the
// new database after success, on the old one after a failure before the swap).
Ergebnis Updaten(const Rueckmeldung& rueck = {});

// Copies table `tabelle` of the attached old database "alt" into the same table of the open
// (main) new database, in one transaction: the new table is emptied, the common columns (names
// compare without case) are copied with their keys, rows the new table refuses are counted.
Tabellenbericht KopiereTabDaten(sqlite3* neu, const std::string& tabelleNeu, const std::string& tabelleAlt,
                                const Rueckmeldung& rueck);

// Test seam: called before each step ("Kopie", "Tabelle <name>", "AltSichern", "Tauschen",
// "Oeffnen", "Einstellungen"); a throw there fails the migration as a crash at that point would.
void SetzeSchrittFehler(std::function<void(const std::string& schritt)> fehler);

} // namespace Migration
