#pragma once
// Builders of sound files with ID3 tags, byte by byte, for tests and benchmarks. They use no
// tag library, so any reader can be checked against them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tagfixtures {

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(const std::string& s); // the bytes of s as they stand
Bytes Concat(std::initializer_list<Bytes> parts);

enum class SizeForm { Plain, Syncsafe };

// One ID3v2.3 frame: ID, 4 size bytes, 2 flag bytes, body.
Bytes Frame(const std::string& id, const Bytes& body, SizeForm form = SizeForm::Plain,
            std::uint8_t flags0 = 0, std::uint8_t flags1 = 0);

// Bodies. Latin1Text: encoding 0, the text, a terminating 0.
Bytes Latin1Text(const std::string& latin1);
Bytes Picture(std::size_t imageBytes, std::uint32_t seed); // an APIC body with binary data

// A tag header (syncsafe size of frames plus padding) followed by the frames and padding.
Bytes Tag(std::uint8_t major, const std::vector<Bytes>& frames, std::size_t padding = 0,
          std::uint8_t flags = 0);

// MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each) with pseudo-random payload.
Bytes MpegAudio(std::size_t frames, std::uint32_t seed);

// A 128-byte ID3v1 tag.
Bytes Id3v1(const std::string& title, const std::string& artist);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    std::vector<std::string> Names() const; // sorted file names in the folder

private:
    std::filesystem::path m_path;
};

} // namespace tagfixtures
