#pragma once
// What a start does before it trusts the data folder: it removes what a killed run left behind,
// and it asks the user when the main database is missing instead of starting on an empty one.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Startsicherheit {

// Removes, in each folder (not below it), the regular files named as the program names an atomic
// replacement's file ("<file>.quilvaren-tmp-XXXXXX", or the engine's "-journal" beside one) and
// last written before `start`. Answers "file: cause" for each
// file that could not be removed.
QStringList EntferneReste(const QStringList& ordner, const QDateTime& start);

// The folders where the program writes beside the user folder: the backup folder of the options
// with its subfolders (one a weekday), the folder of the last backup, the playlist folder.
QStringList Arbeitsordner();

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
