#include "planning/PlanTabellen.h"

#include "jet/Catalog.h"
#include "jet/MakeTable.h"
#include "planning/PlanungsFehler.h"

namespace planung {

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
    try {
        jet::Catalog(db.Handle()).DeleteTable(tabelle);
    } catch (...) {
    }
}

bool HatTabelle(const jet::Connection& db, const std::string& tabelle)
{
    return jet::Catalog(db.Handle()).HasTable(tabelle);
}

bool ErzeugePlaylistLogWennNoetig(const jet::Connection& db)
{
    if (HatTabelle(db, "PlaylistLog"))
        return false;
    // The autonumber TitLogID of tblTitelLog becomes the new table's primary key.
    jet::MakeTable(db.Handle(), "PlaylistLog", "SELECT tblTitelLog.* FROM tblTitelLog WHERE (((tblTitelLog.TitelID)=0))");
    return true;
}

void ErzeugeStundenLog(const jet::Connection& db)
{
    jet::MakeTable(db.Handle(), "StundenLog", "SELECT tblTitelLog.* FROM tblTitelLog WHERE TitelID<0");
}

void ErzeugeTempLog(const jet::Connection& db)
{
    jet::MakeTable(db.Handle(), "TempLog", "SELECT * FROM tblTitelLog WHERE TitelID<0 ");
}

void ErzeugeStreamingLog(const jet::Connection& db)
{
    LoescheTabelle(db, "StreamingLog");
    jet::Catalog(db.Handle())
        .CreateTable("StreamingLog", {{"StrID", jet::DataType::Integer, 0, false, true},
                                      {"TitelID", jet::DataType::Integer},
                                      {"Einsatz", jet::DataType::Date}});
}

namespace sql {
const char* const TitelIDJetztInLog = "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, NOW())";
const char* const PL_MitTitelDaten =
    "SELECT PlaylistLog.Einsatz, tblTitel.TitelID, tblTitel.DauerInSeks, tblTitel.VollerPfad, tblTitel.TagTitel, "
    "tblTitel.TagInterpret, tblTitel.Vorrang, PlaylistLog.TitLogID FROM PlaylistLog, tblTitel "
    "WHERE PlaylistLog.TitelID = tblTitel.TitelID ORDER BY PlaylistLog.Einsatz DESC";
const char* const PL_LoescheLogsVonBis = "DELETE FROM PlaylistLog WHERE (Einsatz >= ?) AND (Einsatz < ?)";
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
const char* const TLogInStreamingLog =
    "INSERT INTO StreamingLog (TitelID, Einsatz) SELECT TitelID, LetztesAbspiel FROM TitelPool";
const char* const HoleTitelAusLog =
    "SELECT tblTitelLog.TitelID, tblTitel.TagTitel FROM tblTitel, tblTitelLog WHERE tblTitel.TitelID = "
    "tblTitelLog.TitelID AND (tblTitelLog.Einsatz > ?) AND (tblTitelLog.Einsatz < ?) "
    "GROUP BY tblTitel.TagTitel, tblTitelLog.TitelID ORDER BY tblTitel.TagTitel";
const char* const VorrangVorDatumCheck =
    "SELECT tblTitelLog.Einsatz, tblTitel.Vorrang FROM tblTitelLog, tblTitel WHERE tblTitelLog.TitelID = "
    "tblTitel.TitelID AND (tblTitelLog.Einsatz < ?) ORDER BY tblTitelLog.Einsatz DESC";
const char* const MaxAbspInPLTitelPool =
    "SELECT MAX(LetztesAbspiel) AS MaxEinsatz FROM PLTitelPool WHERE LetztesAbspiel > ?";
const char* const PLTPAbspVorStartSetzen =
    "UPDATE PLTitelPool SET LetztesAbspiel=DATEADD('s',DATEDIFF('s',?,LetztesAbspiel),?) WHERE LetztesAbspiel > ?";
const char* const FreieTPoolTitelAbspieleSetzen =
    "UPDATE TitelPool SET LetztesAbspiel = ? WHERE NOT EXISTS "
    "(SELECT 1 FROM tblTitelLog WHERE tblTitelLog.TitelID = TitelPool.TitelID)";
const char* const InsPlaylistLog = "INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (?, ?)";
const char* const InsStundenLog = "INSERT INTO StundenLog (TitelID, Einsatz) VALUES (?, ?)";
const char* const InsStreamingLog = "INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (?, ?)";
const char* const InterpretAbgespielt = "UPDATE tblInterpreten SET LetztesAbspiel=? WHERE InterpretID=?";
} // namespace sql

} // namespace planung
