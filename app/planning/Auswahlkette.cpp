/*
 * Implements the selection chain. BaueIndex turns the pool into per-class arrays sorted by last
 * play, a title-to-position map, per-interpreter class counts and the pool's tempo range; Starte
 * and ErsetzePool rebuild it. Starte must come first, since the counters, the predecessor's tempo
 * and every pick read the figures it stores. Each pick in Waehle counts the locks off the class
 * sizes, lets FilterVorrang choose a due class by its counter, then walks that class in sort order
 * through the tempo window, the previous-day window and, when streaming, the file check. Nimm then
 * moves the taken title to its new place and resets its class counter.
 */
#include "planning/Auswahlkette.h"

#include "planning/PlanungsFehler.h"
#include "sortwell/clsArrayOPs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace planung {
namespace {

// Relaxations granted after every relaxation has taken full effect, so that the class rotation
// can still move on to another class before the pick gives up.
constexpr int kNachlauf = 100;

// Maps u in [0, 1) to a position below n; the min keeps u × n rounding up to n inside the range. u
// = 0.99 and n = 3 give 2. Callers pass an n of at least 1.
std::size_t Index(double u, std::size_t n)
{
    const auto i = static_cast<std::size_t>(std::floor(u * static_cast<double>(n)));
    return std::min(i, n - 1);
}

} // namespace

// Takes the list by value, so the caller's list keeps its order, and drops the index.
int WaehleFaelligenVorrang(std::vector<int> faellig, const std::array<float, 11>& zaehler, double u)
{
    std::size_t index = 0;
    return WaehleFaelligenVorrang(faellig, zaehler, u, index);
}

int WaehleFaelligenVorrang(std::vector<int>& faellig, const std::array<float, 11>& zaehler, double u,
                           std::size_t& index)
{
    const std::size_t n = faellig.size();
    index = 0;
    if (n == 1)
        return faellig[0];
    // Exchange sort: neighbours swap only when the left counter is strictly greater.
    for (std::size_t pass = 0; pass + 1 < n; ++pass)
        for (std::size_t i = 0; i + 1 < n - pass; ++i)
            if (zaehler[faellig[i]] > zaehler[faellig[i + 1]])
                std::swap(faellig[i], faellig[i + 1]);
    // Dividing by 2.5 confines the pick to the front of the list: with n = 5, u = 0.9 gives
    // floor(1.8) = 1, and with n = 2 the index is always 0, the lowest counter.
    index = std::min(static_cast<std::size_t>(std::floor(u * static_cast<double>(n) / 2.5)), n - 1);
    return faellig[index];
}

Auswahlkette::Auswahlkette(Art art, PlanungsUmgebung umgebung)
    : art_(art), umgebung_(std::move(umgebung)),
      modul_(art == Art::Streaming ? "clsTitelPlanungStreaming" : "clsTitelPlanungPlaylist")
{
}

std::int64_t Auswahlkette::SortZeit(const PoolTitel& t)
{
    // A title never played sorts before every real play.
    return t.letztesAbspiel ? *t.letztesAbspiel : std::numeric_limits<std::int64_t>::min();
}

void Auswahlkette::BaueIndex()
{
    titelPos_.clear();
    jeInterpret_.clear();
    titelPos_.reserve(pool_.size());
    // Each class's order is gathered and sorted once.
    for (auto& k : klassen_)
        k.clear();
    // The tempo range starts at the first title that has a tempo, not at 0, so a pool whose tempos
    // are all above 0 keeps its true lowest.
    bool erstes = true;
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        const auto& t = pool_[i];
        // klassen_ has 11 entries, so a title's vorrang must lie in 0..10.
        klassen_[t.vorrang].emplace_back(SortZeit(t), i);
        titelPos_.emplace(t.titelID, i);
        // Waehle subtracts these counts from the class sizes when the interpreter lock is on.
        ++jeInterpret_[t.interpretID][t.vorrang];
        if (t.bpm) {
            bpmKleinst_ = erstes ? *t.bpm : std::min(bpmKleinst_, *t.bpm);
            bpmGroesst_ = erstes ? *t.bpm : std::max(bpmGroesst_, *t.bpm);
            erstes = false;
        }
    }
    // Keys are unique: the position is part of them.
    for (auto& k : klassen_)
        std::sort(k.begin(), k.end());
}

void Auswahlkette::Starte(std::vector<PoolTitel> pool, const clsAuswahlBerechnen& ab, KettenEinstellungen e)
{
    pool_ = std::move(pool);
    ab_ = &ab;
    e_ = e;
    BaueIndex();
    // With one title the title lock would leave nothing to pick, and with fewer than two
    // interpreters the same holds for the interpreter lock.
    if (pool_.size() < 2)
        e_.titSperre = false;
    if (ab.AnzahlInterpreten() < 2)
        e_.intSperre = false;
    if (e_.vtDelta <= 0)
        e_.vtSperre = false;
    if (e_.bpmAddWert <= 0 || e_.bpmDelta <= 0 || ab.BPMMax() <= 0)
        e_.bpmSperre = false;
}

void Auswahlkette::ErsetzePool(std::vector<PoolTitel> pool)
{
    pool_ = std::move(pool);
    BaueIndex();
}

void Auswahlkette::VorrangStartwerte(const std::vector<int>& vorrangNeuesteZuerst)
{
    // The 1-based position of a class's newest play; 0 means the class was not played.
    std::array<std::int64_t, 11> position{};
    for (std::size_t p = 0; p < vorrangNeuesteZuerst.size(); ++p) {
        const int v = vorrangNeuesteZuerst[p];
        if (v >= 0 && v <= 10 && position[v] == 0)
            position[v] = static_cast<std::int64_t>(p) + 1;
    }
    for (int v = std::max(0, ab_->MinVorrang()); v <= std::min(10, ab_->MaxVorrang()); ++v) {
        // An empty class starts at its full rotation; an unplayed class at 0, so it is due after
        // one countdown; a played one at rotation − CDFaktor × position, e.g. rotation 10,
        // CDFaktor 2, newest play at position 3 gives 4.
        if (ab_->VorrangAnzahl(v) == 0)
            zaehler_[v] = ab_->VorrangRotation(v);
        else if (position[v] == 0)
            zaehler_[v] = 0;
        else
            zaehler_[v] = static_cast<float>(static_cast<double>(ab_->VorrangRotation(v)) -
                                             static_cast<double>(ab_->CDFaktor()) * static_cast<double>(position[v]));
    }
}

void Auswahlkette::SetzeVorgaenger(std::int64_t titelID, std::int64_t interpretID, int bpm)
{
    vorTitel_ = titelID;
    vorInterpret_ = interpretID;
    // With a pool tempo range from 80 to 160, a predecessor tempo of 0 becomes 40.
    vorBPM_ = bpm != 0 ? bpm : static_cast<int>(std::nearbyint((ab_->BPMMax() - ab_->BPMMin()) / 2.0));
}

std::optional<std::size_t> Auswahlkette::Position(std::int64_t titelID) const
{
    auto it = titelPos_.find(titelID);
    if (it == titelPos_.end())
        return std::nullopt;
    return it->second;
}

void Auswahlkette::Countdown()
{
    // Only classes that have titles count down; the loop bounds stay inside the 11 counters.
    for (int v = std::max(0, ab_->MinVorrang()); v <= std::min(10, ab_->MaxVorrang()); ++v)
        if (ab_->VorrangAnzahl(v) > 0)
            zaehler_[v] -= ab_->CDFaktor();
}

int Auswahlkette::FilterVorrang(const std::array<std::int64_t, 11>& kandidaten)
{
    std::vector<std::int32_t> klassen;
    for (int v = 0; v <= 10; ++v)
        if (kandidaten[v] > 0)
            klassen.push_back(v);
    sortwell::Array<std::int32_t> feld(std::move(klassen));
    sortwell::clsArrayOPs().BubbleSortAny(feld, std::nullopt, true);
    const float schritt = ab_->CDFaktor();
    // !(schritt > 0) also catches NaN; a step that is not positive and finite would keep the
    // countdown loop below from ever reaching a due class.
    if (!(schritt > 0) || !std::isfinite(schritt))
        throw PlanungsFehler(modul_, 1, "CDFaktor " + std::to_string(schritt));
    std::vector<int> faellig;
    // Waehle calls this only when the candidate sum is positive, so at least one class is listed
    // and its counter falls below 0 after finitely many countdowns.
    while (faellig.empty()) {
        Countdown();
        for (const auto v : feld.Items())
            if (zaehler_[v] < 0)
                faellig.push_back(v);
    }
    // A single due class draws no random number.
    const double u = faellig.size() > 1 ? umgebung_.zufall() : 0.0;
    std::size_t index = 0;
    const int c = WaehleFaelligenVorrang(faellig, zaehler_, u, index);
    if (spur) {
        std::string zeile = "gültige Vorränge: ";
        for (std::size_t i = 0; i < feld.Items().size(); ++i)
            zeile += (i ? ", " : "") + std::to_string(feld.Items()[i]);
        spur(zeile);
        spur("spielbare Vorränge: ");
        for (const int v : faellig) {
            char buf[64];
            // Class 3 at −1.5 is written as a tab, then "03:-001.50000".
            std::snprintf(buf, sizeof buf, "\t%02d:%s%09.5f", v, zaehler_[v] < 0 ? "-" : "", std::fabs(zaehler_[v]));
            spur(buf);
        }
        spur("Anzahl=" + std::to_string(faellig.size()) + ", Auswahl-Index (Zufall)=" + std::to_string(index));
        spur("gewählter Vorrang=" + std::to_string(c));
        spur("");
    }
    return c;
}

int Auswahlkette::Grenze() const
{
    // Base 20 relaxations. Tempo: enough widenings to reach the farthest pool tempo; predecessor
    // 100, pool 60..180, delta 10, growth 2 give (80 − 10 + 1) / 2 = 35. Previous day: enough
    // relaxations for the deduction to use up vtDelta, plus 1. kNachlauf is added on top of the
    // largest.
    int grenze = 20;
    if (e_.bpmSperre && vorBPM_ != 0 && e_.bpmAddWert > 0) {
        const int weite = std::max(std::abs(vorBPM_ - bpmKleinst_), std::abs(bpmGroesst_ - vorBPM_));
        if (weite > e_.bpmDelta)
            grenze = std::max(grenze, (weite - e_.bpmDelta + e_.bpmAddWert - 1) / e_.bpmAddWert);
    }
    if (e_.vtSperre && ab_->AvgSeks() > 0)
        grenze = std::max(grenze, static_cast<int>(std::ceil(e_.vtDelta * 60.0 / ab_->AvgSeks())) + 1);
    return grenze + kNachlauf;
}

Auswahlkette::Wahl Auswahlkette::Waehle(Zeitpunkt t, const VortagQuelle& vortag)
{
    const std::size_t n = pool_.size();
    if (n == 0)
        throw PlanungsFehler(modul_, 1, "0");
    const int grenze = Grenze();
    // The title lock holds for 20 relaxations; the interpreter lock for 16 when streaming and 20
    // for playlists.
    const int intGrenze = art_ == Art::Streaming ? 16 : 20;
    const auto vorPos = titelPos_.find(vorTitel_);
    // Null when the predecessor is not in the pool; then the title lock removes no candidate.
    const PoolTitel* vor = vorPos == titelPos_.end() ? nullptr : &pool_[vorPos->second];

    for (int r = 0;; ) {
        bool zufallsWahl = true;
        // A pool of one title is returned without any lock being checked.
        if (n == 1)
            return {0, r};
        const bool titelSperre = e_.titSperre && r < 20;
        const bool intSperre = e_.intSperre && r < intGrenze;
        const auto frei = [&](const PoolTitel& x) {
            return !(titelSperre && x.titelID == vorTitel_) && !(intSperre && x.interpretID == vorInterpret_);
        };
        // Returns the first matching position, or the last position when none before it matches.
        const auto einzige = [&](auto passt) {
            std::size_t i = 0;
            while (i + 1 < n && !passt(pool_[i]))
                ++i;
            return i;
        };
        if (titelSperre && n - (vor ? 1 : 0) == 1)
            return {einzige([&](const PoolTitel& x) { return x.titelID != vorTitel_; }), r};

        // Candidates per class after the locks.
        std::array<std::int64_t, 11> kand{};
        std::int64_t summe = 0;
        for (int v = 0; v <= 10; ++v)
            kand[v] = static_cast<std::int64_t>(klassen_[v].size());
        if (intSperre) {
            auto it = jeInterpret_.find(vorInterpret_);
            if (it != jeInterpret_.end())
                for (int v = 0; v <= 10; ++v)
                    kand[v] -= it->second[v];
        }
        // The predecessor is only taken off its class when the interpreter lock has not already
        // subtracted it with its interpreter, so it is never counted off twice.
        if (titelSperre && vor && !(intSperre && vor->interpretID == vorInterpret_))
            --kand[vor->vorrang];
        for (const auto k : kand)
            summe += k;
        if (intSperre && summe == 1)
            return {einzige(frei), r};

        bool lockern = summe == 0;   // the locks left nothing: relax them
        if (!lockern) {
            const int c = FilterVorrang(kand);
            // The candidates of class c in sort order, gathered only as far as they are looked at.
            const bool tempo = e_.bpmSperre && vorBPM_ != 0;
            // The tempo window widens by bpmAddWert per relaxation: delta 8, growth 4, r = 3 give
            // ±20 around the predecessor.
            const std::int64_t w = static_cast<std::int64_t>(e_.bpmDelta) + static_cast<std::int64_t>(e_.bpmAddWert) * r;
            bool nurOhneTempo = false;
            auto lauf = klassen_[c].begin();
            std::vector<std::size_t> liste;
            const auto passt = [&](const PoolTitel& x) {
                if (!frei(x))
                    return false;
                if (nurOhneTempo)
                    return x.bpm && *x.bpm == 0;
                return !tempo || (x.bpm && *x.bpm >= vorBPM_ - w && *x.bpm <= vorBPM_ + w);
            };
            const auto sammle = [&](std::size_t bis) {
                for (; liste.size() < bis && lauf != klassen_[c].end(); ++lauf)
                    if (passt(pool_[lauf->second]))
                        liste.push_back(lauf->second);
                return liste.size() >= bis;
            };
            // Only the first three matches are gathered now; later steps extend the list through
            // sammle as they need more.
            sammle(3);
            if (liste.empty() && tempo) {
                nurOhneTempo = true;   // no title in the window: the class's titles without a tempo
                lauf = klassen_[c].begin();
                sammle(3);
            }
            lockern = liste.empty();

            std::size_t aktuell = 0;
            if (!lockern && e_.vtSperre) {
                // The deduction shrinks the previous-day window by the average play minutes per
                // relaxation; with vtDelta 30 and r = 0 it spans from 31 minutes before to 30
                // minutes after the time t had one day (1440 minutes) earlier. Once the deduction
                // reaches vtDelta, the check stops.
                const auto abzug = static_cast<std::int64_t>(std::nearbyint(r * ab_->AvgSeks() / 60.0));
                if (abzug < e_.vtDelta) {
                    const Zeitpunkt unten = t + (abzug - e_.vtDelta - 1440) * kMinute;
                    const Zeitpunkt oben = t + (e_.vtDelta - abzug - 1440) * kMinute;
                    const auto gespielt = vortag(unten, oben);
                    if (!gespielt.empty()) {
                        std::vector<std::size_t> freie;
                        // Streaming collects up to three rows not played in the window; a playlist
                        // stops at the first.
                        for (std::size_t p = 0; sammle(p + 1) && freie.size() < 3; ++p)
                            if (!gespielt.count(pool_[liste[p]].titelID)) {
                                freie.push_back(p);
                                if (art_ == Art::Playlist)
                                    break;
                            }
                        if (freie.empty()) {
                            lockern = true;
                        } else if (art_ == Art::Streaming) {
                            zufallsWahl = false;
                            // Streaming picks among the free rows at random and skips the random
                            // pick among the first three below.
                            aktuell = freie[Index(umgebung_.zufall(), freie.size())];
                        } else {
                            aktuell = freie[0];
                        }
                    }
                }
            }

            if (!lockern && art_ == Art::Streaming) {
                std::size_t p = aktuell;
                // Starts at the chosen row and skips rows whose sound file is missing; running out
                // of rows relaxes the pick.
                while (sammle(p + 1) && !umgebung_.dateiDa(pool_[liste[p]].pfad))
                    ++p;
                if (!sammle(p + 1)) {
                    lockern = true;
                } else if (liste.size() > 2 && zufallsWahl) {
                    // One of the first three rows, but only rows whose sound file exists (the
                    // rows before p have none).
                    std::vector<std::size_t> erste{liste[p]};
                    for (std::size_t q = p + 1; erste.size() < 3 && sammle(q + 1); ++q)
                        if (umgebung_.dateiDa(pool_[liste[q]].pfad))
                            erste.push_back(liste[q]);
                    return {erste[Index(umgebung_.zufall(), erste.size())], r};
                } else {
                    return {liste[p], r};
                }
            } else if (!lockern) {
                // A playlist picks among its first three rows at random only without the
                // previous-day lock; otherwise it takes the first free row.
                if (liste.size() > 2 && !e_.vtSperre)
                    return {liste[Index(umgebung_.zufall(), 3)], r};
                return {liste[aktuell], r};
            }
        }
        // Each relaxation also counts the class counters down. The error carries r − 1, which is
        // the number of the last relaxation allowed.
        Countdown();
        if (++r > grenze)
            throw PlanungsFehler(modul_, 1, std::to_string(r - 1));
    }
}

void Auswahlkette::Nimm(std::size_t index, Zeitpunkt t)
{
    auto& x = pool_.at(index);
    auto& klasse = klassen_[x.vorrang];
    // The old key is removed and the new one inserted at its lower bound, so the class array stays
    // sorted for the next pick.
    const Schluessel alt{SortZeit(x), index};
    const auto weg = std::lower_bound(klasse.begin(), klasse.end(), alt);
    if (weg != klasse.end() && *weg == alt)
        klasse.erase(weg);
    x.letztesAbspiel = t;
    const Schluessel neu{SortZeit(x), index};
    klasse.insert(std::lower_bound(klasse.begin(), klasse.end(), neu), neu);
    if (!x.bpm)
        x.bpm = 0;
    vorTitel_ = x.titelID;
    vorInterpret_ = x.interpretID;
    vorBPM_ = *x.bpm;
    // Resetting the class counter to its full rotation makes the class wait before it is due
    // again.
    zaehler_[x.vorrang] = ab_->VorrangRotation(x.vorrang);
}

} // namespace planung
