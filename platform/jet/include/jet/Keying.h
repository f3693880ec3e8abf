#pragma once
// Opening one database file with the engine: keying, cipher settings, probe, busy timeout and
// the collation and functions every connection carries. The one place that calls sqlite3_open.
#include <sqlite3.h>
#include <string>

namespace jet {

enum class OpenMode { ReadWrite, ReadOnly, Create };

// SQLCipher 3 format, set explicitly at every keying so that a later SQLCipher reads our files.
constexpr int kCipherPageSize = 1024;
constexpr int kKdfIterations = 64000;
constexpr int kBusyTimeoutMs = 3000;
// The most each connection's page cache may hold, in KiB.
constexpr int kPageCacheKiB = 65536;

// Opens `path`. An empty key means an unencrypted file. Never creates a missing file unless
// mode is Create. Throws JetError: errFileNotFound, errNotADatabase ("wrong password or not a
// database"), errReadOnly, errDatabaseInUse, errIo. The returned handle is the caller's to close
// with sqlite3_close_v2.
sqlite3* OpenDatabaseFile(const std::string& path, const std::string& key, OpenMode mode);

// Applies the key and the cipher settings to an open handle (also used for ATTACH ... KEY).
void ApplyCipherSettings(sqlite3* db);

// Throws unless the linked engine is SQLCipher (PRAGMA cipher_version answers).
void EnsureCipherEngine();

// Turns an engine result code into a JetError with a clear text (no secret in it).
[[noreturn]] void ThrowEngineError(sqlite3* db, int rc, const std::string& context);

} // namespace jet
