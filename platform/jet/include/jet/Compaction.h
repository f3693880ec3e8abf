#pragma once
// Compaction of a database file into a fresh file, with a new key or none, and the online
// backup. Every file is written beside its final name and swapped in atomically (FileSwap),
// so a failure at any step leaves the files as they were. An empty key means an unencrypted
// file. Keys never reach an error text.
#include <string>

namespace jet {

// Exports `source` into the new file `target` with `targetKey` and carries the user version over;
// the new file must open with its key, pass the integrity check and hold every row. Errors:
// errExists (target exists), errFileNotFound, errNotADatabase ("wrong password or not a
// database"), errReadOnly, errDiskFull, errIo.
void CompactDatabase(const std::string& source, const std::string& sourceKey, const std::string& target,
                     const std::string& targetKey);

// Compacts `path` into a temporary file beside it and puts that in its place, under its name,
// with `newKey`. Refused while a connection holds the file (errDatabaseInUse, "database in use").
void CompactInPlace(const std::string& path, const std::string& oldKey, const std::string& newKey);

// Copies `source` with the engine's online backup (consistent while other connections use it)
// and replaces `target` with the copy, which keeps the key. Refused while `target` is held.
void BackupDatabase(const std::string& source, const std::string& key, const std::string& target);

} // namespace jet
