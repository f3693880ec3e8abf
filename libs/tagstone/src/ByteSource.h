// Positioned reads over a file or a memory buffer. Positions are 1-based, as the readers count them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tagstone::detail {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t Length() const = 0;
    // Reads exactly count bytes at the 1-based position into out; false when they are not all there.
    virtual bool Read(int64_t position, int64_t count, uint8_t* out) = 0;
    bool Read(int64_t position, int64_t count, std::vector<uint8_t>& out);
    // The count bytes at the 1-based position without a copy, valid until the next call; null
    // when they are not all there or count exceeds kMaxPeek.
    virtual const uint8_t* Peek(int64_t position, int64_t count) = 0;
    static constexpr int64_t kMaxPeek = 32 * 1024;
    // The count bytes at the 1-based position where the source holds them in memory, of any
    // length, without a copy; null otherwise.
    virtual const uint8_t* View(int64_t /*position*/, int64_t /*count*/) { return nullptr; }
    // The payloads of pictures, objects and private data need not be kept (see cFileBytes).
    virtual bool SkipsUnusedPayloads() const { return false; }
    // The frames of a version 2.3 tag are checked, not kept (see cFileBytes).
    virtual bool KeepsV23Frames() const { return true; }
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
    int64_t Length() const override { return size_; }
    bool Read(int64_t position, int64_t count, uint8_t* out) override;
    using ByteSource::Read;
    const uint8_t* Peek(int64_t position, int64_t count) override;
    const uint8_t* View(int64_t position, int64_t count) override;

private:
    const uint8_t* data_;
    int64_t size_;
};

// A read-only file behind one cached block, so that byte-by-byte searches cost no system call per
// position. Larger reads go to the file directly.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens a regular file; false for anything else (missing, a folder, a device, no permission).
    bool Open(const std::string& path);
    void Close();
    int64_t Length() const override { return length_; }
    bool Read(int64_t position, int64_t count, uint8_t* out) override;
    using ByteSource::Read;
    const uint8_t* Peek(int64_t position, int64_t count) override;

private:
    bool ReadRaw(int64_t offset, int64_t count, uint8_t* out);

    static constexpr int64_t kBlock = 64 * 1024;
    int fd_ = -1;
    int64_t length_ = 0;
    std::vector<uint8_t> block_;
    int64_t blockStart_ = -1;   // 0-based file offset of block_[0]; -1 = empty
};

// The head and tail of a file that the caller read, with the file itself behind them for any
// other byte (opened at the first such read).
class HeldSource final : public ByteSource {
public:
    HeldSource(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize, int64_t length,
               std::string path, bool keepsV23Frames = true);
    int64_t Length() const override { return length_; }
    bool Read(int64_t position, int64_t count, uint8_t* out) override;
    using ByteSource::Read;
    const uint8_t* Peek(int64_t position, int64_t count) override;
    const uint8_t* View(int64_t position, int64_t count) override;
    bool SkipsUnusedPayloads() const override { return true; }
    bool KeepsV23Frames() const override { return keepsV23Frames_; }

private:
    FileSource& File();

    const uint8_t* head_;
    int64_t headSize_;
    const uint8_t* tail_;
    int64_t tailSize_;
    int64_t length_;
    std::string path_;
    bool keepsV23Frames_;
    bool opened_ = false;
    FileSource file_;
};

} // namespace tagstone::detail
