/*
 * Builds ID3 test files byte by byte. Frame wraps a body in a 10-byte header. Tag joins frames,
 * appends zero padding and puts a 10-byte header with a syncsafe size in front. MpegAudio and
 * Id3v1 supply the audio and the trailing block to place around a tag. Random content comes from
 * mt19937 with a caller-given seed, so one seed yields the same bytes on every run. WriteFile and
 * ReadFile move the result to and from disk, and TempDir gives each test its own folder.
 */
#include "TagFixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <stdlib.h>

namespace tagfixtures {

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes n as four big-endian bytes. Plain uses 8 bits per byte; Syncsafe uses 7, keeping each top
// bit clear. For example, 300 is 00 00 01 2C plain and 00 00 02 2C syncsafe (2*128+44). Syncsafe
// holds only 28 bits, so higher bits of n are lost.
static void PutSize(Bytes& out, std::uint32_t n, SizeForm form)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(form == SizeForm::Plain ? (n >> (8 * i)) & 0xFF
                                                                        : (n >> (7 * i)) & 0x7F));
}

// Throws invalid_argument unless the ID is exactly 4 bytes. The size written counts only the body,
// not the 10-byte header. The flags default to zero.
Bytes Frame(const std::string& id, const Bytes& body, SizeForm form, std::uint8_t flags0, std::uint8_t flags1)
{
    if (id.size() != 4)
        throw std::invalid_argument("frame ID of 4 characters expected");
    Bytes out = FromText(id);
    PutSize(out, static_cast<std::uint32_t>(body.size()), form);
    out.push_back(flags0);
    out.push_back(flags1);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Latin1Text(const std::string& latin1) { return Concat({{0}, FromText(latin1), {0}}); }

// The body is encoding 0, "image/jpeg", a terminator, picture type 3, "cover" and its terminator
// (19 bytes in all), followed by imageBytes pseudo-random bytes.
Bytes Picture(std::size_t imageBytes, std::uint32_t seed)
{
    Bytes out = Concat({{0}, FromText("image/jpeg"), {0, 3}, FromText("cover"), {0}});
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < imageBytes; ++i)
        out.push_back(static_cast<std::uint8_t>(rng()));
    return out;
}

// The header is "ID3", the major version, revision 0 and the flags byte. The syncsafe size counts
// frames plus zero padding but not the 10 header bytes.
Bytes Tag(std::uint8_t major, const std::vector<Bytes>& frames, std::size_t padding, std::uint8_t flags)
{
    Bytes body;
    for (const auto& f : frames)
        body.insert(body.end(), f.begin(), f.end());
    body.resize(body.size() + padding, 0);
    Bytes out = Concat({FromText("ID3"), {major, 0, flags}});
    PutSize(out, static_cast<std::uint32_t>(body.size()), SizeForm::Syncsafe);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Each frame begins with the same four header bytes and is filled with pseudo-random bytes up to
// 417. For example, 40 frames give 16680 bytes.
Bytes MpegAudio(std::size_t frames, std::uint32_t seed)
{
    constexpr std::size_t kFrameLength = 417;
    Bytes out;
    out.reserve(frames * kFrameLength);
    std::mt19937 rng(seed);
    for (std::size_t f = 0; f < frames; ++f) {
        out.insert(out.end(), {0xFF, 0xFB, 0x90, 0x00});
        for (std::size_t i = 4; i < kFrameLength; ++i)
            out.push_back(static_cast<std::uint8_t>(rng()));
    }
    return out;
}

// 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Each text is cut to its field or filled with zeros.
Bytes Id3v1(const std::string& title, const std::string& artist)
{
    Bytes out = FromText("TAG");
    auto field = [&](const std::string& s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    };
    field(title, 30);
    field(artist, 30);
    field("", 30);  // album
    field("", 4);   // year
    field("", 30);  // comment
    out.push_back(255); // genre: none
    return out;
}

// Truncates any existing file. A failure to open or to write shows in the stream state and becomes
// a runtime_error.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Reads the whole file into memory. It throws only when the file cannot be opened.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp replaces the XXXXXX with unique characters and creates the folder, so parallel tests
// never share one.
TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "tagfixture-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

// Adds owner rights to the folder first, so a test that narrowed them cannot block the removal.
// Errors go into ec and are ignored, so the destructor never throws.
TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

// Sorted, so a test can compare the result with a fixed list and detect leftover temporary files.
std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tagfixtures
