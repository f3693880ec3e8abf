#pragma once
#include <sqlite3.h>

namespace jet {

// Registers the JETTEXT collation (ICU root, secondary strength), like() with ICU case folding
// and the Jet functions (IIF, DATEVALUE, HOUR, ...) on one handle. OpenDatabaseFile calls it.
void RegisterJetExtensions(sqlite3* db);

} // namespace jet
