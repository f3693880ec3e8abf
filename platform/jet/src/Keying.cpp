#include "jet/Keying.h"

#include "SpillFiles.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"
#include "jet/FileError.h"
#include "jet/Functions.h"

#include <cerrno>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include <malloc.h>

namespace jet {

namespace {

// A connection's page cache grows page by page up to kPageCacheKiB and goes back to the heap when
// the connection closes. Given back to the system as well, it is faulted in again page by page by
// the next connection, and a scan of a table larger than the cache pays that on top of reading and
// decrypting every page. So the heap keeps free memory up to the caches of two connections when
// it gives memory back (glibc gives back all it can once the free top passes the threshold, and
// keeps the pad), and blocks up to glibc's own upper mmap threshold come from the heap as well.
void KeepFreedCacheMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kKept = 2 * kPageCacheKiB * 1024;
        mallopt(M_TOP_PAD, kKept);
        mallopt(M_TRIM_THRESHOLD, kKept);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    });
}

std::string EngineText(sqlite3* db)
{
    return db ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

void ExecOrThrow(sqlite3* db, const char* sql, const std::string& context)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowEngineError(db, rc, context);
}

// The engine could not open a file of `file` (the database, or its journal beside it): a folder
// that cannot be written is told with its path, anything else as missing. The engine retries a
// failed read-write open read-only, so its last errno may be the retry's ENOENT: the folder is
// checked as well.
[[noreturn]] void ThrowCantOpen(sqlite3* db, const std::string& where, const std::string& file)
{
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (!file.empty()) {
        const std::filesystem::path p = std::filesystem::absolute(file);
        const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
        const bool refused = err == EACCES || err == EPERM || err == EROFS;
        if (refused || (::access(folder.c_str(), F_OK) == 0 && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0))
            throw FileError(errReadOnly, where + "the folder " + folder + " cannot be written", folder, true);
    }
    throw JetError(errFileNotFound, where + "cannot open the database file");
}

} // namespace

[[noreturn]] void ThrowEngineError(sqlite3* db, int rc, const std::string& context)
{
    const std::string where = context.empty() ? std::string() : context + ": ";
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        throw JetError(errNotADatabase, where + "wrong password or not a database");
    case SQLITE_CANTOPEN: {
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        ThrowCantOpen(db, where, file ? std::string(file) : std::string());
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw JetError(errDatabaseInUse, where + "database in use");
    case SQLITE_READONLY:
        throw JetError(errReadOnly, where + "the database is read-only");
    case SQLITE_FULL:
        throw JetError(errDiskFull, where + "the disk is full");
    case SQLITE_IOERR:
        throw JetError(errIo, where + "input/output error");
    case SQLITE_CORRUPT:
        throw JetError(errNotADatabase, where + "the database file is damaged");
    case SQLITE_AUTH:
        throw JetError(errAccessDenied, where + "no permission: " + EngineText(db), EngineText(db));
    case SQLITE_CONSTRAINT:
        throw JetError(errConstraint, where + EngineText(db), EngineText(db));
    default:
        throw JetError(errGeneric, where + EngineText(db), EngineText(db));
    }
}

void ApplyCipherSettings(sqlite3* db)
{
    // cipher_compatibility is unknown to SQLCipher 3 (and ignored there); SQLCipher 4 reads the
    // version-3 format with it. Page size and iterations are the version-3 defaults, set explicitly.
    ExecOrThrow(db,
                "PRAGMA cipher_compatibility = 3;"
                "PRAGMA cipher_page_size = 1024;"
                "PRAGMA kdf_iter = 64000;",
                "cipher settings");
}

void EnsureCipherEngine()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK)
                ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr;
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
    });
    if (!ok)
        throw JetError(errGeneric, "the database engine is not SQLCipher");
}

sqlite3* OpenDatabaseFile(const std::string& path, const std::string& key, OpenMode mode)
{
    EnsureCipherEngine();
    KeepFreedCacheMemory();
    std::error_code ec;
    if (mode != OpenMode::Create && !std::filesystem::exists(path, ec))
        throw JetError(errFileNotFound, "database file not found: " + path);

    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }

    sqlite3* db = nullptr;
    // On the layer that counts a guarded statement's temporary files (SpillFiles.h).
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, SpillFileSystem());
    try {
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            ThrowCantOpen(db, path + ": ", path);
        if (rc != SQLITE_OK)
            ThrowEngineError(db, rc, path);
        sqlite3_extended_result_codes(db, 1);
        if (!key.empty()) {
            rc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
            if (rc != SQLITE_OK)
                ThrowEngineError(db, rc, path);
            ApplyCipherSettings(db);
        }
        InstallBusyHandler(db, kBusyTimeoutMs);
        // A wrong key is only noticed at the first read.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngineError(db, rc, path);
        ExecOrThrow(db, "PRAGMA journal_mode = DELETE", path);
        // Every page read from an encrypted file is decrypted and authenticated anew unless the
        // page cache still holds it; the default cache of 2,000 pages (1 KiB each) holds a tenth
        // of a library of 50,000 titles. The cache grows only as pages are read.
        ExecOrThrow(db, ("PRAGMA cache_size = -" + std::to_string(kPageCacheKiB)).c_str(), path);
        // Keys made through the catalog are kept on every connection, not only where asked for.
        ExecOrThrow(db, "PRAGMA foreign_keys = ON", path);
        RegisterJetExtensions(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

} // namespace jet
