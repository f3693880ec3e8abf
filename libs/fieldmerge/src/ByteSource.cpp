/*
 * Opens regular files without blocking and serves positioned reads from a descriptor, a memory
 * buffer or a cached window over another source. OpenRegularFile is the shared gate: FileSource
 * opens through it, and OpenError repeats its steps to say why it fails. CachedSource refills its
 * one window whenever a request falls outside it.
 */
#include "ByteSource.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fieldmerge {

int OpenRegularFile(const std::string& path, uint64_t* size)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // The path may have been swapped between the test and the open: test the open file again.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // The second check runs on the open descriptor, so a path swapped for a pipe or device after
    // the stat is still refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (size)
        *size = static_cast<uint64_t>(st.st_size);
    return fd;
}

std::string OpenError(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return errno != 0 ? std::strerror(errno) : "not a regular file";
    ::close(fd);
    return {};
}

FileSource::FileSource(const std::string& path)
{
    fd_ = OpenRegularFile(path, &size_);
}

FileSource::~FileSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t FileSource::ReadAt(uint64_t pos, void* buf, size_t n) const
{
    // A source that failed to open, or a start at or past the end, reads nothing.
    if (fd_ < 0 || pos >= size_)
        return 0;
    size_t done = 0;
    auto* out = static_cast<char*>(buf);
    while (done < n) {
        ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(pos + done));
        // An interrupted pread is retried; end of file or an error stops the loop and returns the
        // short count.
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += static_cast<size_t>(r);
    }
    return done;
}

size_t MemorySource::ReadAt(uint64_t pos, void* buf, size_t n) const
{
    if (pos >= size_)
        return 0;
    // With size 100, pos 90 and n 20, k is 10.
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos));
    if (k)
        std::memcpy(buf, data_ + pos, k);
    return k;
}

} // namespace fieldmerge

namespace fieldmerge {

size_t CachedSource::ReadAt(uint64_t pos, void* buf, size_t n) const
{
    // Requests larger than the window go straight through and leave the cache as it is.
    if (n > window_)
        return inner_.ReadAt(pos, buf, n);
    if (pos < cachePos_ || pos + n > cachePos_ + cache_.size()) {
        const uint64_t size = inner_.Size();
        if (pos >= size)
            return 0;
        // A window that holds the whole request, or everything up to the end.
        cache_.resize(static_cast<size_t>(std::min<uint64_t>(window_, size - pos)));
        // Shrinks the window to what was really read, so bytes past a short read never count as
        // cached. With size 1000 and pos 900, the window is 100 bytes.
        cache_.resize(inner_.ReadAt(pos, cache_.data(), cache_.size()));
        cachePos_ = pos;
    }
    const size_t k = static_cast<size_t>(std::min<uint64_t>(n, cachePos_ + cache_.size() - pos));
    if (k)
        std::memcpy(buf, cache_.data() + (pos - cachePos_), k);
    return k;
}

} // namespace fieldmerge
