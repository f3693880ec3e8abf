#pragma once
// The title pool builders. A planning run starts from a source (a collection list or a saved
// search) and a control string; the builder turns both into one query over all titles, copies
// the matching titles into the pool table and drops every title whose sound file is missing.
//   clsPlayerInTitelPool    the player's: TitelPool (with StreamingLog dropped alongside)
//   clsPlayerInPLTitelPool  the planning dialog's: PLTitelPool (with StundenLog)
// A saved search's condition is translated and runs as one read-only statement that yields
// the title ids; the rating and duration conditions of the control string are bound values.
#include "jet/Connection.h"
#include "jet/Recordset.h"
#include "planning/PlanungsFehler.h"
#include "planning/PlanungsUmgebung.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataEnvironment;

namespace planung {

class Dateibestand;
class PoolQuelle;

// The texts of the data environment's AlleTitelDaten (all titles with their lookups, no WHERE)
// and AlleTitelAusListe (the same for one list, its "?" the ListenID).
struct PoolQuellen {
    std::string alleTitelDaten;
    std::string alleTitelAusListe;
    static PoolQuellen Standard();
    // The texts of the program's data environment `DB`.
    static PoolQuellen AusDatenumgebung(const DataEnvironment& db);
};

class clsTitelPoolBuilder {
public:
    // Keys of StatusMeldungen: the pool table is made (value: its rows), then one title of the
    // file check (value: its running number from 1), which the window shows with its text 0.
    static constexpr const char* kSQLFertig = "SQLFertig";
    static constexpr const char* kDateiPruefung = "DateiPruefung";

    virtual ~clsTitelPoolBuilder();
    clsTitelPoolBuilder(const clsTitelPoolBuilder&) = delete;
    clsTitelPoolBuilder& operator=(const clsTitelPoolBuilder&) = delete;

    std::function<void(const std::string& info, std::int64_t wert)> StatusMeldungen;
    std::function<void(std::int64_t titelZahl, const std::string& sql)> AbfrageFertig;
    // Text 1: the saved search was not found; text 2: the pool could not be built (details: the
    // reason); basSteuerString 0..2: the control string was refused.
    std::function<void(const PlanungsMeldung&)> Fehler;

    // Builds the pool; false without a source, for a missing saved search or on an error.
    bool MachFilterSQL(std::int64_t suchID, const std::string& extraWerte);
    void CheckForSoundFiles();

    // The pool table's rows ("SELECT * FROM" the table), read at the first call after a build.
    jet::Recordset& TitelRS();
    const std::string& PoolTabelle() const { return tabelle_; }
    std::int64_t TitelMitSoundFile() const { return mitSoundFile_; }
    std::int64_t TitelAnzahl() const { return titelAnzahl_; }
    // Titles of the source left out of the last pool: no priority of 0 to 10, or no interpreter.
    std::int64_t TitelAusgelassen() const { return ausgelassen_; }
    const std::string& SQL_String() const { return sqlString_; }
    const std::string& SQL_Bedingungen() const { return sqlBedingungen_; }
    std::int64_t SuchID() const { return suchID_; }
    const std::string& DatenString() const { return datenString_; }

protected:
    clsTitelPoolBuilder(jet::Connection db, PoolQuellen quellen, std::function<bool(const std::string&)> dateiDa,
                        std::string tabelle, std::string begleitLog, std::string modul, bool dialog);

private:
    // What the connection has written, as far as a kept pool table depends on it.
    struct Stand {
        long long aenderungen = 0, datenVersion = 0, schemaVersion = 0;
        bool operator==(const Stand& o) const
        {
            return aenderungen == o.aenderungen && datenVersion == o.datenVersion && schemaVersion == o.schemaVersion;
        }
    };
    Stand LiesStand() const;
    void FuegeEin(const std::vector<long long>& titel);
    void ErneuerePool(const std::vector<long long>& titel, const std::vector<long long>& unplanbar);
    void Melde(int nummer, const std::string& details);
    std::string TitelRSQuelle() const;

    jet::Connection db_;
    PoolQuellen quellen_;
    std::function<bool(const std::string&)> dateiDa_;
    std::string tabelle_, begleitLog_, modul_;
    bool dialog_;
    std::unique_ptr<Dateibestand> bestand_;
    std::unique_ptr<PoolQuelle> quelle_;   // the dialog's source rows, while stand_ holds
    std::string quellSchluessel_;
    std::vector<long long> poolIDs_;   // the pool table's TitelIDs after the last file check, in its order
    std::optional<Stand> stand_;   // after a build that succeeded   // files found by the earlier checks
    jet::Recordset titelRS_;
    bool titelRSFaellig_ = false;   // built, not read yet
    std::int64_t mitSoundFile_ = 0, titelAnzahl_ = 0, suchID_ = 0, ausgelassen_ = 0;
    std::string sqlString_, sqlBedingungen_, datenString_;
};

class clsPlayerInTitelPool : public clsTitelPoolBuilder {
public:
    clsPlayerInTitelPool(jet::Connection db, PoolQuellen quellen, std::function<bool(const std::string&)> dateiDa)
        : clsTitelPoolBuilder(std::move(db), std::move(quellen), std::move(dateiDa), "TitelPool", "StreamingLog",
                              "clsPlayerInTitelPool", false) {}
};

class clsPlayerInPLTitelPool : public clsTitelPoolBuilder {
public:
    clsPlayerInPLTitelPool(jet::Connection db, PoolQuellen quellen, std::function<bool(const std::string&)> dateiDa)
        : clsTitelPoolBuilder(std::move(db), std::move(quellen), std::move(dateiDa), "PLTitelPool", "StundenLog",
                              "clsPlayerInPLTitelPool", true) {}
};

} // namespace planung
