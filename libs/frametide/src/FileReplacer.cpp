#include "FileReplacer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ErrConsts.h"
#include "FileFunctions.h"
#include "frametide/Error.h"

namespace frametide {

namespace {

FileReplacer::FaultHook& Hook()
{
    static FileReplacer::FaultHook hook;
    return hook;
}

const char* StepText(FileReplacer::Step step)
{
    switch (step) {
    case FileReplacer::Step::Create: return "creating the temporary file";
    case FileReplacer::Step::Write: return "writing the temporary file";
    case FileReplacer::Step::Mode: return "setting the file mode";
    case FileReplacer::Step::Sync: return "flushing the temporary file";
    case FileReplacer::Step::Close: return "closing the temporary file";
    case FileReplacer::Step::Rename: return "renaming the temporary file";
    case FileReplacer::Step::Folder: return "flushing the folder";
    }
    return "";
}

} // namespace

std::string FileReplacer::FolderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void FileReplacer::FlushFolder(const std::string& folder, const std::string& shownPath, const std::string& source)
{
    int err = Hook() ? Hook()(Step::Folder) : 0;
    if (!err) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0)
            err = errno;
        if (dir >= 0)
            ::close(dir);
    }
    if (err)
        RaiseError(errFileWrite, source, {"%FILE%", "%REASON%"},
                   {shownPath, std::string(StepText(Step::Folder)) + ": " + std::strerror(err)});
}

void FileReplacer::SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

int FileReplacer::Inject(Step step) const { return Hook() ? Hook()(step) : 0; }

FileReplacer::FileReplacer(std::string target, mode_t mode, uid_t owner, gid_t group, std::string shownPath,
                           std::string source, bool removeStale, bool flushFolder)
    : m_target(std::move(target)), m_mode(mode), m_owner(owner), m_group(group), m_shownPath(std::move(shownPath)),
      m_source(std::move(source)), m_flushFolder(flushFolder)
{
    if (int err = Inject(Step::Create))
        Fail(Step::Create, err);
    // A program that keeps a run journal removes exactly what its own killed rewrites left.
    if (removeStale && !HasTempFileJournal())
        RemoveStaleTempFiles(FolderOf(m_target));
    std::string name;
    m_fd = CreateTempFile(m_target, name);
    if (m_fd == journaltemp::kJournalRefused) {
        // The journal's disk, not the file's, is what failed.
        const int err = errno;
        m_fd = -1;
        RaiseError(errFileWrite, m_source, {"%FILE%", "%REASON%"}, {TempFileJournalWhere(), std::strerror(err)});
    }
    if (m_fd < 0)
        Fail(Step::Create, errno);
    m_tempName = name;
}

FileReplacer::~FileReplacer()
{
    WaitForFlush();   // the descriptor is in use until then
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
        StrikeTempFile(m_tempName);
    }
}

void FileReplacer::Fail(Step step, int err)
{
    WaitForFlush();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
        StrikeTempFile(m_tempName);
        m_tempName.clear();
    }
    RaiseError(errFileWrite, m_source, {"%FILE%", "%REASON%"},
               {m_shownPath, std::string(StepText(step)) + ": " + std::strerror(err)});
}

void FileReplacer::Write(const std::uint8_t* p, std::size_t n)
{
    if (int err = Inject(Step::Write))
        Fail(Step::Write, err);
    while (n > 0) {
        ssize_t put = ::write(m_fd, p, n);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail(Step::Write, errno);
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
}

void FileReplacer::CopyFrom(const ReadFile& from, std::uint64_t offset, std::uint64_t length)
{
    // Buffered in chunks that stay in the processor's cache. (An in-kernel copy through a pipe
    // made the new file's flush slower than a plain write, measured on ext4.)
    constexpr std::uint64_t kChunk = 1 << 17;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(length, kChunk)));
    while (length > 0) {
        auto n = static_cast<std::size_t>(std::min(length, kChunk));
        ssize_t got;
        do
            got = ::pread(from.Fd(), buffer.data(), n, static_cast<off_t>(offset));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            from.Fail(errno); // the temporary file goes with this object
        if (got == 0)
            from.Fail(EIO); // the file shrank while we copied it
        Write(buffer.data(), static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
}

void FileReplacer::SetOwnerAndMode()
{
    if (m_modeSet)
        return;
    // Owner and group as far as this process may give them (root: both; an owner: a group of
    // its own); a file we cannot give away stays ours. They go on before the mode, which a
    // change of owner may clear bits of.
    if (::fchown(m_fd, m_owner, m_group) != 0)
        (void)::fchown(m_fd, static_cast<uid_t>(-1), m_group);
    // The mode goes on before the rename, so a read-only file stays read-only.
    int err = Inject(Step::Mode);
    if (err || ::fchmod(m_fd, m_mode & 07777) != 0)
        Fail(Step::Mode, err ? err : errno);
    m_modeSet = true;
}

void FileReplacer::StartFlush()
{
    SetOwnerAndMode();
    // The test seam is asked here, in the caller's thread.
    const int failSync = Inject(Step::Sync);
    auto flush = [fd = m_fd, failSync] { return failSync ? failSync : ::fsync(fd) == 0 ? 0 : errno; };
    try {
        m_flush = std::async(std::launch::async, flush);
    } catch (const std::system_error&) {
        m_flush = std::async(std::launch::deferred, flush);   // no thread to be had: Commit flushes
    }
}

int FileReplacer::WaitForFlush() { return m_flush.valid() ? m_flush.get() : 0; }

void FileReplacer::Commit()
{
    SetOwnerAndMode();
    int err = 0;
    if (m_flush.valid()) {
        err = WaitForFlush();
        if (err)
            Fail(Step::Sync, err);
    } else {
        err = Inject(Step::Sync);
        if (err || ::fsync(m_fd) != 0)
            Fail(Step::Sync, err ? err : errno);
    }
    err = Inject(Step::Close);
    int closed = ::close(m_fd);
    m_fd = -1;
    if (err || closed != 0)
        Fail(Step::Close, err ? err : errno);
    err = Inject(Step::Rename);
    if (err || ::rename(m_tempName.c_str(), m_target.c_str()) != 0)
        Fail(Step::Rename, err ? err : errno);
    m_committed = true;
    StrikeTempFile(m_tempName);
    FlushOwnFolder();
}

void FileReplacer::FlushOwnFolder()
{
    // The new name is in place; flushing the folder only makes it survive a power cut sooner.
    if (!m_flushFolder)
        return;
    int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace frametide
