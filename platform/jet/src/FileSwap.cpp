/*
 * Writes a file by way of a temporary file beside it. FileSwap creates the temporary file and
 * records it in the run journal; the caller fills it through Write or WriteBytes and may Verify
 * it. Commit then sets the mode, syncs and renames it over the target, and syncs the folder. Both
 * the constructor and Commit refuse when FileLease holders exceed ownHolds. A fault hook, set
 * globally or for a scope by ScopedSwapFault, can fail each SwapStep with a chosen errno. Discard,
 * also run by the destructor, removes an uncommitted temporary file and strikes it from the
 * journal.
 */
#include "jet/FileSwap.h"

#include "jet/Error.h"
#include "jet/FileError.h"
#include "jet/FileRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <common/JournalTemp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

std::mutex& HookMutex()
{
    static std::mutex m;
    return m;
}

SwapFaultHook& Hook()
{
    static SwapFaultHook hook;
    return hook;
}

// The hook is copied under the lock and called outside it. A hook that itself calls
// SetSwapFaultHook therefore does not deadlock, and a concurrent change does not affect a call
// already running. It returns 0 when no hook is set.
int InjectedFault(SwapStep step)
{
    SwapFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    return hook ? hook(step) : 0;
}

// `err` is taken from errno before the text is made: making it may change errno.
[[noreturn]] void ThrowErrno(int err, const std::string& what, const std::string& place = {}, bool folder = false)
{
    throw ErrnoError(err, what, place, folder);
}

// Fails the step with an injected error before (or instead of) the real call.
void Step(SwapStep step, const std::string& what)
{
    if (int err = InjectedFault(step))
        ThrowErrno(err, what);
}

// The mask is read in octal and applied to 0666. For example, "Umask: 0022" gives 0644. It falls
// back to 0644 when the file or the line is missing.
unsigned DefaultFileMode()
{
    // The process umask, read without changing it.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return 0666u & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644u;
}

// It returns the errno value instead of throwing, and 0 on success, so Commit can report a folder
// sync failure as false.
int FsyncPath(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// It returns 0 or an errno. EINVAL or ENOSYS means the flag is not supported, so link is tried
// instead. Once the link exists, the target is in place, and unlink only removes the temporary
// name.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails just as well on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

TempFileJournal& Journal()
{
    static TempFileJournal journal;
    return journal;
}

// A copy is returned, so callers run the record and strike functions without holding the mutex.
TempFileJournal CurrentJournal()
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return Journal();
}

// With engineJournal set, the engine's journal name is recorded and struck together with the file.
std::vector<std::string> Names(const std::string& path, bool engineJournal)
{
    std::vector<std::string> names{path};
    if (engineJournal)
        names.push_back(path + journaltemp::kEngineJournal);
    return names;
}

} // namespace

void SetTempFileJournal(TempFileJournal journal)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Journal() = std::move(journal);
}

int CreateTempFile(const std::string& prefix, const std::string& suffix, std::string& path, bool engineJournal)
{
    const TempFileJournal journal = CurrentJournal();
    return journaltemp::Create(prefix, suffix, journal.record, journal.strike,
                               [engineJournal](const std::string& n) { return Names(n, engineJournal); }, path);
}

void StrikeTempFile(const std::string& path, bool engineJournal)
{
    journaltemp::StrikeNames(CurrentJournal().strike, Names(path, engineJournal));
}

void SetSwapFaultHook(SwapFaultHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

ScopedSwapFault::ScopedSwapFault(SwapStep step, int error)
{
    SetSwapFaultHook([step, error](SwapStep s) { return s == step ? error : 0; });
}

ScopedSwapFault::~ScopedSwapFault() { SetSwapFaultHook({}); }

FileSwap::FileSwap(const std::string& target, SwapMode mode, int ownHolds, unsigned newFileMode)
    : mode_(mode), ownHolds_(ownHolds)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing.
    const bool exists = fs::exists(fs::symlink_status(target, ec));
    if (mode == SwapMode::CreateNew && exists)
        throw JetError(errExists, "the file exists already: " + target);
    // A symlinked target keeps its link: the file it points to is replaced.
    target_ = exists ? fs::weakly_canonical(target, ec).string() : target;
    if (ec || target_.empty())
        target_ = target;
    // ownHolds is the number of leases the caller itself keeps on this file. Any more means
    // another connection has it open.
    if (FileRegistry::Holders(target_) > ownHolds_)
        throw JetError(errDatabaseInUse, target + ": database in use");

    struct stat st {};
    // An existing file's permission bits, including the special bits under 07777, carry over to
    // the replacement.
    if (exists && ::stat(target_.c_str(), &st) == 0)
        mode_bits_ = st.st_mode & 07777;
    else
        mode_bits_ = newFileMode ? newFileMode : DefaultFileMode();

    const fs::path t(target_);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    Step(SwapStep::CreateTemp, "cannot create a file in " + folder.string());
    // The engine may put its journal beside a database being written: both names are the run's.
    std::string path;
    // The temporary name is the target's file name plus kTempMarker in the same folder, which
    // keeps the later rename within one file system.
    int fd = CreateTempFile((folder / (t.filename().string() + kTempMarker)).string(), "", path, true);
    // kJournalRefused means the record could not be written. The error text then names the
    // journal's place, taken from journal.where when it is set.
    if (fd == journaltemp::kJournalRefused) {
        // The journal's disk, not the target's, is what failed.
        const int err = errno;
        const TempFileJournal journal = CurrentJournal();
        const std::string where = journal.where ? journal.where() : std::string("the run journal");
        ThrowErrno(err, "cannot write to " + where, where);
    }
    if (fd < 0) {
        const int err = errno;
        ThrowErrno(err, "cannot create a file in " + folder.string(), folder.string(), true);
    }
    ::close(fd);
    temp_ = path;
}

FileSwap::~FileSwap() { Discard(); }

// A committed swap, or one already discarded, has nothing left to remove, so repeated calls are
// harmless.
void FileSwap::Discard() noexcept
{
    if (committed_ || temp_.empty())
        return;
    // The engine may have left its journal beside the temporary file.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((temp_ + suffix).c_str());
    StrikeTempFile(temp_, true);
    temp_.clear();
}

void FileSwap::Write(const std::function<void(const std::string&)>& produce)
{
    // The injected Write fault comes after produce has run, so it fails a fully written temporary
    // file.
    produce(temp_);
    Step(SwapStep::Write, "cannot write " + temp_);
}

void FileSwap::WriteBytes(std::string_view bytes)
{
    Write([bytes](const std::string& path) {
        // O_TRUNC makes each call replace whatever an earlier write left in the file.
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            ThrowErrno(err, "cannot write " + path);
        }
        size_t done = 0;
        // The loop covers partial writes and retries after EINTR.
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                int err = errno;
                ::close(fd);
                ThrowErrno(err, "cannot write " + path);
            }
            done += static_cast<size_t>(n);
        }
        if (::close(fd) != 0) {
            const int err = errno;
            ThrowErrno(err, "cannot write " + path);
        }
    });
}

void FileSwap::Verify(const std::function<void(const std::string&)>& check)
{
    check(temp_);
    Step(SwapStep::Verify, "cannot verify " + temp_);
}

// The order is sync, check holders again, rename, mark committed, strike from the journal, then
// sync the folder. It throws on any failure up to the rename. It returns false only when the
// folder sync fails, and by then the new file is already in place.
bool FileSwap::Commit()
{
    if (committed_ || temp_.empty())
        throw JetError(errArgument, "file swap already finished: " + target_);

    Step(SwapStep::SyncFile, "cannot sync " + temp_);
    {
        int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            ThrowErrno(err, "cannot sync " + temp_);
        }
        int err = 0;
        // The mode is set before fsync, so the synced file carries its final permissions.
        if (::fchmod(fd, mode_bits_) != 0 || ::fsync(fd) != 0)
            err = errno;
        ::close(fd);
        if (err)
            ThrowErrno(err, "cannot sync " + temp_);
    }

    // A connection may have opened the file meanwhile.
    if (FileRegistry::Holders(target_) > ownHolds_)
        throw JetError(errDatabaseInUse, target_ + ": database in use");
    Step(SwapStep::Rename, "cannot replace " + target_);
    // CreateNew still refuses a target that appeared after construction, because the rename itself
    // does not replace.
    if (mode_ == SwapMode::CreateNew) {
        if (int err = RenameNoReplace(temp_, target_))
            ThrowErrno(err, "cannot create " + target_);
    } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ThrowErrno(err, "cannot replace " + target_);
    }
    // committed_ is set before anything else that follows, so Discard and the destructor leave the
    // renamed file alone.
    committed_ = true;
    StrikeTempFile(temp_, true);
    temp_.clear();

    const std::filesystem::path t(target_);
    const std::string folder = t.has_parent_path() ? t.parent_path().string() : std::string(".");
    // An injected SyncFolder fault gives false, not an exception, the same as a real fsync
    // failure.
    if (InjectedFault(SwapStep::SyncFolder) != 0)
        return false;
    return FsyncPath(folder, O_RDONLY | O_DIRECTORY) == 0;
}

bool ReplaceFileContents(const std::string& target, std::string_view bytes)
{
    // It uses FileSwap's default mode and arguments. The result is Commit's: false means the
    // folder sync failed after the file was replaced.
    FileSwap swap(target);
    swap.WriteBytes(bytes);
    return swap.Commit();
}

} // namespace jet
