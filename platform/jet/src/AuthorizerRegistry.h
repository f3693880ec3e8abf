#pragma once
// Between the workgroup store and the authorizers of this process: a committed change of
// accounts, memberships or rights bumps the generation and expires the prepared statements of
// every handle that carries an authorizer, so each is checked again before it runs.
#include <cstdint>
#include <sqlite3.h>

namespace jet {

std::uint64_t SecurityGeneration();
void SecurityChanged();

// The engine shows the authorizer no column read for a statement that reads none (a row count),
// so the tables a prepared statement opens for reading are checked here as well, against the
// handle's workgroup user. Throws JetError errAccessDenied naming the table.
void CheckTablesRead(sqlite3* db, const char* sql);

} // namespace jet
