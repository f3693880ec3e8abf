/*
 * Derives the figures the selection works with from one title pool: title counts and rotation
 * values per class, the countdown step, duration totals, tempo statistics and an interval per
 * interpreter. init computes all of them and must run before the getters mean anything. With a
 * start time and a database, it also rewrites the recent play times of interpreters. AbspielNeu
 * then overwrites the reference time of one interpreter. IData throws for any interpreter not seen
 * by the last init.
 */
#include "planning/clsAuswahlBerechnen.h"

#include "jet/Recordset.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"

#include <algorithm>
#include <cmath>

namespace planung {
namespace {

// Class 0 counts with 0.3, so it still gets a small share; classes 1 to 10 count with their own
// number.
double Gewicht(int v) { return v == 0 ? 0.3 : v; }

} // namespace

float clsAuswahlBerechnen::VRot(int v) const
{
    if (v < 0 || v > 10)
        throw PlanungsFehler("clsAuswahlBerechnen", 0, std::to_string(v));
    return vrot_[v];
}

std::int64_t clsAuswahlBerechnen::Interpreten(std::int64_t nr) const
{
    // A position out of range answers 0 instead of throwing.
    return nr < 0 || nr >= AnzahlInterpreten() ? 0 : interpreten_[static_cast<std::size_t>(nr)];
}

const clsAuswahlBerechnen::InterpretDaten& clsAuswahlBerechnen::IData(std::int64_t id) const
{
    auto it = idata_.find(id);
    if (it == idata_.end())
        throw PlanungsFehler("clsAuswahlBerechnen", 1, std::to_string(id));
    return it->second;
}

void clsAuswahlBerechnen::AbspielNeu(std::int64_t id, const std::string& nAb)
{
    auto it = idata_.find(id);
    if (it == idata_.end())
        throw PlanungsFehler("clsAuswahlBerechnen", 1, std::to_string(id));
    it->second.bezug = nAb;
}

bool clsAuswahlBerechnen::init(const std::vector<PoolTitel>& pool, const std::string& start, const jet::Connection* db,
                               const std::function<double()>& zufall)
{
    if (pool.empty())
        return false;
    const bool vorschau = start.empty();
    const Zeitpunkt startZeit = vorschau ? Kalenderzeit(1990, 1, 1) : ZeitAus(start, "Start");
    start_ = ZeitText(startZeit);

    std::array<std::int64_t, 11> anzahl{};
    std::int64_t sum = 0;
    for (const auto& t : pool) {
        if (t.vorrang < 0 || t.vorrang > 10)
            throw PlanungsFehler("clsAuswahlBerechnen", 0, std::to_string(t.vorrang));
        ++anzahl[t.vorrang];
        sum += t.dauer.value_or(0);
    }
    anzahl_ = anzahl;
    sumSeks_ = sum;
    avgSeks_ = static_cast<double>(sum) / static_cast<double>(pool.size());

    // S is rounded after each class: only class 0 (weight 0.3) can leave a fraction.
    double s = 0;
    // Example: 5 titles in class 0 and 2 in class 10 give nearbyint(1.5) = 2, then 2 + 20 = 22.
    // VRot is then 22/1.5 ≈ 14.67 for class 0 and 22/20 = 1.1 for class 10, empty classes get 22,
    // and CDFaktor becomes 1.1.
    for (int v = 0; v <= 10; ++v)
        s = std::nearbyint(s + Gewicht(v) * static_cast<double>(anzahl[v]));
    s_ = static_cast<std::int64_t>(s);
    for (int v = 0; v <= 10; ++v)
        vrot_[v] = anzahl[v] != 0 ? static_cast<float>(s / (Gewicht(v) * static_cast<double>(anzahl[v])))
                                  : static_cast<float>(s);
    cdFaktor_ = 1000000.0f;
    for (int v = 0; v <= 10; ++v)
        if (vrot_[v] > 0 && cdFaktor_ > vrot_[v])
            cdFaktor_ = vrot_[v];

    // Interpreters in the order of first appearance, with their number of titles.
    interpreten_.clear();
    std::unordered_map<std::int64_t, std::int64_t> titelJe;
    for (const auto& t : pool)
        if (titelJe[t.interpretID]++ == 0)
            interpreten_.push_back(t.interpretID);
    // Only pool interpreters found with a last play at or after the start are rewritten. Each
    // moves to 300 + 300·r minutes before the start, with r taken from zufall, or 0 when there is
    // no zufall.
    if (!vorschau && db) {
        jet::Connection c = *db;
        std::unordered_map<std::int64_t, std::string> zuletzt;
        jet::Recordset rs = c.OpenRecordset("SELECT InterpretID, LetztesAbspiel FROM tblInterpreten WHERE "
                                            "LetztesAbspiel >= ?", {start_}, jet::LockType::ReadOnly);
        for (; !rs.Eof(); rs.MoveNext())
            zuletzt.emplace(rs[0].GetValue().AsInt(), rs[1].GetValue().AsText());
        for (const auto id : interpreten_) {
            if (!zuletzt.count(id))
                continue;
            const double r = zufall ? zufall() : 0.0;
            const auto minuten = static_cast<Zeitpunkt>(300.0 + 300.0 * r);
            c.Execute(sql::InterpretAbgespielt, {ZeitText(startZeit - minuten * kMinute), static_cast<long long>(id)});
        }
    }
    idata_.clear();
    // Every interpreter gets the same reference time and an interval of SumSeks divided by its
    // title count, e.g. 3600 seconds over 3 titles gives 1200.
    const std::string bezug = ZeitText(startZeit - 7 * kTag);
    for (const auto& [id, k] : titelJe)
        idata_[id] = {bezug, static_cast<std::int64_t>(std::nearbyint(static_cast<double>(sum) / static_cast<double>(k)))};

    // Tempo statistics over the known tempos, in ascending order.
    std::vector<int> bpm;
    for (const auto& t : pool)
        if (t.bpm && *t.bpm != 0)
            bpm.push_back(*t.bpm);
    std::stable_sort(bpm.begin(), bpm.end());
    // With fewer than two known tempos, the BPM figures keep their values from an earlier init.
    if (bpm.size() >= 2) {
        long long summe = bpm[0];
        int minDiff = 0, maxDiff = 0;
        // The gaps between neighbouring sorted tempos give the smallest nonzero step and the
        // largest step. For example, 100, 100, 120, 125 give 5 and 20, and a mean of round(445/4)
        // = 111.
        for (std::size_t i = 1; i < bpm.size(); ++i) {
            summe += bpm[i];
            const int d = std::abs(bpm[i] - bpm[i - 1]);
            if (d != 0) {
                if (minDiff == 0 || d < minDiff)
                    minDiff = d;
                maxDiff = std::max(maxDiff, d);
            }
        }
        bpmMin_ = bpm.front();
        bpmMax_ = bpm.back();
        BPMMittelWert = static_cast<int>(std::nearbyint(static_cast<double>(summe) / static_cast<double>(bpm.size())));
        bpmMinDiff_ = minDiff;
        bpmDelta_ = maxDiff;
    }

    // The pool is non-empty here, so at least one class sets both bounds.
    minVorrang_ = 10;
    maxVorrang_ = 0;
    for (int v = 0; v <= 10; ++v)
        if (anzahl[v] != 0) {
            minVorrang_ = std::min(minVorrang_, v);
            maxVorrang_ = std::max(maxVorrang_, v);
        }
    return true;
}

} // namespace planung
