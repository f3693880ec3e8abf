/*
 * Implements 1-based positioned reads for three sources: a caller's memory buffer, a regular file
 * behind one cached block, and a held head and tail that fall back to the file. Each read checks
 * position and count against the length before touching memory. The check is written so the
 * arithmetic cannot overflow. Peek hands out a pointer that is valid only until the next call,
 * while Read copies. HeldSource opens its file only at the first byte it does not hold.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagstone::detail {

// The bound is checked before the resize, so a huge count taken from a tag header fails without
// allocating; the copy is then left to the virtual pointer overload.
bool ByteSource::Read(int64_t position, int64_t count, std::vector<uint8_t>& out)
{
    // Never allocate for bytes the source cannot hold.
    if (count < 0 || position < 1 || count > Length() || position - 1 > Length() - count)
        return false;
    out.resize(static_cast<size_t>(count));
    return Read(position, count, out.data());
}

bool MemorySource::Read(int64_t position, int64_t count, uint8_t* out)
{
    // Comparing position - 1 with size_ - count avoids the sum position + count. For example, with
    // size 10, position 8 and count 3, 7 > 7 is false, so bytes 8..10 are read; position 9 gives 8
    // > 7 and is refused.
    if (count < 0 || position < 1 || count > size_ || position - 1 > size_ - count)
        return false;
    if (count > 0)
        std::memcpy(out, data_ + (position - 1), static_cast<size_t>(count));
    return true;
}

const uint8_t* MemorySource::Peek(int64_t position, int64_t count)
{
    if (count < 0 || count > kMaxPeek || position < 1 || count > size_ || position - 1 > size_ - count)
        return nullptr;
    return data_ + (position - 1);
}

const uint8_t* MemorySource::View(int64_t position, int64_t count)
{
    if (count < 0 || position < 1 || count > size_ || position - 1 > size_ - count)
        return nullptr;
    return data_ + (position - 1);
}

HeldSource::HeldSource(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize, int64_t length,
                       std::string path, bool keepsV23Frames)
    : head_(head), headSize_(static_cast<int64_t>(std::min<size_t>(headSize, static_cast<size_t>(std::max<int64_t>(length, 0))))),
      tail_(tail), tailSize_(static_cast<int64_t>(std::min<size_t>(tailSize, static_cast<size_t>(std::max<int64_t>(length, 0))))),
      length_(length), path_(std::move(path)), keepsV23Frames_(keepsV23Frames)
{
}

FileSource& HeldSource::File()
{
    if (!opened_) {
        // The flag is set before Open, so a failed open is not retried; file_ keeps fd -1 and
        // every later read through it fails.
        opened_ = true;
        file_.Open(path_);
    }
    return file_;
}

const uint8_t* HeldSource::View(int64_t position, int64_t count)
{
    if (count < 0 || position < 1 || count > length_ || position - 1 > length_ - count)
        return nullptr;
    // The tail first: the head may hold bytes the caller stepped over.
    const int64_t offset = position - 1;
    // For example, length 1000 with a 128-byte tail gives tailStart 872, so position 901 with
    // count 50 maps to tail_ + 28.
    const int64_t tailStart = length_ - tailSize_;
    if (tail_ && offset >= tailStart)
        return tail_ + (offset - tailStart);
    if (head_ && offset + count <= headSize_)
        return head_ + offset;
    // A range that starts before the tail and runs past the head's end is not in memory, and Peek
    // and Read then go to the file.
    return nullptr;
}

const uint8_t* HeldSource::Peek(int64_t position, int64_t count)
{
    if (const uint8_t* p = View(position, count))
        return p;
    return File().Peek(position, count);
}

bool HeldSource::Read(int64_t position, int64_t count, uint8_t* out)
{
    if (const uint8_t* p = View(position, count)) {
        if (count > 0)
            std::memcpy(out, p, static_cast<size_t>(count));
        return true;
    }
    return File().Read(position, count, out);
}

FileSource::~FileSource()
{
    Close();
}

bool FileSource::Open(const std::string& path)
{
    Close();
    // Only regular files are read: the type is tested first, and O_NONBLOCK keeps a pipe swapped
    // in after the test from blocking the open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    length_ = static_cast<int64_t>(st.st_size);
    blockStart_ = -1;
    return true;
}

void FileSource::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    length_ = 0;
    blockStart_ = -1;
}

bool FileSource::ReadRaw(int64_t offset, int64_t count, uint8_t* out)
{
    while (count > 0) {
        ssize_t n = ::pread(fd_, out, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended before count bytes came, so the read fails rather
        // than loop.
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        count -= n;
    }
    return true;
}

const uint8_t* FileSource::Peek(int64_t position, int64_t count)
{
    if (fd_ < 0 || count < 0 || count > kMaxPeek || position < 1 || count > length_ || position - 1 > length_ - count)
        return nullptr;
    const int64_t offset = position - 1;
    // The block reloads only when the range is not wholly inside it. Each new block starts at the
    // requested offset, so a forward byte-by-byte scan costs one pread per 64 KiB.
    if (blockStart_ < 0 || offset < blockStart_ || offset + count > blockStart_ + static_cast<int64_t>(block_.size())) {
        const int64_t size = std::min<int64_t>(kBlock, length_ - offset);
        block_.resize(static_cast<size_t>(size));
        if (!ReadRaw(offset, size, block_.data())) {
            blockStart_ = -1;
            return nullptr;
        }
        blockStart_ = offset;
    }
    return block_.data() + (offset - blockStart_);
}

bool FileSource::Read(int64_t position, int64_t count, uint8_t* out)
{
    if (fd_ < 0 || count < 0 || position < 1 || count > length_ || position - 1 > length_ - count)
        return false;
    if (count == 0)
        return true;
    // Reads beyond kMaxPeek go straight to the file and leave the cached block as it was.
    if (count > kMaxPeek)
        return ReadRaw(position - 1, count, out);
    const uint8_t* p = Peek(position, count);
    if (!p)
        return false;
    std::memcpy(out, p, static_cast<size_t>(count));
    return true;
}

} // namespace tagstone::detail
