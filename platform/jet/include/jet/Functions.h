#pragma once
#include <sqlite3.h>

namespace jet {

// Registers the JETTEXT collation (ICU root, secondary strength), like() with ICU case folding
// and the Jet functions (IIF, DATEVALUE, HOUR, ...) on one handle. OpenDatabaseFile calls it.
// Dates are ISO text ("YYYY-MM-DD HH:MM:SS"); a text that is no date gives Null. LEFT and RIGHT
// are join words to the engine: call them quoted, "LEFT"(s, n) (the condition translator does).
void RegisterJetExtensions(sqlite3* db);

} // namespace jet
