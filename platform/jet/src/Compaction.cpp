#include "jet/Compaction.h"

#include "CatalogStatement.h"
#include "jet/Error.h"
#include "jet/FileSwap.h"
#include "jet/Keying.h"
#include "jet/Schema.h"
#include "jet/Workgroup.h"

#include <filesystem>
#include <map>
#include <memory>

namespace jet {

using namespace detail;

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

using RowCounts = std::map<std::string, long long>;

// A database and every copy of it hold the user's data: only the user may read a new one.
constexpr unsigned kPrivateMode = 0600;

RowCounts CountRows(sqlite3* db, const std::string& schema)
{
    RowCounts counts;
    std::vector<std::string> tables;
    {
        Statement st(db, "SELECT name FROM " + QuoteIdentifier(schema) + ".sqlite_master WHERE type = 'table'");
        while (st.Step())
            tables.push_back(st.Text(0));
    }
    for (const auto& t : tables) {
        Statement count(db, "SELECT count(*) FROM " + QuoteIdentifier(schema) + "." + QuoteIdentifier(t));
        count.Step();
        counts[t] = count.Int(0);
    }
    return counts;
}

// The export function reports what stopped it as a failure of its own, with the engine's text of
// the cause (SQLITE_ERROR, "database or disk is full"): the cause is read back from that text, so
// that a full disk or an I/O error in the middle of the copy is told as such.
void ExportAll(sqlite3* db)
{
    try {
        Exec(db, "SELECT sqlcipher_export('jet_export')", "compaction");
    } catch (const JetError& e) {
        if (e.Number() == errGeneric)
            for (const int ursache : {SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_CORRUPT,
                                      SQLITE_NOTADB, SQLITE_BUSY, SQLITE_LOCKED})
                if (e.EngineText() == sqlite3_errstr(ursache))
                    ThrowEngineError(db, ursache, "compaction");
        throw;
    }
}

// Exports the open database into `file` (which exists, empty) with `key`; answers the source's
// row counts, read in the same transaction as the export.
RowCounts ExportInto(sqlite3* db, const std::string& file, const std::string& key)
{
    InternalScope scope(db);
    {
        Statement attach(db, "ATTACH DATABASE ? AS jet_export KEY ?", "compaction");
        attach.Bind(1, file).Bind(2, key);
        attach.Step();
    }
    RowCounts counts;
    try {
        if (!key.empty())
            Exec(db, "PRAGMA jet_export.cipher_page_size = 1024; PRAGMA jet_export.kdf_iter = 64000;", "compaction");
        // One read transaction: a consistent copy, and no writer commits in between. Deferred,
        // so that a source the process may only read still compacts into a new file.
        Exec(db, "BEGIN", "compaction");
        try {
            ExportAll(db);
            Statement version(db, "PRAGMA main.user_version");
            version.Step();
            Exec(db, "PRAGMA jet_export.user_version = " + std::to_string(version.Int(0)), "compaction");
            counts = CountRows(db, "main");
            Exec(db, "COMMIT", "compaction");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        sqlite3_exec(db, "DETACH DATABASE jet_export", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, "DETACH DATABASE jet_export", "compaction");
    return counts;
}

// The new file opens with its key, passes the quick check (every page read, the b-trees'
// structure and the columns' constraints; the export built the indexes from the rows itself) and,
// where counts are given, holds as many rows in every table.
void VerifyDatabase(const std::string& file, const std::string& key, const RowCounts* expected)
{
    Handle db(OpenDatabaseFile(file, key, OpenMode::ReadOnly));
    {
        Statement check(db.get(), "PRAGMA quick_check", "verifying the copy");
        if (!check.Step() || check.Text(0) != "ok")
            throw JetError(errIo, "the copy failed its integrity check: " + file);
    }
    if (expected && CountRows(db.get(), "main") != *expected)
        throw JetError(errIo, "the copy does not hold every row: " + file);
}

void Export(const std::string& source, const std::string& sourceKey, FileSwap& swap, const std::string& targetKey)
{
    Handle src(OpenDatabaseFile(source, sourceKey, OpenMode::ReadWrite));
    RowCounts counts;
    swap.Write([&](const std::string& temp) { counts = ExportInto(src.get(), temp, targetKey); });
    src.reset();
    swap.Verify([&](const std::string& temp) { VerifyDatabase(temp, targetKey, &counts); });
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

void CompactDatabase(const std::string& source, const std::string& sourceKey, const std::string& target,
                     const std::string& targetKey)
{
    if (!std::filesystem::exists(source))
        throw JetError(errFileNotFound, "database file not found: " + source);
    FileSwap swap(target, SwapMode::CreateNew, 0, kPrivateMode);
    Export(source, sourceKey, swap, targetKey);
    swap.Commit();
}

void CompactInPlace(const std::string& path, const std::string& oldKey, const std::string& newKey)
{
    if (!std::filesystem::exists(path))
        throw JetError(errFileNotFound, "database file not found: " + path);
    FileSwap swap(path, SwapMode::Replace);
    Export(path, oldKey, swap, newKey);
    // A failing folder sync comes after the rename: the compacted file stands under the name.
    swap.Commit();
}

void BackupDatabase(const std::string& source, const std::string& key, const std::string& target)
{
    if (!std::filesystem::exists(source))
        throw JetError(errFileNotFound, "database file not found: " + source);
    if (SameFile(source, target))
        throw JetError(errArgument, "a backup cannot replace its own source: " + target);
    Handle src(OpenDatabaseFile(source, key, OpenMode::ReadOnly));
    FileSwap swap(target, SwapMode::Replace, 0, kPrivateMode);
    swap.Write([&](const std::string& temp) {
        Handle dst(OpenDatabaseFile(temp, key, OpenMode::ReadWrite));
        sqlite3_backup* backup = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
        if (!backup)
            ThrowEngineError(dst.get(), sqlite3_errcode(dst.get()), "backup");
        int rc = sqlite3_backup_step(backup, -1);
        int finish = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            ThrowEngineError(dst.get(), rc, "backup");
        if (finish != SQLITE_OK)
            ThrowEngineError(dst.get(), finish, "backup");
    });
    src.reset();
    swap.Verify([&](const std::string& temp) { VerifyDatabase(temp, key, nullptr); });
    swap.Commit();
}

} // namespace jet
