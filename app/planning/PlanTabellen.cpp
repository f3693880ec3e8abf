/*
 * Creates and indexes the play logs, answers questions about tables, and holds the SQL texts the
 * planners run on them. Each log is built through InEinemSchritt, so its table and its Einsatz
 * index commit together or not at all. StreamingLog is first dropped in a transaction of its own
 * under OhneUeberschreiben and may then be seeded from TitelPool. VorrangVorDatumCheck reads the
 * newest real plays through a capped, read-only command.
 */
#include "planning/PlanTabellen.h"

#include "jet/Catalog.h"
#include "jet/Workgroup.h"
#include "planning/PlanungsFehler.h"

namespace planung {

// Returns the function's own static strings, so the reference stays valid after the call. Any
// other name throws PlanungsFehler code 4 carrying the name.
const std::string& PoolTabelleName(const std::string& name)
{
    static const std::string kTitelPool = "TitelPool", kPLTitelPool = "PLTitelPool";
    if (name == kTitelPool)
        return kTitelPool;
    if (name == kPLTitelPool)
        return kPLTitelPool;
    throw PlanungsFehler("basPlanung", 4, name);
}

void LoescheTabelle(const jet::Connection& db, const std::string& tabelle) noexcept
{
    // Every exception from the catalog is swallowed, which keeps the noexcept promise.
    try {
        jet::Catalog(db.Handle()).DeleteTable(tabelle);
    } catch (...) {
    }
}

bool HatTabelle(const jet::Connection& db, const std::string& tabelle)
{
    return jet::Catalog(db.Handle()).HasTable(tabelle);
}

OhneUeberschreiben::OhneUeberschreiben(sqlite3* h) : h_(h)
{
    jet::InternalScope intern(h_);
    sqlite3_stmt* st = nullptr;
    // If the query fails or returns no row, vorher_ stays -1 and the setting is left alone.
    if (sqlite3_prepare_v2(h_, "PRAGMA secure_delete", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        vorher_ = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // Only a setting of 1 is lowered to FAST. A setting of 0, or one already at FAST, is left as
    // it is, and the destructor restores only a setting this constructor changed.
    if (vorher_ == 1)
        sqlite3_exec(h_, "PRAGMA secure_delete = FAST", nullptr, nullptr, nullptr);
}

OhneUeberschreiben::~OhneUeberschreiben()
{
    if (vorher_ != 1)
        return;
    jet::InternalScope intern(h_);
    sqlite3_exec(h_, "PRAGMA secure_delete = 1", nullptr, nullptr, nullptr);
}

namespace {

// The one layout of the logs that copy tblTitelLog: its autonumber TitLogID stays the key.
void ErzeugeTitelLogKopie(jet::Connection db, const std::string& tabelle)
{
    // Has no IF NOT EXISTS, so a log that already exists makes this throw and the enclosing
    // transaction roll back.
    db.Execute("CREATE TABLE \"" + tabelle +
               "\" (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME TEXT)");
}

// Every log is read by time.
void ErzeugeEinsatzIndex(jet::Connection db, const std::string& tabelle)
{
    // IF NOT EXISTS makes repeat calls harmless, which ErgaenzeLogIndizes relies on for each
    // existing log; for PlaylistLog the index is named PlaylistLog_Einsatz.
    db.Execute("CREATE INDEX IF NOT EXISTS \"" + tabelle + "_Einsatz\" ON \"" + tabelle + "\" (Einsatz)");
}

// Makes `tabelle` and its index in one transaction, so that a failure leaves neither.
template <class Bau>
void InEinemSchritt(const jet::Connection& db, const Bau& bau)
{
    jet::Connection c = db;
    c.BeginTrans();
    try {
        // Any exception from bau rolls the transaction back and is rethrown unchanged, so callers
        // see the original error.
        bau();
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        throw;
    }
}

} // namespace

const std::vector<std::string>& LogTabellen()
{
    static const std::vector<std::string> namen = {"PlaylistLog", "StundenLog", "StreamingLog", "TempLog"};
    return namen;
}

std::int64_t ErzeugePlaylistLog(const jet::Connection& db)
{
    std::int64_t zeilen = 0;
    // The copied rows keep their TitLogIDs, so their keys match those in tblTitelLog.
    InEinemSchritt(db, [&] {
        ErzeugeTitelLogKopie(db, "PlaylistLog");
        ErzeugeEinsatzIndex(db, "PlaylistLog");
        // The make-table of the design copies the plays of title 0.
        zeilen = jet::Connection(db).Execute("INSERT INTO PlaylistLog (TitLogID, TitelID, Einsatz) "
                            "SELECT TitLogID, TitelID, Einsatz FROM tblTitelLog WHERE tblTitelLog.TitelID = 0");
    });
    return zeilen;
}

bool ErzeugePlaylistLogWennNoetig(const jet::Connection& db)
{
    // An existing table is left untouched and the call answers false.
    if (HatTabelle(db, "PlaylistLog"))
        return false;
    ErzeugePlaylistLog(db);
    return true;
}

void ErzeugeStundenLog(const jet::Connection& db)
{
    InEinemSchritt(db, [&] {
        ErzeugeTitelLogKopie(db, "StundenLog");
        ErzeugeEinsatzIndex(db, "StundenLog");
    });
}

void ErzeugeTempLog(const jet::Connection& db)
{
    InEinemSchritt(db, [&] {
        ErzeugeTitelLogKopie(db, "TempLog");
        ErzeugeEinsatzIndex(db, "TempLog");
    });
}

namespace {
Saatzeilen ErzeugeStreamingLog(const jet::Connection& db, const char* saat)
{
    Saatzeilen zeilen;
    // The old table goes first, in a transaction of its own and without zeroing its pages: the
    // new table then fills pages that were free when its transaction began, which the journal
    // need not save. A failure between the two leaves no table, which the next set-up makes.
    if (HatTabelle(db, "StreamingLog")) {
        // The scope ends with the if-block, so only the drop runs with secure_delete lowered; the
        // setting is restored before the new table is built.
        OhneUeberschreiben schnell(db.Handle());
        InEinemSchritt(db, [&] { jet::Catalog(db.Handle()).DeleteTable("StreamingLog"); });
    }
    InEinemSchritt(db, [&] {
        jet::Catalog(db.Handle())
            .CreateTable("StreamingLog", {{"StrID", jet::DataType::Integer, 0, false, true},
                                          {"TitelID", jet::DataType::Integer},
                                          {"Einsatz", jet::DataType::Date}});
        // Rows first, then the index: one sort instead of an index insert per row.
        if (saat) {
            jet::Connection c(db);
            zeilen.anzahl = c.Execute(saat);
            // LastInsertId is read only when rows came in. With 300 pool rows, anzahl is 300 and
            // the seeded StrIDs run from letzteStrID - 299 to letzteStrID.
            zeilen.letzteStrID = zeilen.anzahl > 0 ? c.LastInsertId() : 0;
        }
        ErzeugeEinsatzIndex(db, "StreamingLog");
    });
    return zeilen;
}
} // namespace

// Calls the two-argument overload with no seed, so the table comes out empty and the counts are
// discarded.
void ErzeugeStreamingLog(const jet::Connection& db) { ErzeugeStreamingLog(db, nullptr); }

Saatzeilen ErzeugeStreamingLogAusPool(const jet::Connection& db) { return ErzeugeStreamingLog(db, sql::TLogInStreamingLog); }

void ErgaenzeLogIndizes(const jet::Connection& db)
{
    // Logs that are missing are skipped, not made.
    for (const std::string& t : LogTabellen())
        if (HatTabelle(db, t))
            ErzeugeEinsatzIndex(db, t);
    // The real plays too: the play-log window reads their ranges along it, in the order it shows them.
    if (HatTabelle(db, "tblTitelLog"))
        ErzeugeEinsatzIndex(db, "tblTitelLog");
}

jet::Command VorrangVorDatumCheckBefehl(const jet::Connection& db)
{
    jet::Command c(db, "VorrangVorDatumCheck", sql::VorrangVorDatumCheck);
    c.SetLockType(jet::LockType::ReadOnly);
    // Only the newest plays decide the start values; the cap keeps the set-up from reading the
    // whole log (the engine walks the time index backwards and stops).
    c.SetMaxRecords(kVorrangVorDatumCheckZeilen);
    return c;
}

std::vector<int> VorrangVorDatumCheck(const jet::Connection& db, const std::string& anfangZeit)
{
    std::vector<int> vorrang;
    vorrang.reserve(static_cast<std::size_t>(kVorrangVorDatumCheckZeilen));
    jet::Recordset rs = VorrangVorDatumCheckBefehl(db).Open({anfangZeit});
    for (; !rs.Eof(); rs.MoveNext())
        vorrang.push_back(static_cast<int>(rs[1].GetValue().AsInt()));
    return vorrang;
}

namespace sql {
const char* const TitelIDJetztInLog = "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, NOW())";
const char* const PL_MitTitelDaten =
    "SELECT PlaylistLog.Einsatz, tblTitel.TitelID, tblTitel.DauerInSeks, tblTitel.VollerPfad, tblTitel.TagTitel, "
    "tblTitel.TagInterpret, tblTitel.Vorrang, PlaylistLog.TitLogID FROM PlaylistLog, tblTitel "
    "WHERE PlaylistLog.TitelID = tblTitel.TitelID ORDER BY PlaylistLog.Einsatz DESC";
// Von is inclusive and Bis exclusive.
const char* const PL_LoescheLogsVonBis = "DELETE FROM PlaylistLog WHERE (Einsatz >= ?) AND (Einsatz < ?)";
// The dates are inclusive at both ends and the hours half-open: VonStunde 6 and BisStunde 10 keep
// plays from 06:00 up to 09:59 on each day in range.
const char* const PlaylistLogCheck =
    "SELECT * FROM PlaylistLog WHERE (Einsatz >= ?) AND (Einsatz <= ?) AND HOUR(einsatz) >= int(?) "
    "AND HOUR(einsatz) < int(?) ORDER BY Einsatz";
const char* const HolePLVorgaenger =
    "SELECT tblTitel.InterpretID, tblTitel.TitelID, tblTitel.BPM, tblTitel.DauerInSeks, tblTitel.KomponistID, "
    "tblTitel.TitelGruppenID, PlaylistLog.Einsatz FROM tblTitel, PlaylistLog WHERE tblTitel.TitelID = "
    "PlaylistLog.TitelID AND (PlaylistLog.Einsatz >= ?) AND (PlaylistLog.Einsatz < ?) ORDER BY PlaylistLog.Einsatz DESC";
const char* const HoleVorgaenger =
    "SELECT tblTitel.InterpretID, tblTitel.TitelID, tblTitel.BPM, tblTitel.DauerInSeks, tblTitel.KomponistID, "
    "tblTitel.TitelGruppenID, StreamingLog.Einsatz FROM tblTitel, StreamingLog WHERE tblTitel.TitelID = "
    "StreamingLog.TitelID AND (StreamingLog.Einsatz >= ?) AND (StreamingLog.Einsatz < ?) "
    "ORDER BY StreamingLog.Einsatz DESC";
// Makes one StreamingLog row per TitelPool row, with its LetztesAbspiel as the play time.
const char* const TLogInStreamingLog =
    "INSERT INTO StreamingLog (TitelID, Einsatz) SELECT TitelID, LetztesAbspiel FROM TitelPool";
// Both limits are exclusive; grouping gives one row per title and name pair, ordered by name.
const char* const HoleTitelAusLog =
    "SELECT tblTitelLog.TitelID, tblTitel.TagTitel FROM tblTitel, tblTitelLog WHERE tblTitel.TitelID = "
    "tblTitelLog.TitelID AND (tblTitelLog.Einsatz > ?) AND (tblTitelLog.Einsatz < ?) "
    "GROUP BY tblTitel.TagTitel, tblTitelLog.TitelID ORDER BY tblTitel.TagTitel";
const char* const VorrangVorDatumCheck =
    "SELECT tblTitelLog.Einsatz, tblTitel.Vorrang FROM tblTitelLog, tblTitel WHERE tblTitelLog.TitelID = "
    "tblTitel.TitelID AND (tblTitelLog.Einsatz < ?) ORDER BY tblTitelLog.Einsatz DESC";
const char* const MaxAbspInPLTitelPool =
    "SELECT MAX(LetztesAbspiel) AS MaxEinsatz FROM PLTitelPool WHERE LetztesAbspiel > ?";
// Shifts every play after PLStart2 by PLStart minus MaxEinsatz, so the latest one lands on
// PLStart. With MaxEinsatz at 12:00 and PLStart at 08:00, a play at 11:50 moves to 07:50.
const char* const PLTPAbspVorStartSetzen =
    "UPDATE PLTitelPool SET LetztesAbspiel=DATEADD('s',DATEDIFF('s',?,LetztesAbspiel),?) WHERE LetztesAbspiel > ?";
// Only titles with no real play at all get the given time.
const char* const FreieTPoolTitelAbspieleSetzen =
    "UPDATE TitelPool SET LetztesAbspiel = ? WHERE NOT EXISTS "
    "(SELECT 1 FROM tblTitelLog WHERE tblTitelLog.TitelID = TitelPool.TitelID)";
const char* const InsPlaylistLog = "INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (?, ?)";
const char* const InsStundenLog = "INSERT INTO StundenLog (TitelID, Einsatz) VALUES (?, ?)";
const char* const InsStreamingLog = "INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (?, ?)";
// The parameters come in the order Einsatz, then InterpretID.
const char* const InterpretAbgespielt = "UPDATE tblInterpreten SET LetztesAbspiel=? WHERE InterpretID=?";
} // namespace sql

} // namespace planung
