#pragma once
// Byte builders for WAV and Ogg Vorbis files, so each test shows the bytes it is about.
#include <cstdint>
#include <string>
#include <vector>

namespace fmtest {

using Bytes = std::string;

inline void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(v >> (8 * i) & 0xFF);
}
inline void put64(Bytes& b, uint64_t v)
{
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}
inline void put16(Bytes& b, uint16_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}

inline Bytes chunk(const std::string& id, const Bytes& body, uint32_t declared = UINT32_MAX)
{
    Bytes c = id;
    put32(c, declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared);
    c += body;
    if (body.size() & 1)
        c += '\0';
    return c;
}

// A format chunk body of fmtSize bytes (16 canonical, 18 with the extension size field).
inline Bytes fmtBody(uint32_t byteRate, uint32_t fmtSize = 16)
{
    Bytes f;
    put16(f, 1);
    put16(f, 2);
    put32(f, 44100);
    put32(f, byteRate);
    put16(f, 4);
    put16(f, 16);
    f.resize(fmtSize, '\0');
    return f;
}

// RIFF/WAVE from the given chunks; the data chunk's size field may claim more than it holds.
inline Bytes wav(const std::vector<Bytes>& chunks)
{
    Bytes body = "WAVE";
    for (const auto& c : chunks)
        body += c;
    Bytes f = "RIFF";
    put32(f, static_cast<uint32_t>(body.size()));
    return f + body;
}

// A data chunk header claiming dataSize bytes followed by only `present` bytes of silence.
inline Bytes dataChunk(uint32_t dataSize, uint32_t present)
{
    Bytes c = "data";
    put32(c, dataSize);
    c.append(present, '\0');
    return c;
}

inline Bytes vorbisIdent(uint32_t sampleRate, uint32_t nominalBitrate)
{
    Bytes p = "\x01vorbis";
    put32(p, 0);
    p += '\x02';
    put32(p, sampleRate);
    put32(p, 0);
    put32(p, nominalBitrate);
    put32(p, 0);
    p += '\xB8';
    p += '\x01';
    return p;
}

inline Bytes vorbisComments(const std::vector<std::string>& comments, const std::string& vendor = "test")
{
    Bytes p = "\x03vorbis";
    put32(p, static_cast<uint32_t>(vendor.size()));
    p += vendor;
    put32(p, static_cast<uint32_t>(comments.size()));
    for (const auto& c : comments) {
        put32(p, static_cast<uint32_t>(c.size()));
        p += c;
    }
    p += '\x01';
    return p;
}

// Ogg pages of one logical stream. Each packet goes onto pages of at most maxSegments lacing
// values, so a long packet crosses pages.
class OggStream {
public:
    explicit OggStream(uint32_t serial = 0x1234, int maxSegments = 255) : serial_(serial), max_(maxSegments) {}

    OggStream& packet(const Bytes& p, uint64_t granule = 0, bool bos = false)
    {
        std::vector<uint8_t> lacing;
        size_t n = p.size();
        while (n >= 255) {
            lacing.push_back(255);
            n -= 255;
        }
        lacing.push_back(static_cast<uint8_t>(n));
        size_t at = 0, li = 0;
        bool continued = false;
        while (li < lacing.size()) {
            size_t take = std::min<size_t>(max_, lacing.size() - li);
            size_t bodyLen = 0;
            for (size_t k = 0; k < take; ++k)
                bodyLen += lacing[li + k];
            bool ends = li + take == lacing.size();
            uint8_t type = (continued ? 0x01 : 0) | (bos && li == 0 ? 0x02 : 0);
            page(type, ends ? granule : ~uint64_t(0), {lacing.begin() + li, lacing.begin() + li + take},
                 p.substr(at, bodyLen));
            at += bodyLen;
            li += take;
            continued = true;
        }
        return *this;
    }

    const Bytes& bytes() const { return out_; }

private:
    void page(uint8_t type, uint64_t granule, const std::vector<uint8_t>& lacing, const Bytes& body)
    {
        out_ += "OggS";
        out_ += '\0';
        out_ += static_cast<char>(type);
        put64(out_, granule);
        put32(out_, serial_);
        put32(out_, seq_++);
        put32(out_, 0); // checksum: not looked at by the reader
        out_ += static_cast<char>(lacing.size());
        for (uint8_t l : lacing)
            out_ += static_cast<char>(l);
        out_ += body;
    }

    uint32_t serial_;
    size_t max_;
    uint32_t seq_ = 0;
    Bytes out_;
};

// A Vorbis file: identification and comment header, then `audioPages` pages of filler audio,
// the last with the given granule position.
inline Bytes oggVorbis(uint32_t rate, uint64_t lastGranule, const std::vector<std::string>& comments,
                       uint32_t nominalBitrate = 128000, size_t audioBytes = 1000)
{
    OggStream s;
    s.packet(vorbisIdent(rate, nominalBitrate), 0, true);
    s.packet(vorbisComments(comments));
    s.packet(Bytes(audioBytes, '\x55'), lastGranule);
    return s.bytes();
}

// `frames` MPEG-1 Layer III frames of 128 kbit/s at 44.1 kHz (417 bytes each); bitrate index 0
// ("free format") gives frames whose playing time cannot be told.
inline Bytes mpegFrames(int frames, bool freeFormat = false)
{
    Bytes f;
    for (int i = 0; i < frames; ++i) {
        Bytes frame(freeFormat ? 400 : 417, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = freeFormat ? '\x00' : '\x90';
        frame[3] = '\x00';
        f += frame;
    }
    return f;
}

inline Bytes syncsafe(uint32_t v)
{
    Bytes b;
    for (int shift = 21; shift >= 0; shift -= 7)
        b += static_cast<char>(v >> shift & 0x7F);
    return b;
}

// An ID3v2.4 frame or tag; text frames start with their encoding byte (3: UTF-8).
inline Bytes id3v24Frame(const std::string& id, const Bytes& body)
{
    return id + syncsafe(static_cast<uint32_t>(body.size())) + Bytes(2, '\0') + body;
}
inline Bytes id3v22Frame(const std::string& id, const Bytes& body)
{
    Bytes f = id;
    uint32_t n = static_cast<uint32_t>(body.size());
    f += static_cast<char>(n >> 16 & 0xFF);
    f += static_cast<char>(n >> 8 & 0xFF);
    f += static_cast<char>(n & 0xFF);
    return f + body;
}
inline Bytes id3v2Tag(int version, const Bytes& frames)
{
    Bytes t = "ID3";
    t += static_cast<char>(version);
    t += '\0';
    t += '\0';
    return t + syncsafe(static_cast<uint32_t>(frames.size())) + frames;
}

// An ID3v1 tag; track 0 makes it a version 1.0 tag with a 30-character comment.
inline Bytes id3v1(const std::string& title, const std::string& artist, const std::string& album,
                   const std::string& year, const std::string& comment, int track, int genre)
{
    auto field = [](const std::string& s, size_t n) {
        Bytes f = s.substr(0, n);
        f.resize(n, '\0');
        return f;
    };
    Bytes t = "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4);
    if (track > 0)
        t += field(comment, 28) + '\0' + static_cast<char>(track);
    else
        t += field(comment, 30);
    t += static_cast<char>(genre);
    return t;
}

} // namespace fmtest
