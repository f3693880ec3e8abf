/*
 * File helpers for rewrites: a process-wide temp-file journal behind a mutex, building and
 * creating temporary names through journaltemp, and removing stale temporaries. It also tests
 * regular files for existence and read-only state. ReadFile opens a regular file once and reads
 * ranges with pread. Failures go out through RaiseError as 109 or 114, with the path and errno
 * text.
 */
#include "FileFunctions.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrConsts.h"
#include "frametide/Error.h"
#include "frametide/TempFiles.h"

#include <common/JournalTemp.h>
#include <mutex>

namespace frametide {

namespace {

std::mutex& JournalMutex()
{
    static std::mutex m;
    return m;
}

TempFileJournal& Journal()
{
    static TempFileJournal journal;
    return journal;
}

// Returns a copy taken under the lock, so the callbacks run without holding it while another
// thread may replace the journal.
TempFileJournal CurrentJournal()
{
    std::lock_guard<std::mutex> lock(JournalMutex());
    return Journal();
}

} // namespace

void SetTempFileJournal(TempFileJournal journal)
{
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal() = std::move(journal);
}

bool HasTempFileJournal() { return static_cast<bool>(CurrentJournal().record); }

std::string TempFileJournalWhere()
{
    const TempFileJournal journal = CurrentJournal();
    return journal.where ? journal.where() : std::string("the run journal");
}

int CreateTempFile(const std::string& path, std::string& name)
{
    // The pattern's last "XXXXXX" splits it into prefix and suffix for journaltemp::Create, which
    // also gets the journal's record and strike callbacks and a maker of one-name lists.
    const std::string pattern = MakeTempFileName(path);
    const std::size_t at = pattern.rfind("XXXXXX");
    const TempFileJournal journal = CurrentJournal();
    return journaltemp::Create(pattern.substr(0, at), pattern.substr(at + 6), journal.record, journal.strike,
                               [](const std::string& n) { return std::vector<std::string>{n}; }, name);
}

void StrikeTempFile(const std::string& name)
{
    journaltemp::StrikeNames(CurrentJournal().strike, {name});
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFileReadOnly(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        RaiseError(errFileNotFound, "IsFileReadOnly", {"%FILE%"}, {path});
    // The mode bits stand for the read-only attribute, also for root, who may write anything.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string MakeTempFileName(const std::string& path)
{
    // A name near the 255-byte limit is shortened, so the temporary name still fits.
    constexpr std::size_t kMaxBase = 200;
    std::size_t slash = path.rfind('/');
    std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the last path part is cut, to 200 bytes; e.g. a 230-byte file name keeps its first 200,
    // and the folder part is kept whole.
    std::string shortened = path.size() - baseStart > kMaxBase ? path.substr(0, baseStart + kMaxBase) : path;
    return shortened + ".XXXXXX" + kTempMarker;
}

void RemoveStaleTempFiles(const std::string& folder)
{
    const std::string marker = kTempMarker;
    // A temporary name ends in "." and six filled-in characters before the marker, so it must end
    // with the marker and hold a dot this many bytes from its end.
    const std::size_t tail = 7 + marker.size(); // ".XXXXXX" and the marker
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= tail || name.compare(name.size() - marker.size(), marker.size(), marker) != 0 ||
            name[name.size() - tail] != '.')
            continue;
        const std::string original = name.substr(0, name.size() - tail);
        struct stat st {};
        struct stat orig {};
        // Only regular files, not followed through symlinks and untouched for at least 60 seconds,
        // are candidates, so a rewrite still writing its file is spared.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < 60)
            continue;
        // The temporary is removed only while the file it was made for still exists as a regular
        // file.
        if (::fstatat(::dirfd(dir), original.c_str(), &orig, 0) != 0 || !S_ISREG(orig.st_mode))
            continue;
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

ReadFile::ReadFile(const std::string& path, std::string source)
    : m_path(path), m_source(std::move(source))
{
    // The type is tested before the open; O_NONBLOCK: a path swapped for a pipe between the
    // test and the open must not hang us.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        Fail(errno);
    if (!S_ISREG(st.st_mode))
        Fail(EINVAL);
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        Fail(errno);
    if (::fstat(m_fd, &st) != 0)
        Fail(errno);
    if (!S_ISREG(st.st_mode))
        Fail(EINVAL);
    m_size = static_cast<std::uint64_t>(st.st_size);
    m_mode = st.st_mode;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    m_identity = {st.st_dev, st.st_ino, m_size, static_cast<std::int64_t>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec};
}

ReadFile::~ReadFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ReadFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Set to -1 so that neither the destructor nor a second Close closes the descriptor again.
    m_fd = -1;
}

void ReadFile::Fail(int err) const
{
    RaiseError(errFileRead, m_source, {"%FILE%", "%REASON%"}, {m_path, std::strerror(err)});
}

Bytes ReadFile::ReadAt(std::uint64_t offset, std::size_t n) const
{
    Bytes out(n, 0);
    std::size_t done = 0;
    // Stops at m_size as seen at open, and the bytes past it stay zero; e.g. ReadAt(90, 20) on a
    // 100-byte file fills 10 bytes and returns 20.
    while (done < n && offset + done < m_size) {
        ssize_t got = ::pread(m_fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            // An interrupted pread is retried; any other error raises 114 with its errno text.
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (got == 0)
            break; // the file shrank: the rest reads as zero
        done += static_cast<std::size_t>(got);
    }
    return out;
}

} // namespace frametide
