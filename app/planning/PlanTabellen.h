#pragma once
// The play logs and pool tables of planning and playback, and the statements on them.
//   tblTitelLog   real plays (shipped schema)
//   PlaylistLog   planned playlists; made from tblTitelLog with its key when missing
//   StundenLog    planned hour blocks and previews; made from tblTitelLog
//   TempLog       the statistics window's working copy; made from tblTitelLog
//   StreamingLog  titles the player planned ahead: StrID (autonumber key), TitelID, Einsatz
//   TitelPool / PLTitelPool  the candidates of the player's / the dialog's run
#include "jet/Command.h"
#include "jet/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace planung {

// The pool table names the planners accept; any other name is a PlanungsFehler.
const std::string& PoolTabelleName(const std::string& name);

// Drops a table through the catalog; a missing table, and every other failure, is ignored.
void LoescheTabelle(const jet::Connection& db, const std::string& tabelle) noexcept;
bool HatTabelle(const jet::Connection& db, const std::string& tabelle);

// While it lives, rows and tables deleted on the connection are not overwritten where that costs
// extra writes (secure_delete FAST). For the planners' own tables only (pools and StreamingLog):
// they hold copies of tblTitel's columns and planned times, and zeroing a whole library's worth
// of them made each rebuild write the table twice.
class OhneUeberschreiben {
public:
    explicit OhneUeberschreiben(sqlite3* h);
    ~OhneUeberschreiben();
    OhneUeberschreiben(const OhneUeberschreiben&) = delete;
    OhneUeberschreiben& operator=(const OhneUeberschreiben&) = delete;

private:
    sqlite3* h_;
    int vorher_ = -1;
};

// The four logs, in one layout each and each with an index "<table>_Einsatz" on Einsatz:
// PlaylistLog, StundenLog and TempLog copy tblTitelLog (TitLogID the autonumber key, TitelID,
// Einsatz); StreamingLog has StrID as its autonumber key.
const std::vector<std::string>& LogTabellen();

// PlaylistLog with the plays of title 0 (the make-table of the design); an existing table is an
// error. Answers the rows copied.
std::int64_t ErzeugePlaylistLog(const jet::Connection& db);
// PlaylistLog only when the table is missing; an existing table is used unchanged. Answers
// whether it was made.
bool ErzeugePlaylistLogWennNoetig(const jet::Connection& db);
void ErzeugeStundenLog(const jet::Connection& db);   // empty; an existing one is an error
void ErzeugeTempLog(const jet::Connection& db);      // empty; an existing one is an error
// Drops StreamingLog and makes it anew, empty.
void ErzeugeStreamingLog(const jet::Connection& db);
// The same, seeded with one row per title of TitelPool (TLogInStreamingLog): the old table goes in
// a transaction of its own, the new one and its rows come in one transaction.
// The seeded rows take the StrIDs up to letzteStrID in a row, in the order of TitelPool's rows.
struct Saatzeilen {
    std::int64_t anzahl = 0;
    std::int64_t letzteStrID = 0;
};
Saatzeilen ErzeugeStreamingLogAusPool(const jet::Connection& db);
// Adds the time index to each existing log that lacks it (databases from before it existed, or
// that lost it), the real plays' tblTitelLog included.
void ErgaenzeLogIndizes(const jet::Connection& db);

// The command VorrangVorDatumCheck that both planners start from: the priorities of the real
// plays before `anfangZeit`, newest first, at most kVorrangVorDatumCheckZeilen of them.
inline constexpr std::int64_t kVorrangVorDatumCheckZeilen = 500;
jet::Command VorrangVorDatumCheckBefehl(const jet::Connection& db);
std::vector<int> VorrangVorDatumCheck(const jet::Connection& db, const std::string& anfangZeit);

// The statements of the data environment on these tables, in this engine's SQL; every value is
// a "?" parameter, in the order the names give.
namespace sql {
extern const char* const TitelIDJetztInLog;      // TitelID
extern const char* const PL_MitTitelDaten;
extern const char* const PL_LoescheLogsVonBis;   // Von, Bis
extern const char* const PlaylistLogCheck;       // VonDatum, BisDatum, VonStunde, BisStunde
extern const char* const HolePLVorgaenger;       // two times
extern const char* const HoleVorgaenger;         // two times
extern const char* const TLogInStreamingLog;
extern const char* const HoleTitelAusLog;        // UntereGrenze, ObereGrenze
extern const char* const VorrangVorDatumCheck;   // AnfangZeit; run it through VorrangVorDatumCheckBefehl
extern const char* const MaxAbspInPLTitelPool;   // PLStart
extern const char* const PLTPAbspVorStartSetzen; // MaxEinsatz, PLStart, PLStart2
extern const char* const FreieTPoolTitelAbspieleSetzen;   // a time
extern const char* const InsPlaylistLog;         // TitelID, Einsatz
extern const char* const InsStundenLog;          // TitelID, Einsatz
extern const char* const InsStreamingLog;        // TitelID, Einsatz
extern const char* const InterpretAbgespielt;    // Einsatz, InterpretID
} // namespace sql

} // namespace planung
