#include "DatabaseEncryptor.h"

#include "ConnectionText.h"
#include "Engine.h"

#include "jet/Error.h"
#include "jet/FileRegistry.h"
#include "jet/Keying.h"
#include "jet/Schema.h"
#include "jet/Workgroup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vaultsmith {

namespace {

std::mutex& HookMutex()
{
    static std::mutex m;
    return m;
}

EncryptFaultHook& Hook()
{
    static EncryptFaultHook hook;
    return hook;
}

int InjectedFault(EncryptStep step)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook() ? Hook()(step) : 0;
}

[[noreturn]] void ThrowErrno(int err, const std::string& what)
{
    const int number = err == ENOSPC ? jet::errDiskFull : jet::errIo;
    throw jet::JetError(number, what + ": " + std::strerror(err));
}

void Step(EncryptStep step, const std::string& what)
{
    if (const int err = InjectedFault(step))
        ThrowErrno(err, what);
}

int FsyncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

void RequireFree(const std::string& path)
{
    if (jet::FileRegistry::Holders(path) > 0)
        throw jet::JetError(jet::errDatabaseInUse, path + ": database in use");
}

// Tables of the main database and of the attached copy, without the engine's own.
const char* const kTables =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";

} // namespace

void SetEncryptFaultHook(EncryptFaultHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

DatabaseEncryptor::DatabaseEncryptor(const jet::Connection& source)
    : source_(ConnectionLike(source)), path_(FileOf(source, kDataSource))
{
    if (path_.empty())
        throw jet::JetError(jet::errArgument, "the connection names no data source");
    copy_ = path_ + ".crp";
}

void DatabaseEncryptor::ClearLeftoverCopy() const
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(copy_, ec)))
        return;
    jet::Connection probe = ConnectionLike(source_);
    probe.Open();
    probe.Close();
    RemoveCopy();
}

void DatabaseEncryptor::RemoveCopy() const noexcept
{
    for (const char* suffix : {"", "-journal"})
        ::unlink((copy_ + suffix).c_str());
}

void DatabaseEncryptor::Export(const std::string& newKey,
                               std::vector<std::pair<std::string, std::int64_t>>& rows) const
{
    jet::Connection source = ConnectionLike(source_);
    source.Open();
    sqlite3* db = source.Handle();
    // The connection may not create files, so the copy is made empty first (and never taken over).
    const int fd = ::open(copy_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowErrno(errno, "cannot create " + copy_);
    ::close(fd);
    {
        jet::InternalScope scope(db);
        for (const std::string& table : engine::QueryTexts(db, kTables))
            rows.emplace_back(table, engine::QueryInt(db, "SELECT count(*) FROM " + jet::QuoteIdentifier(table)));
        const std::int64_t userVersion = engine::QueryInt(db, "PRAGMA main.user_version");
        const std::int64_t applicationId = engine::QueryInt(db, "PRAGMA main.application_id");
        engine::Exec(db, "ATTACH DATABASE ? AS vaultsmith_copy KEY ?", {copy_, newKey});
        try {
            engine::Exec(db, "SELECT sqlcipher_export('vaultsmith_copy')");
            engine::Exec(db, "PRAGMA vaultsmith_copy.user_version = " + std::to_string(userVersion));
            engine::Exec(db, "PRAGMA vaultsmith_copy.application_id = " + std::to_string(applicationId));
        } catch (...) {
            sqlite3_exec(db, "DETACH DATABASE vaultsmith_copy", nullptr, nullptr, nullptr);
            throw;
        }
        engine::Exec(db, "DETACH DATABASE vaultsmith_copy");
    }
    source.Close();
    Step(EncryptStep::Export, "cannot write " + copy_);
}

void DatabaseEncryptor::Verify(const std::string& newKey,
                               const std::vector<std::pair<std::string, std::int64_t>>& rows) const
{
    engine::Handle copy(jet::OpenDatabaseFile(copy_, newKey, jet::OpenMode::ReadOnly));
    const auto check = engine::QueryTexts(copy.get(), "PRAGMA integrity_check");
    if (check.size() != 1 || check.front() != "ok")
        throw jet::JetError(jet::errNotADatabase, "the encrypted copy is damaged");
    std::vector<std::pair<std::string, std::int64_t>> copied;
    for (const std::string& table : engine::QueryTexts(copy.get(), kTables))
        copied.emplace_back(table, engine::QueryInt(copy.get(), "SELECT count(*) FROM " + jet::QuoteIdentifier(table)));
    if (copied != rows)
        throw jet::JetError(jet::errIo, "the encrypted copy does not hold every row");
    Step(EncryptStep::Verify, "cannot verify " + copy_);
}

bool DatabaseEncryptor::Run(const std::string& newKey) const
{
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        throw jet::JetError(jet::errFileNotFound, "database file not found: " + path_);
    RequireFree(path_);
    if (std::filesystem::exists(std::filesystem::symlink_status(copy_, ec)))
        throw jet::JetError(jet::errExists, "the file exists already: " + copy_);

    try {
        std::vector<std::pair<std::string, std::int64_t>> rows;
        Export(newKey, rows);
        Verify(newKey, rows);

        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0)
            ThrowErrno(errno, "cannot read " + path_);
        Step(EncryptStep::SyncFile, "cannot sync " + copy_);
        if (::chmod(copy_.c_str(), st.st_mode & 07777) != 0)
            ThrowErrno(errno, "cannot sync " + copy_);
        if (const int err = FsyncPath(copy_, O_RDONLY))
            ThrowErrno(err, "cannot sync " + copy_);

        // A connection may have opened the file meanwhile.
        RequireFree(path_);
        Step(EncryptStep::Rename, "cannot replace " + path_);
        if (::rename(copy_.c_str(), path_.c_str()) != 0)
            ThrowErrno(errno, "cannot replace " + path_);
    } catch (...) {
        RemoveCopy();
        throw;
    }

    // The swap stands once renamed; a failed folder sync only leaves its durability uncertain.
    const std::filesystem::path file(path_);
    if (InjectedFault(EncryptStep::SyncFolder) != 0)
        return false;
    return FsyncPath(file.parent_path().string(), O_RDONLY | O_DIRECTORY) == 0;
}

} // namespace vaultsmith
