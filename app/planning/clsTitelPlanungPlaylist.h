#pragma once
// The playlist planner: plans titles of PLTitelPool ahead of time.
//   mode 0  date range: every day from the first to the last, from the start hour to the end
//           hour, into PlaylistLog, which the player plays at the planned times
//   mode 1  hour block: a number of hours from a start, into an .m3u file and StundenLog
//   mode 2  preview: a number of titles from today's midnight on, into StundenLog
// One run is one transaction: a failure leaves neither log rows nor an .m3u file behind; a
// cancel keeps what was planned up to then.
#include "jet/Connection.h"
#include "planning/Auswahlkette.h"
#include "planning/PlanungsFehler.h"
#include "planning/PlanungsSpur.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <functional>
#include <memory>
#include <string>

namespace planung {

struct PlaylistEreignis {
    std::string titel;           // TagTitel, "-" when it has none
    int laufendeNummer = 0;      // from 1
    std::string aktTime;         // mode 0 the next start, 1 "<n>. Stunde", 2 "Streaming-Vorschau ..."
    std::int64_t playTime = 0;   // seconds planned (mode 2: the running number)
    std::int64_t titelID = 0;
    GeplanterTitel details;
};

class clsTitelPlanungPlaylist {
public:
    clsTitelPlanungPlaylist(jet::Connection db, PlanungsUmgebung umgebung);

    bool TitSperre = false, IntSperre = false, VTSperre = false, BPMSperre = false;
    int BPMDelta = 0, BPMAddWert = 0, VTDelta = 0;
    bool Abbruch = false;   // the running PlaneTitel stops at its next attempt
    // Developer mode: the trace file ("Playlist-Log-Daten.txt" in the current folder); empty: no trace.
    std::string SpurDatei;

    std::function<void(const PlaylistEreignis&)> TitelGeplant;
    std::function<void(const std::string&)> Meldung;
    // The run was cancelled: text 0 ("Auswahl abgebrochen!").
    std::function<void(const PlanungsMeldung&)> Abgebrochen;

    // plArt 0 prepares a date range (last plays after the start move back so that the latest is
    // the start), any other value an hour block or preview (an empty StundenLog). An empty start
    // is now. Failures reach the caller.
    void init(const std::string& poolTabelle, std::shared_ptr<clsAuswahlBerechnen> ab, int plArt,
              std::string plStart);
    void PlaneTitel(int wasPlanen, const std::string& ersterTag, const std::string& letzterTag, int von, int bis,
                    const std::string& m3uDatei);

    const std::string& PlaylistDatei() const { return playlistDatei_; }
    // Titles of the last hour block left out because their path holds a line break.
    int MitZeilenumbruch() const { return mitZeilenumbruch_; }
    const Auswahlkette& Kette() const { return kette_; }

private:
    std::unordered_set<std::int64_t> RealeAbspiele(Zeitpunkt unten, Zeitpunkt oben);

    jet::Connection db_;
    PlanungsUmgebung umgebung_;
    Auswahlkette kette_;
    PlanungsSpur spur_;
    std::shared_ptr<clsAuswahlBerechnen> ab_;
    std::string poolTabelle_;
    std::string playlistDatei_;
    int mitZeilenumbruch_ = 0;
};

} // namespace planung
