#pragma once
// The streaming planner: keeps the live player supplied by planning titles of TitelPool into
// StreamingLog until five planned titles lie at or after a given start.
#include "jet/Connection.h"
#include "jet/Recordset.h"
#include "planning/Auswahlkette.h"
#include "planning/PlanungsFehler.h"
#include "planning/PlanungsSpur.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/clsAuswahlBerechnen.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace planung {

// One planned title, as the planners' TitelGeplant events hand it on.
struct GeplanterTitel {
    std::string titel;          // TagTitel, "-" when it has none
    std::int64_t titelID = 0;
    std::int64_t interpretID = 0;
    std::int64_t dauer = 0;
    int bpm = 0;
    int vorrang = 0;
    Zeitpunkt einsatz = 0;      // planned start
    int r = 0;                  // relaxations of the pick
};

class clsTitelPlanungStreaming {
public:
    clsTitelPlanungStreaming(jet::Connection db, PlanungsUmgebung umgebung);

    // Settings of the selection chain, set before init.
    bool TitSperre = false, IntSperre = false, VTSperre = false, BPMSperre = false;
    int BPMDelta = 0, BPMAddWert = 0, VTDelta = 0;
    bool Abbruch = false;   // stored; the streaming planner does not read it
    // Developer mode: the trace file ("Streaming-Log-Daten.txt" in the current folder); empty: no trace.
    std::string SpurDatei;

    std::function<void(const GeplanterTitel&)> TitelGeplant;
    std::function<void(const std::string&)> Meldung;
    // A pick failed and ended the run. The window shows text 0 of this class ("Auswahl
    // abgebrochen!") and below it the cause: its own text, or, for a failure without one (cause
    // text 0), the cause's details.
    std::function<void(const PlanungsMeldung& ursache)> Fehler;

    // Recreates StreamingLog seeded with the pool's last plays, computes the pool's figures with
    // the present as the start, the class counters and the predecessor. An empty pool changes
    // nothing. Failures reach the caller.
    void init(const std::string& poolTabelle, std::shared_ptr<clsAuswahlBerechnen> ab);
    // Plans until five titles lie at or after `start`. A failure ends the run through Fehler;
    // titles planned before it stay planned.
    void PlaneTitel(const std::string& start);
    // StreamingLog newest first, the fifth newest row current (EOF with fewer than five rows).
    jet::Recordset HoleAktuelleTitel();
    // Gives the pool titles that never played a last play before every played one.
    void SongsAbspLoeschenUndMischen();

    std::shared_ptr<clsAuswahlBerechnen> PoolDaten() const { return ab_; }
    const std::string& aktTitel() const { return aktTitel_; }
    std::int64_t aktID() const { return aktID_; }
    std::int64_t aktDauer() const { return aktDauer_; }
    int aktBPM() const { return kette_.VorgaengerBPM(); }
    const std::string& aktVollerPfad() const { return aktPfad_; }
    const Auswahlkette& Kette() const { return kette_; }

private:
    struct LogZeile {
        Zeitpunkt einsatz;
        std::int64_t strID;
        std::int64_t titelID;
    };
    void HoleNeueLogZeilen();
    bool SaatAusPool(const std::vector<PoolTitel>& pool, const Saatzeilen& saat);
    std::unordered_set<std::int64_t> TitelImFenster(Zeitpunkt unten, Zeitpunkt oben) const;

    jet::Connection db_;
    PlanungsUmgebung umgebung_;
    Auswahlkette kette_;
    PlanungsSpur spur_;
    std::shared_ptr<clsAuswahlBerechnen> ab_;
    std::string poolTabelle_;
    bool bereit_ = false;
    // StreamingLog as the planner knows it (Einsatz, StrID, TitelID), sorted; rows with an
    // unreadable Einsatz are left out. A sorted array: one block for the seeded rows of a whole
    // library, and the planned rows, which come later in time, go in at its end.
    using LogEintrag = std::tuple<Zeitpunkt, std::int64_t, std::int64_t>;
    void InLog(const LogEintrag& z);
    std::vector<LogEintrag> log_;
    std::int64_t letzteStrID_ = 0;
    std::string aktTitel_, aktPfad_;
    std::int64_t aktID_ = 0, aktDauer_ = 0;
};

} // namespace planung
