/*
 * Keeps one flag for whether a tick runs; each Takt saves the old flag and restores it when it
 * ends, so nested ticks unwind correctly.
 */
#include "core/db/Takt.h"

#include "jet/Error.h"

namespace {

// Ticks run on the user-interface thread only.
bool gImTakt = false;

} // namespace

Takt::Takt() : vorher_(gImTakt) { gImTakt = true; }

Takt::~Takt() { gImTakt = vorher_; }

bool Takt::Zurueckgestellt()
{
    if (!gImTakt)
        return false;
    try {
        // Rethrows the current exception to sort it by type; this needs an active one.
        throw;
    } catch (const jet::JetError& e) {
        return e.Number() == jet::errDatabaseInUse;
    } catch (...) {
        return false;
    }
}
