#pragma once
// The data environment `DB`: the two connections, the named commands and, for each command that
// returns records, its recordset "rs" & name. A recordset must be closed before its command runs
// again (calling the command while it is open raises errGeneric, as the design's run time did).
// Parameters are bound in order; dates are ISO text "YYYY-MM-DD HH:MM:SS".
#include "jet/Command.h"
#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <string>
#include <vector>

class DataEnvironment {
public:
    DataEnvironment();
    ~DataEnvironment();   // the terminate step: closes both connections
    DataEnvironment(const DataEnvironment&) = delete;
    DataEnvironment& operator=(const DataEnvironment&) = delete;

    jet::Connection TitelDB;
    jet::Connection ZQSprachen;

    // Record-returning commands: each opens its recordset below.
    void tblTitel();
    void TitelInLog(const jet::Value& SuchTag, const jet::Value& MausZeit);
    void cmdUserFormDaten(const jet::Value& Username, const jet::Value& Formular);
    void tblInterpreten();
    void HoleTitelAusLog(const jet::Value& UntereGrenze, const jet::Value& ObereGrenze);
    void PlaylistLogCheck(const jet::Value& VonDatum, const jet::Value& BisDatum, const jet::Value& VonStunde,
                          const jet::Value& BisStunde);
    void HoleLogDaten(const jet::Value& von, const jet::Value& bis, const jet::Value& StundeVon,
                      const jet::Value& StundeBis);
    void TitelImZeitraum(const jet::Value& von, const jet::Value& bis, const jet::Value& StundeVon,
                         const jet::Value& StundeBis);
    void AlleTitelDaten();
    // AlleTitelDaten with its rows read in steps (jet::Recordset::ReadOn) by whoever needs them.
    void AlleTitelDatenInSchritten();
    void tblAlben();
    void tblListen();
    void GleicherTitelUndInterpret();
    void SuchenAuswahl(const jet::Value& Kategorie);
    void AlleTitelAusListe(const jet::Value& ListenID);
    void tblListenTitel();
    void AlleGenres();
    void tblCrossqueryn();
    void VorrangVorDatumCheck(const jet::Value& AnfangZeit);
    void tblKomponisten();
    void TagesTipps();
    void tblSprachen();
    void HoleVorgaenger(const jet::Value& von, const jet::Value& bis);
    void PL_MitTitelDaten();
    void HolePLVorgaenger(const jet::Value& von, const jet::Value& bis);
    void MaxAbspInPLTitelPool(const jet::Value& PLStart);

    // Action commands: run once, return the rows they changed.
    std::int64_t ErzeugePlaylistenLog();
    std::int64_t PL_LoescheLogsVonBis(const jet::Value& von, const jet::Value& bis);
    std::int64_t TitelIDJetztInLog(const jet::Value& TitelID);
    std::int64_t TLogInStreamingLog();
    std::int64_t FreieTPoolTitelAbspieleSetzen(const jet::Value& LetztesAbspiel);
    std::int64_t PLTPAbspVorStartSetzen(const jet::Value& MaxEinsatz, const jet::Value& PLStart,
                                        const jet::Value& PLStart2);

    jet::Recordset rstblTitel, rsTitelInLog, rscmdUserFormDaten, rstblInterpreten, rsHoleTitelAusLog,
        rsPlaylistLogCheck, rsHoleLogDaten, rsTitelImZeitraum, rsAlleTitelDaten, rstblAlben, rstblListen,
        rsGleicherTitelUndInterpret, rsSuchenAuswahl, rsAlleTitelAusListe, rstblListenTitel, rsAlleGenres,
        rstblCrossqueryn, rsVorrangVorDatumCheck, rstblKomponisten, rsTagesTipps, rstblSprachen,
        rsHoleVorgaenger, rsPL_MitTitelDaten, rsHolePLVorgaenger, rsMaxAbspInPLTitelPool;

    // The command by its name (for its text); errArgument for an unknown name.
    const jet::Command& Befehl(const std::string& name) const;
    // Closes every open connection (the terminate step; also the early exits of the start).
    void SchliesseVerbindungen() noexcept;

private:
    void Oeffne(jet::Recordset& rs, const std::string& name, const std::vector<jet::Value>& params = {});
    std::int64_t Fuehre(const std::string& name, const std::vector<jet::Value>& params = {});
    std::vector<jet::Command> befehle_;
};

// The program-wide data environment, created on first use.
DataEnvironment& DB();
// Releases it (terminate step); the next DB() makes a new one.
void GibDBFrei();
