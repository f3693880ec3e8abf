#include "Mp3Bytes.h"

#include "ByteSource.h"

#include <common/TagPadding.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fieldmerge {
namespace {

// The first read: a tag of a few KB without pictures and the first audio frames fit.
constexpr std::uint64_t kFirstRead = 8u << 10;
// What the MPEG header search looks at first after the tag: its first stretch of positions, the
// frame of a header found there with its Xing header, and the next frame's header. Anything
// further the readers read themselves.
constexpr std::uint64_t kAfterTag = 4u << 10;
// Frames read ahead at once while the frame headers are walked.
constexpr std::uint64_t kReadAhead = 8u << 10;

std::uint32_t BigEndian32(const uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Whether the n bytes at p are all 0: the first one is, and each equals the next.
bool AllZero(const uint8_t* p, std::size_t n)
{
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

bool IsSyncsafe(const uint8_t* p) { return (p[0] | p[1] | p[2] | p[3]) < 0x80; }

std::uint32_t Syncsafe(const uint8_t* p)
{
    return std::uint32_t(p[0]) << 21 | std::uint32_t(p[1]) << 14 | std::uint32_t(p[2]) << 7 | p[3];
}

// The frame layout of one ID3v2 version: 2.2 has 3-character IDs and 3-byte sizes; 2.3 plain and
// 2.4 syncsafe 32-bit sizes after 4-character IDs, then two flag bytes.
struct FrameLayout {
    int version;

    std::size_t HeaderSize() const { return version == 2 ? 6 : 10; }

    bool IsFrameID(const uint8_t* p) const
    {
        for (int i = 0; i < (version == 2 ? 3 : 4); ++i)
            if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
                return false;
        return true;
    }

    // The body size; nothing where 2.4 sizes are not syncsafe (the readers then guess).
    std::optional<std::uint64_t> Size(const uint8_t* f) const
    {
        if (version == 2)
            return std::uint64_t(f[3]) << 16 | std::uint64_t(f[4]) << 8 | f[5];
        if (version == 3)
            return BigEndian32(f + 4);
        if (!IsSyncsafe(f + 4))
            return std::nullopt;
        return Syncsafe(f + 4);
    }

    // Pictures, objects and private data, whose payloads no reader looks into as long as their
    // flags ask for no decoding.
    bool IsUnused(const uint8_t* f) const
    {
        if (version == 2)
            return std::memcmp(f, "PIC", 3) == 0 || std::memcmp(f, "GEO", 3) == 0;
        const bool unused = std::memcmp(f, "APIC", 4) == 0 || std::memcmp(f, "GEOB", 4) == 0 || std::memcmp(f, "PRIV", 4) == 0;
        return unused && (version == 3 ? !(f[9] & 0x80) : f[9] == 0);
    }

    // Whether the 10 bytes at next (room bytes of frame area after them) start a frame as the
    // 2.4 reader tells one: an ID and a size, in either reading, that fits.
    bool StartsFrame(const uint8_t* next, std::uint64_t room) const
    {
        if (!IsFrameID(next))
            return false;
        return version != 4 || Syncsafe(next + 4) <= room || BigEndian32(next + 4) <= room;
    }
};

} // namespace

Mp3Bytes::~Mp3Bytes()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Mp3Bytes::ReadInto(std::uint64_t from, std::uint64_t to)
{
    if (head_.size() < to)
        head_.resize(static_cast<std::size_t>(to));
    std::uint64_t done = from;
    while (done < to) {
        const ssize_t n = ::pread(fd_, head_.data() + done, static_cast<std::size_t>(to - done), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool Mp3Bytes::ReadRange(std::uint64_t from, std::uint64_t to)
{
    to = std::min(to, fileSize_);
    if (from >= to)
        return true;
    if (!ReadInto(from, to))
        return false;
    headSize_ = std::max<std::size_t>(headSize_, static_cast<std::size_t>(to));
    return true;
}

std::uint64_t Mp3Bytes::ReadCached(std::uint64_t to)
{
    to = std::min(to, fileSize_);
    if (to == 0)
        return 0;
    if (head_.size() < to)
        head_.resize(static_cast<std::size_t>(to));
    iovec part{head_.data(), static_cast<std::size_t>(to)};
    const ssize_t n = ::preadv2(fd_, &part, 1, 0, RWF_NOWAIT);
    if (n <= 0)
        return 0;
    headSize_ = static_cast<std::size_t>(n);
    return static_cast<std::uint64_t>(n);
}

bool Mp3Bytes::Read(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    headSize_ = tailSize_ = 0;
    fileSize_ = cursor_ = skipped_ = 0;
    fd_ = OpenRegularFile(path, &fileSize_);
    if (fd_ < 0)
        return false;
    // A head in the page cache is read at once. For a file that is not there, the disk is asked
    // for the tail first, so that it fetches it along with the head instead of after it.
    const std::uint64_t cached = ReadCached(kFirstRead);
    if (cached < std::min(kFirstRead, fileSize_) && fileSize_ > kFirstRead)
        ::posix_fadvise(fd_, static_cast<off_t>(fileSize_ - sizeof tail_), sizeof tail_, POSIX_FADV_WILLNEED);
    // A short read leaves the rest to the readers, which then read the file themselves.
    if (ReadRange(cached, kFirstRead))
        cursor_ = headSize_;
    else
        headSize_ = 0;
    const uint8_t* h = head_.data();
    if (headSize_ >= 10 && std::memcmp(h, "ID3", 3) == 0 && h[3] != 0xFF && h[4] != 0xFF && h[6] < 0x80 && h[7] < 0x80
        && h[8] < 0x80 && h[9] < 0x80) {
        const std::uint64_t size = std::uint64_t(h[6]) << 21 | std::uint64_t(h[7]) << 14 | std::uint64_t(h[8]) << 7 | h[9];
        const std::uint64_t tagEnd = 10 + size + ((h[3] == 4 && (h[5] & 0x10)) ? 10 : 0);
        // Unsynchronisation and an extended header (or the compression of 2.2) hide the frame
        // headers: such a tag is read whole. A footer follows the frames.
        if (h[3] >= 2 && h[3] <= 4 && (h[5] & 0xC0) == 0 && tagEnd <= fileSize_)
            ReadTagSkipping(h[3], 10 + size, tagEnd + kAfterTag);
        if (ReadRange(cursor_, tagEnd + kAfterTag))
            cursor_ = std::max<std::uint64_t>(cursor_, std::min(tagEnd + kAfterTag, fileSize_));
    }
    if (fileSize_ > headSize_ || skipped_ > 0) {
        tailSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof tail_, fileSize_));
        const std::uint64_t at = fileSize_ - tailSize_;
        std::size_t done = 0;
        while (done < tailSize_) {
            const ssize_t n = ::pread(fd_, tail_ + done, tailSize_ - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (done < tailSize_)
            tailSize_ = 0;   // the readers read it themselves
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

void Mp3Bytes::ReadTagSkipping(int version, std::uint64_t tagEnd, std::uint64_t readTo)
{
    // Frame by frame. A frame's payload is stepped over only when every frame so far ended where
    // the next header, the padding or the end of the frames begins, since only then do the tag
    // readers walk the same frames without looking at it. Anything else stops the walk, and the
    // rest of the tag is read whole. Where a read would reach the end of the frames, it goes on to
    // readTo, which the caller reads in any case.
    const FrameLayout layout{version};
    const std::uint64_t h = layout.HeaderSize();
    constexpr std::uint64_t kMaxPadding = 64u << 10;
    auto readAheadFrom = [&](std::uint64_t at) { return at + kReadAhead >= tagEnd ? readTo : at + kReadAhead; };
    auto have = [&](std::uint64_t end) {
        if (end <= cursor_)
            return true;
        const std::uint64_t to = std::min(std::max(end, readAheadFrom(cursor_)), fileSize_);
        if (!ReadRange(cursor_, to))
            return false;
        cursor_ = std::max(cursor_, to);
        return cursor_ >= end;
    };
    std::uint64_t pos = 10;
    while (pos + h <= tagEnd) {
        if (!have(pos + h))
            return;
        const uint8_t* f = head_.data() + pos;
        if (!layout.IsFrameID(f))
            return;   // padding or damage: read on whole
        const std::optional<std::uint64_t> size = layout.Size(f);
        if (!size)
            return;
        const std::uint64_t end = pos + h + *size;
        if (end > tagEnd)
            return;
        const bool stepOver = layout.IsUnused(f) && end > cursor_;
        uint8_t next[10];
        std::size_t nextSize = 0;
        // What is read where it stands after a payload stepped over: the rest of the frames and
        // the padding, on to readTo, where they are short (as after a cover); else the frames
        // that follow, read ahead. The head counts them only once the step is taken.
        std::uint64_t stepTo = 0;
        if (stepOver) {
            stepTo = std::min(tagEnd - end <= kMaxPadding ? readTo : end + kReadAhead, fileSize_);
            if (!ReadInto(end, std::max(stepTo, end)))
                return;
            nextSize = static_cast<std::size_t>(std::min<std::uint64_t>(h, tagEnd - end));
            if (nextSize > 0)
                std::memcpy(next, head_.data() + end, nextSize);
        } else {
            if (!have(std::min(end + h, tagEnd)))
                return;
            nextSize = static_cast<std::size_t>(std::min<std::uint64_t>(h, tagEnd - end));
            if (nextSize > 0)
                std::memcpy(next, head_.data() + end, nextSize);
        }
        // Where this frame ends: the tag's end, a frame header, or the padding, which the tag
        // readers tell by its first bytes as here.
        bool lands = end == tagEnd || (nextSize == h && layout.StartsFrame(next, tagEnd - end - h));
        bool padding = false;
        if (!lands && nextSize > 0 && next[0] == 0) {
            // After a payload stepped over, its first bytes were read with what follows it.
            const std::uint64_t looked = std::min<std::uint64_t>(tagEnd, end + tagpadding::kLook);
            if (stepOver ? std::max(stepTo, end) < looked : !have(looked))
                return;
            lands = padding = AllZero(head_.data() + end, static_cast<std::size_t>(looked - end));
        }
        if (!lands)
            return;
        if (stepOver) {
            skipped_ += end - cursor_;
            cursor_ = std::max(stepTo, end);
            headSize_ = std::max<std::size_t>(headSize_, static_cast<std::size_t>(cursor_));
        }
        if (padding) {
            // No frame follows the padding, and no reader looks past its first bytes: the rest
            // stays unread, as a payload stepped over does.
            if (cursor_ < tagEnd) {
                skipped_ += tagEnd - cursor_;
                cursor_ = tagEnd;
            }
            return;
        }
        pos = end;
    }
}

} // namespace fieldmerge
