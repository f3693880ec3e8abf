// Small byte builders for MPEG frames, ID3v1 and ID3v2 tags, shared by the tests, the fuzz seed
// generator and the benchmark.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include <zlib.h>

namespace tagbytes {

using Bytes = std::vector<uint8_t>;

inline Bytes B(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

// zlib's deflate, as compressed frames carry it.
inline Bytes Deflate(const Bytes& data)
{
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n);
    compress(out.data(), &n, data.data(), uLong(data.size()));
    out.resize(n);
    return out;
}

inline Bytes S(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Zeros(size_t n, uint8_t fill = 0)
{
    return Bytes(n, fill);
}

inline Bytes BE32(uint32_t v)
{
    return B({int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

inline Bytes BE24(uint32_t v)
{
    return B({int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

inline Bytes SyncSafe(uint32_t v)
{
    return B({int(v >> 21 & 0x7F), int(v >> 14 & 0x7F), int(v >> 7 & 0x7F), int(v & 0x7F)});
}

// The common MPEG-1 Layer III frame header: 128 kbit/s, 44100 Hz, joint stereo, original.
inline Bytes Mpeg1Header()
{
    return B({0xFF, 0xFB, 0x90, 0x64});
}

// A first frame of frameLength bytes, optionally with a Xing header at xingOffset.
inline Bytes MpegFrame(const Bytes& header, size_t frameLength, size_t xingOffset = 0, uint32_t xingFlags = 0,
                       uint32_t frames = 0, uint32_t bytes = 0)
{
    Bytes f = header;
    f.resize(frameLength, 0);
    if (xingOffset) {
        Bytes x = Cat({S("Xing"), BE32(xingFlags), BE32(frames), BE32(bytes)});
        std::copy(x.begin(), x.end(), f.begin() + long(xingOffset));
    }
    return f;
}

// Frames of frameLength bytes, each starting with header, filling total bytes (the last frame is
// cut at total). 417 bytes is the frame length of Mpeg1Header without padding.
constexpr size_t kMpeg1FrameLength = 417;
inline Bytes MpegStream(const Bytes& header, size_t total, size_t frameLength = kMpeg1FrameLength)
{
    Bytes b(total, 0);
    for (size_t at = 0; at + header.size() <= total; at += frameLength)
        std::copy(header.begin(), header.end(), b.begin() + long(at));
    return b;
}

inline Bytes FixedString(const std::string& text, size_t n)
{
    Bytes b = S(text);
    b.resize(n, 0);
    return b;
}

// 128 bytes; track >= 0 writes ID3v1.1 (byte 126 = 0, byte 127 = track).
inline Bytes Id3v1(const std::string& title, const std::string& artist, const std::string& album,
                   const std::string& year, const std::string& comment, int track, int genre)
{
    Bytes c = FixedString(comment, 30);
    if (track < 0 && c[28] == 0)
        c[28] = ' ';   // keeps byte 126 non-zero: ID3v1.0
    if (track >= 0) {
        c[28] = 0;
        c[29] = static_cast<uint8_t>(track);
    }
    return Cat({S("TAG"), FixedString(title, 30), FixedString(artist, 30), FixedString(album, 30),
                FixedString(year, 4), c, B({genre})});
}

// Frame builders; the size field counts everything after the header.
inline Bytes Frame22(const std::string& id, const Bytes& data)
{
    return Cat({S(id), BE24(uint32_t(data.size())), data});
}

inline Bytes Frame23(const std::string& id, const Bytes& data, uint8_t formatFlags = 0, bool syncsafeSize = false)
{
    const auto n = uint32_t(data.size());
    return Cat({S(id), syncsafeSize ? SyncSafe(n) : BE32(n), B({0, formatFlags}), data});
}

inline Bytes Frame24(const std::string& id, const Bytes& data, uint8_t formatFlags = 0)
{
    return Cat({S(id), SyncSafe(uint32_t(data.size())), B({0, formatFlags}), data});
}

// Text frame data: encoding byte, then the text bytes.
inline Bytes Text(uint8_t encoding, const Bytes& text)
{
    return Cat({B({encoding}), text});
}

inline Bytes Latin1(const std::string& text)
{
    return Text(0, S(text));
}

// An ID3v2 tag: header with syncsafe size of body, then the body.
inline Bytes Tag(uint8_t major, uint8_t flags, const Bytes& body, uint8_t revision = 0)
{
    return Cat({S("ID3"), B({major, revision, flags}), SyncSafe(uint32_t(body.size())), body});
}

} // namespace tagbytes
