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

#include <mutex>
#include <sys/random.h>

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

TempFileJournal CurrentJournal()
{
    std::lock_guard<std::mutex> lock(JournalMutex());
    return Journal();
}

// Six characters of mkstemp's alphabet, from the kernel's random source.
std::string RandomPart()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    std::size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + have, sizeof bytes - have, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    std::string part;
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        part += alphabet[(i < have ? bytes[i] : static_cast<unsigned char>(::rand())) % 62];
    return part;
}

} // namespace

void SetTempFileJournal(TempFileJournal journal)
{
    std::lock_guard<std::mutex> lock(JournalMutex());
    Journal() = std::move(journal);
}

bool HasTempFileJournal() { return static_cast<bool>(CurrentJournal().record); }

int CreateTempFile(const std::string& path, std::string& name)
{
    const std::string pattern = MakeTempFileName(path);
    const std::size_t at = pattern.rfind("XXXXXX");
    const TempFileJournal journal = CurrentJournal();
    if (!journal.record) {
        std::string n = pattern;
        const int fd = ::mkostemps(n.data(), static_cast<int>(n.size() - at - 6), O_CLOEXEC);
        if (fd >= 0)
            name = n;
        return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string n = pattern;
        n.replace(at, 6, RandomPart());
        // A name that is taken is never recorded: the journal's names are the program's alone.
        struct stat st {};
        if (::lstat(n.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return -1;
        int err = 0;
        try {
            err = journal.record({n});
        } catch (...) {
            err = EIO;
        }
        if (err) {
            errno = err;
            return -1;
        }
        const int fd = ::open(n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        err = errno;
        if (fd >= 0) {
            name = n;
            return fd;
        }
        StrikeTempFile(n);
        if (err != EEXIST) {
            errno = err;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

void StrikeTempFile(const std::string& name)
{
    const TempFileJournal journal = CurrentJournal();
    if (!journal.strike || name.empty())
        return;
    try {
        journal.strike({name});
    } catch (...) {
        // An unstruck name is removed by the program's next start, where nothing has it any more.
    }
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
    std::string shortened = path.size() - baseStart > kMaxBase ? path.substr(0, baseStart + kMaxBase) : path;
    return shortened + ".XXXXXX" + kTempMarker;
}

void RemoveStaleTempFiles(const std::string& folder)
{
    const std::string marker = kTempMarker;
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
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < 60)
            continue;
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
    while (done < n && offset + done < m_size) {
        ssize_t got = ::pread(m_fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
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
