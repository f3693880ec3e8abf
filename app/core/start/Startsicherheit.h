#pragma once
// What a start does before it trusts the data folder: it says what of a killed run's leftovers
// could not be removed, and it asks the user when the main database is missing instead of
// starting on an empty one.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Startsicherheit {

// Says which leftovers could not be removed; nothing when the list is empty.
void MeldeReste(const QStringList& fehler);

// A later start without "ZQ.mdb": asks, before anything is opened, whether to restore the newest
// backup, take "ZQ_old.mdb" (each only when present), start with an empty database (asked a
// second time) or quit, and does only what the answer says. After "start empty" and after a
// restore "ZQ_old.mdb" lies under a dated name ("ZQ_old-<date>.mdb"), which the restore's closing
// message names. True when the start may go on (a
// main database is in place); false to quit. Throws when the credentials cannot be read.
bool KlaereFehlendeHauptdatenbank();

} // namespace Startsicherheit
