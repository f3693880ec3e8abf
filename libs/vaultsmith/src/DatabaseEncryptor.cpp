#include "DatabaseEncryptor.h"

#include "ConnectionText.h"

#include "jet/Compaction.h"
#include "jet/Error.h"
#include "jet/FileRegistry.h"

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

// With no hook set this returns 0, meaning the step runs normally.
int InjectedFault(EncryptStep step)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook() ? Hook()(step) : 0;
}

[[noreturn]] void ThrowErrno(int err, const std::string& what)
{
    // ENOSPC becomes errDiskFull. Every other errno becomes errIo, with the system's text
    // appended.
    throw jet::JetError(err == ENOSPC ? jet::errDiskFull : jet::errIo, what + ": " + std::strerror(err));
}

int FsyncFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

void RequireFree(const std::string& path)
{
    // Run checks this twice: before compacting and again just before the rename, since the file
    // may have been opened between the two.
    if (jet::FileRegistry::Holders(path) > 0)
        throw jet::JetError(jet::errDatabaseInUse, path + ": database in use");
}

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

void DatabaseEncryptor::SignInAndClearLeftover() const
{
    jet::Connection probe = ConnectionLike(source_);
    probe.Open();
    probe.Close();
    std::error_code ec;
    // symlink_status counts a dangling symlink at the copy path too, so it is removed as well.
    if (std::filesystem::exists(std::filesystem::symlink_status(copy_, ec)))
        RemoveCopy();
}

void DatabaseEncryptor::RemoveCopy() const noexcept
{
    // Removes the copy and its "-journal" file. unlink failures are ignored, which lets this run
    // inside a catch without throwing.
    for (const char* suffix : {"", "-journal"})
        ::unlink((copy_ + suffix).c_str());
}

bool DatabaseEncryptor::Run(const std::string& newKey) const
{
    RequireFree(path_);
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        const int err = errno;   // before the text is made
        ThrowErrno(err, "cannot read " + path_);
    }

    // The compaction makes the copy beside the file, checks it and syncs it.
    jet::CompactDatabase(path_, PropertyOf(source_, kDatabasePassword), copy_, newKey);
    try {
        // The copy takes the permission bits of the file it replaces (for example 0640). Without
        // this, the rename would change who can open the database.
        if (::chmod(copy_.c_str(), st.st_mode & 07777) != 0) {
            const int err = errno;
            ThrowErrno(err, "cannot replace " + path_);
        }
        // A connection may have opened the file meanwhile.
        RequireFree(path_);
        if (const int err = InjectedFault(EncryptStep::Rename))
            ThrowErrno(err, "cannot replace " + path_);
        if (::rename(copy_.c_str(), path_.c_str()) != 0) {
            const int err = errno;
            ThrowErrno(err, "cannot replace " + path_);
        }
    } catch (...) {
        // Any failure from chmod through the rename removes the copy before rethrowing. The
        // original file has not been touched at this point.
        RemoveCopy();
        throw;
    }

    // The swap stands once renamed; a failed folder sync only leaves its durability uncertain.
    if (InjectedFault(EncryptStep::SyncFolder) != 0)
        return false;
    // Syncing the folder makes the rename itself durable. This returns true only when the sync
    // succeeds.
    return FsyncFolder(std::filesystem::path(path_).parent_path().string()) == 0;
}

} // namespace vaultsmith
