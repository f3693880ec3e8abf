#pragma once
// The planned-playlist log: finds the contiguous planned playlist of PlaylistLog that runs from
// a given time, keeps its entries, shifts their planned times when playback runs late or early,
// and writes the playlist as an .m3u file for the player. Makes PlaylistLog when it is missing.
#include "jet/Connection.h"
#include "jet/Recordset.h"
#include "planning/PlanungsUmgebung.h"

#include <functional>
#include <string>
#include <vector>

namespace planung {

// One planned title. Its fields are values of their own: a title text that holds the old field
// separator "|~|" cannot shift the other fields.
struct PlaylistEintrag {
    std::string tagTitel;
    std::string vollerPfad;
    std::int64_t dauerInSeks = 0;
    std::int64_t titelID = 0;
    std::string einsatz;          // "YYYY-MM-DD HH:MM:SS"
    int vorrang = 0;
    std::int64_t titLogID = 0;
    std::string Feld(int feld) const;   // fields 0..6 in this order as text; empty from 7 on
};

class clsPlaylistLog {
public:
    clsPlaylistLog(jet::Connection db, PlanungsUmgebung umgebung);

    // Bit 4 of the global state word: a planned playlist is due or runs.
    std::function<void(bool)> PlaylisteLaeuft;
    // Hands a playlist file to the player and starts it (the player's side).
    std::function<void(const std::string& datei)> SpieleDatei;

    // Is there a planned playlist from `ab` on (empty: now, written back)? When there is, it
    // becomes the current one. It ends at the first gap before a row that lies in the future.
    bool GibtEsPlayliste(std::string& ab);
    std::string HoleTitelDaten(std::int64_t index, int feld) const;
    // Shifts the current playlist's times from entry abPosition on so that it starts at `zeit`
    // (empty: now, written back). PlanungsFehler for a position beyond the playlist.
    void AktualisierePLZeiten(std::int64_t abPosition, std::string& zeit);
    std::string EndeZeit(std::int64_t plID);
    jet::Recordset LogsVonBis(const std::string& von, const std::string& bis);
    void LoescheLogsVonBis(const std::string& von, const std::string& bis);
    // Writes the current playlist's paths into `datei` (UTF-8, replaced atomically) and hands it
    // to SpieleDatei. Failures end it silently; answers whether it got that far.
    bool PlaylistInWinAmp(const std::string& datei);

    const std::vector<PlaylistEintrag>& PlaylistDaten() const { return eintraege_; }
    std::int64_t TitelInPlaylist() const { return static_cast<std::int64_t>(eintraege_.size()); }
    const std::string& PlaylistAnfang() const { return anfang_; }
    const std::string& PlaylistEnde() const { return ende_; }

private:
    jet::Connection db_;
    PlanungsUmgebung umgebung_;
    std::vector<PlaylistEintrag> eintraege_;
    std::string anfang_, ende_;
};

} // namespace planung
