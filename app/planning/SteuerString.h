#pragma once
// The planning control string: four groups joined by "~", items joined by ";".
//   group 0: lower ends (5), upper ends (5) and switches (5) of the rating sliders
//            Vorrang, Def2..Def5; a switch is 0 off, 1 on, 2 on through "alle"
//   group 1: titles rated 0 pass the Vorrang condition / the Def2..Def5 conditions (0 or 1)
//   group 2: title lock, interpreter lock, previous-day lock, no-file lock, duration filter,
//            tempo check, and the player's planned-playlists switch (empty in the dialog's string)
//   group 3: previous-day window (minutes), shortest and longest duration (seconds), tempo step
//            and its growth per relaxation (BPM)
// Read once into typed values; the text is kept item for item and written back unchanged.
#include "jet/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planung {

class SteuerString {
public:
    struct Regler {
        int unten = 1;
        int oben = 10;
        int schalter = 0;   // 0, 1 or 2
        bool An() const { return schalter != 0; }
    };

    SteuerString() = default;   // the empty string: no conditions, no settings
    // Reads the text by the reading rules. Numbers come from an item's leading numeric part, an
    // empty item is 0. An item that holds no number, a value out of range or a wrong number of
    // groups or items is a PlanungsFehler of "basSteuerString" (0 not a number, 1 out of range,
    // 2 wrong layout) whose details name the group, the item and its text.
    static SteuerString Lies(std::string_view text);

    bool Leer() const { return gruppen_.empty(); }
    std::string Text() const;                         // exactly as read
    // Item i of group g as it was given; empty past the end.
    const std::string& Eintrag(int g, int i) const;

    const Regler& Bewertung(int r) const { return regler_[r]; }   // 0 Vorrang, 1..4 Def2..Def5
    bool NullVorrangPasst() const { return nullVorrang_; }
    bool NullDefsPassen() const { return nullDefs_; }

    bool TitSperre() const { return sperren_[0]; }
    bool IntSperre() const { return sperren_[1]; }
    bool VTSperre() const { return sperren_[2]; }
    bool KeinSoundFileSperre() const { return sperren_[3]; }
    bool LaengenFilter() const { return sperren_[4]; }
    bool BPMSperre() const { return sperren_[5]; }
    // The player's seventh switch; none in the dialog's string (its seventh item is empty).
    std::optional<bool> PlaylistenAn() const { return playlisten_; }

    int VTDelta() const { return zahlen_[0]; }
    int MinDauer() const { return zahlen_[1]; }
    int MaxDauer() const { return zahlen_[2]; }
    int BPMDelta() const { return zahlen_[3]; }
    int BPMAddWert() const { return zahlen_[4]; }

private:
    std::vector<std::vector<std::string>> gruppen_;
    Regler regler_[5];
    bool nullVorrang_ = false, nullDefs_ = false;
    bool sperren_[6] = {};
    std::optional<bool> playlisten_;
    int zahlen_[5] = {};
};

// Copies the lock and delta items into a planner (either planner has these settings).
template <class Planer>
void SetzePlanerWerte(Planer& p, const SteuerString& s)
{
    p.TitSperre = s.TitSperre();
    p.IntSperre = s.IntSperre();
    p.VTSperre = s.VTSperre();
    p.BPMSperre = s.BPMSperre();
    p.VTDelta = s.VTDelta();
    p.BPMDelta = s.BPMDelta();
    p.BPMAddWert = s.BPMAddWert();
}

// Reads the leading numeric part of an item ("030" 30, "12.5" 12, "" 0, "7 min" 7) and rounds it to
// the nearest whole number, halves to the even one. Nothing when the item holds no number.
std::optional<double> LeseZahlAnfang(std::string_view item);

// The rating and duration conditions of a control string, ready to append to a WHERE clause.
struct ReglerBedingungen {
    std::string anzeige;               // " AND " and the conditions with their values written in
    std::string sql;                   // the same with "?" for every value
    std::vector<jet::Value> werte;     // the values, in order
    bool Leer() const { return sql.empty(); }
};
ReglerBedingungen ReglerSekSQL(const SteuerString& s);

} // namespace planung
