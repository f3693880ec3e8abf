#pragma once
// The figures of one pool that the selection chain works with: titles per priority class, the
// rotation value of each class (VRot: the pool's weight S over the class's weight, so a class
// with a high priority and many titles comes up often) and the countdown step CDFaktor (the
// smallest positive VRot), durations, tempo statistics and the pool's interpreters.
#include "jet/Connection.h"
#include "planning/PoolTitel.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace planung {

class clsAuswahlBerechnen {
public:
    struct InterpretDaten {
        std::string bezug;           // reference time: the start minus 7 days
        std::int64_t intervall = 0;  // SumSeks / titles of the interpreter, rounded
    };

    // Computes every figure of `pool`. With a start and a database, interpreters of the pool
    // whose last play lies at or after the start are moved to 5 to 10 hours before it in
    // tblInterpreten. An empty start means 1990-01-01 00:00 and writes nothing: the figures of a
    // pool can be looked at without changing stored play times. An empty pool changes nothing
    // and answers false. A Vorrang outside 0..10 is a PlanungsFehler.
    bool init(const std::vector<PoolTitel>& pool, const std::string& start, const jet::Connection* db = nullptr,
              const std::function<double()>& zufall = {});

    std::int64_t VorrangAnzahl(int v) const { return v < 0 || v > 10 ? -1 : anzahl_[v]; }
    float VorrangRotation(int v) const { return v < 0 || v > 10 ? -1.0f : vrot_[v]; }
    float VRot(int v) const;                 // PlanungsFehler outside 0..10
    int MinVorrang() const { return minVorrang_; }
    int MaxVorrang() const { return maxVorrang_; }
    float CDFaktor() const { return cdFaktor_; }
    std::int64_t SumSeks() const { return sumSeks_; }
    double AvgSeks() const { return avgSeks_; }
    std::int64_t S() const { return s_; }

    int BPMMittelWert = 0;
    int BPMDelta() const { return bpmDelta_; }
    int BPMMin() const { return bpmMin_; }
    int BPMMax() const { return bpmMax_; }
    int BPMMinDiff() const { return bpmMinDiff_; }

    std::int64_t Interpreten(std::int64_t nr) const;   // 0 beyond the last
    std::int64_t AnzahlInterpreten() const { return static_cast<std::int64_t>(interpreten_.size()); }
    const InterpretDaten& IData(std::int64_t id) const;  // PlanungsFehler for an unknown id
    void AbspielNeu(std::int64_t id, const std::string& nAb);
    const std::string& Start() const { return start_; }

private:
    std::array<std::int64_t, 11> anzahl_{};
    std::array<float, 11> vrot_{};
    float cdFaktor_ = 0;
    std::int64_t sumSeks_ = 0, s_ = 0;
    double avgSeks_ = 0;
    int minVorrang_ = 0, maxVorrang_ = 0;
    int bpmDelta_ = 0, bpmMin_ = 0, bpmMax_ = 0, bpmMinDiff_ = 0;
    std::vector<std::int64_t> interpreten_;
    std::unordered_map<std::int64_t, InterpretDaten> idata_;
    std::string start_;
};

} // namespace planung
