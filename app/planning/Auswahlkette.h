#pragma once
// The selection chain: the rule by which both planners pick the next title of a pool. It rotates
// the priority classes by their counters, keeps a title and its interpreter from following
// themselves, moves the tempo in small steps and keeps a title away from the time at which it
// played the day before. When a step leaves no candidate the chain relaxes: it counts the class
// counters down, widens its windows and tries again, at most until every relaxation has taken
// full effect; after that it gives up with a PlanungsFehler (text 1) instead of looping forever.
//
// The chain holds the pool in memory in the order "LetztesAbspiel, Vorrang DESC" (oldest last
// play first, a missing one before all, equal times in the pool's order); the planner writes
// what a take changes to the database.
#include "planning/PlanungsUmgebung.h"
#include "planning/PoolTitel.h"
#include "planning/clsAuswahlBerechnen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace planung {

struct KettenEinstellungen {
    bool titSperre = false;   // title lock
    bool intSperre = false;   // interpreter lock
    bool bpmSperre = false;   // tempo window
    bool vtSperre = false;    // previous-day lock
    int bpmDelta = 0;         // half width of the tempo window
    int bpmAddWert = 0;       // its growth per relaxation
    int vtDelta = 0;          // half width of the previous-day window, minutes
};

// The class the class choice takes among the due ones. `faellig` lists the due classes in
// descending class order; they are ordered by counter ascending (equal counters keep the higher
// class first) and the entry at floor(u * n / 2.5) is taken.
int WaehleFaelligenVorrang(std::vector<int> faellig, const std::array<float, 11>& zaehler, double u);
// The same, with the due classes left in their final order and the index taken.
int WaehleFaelligenVorrang(std::vector<int>& faellig, const std::array<float, 11>& zaehler, double u,
                           std::size_t& index);

class Auswahlkette {
public:
    enum class Art { Streaming, Playlist };
    // Titles with a play inside the previous-day window [unten, oben] (the planner decides
    // whether the bounds count).
    using VortagQuelle = std::function<std::unordered_set<std::int64_t>(Zeitpunkt unten, Zeitpunkt oben)>;

    struct Wahl {
        std::size_t index = 0;   // into Pool()
        int r = 0;               // relaxations of this pick
    };

    Auswahlkette(Art art, PlanungsUmgebung umgebung);

    // Developer mode: receives the lines of the class choice's trace, one call per line.
    std::function<void(const std::string&)> spur;

    // Takes the pool and its figures and switches off the locks that cannot apply.
    void Starte(std::vector<PoolTitel> pool, const clsAuswahlBerechnen& ab, KettenEinstellungen e);
    // Replaces the pool (same titles, new last plays) and keeps the counters.
    void ErsetzePool(std::vector<PoolTitel> pool);
    // Start values of the counters from the real plays before the start: the Vorrang of each
    // play, newest first.
    void VorrangStartwerte(const std::vector<int>& vorrangNeuesteZuerst);
    // The title planned before the first pick; a tempo of 0 becomes half the pool's tempo range.
    void SetzeVorgaenger(std::int64_t titelID, std::int64_t interpretID, int bpm);

    // One pick at the planning time `t`. PlanungsFehler 1 when nothing can be planned.
    Wahl Waehle(Zeitpunkt t, const VortagQuelle& vortag);
    // The take in memory: last play := t, a missing tempo := 0, the title becomes the
    // predecessor and its class starts its rotation again.
    void Nimm(std::size_t index, Zeitpunkt t);

    const std::vector<PoolTitel>& Pool() const { return pool_; }
    // Position of a title in Pool(); nothing when the pool has no such title.
    std::optional<std::size_t> Position(std::int64_t titelID) const;
    const KettenEinstellungen& Einstellungen() const { return e_; }
    const std::array<float, 11>& Zaehler() const { return zaehler_; }
    std::int64_t VorgaengerTitel() const { return vorTitel_; }
    std::int64_t VorgaengerInterpret() const { return vorInterpret_; }
    int VorgaengerBPM() const { return vorBPM_; }
    const std::string& Modul() const { return modul_; }

private:
    using Schluessel = std::pair<std::int64_t, std::size_t>;   // last play (or minimum), position
    static std::int64_t SortZeit(const PoolTitel& t);
    void BaueIndex();
    void Countdown();
    int FilterVorrang(const std::array<std::int64_t, 11>& kandidaten);
    int Grenze() const;

    Art art_;
    PlanungsUmgebung umgebung_;
    std::string modul_;
    std::vector<PoolTitel> pool_;
    const clsAuswahlBerechnen* ab_ = nullptr;
    KettenEinstellungen e_;
    std::array<float, 11> zaehler_{};
    // Each class's titles in sort order: a sorted array, since a take moves one title, mostly to
    // the end, and the pick reads a class from its start.
    std::array<std::vector<Schluessel>, 11> klassen_;
    std::unordered_map<std::int64_t, std::size_t> titelPos_;
    std::unordered_map<std::int64_t, std::array<std::int64_t, 11>> jeInterpret_;
    int bpmKleinst_ = 0, bpmGroesst_ = 0;
    std::int64_t vorTitel_ = 0, vorInterpret_ = 0;
    int vorBPM_ = 0;
};

} // namespace planung
