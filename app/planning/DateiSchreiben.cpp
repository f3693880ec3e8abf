#include "planning/DateiSchreiben.h"

#include "planning/PlanungsFehler.h"

#include "jet/Error.h"
#include "jet/FileSwap.h"

namespace planung {

void SchreibeDateiAtomar(const std::string& pfad, const std::string& inhalt)
{
    // The swap's temporary file is on the run journal, so a start after a kill removes it; a new
    // playlist is readable by the player and other programs, a replaced one keeps its mode.
    try {
        jet::FileSwap tausch(pfad, jet::SwapMode::Replace, 0, 0644);
        tausch.WriteBytes(inhalt);
        tausch.Commit();
    } catch (const jet::JetError& e) {
        throw PlanungsFehler("basPlanung", 5, pfad + " (" + e.what() + ")");
    }
}

} // namespace planung
