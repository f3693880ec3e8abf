#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fieldmerge {

// Random-access reads of a file's bytes. The format readers only see this, so they read a file
// and a buffer (tests, fuzzing) alike.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to n bytes at pos; returns how many were read (fewer at the end).
    virtual size_t ReadAt(uint64_t pos, void* buf, size_t n) const = 0;

    // Reads exactly n bytes at pos or reports false.
    bool ReadExact(uint64_t pos, void* buf, size_t n) const { return ReadAt(pos, buf, n) == n; }
};

// Opens a regular file for reading and gives its descriptor, or -1. The type is tested before the
// open and the open does not block, so a named pipe or a device never holds the caller up. The
// open file's size goes to size where asked for.
int OpenRegularFile(const std::string& path, uint64_t* size = nullptr);
// Why OpenRegularFile fails for the path (the system's text, or "not a regular file"); empty
// when it opens.
std::string OpenError(const std::string& path);

class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t pos, void* buf, size_t n) const override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t pos, void* buf, size_t n) const override;

private:
    const uint8_t* data_;
    size_t size_;
};

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t LoadLE64(const uint8_t* p) { return uint64_t(LoadLE32(p)) | uint64_t(LoadLE32(p + 4)) << 32; }

} // namespace fieldmerge

namespace fieldmerge {

// Serves small reads from one window of the underlying source, so that parsing header by header
// costs a few system calls, not one per field.
class CachedSource : public ByteSource {
public:
    explicit CachedSource(const ByteSource& inner, size_t window = 16u << 10) : inner_(inner), window_(window) {}
    uint64_t Size() const override { return inner_.Size(); }
    size_t ReadAt(uint64_t pos, void* buf, size_t n) const override;

private:
    const ByteSource& inner_;
    size_t window_;
    mutable std::string cache_;
    mutable uint64_t cachePos_ = 0;
};

} // namespace fieldmerge
