#pragma once
// One read of an MP3 file for every reader of the scan: the start of the file up to a little past
// its ID3v2 tag, and its last 128 bytes (the ID3v1 tag), into buffers kept from file to file.
// In an ID3v2 tag of any version the payloads of pictures, objects and private data are stepped over unread
// where every frame before them and the one after can be told apart by its header, and so is the
// padding past its first bytes (common/TagPadding.h); Tagstone and Frametide, reading these bytes,
// never look into them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fieldmerge {

class Mp3Bytes {
public:
    Mp3Bytes() = default;
    ~Mp3Bytes();
    Mp3Bytes(const Mp3Bytes&) = delete;
    Mp3Bytes& operator=(const Mp3Bytes&) = delete;

    // False when the file cannot be opened as a regular file.
    bool Read(const std::string& path);

    const uint8_t* Head() const { return head_.data(); }
    std::size_t HeadSize() const { return headSize_; }
    const uint8_t* Tail() const { return tail_; }
    std::size_t TailSize() const { return tailSize_; }
    std::uint64_t FileSize() const { return fileSize_; }
    // Bytes stepped over in the last read (for tests and benchmarks).
    std::uint64_t SkippedBytes() const { return skipped_; }

private:
    // Reads [from, to) of the file into the head at the same place; the head grows as needed.
    bool ReadRange(std::uint64_t from, std::uint64_t to);
    // The same read without counting the bytes as held.
    bool ReadInto(std::uint64_t from, std::uint64_t to);
    // Reads [0, to) into the head as far as the page cache holds it, without waiting for the
    // disk; gives the bytes read.
    std::uint64_t ReadCached(std::uint64_t to);
    // Walks the frames of a version 2.2, 2.3 or 2.4 tag whose frames end at tagEnd; the caller
    // reads on to readTo after it.
    void ReadTagSkipping(int version, std::uint64_t tagEnd, std::uint64_t readTo);

    int fd_ = -1;
    std::vector<uint8_t> head_;
    std::size_t headSize_ = 0;
    uint8_t tail_[128] = {};
    std::size_t tailSize_ = 0;
    std::uint64_t fileSize_ = 0;
    std::uint64_t cursor_ = 0;   // the head is read up to here, apart from the stepped-over payloads
    std::uint64_t skipped_ = 0;
};

} // namespace fieldmerge
