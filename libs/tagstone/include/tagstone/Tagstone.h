// Tagstone: reads what an MPEG audio file says about itself: the first MPEG audio frame header
// (with a Xing VBR header and the playing time), the ID3v1/ID3v1.1 tag and an ID3v2.2, 2.3 or 2.4
// tag. It only reads, never writes. No member throws; failures answer false, empty text, 0 or -1.
//
// Entry point: cMP3File. One ReadFile per file; the results are an object tree handed out as shared
// references, which stay valid after the next ReadFile or Reset for as long as the caller keeps them.
//
// Texts are UTF-8. 8-bit tag text (ID3v1, ID3v2 encoding 0) is read as Windows-1252; the ID3v2 text
// encodings 1 (UTF-16 with BOM), 2 (UTF-16BE) and 3 (UTF-8) are decoded as well. File positions and
// sizes are 64-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tagstone {

namespace detail {
class MPEGHeaderReader;
class ID3V1Reader;
class TagViewReader;
class ID3V2Locator;
class ID3V22TagReader;
class ID3V23TagReader;
class ID3V24TagReader;
class ID3V22FrameReader;
class ID3V23FrameReader;
class ID3V24FrameReader;
} // namespace detail

// The first valid MPEG audio frame header of a file, decoded, with the bit rate and playing time.
// A header counts only when its frame is followed by the next frame header of the same stream (or
// ends at the file's end or at the ID3v1 tag), so other data that holds a header-shaped word gets
// no playing time. The search starts after the ID3v2 tag, also after one that was not read but
// whose header declares its size.
class cMPEGHeader {
public:
    std::string Version() const;   // "MPEG Version 1", "MPEG Version 2" or "MPEG Version 2.5"
    std::string Layer() const;     // "Layer I", "Layer II" or "Layer III"
    std::string Mode() const;      // "Stereo", "Joint Stereo", "Dual Channel" or "Single Channel"
    int32_t Bitrate() const;       // kbit/s rounded down; -1 when unknown
    int32_t Frequency() const;     // sampling rate in Hz
    int32_t Duration() const;      // playing time in whole seconds; -1 when unknown
    bool CRC() const;              // the frame is protected by a CRC
    bool Copyright() const;
    bool Original() const;
    bool VBR() const;              // a Xing header was found

private:
    friend class detail::MPEGHeaderReader;
    uint8_t versionIndex_ = 0;
    uint8_t layerIndex_ = 0;
    uint8_t protectionBit_ = 0;
    uint8_t bitrateIndex_ = 0;
    uint8_t sampleRateIndex_ = 0;
    uint8_t modeIndex_ = 0;
    uint8_t copyrightBit_ = 0;
    uint8_t originalBit_ = 0;
    int64_t headerPosition_ = 0;   // 1-based file position of the header's first byte
    int64_t audioBytes_ = 0;
    int64_t frameCount_ = 0;
    bool vbr_ = false;
    double bitrate_ = 0;
    int32_t duration_ = 0;
};

// The 128-byte ID3v1 tag at the end of a file (ID3v1.1 when byte 126 is 0 and byte 127 the track).
class cID3V1Tag {
public:
    std::string Title() const;
    std::string Artist() const;
    std::string Album() const;
    std::string Year() const;
    std::string Comments() const;
    int32_t Track() const;          // 0 for an ID3v1.0 tag
    int32_t Genre() const;          // the code 0..255, not the name
    std::string GenreString(int32_t GenreCode) const;   // name of a code 0..147, else "Unknown"

private:
    friend class detail::ID3V1Reader;
    std::string title_, artist_, album_, year_, comments_;
    int32_t track_ = 0;
    int32_t genre_ = 0;
};

// What every ID3v2 frame answers. RawData is the frame data with unsynchronisation and compression
// undone (encrypted data as stored); TextData is the decoded text of a text frame ("T..."), else
// empty. Several strings in one frame come joined by "/"; a TXXX frame gives its description, a NUL
// character and its value. Only text frames and comments ("COMM") are inflated or have their
// unsynchronisation undone, each to at most 1 MB: any other frame that asks for that has an empty
// RawData, and a text or comment frame that would come out larger is left out of its tag.
class cID3V2FrameBase {
public:
    virtual ~cID3V2FrameBase() = default;
    std::string ID() const;
    std::vector<uint8_t> RawData() const;
    std::string TextData() const;

protected:
    friend class detail::ID3V22FrameReader;
    friend class detail::ID3V23FrameReader;
    friend class detail::ID3V24FrameReader;
    std::string id_;                // 3 or 4 characters
    std::vector<uint8_t> data_;
    bool encrypted_ = false;
    uint8_t statusFlags_ = 0;
    uint8_t formatFlags_ = 0;
    uint8_t groupID_ = 0;
    uint8_t encryptionMethod_ = 0;
    int64_t totalSize_ = 0;         // header plus size field
    int64_t position_ = 0;          // 1-based file position of the frame (version 2.4)
};

class cID3V22Frame : public cID3V2FrameBase {};
class cID3V23Frame : public cID3V2FrameBase {};
class cID3V24Frame : public cID3V2FrameBase {};

// What every ID3v2 version reader answers: its frames in file order and text lookups by frame ID.
class cID3V2TagBase {
public:
    virtual ~cID3V2TagBase() = default;
    std::string FrameList() const;   // every frame ID followed by ";", in file order
    int32_t FrameCount() const;
    // TextData of every frame with this ID (letter case ignored), in file order, joined by CR LF.
    std::string GetText(const std::string& FrameID) const;

protected:
    std::shared_ptr<const cID3V2FrameBase> FrameByID(const std::string& FrameID) const;
    std::shared_ptr<const cID3V2FrameBase> FrameByIndex(int32_t Index) const;

    friend class detail::ID3V22TagReader;
    friend class detail::ID3V23TagReader;
    friend class detail::ID3V24TagReader;
    std::vector<std::shared_ptr<const cID3V2FrameBase>> frames_;
    int64_t tagPosition_ = 0;        // 1-based position of the "I" of "ID3"
    int64_t endPosition_ = -1;       // 1-based position of the first byte after the tag
    uint8_t flags_ = 0;              // the tag header's flags byte
    uint8_t revision_ = 0;
};

class cID3V22Tag : public cID3V2TagBase {
public:
    std::shared_ptr<const cID3V22Frame> GetFrameByID(const std::string& FrameID) const;
    std::shared_ptr<const cID3V22Frame> GetFrameByIndex(int32_t Index) const;   // 1-based
    std::string Artist() const;   // TP1
    std::string Album() const;    // TAL
    std::string Title() const;    // TT2
    std::string Genre() const;    // TCO, as stored
    std::string Track() const;    // TRK, as stored
    std::string Year() const;     // TYE
};

class cID3V23Tag : public cID3V2TagBase {
public:
    std::shared_ptr<const cID3V23Frame> GetFrameByID(const std::string& FrameID) const;
    std::shared_ptr<const cID3V23Frame> GetFrameByIndex(int32_t Index) const;   // 1-based
    std::string Artist() const;   // TPE1
    std::string Album() const;    // TALB
    std::string Title() const;    // TIT2
    std::string Genre() const;    // TCON, as stored
    std::string Track() const;    // TRCK, as stored
    std::string Year() const;     // TYER
};

// Version 2.4 has no Year getter; ask GetText for the frame you want (for example "TDRC").
class cID3V24Tag : public cID3V2TagBase {
public:
    std::shared_ptr<const cID3V24Frame> GetFrameByID(const std::string& FrameID) const;
    std::shared_ptr<const cID3V24Frame> GetFrameByIndex(int32_t Index) const;   // 1-based
    std::string Artist() const;   // TPE1
    std::string Album() const;    // TALB
    std::string Title() const;    // TIT2
    std::string Genre() const;    // TCON: its first value that is not empty, "RX" or "CR" (else "RX" or "CR"); "17", "RX", "CR" as "(17)", "(RX)", "(CR)"
    std::string Track() const;    // TRCK, as stored
};

// The ID3v2 tag found before the first MPEG frame header; exactly one version slot is filled.
class cID3V2Tag {
public:
    int32_t Version() const;      // the major version: 2, 3 or 4
    std::shared_ptr<const cID3V22Tag> ID3V22Tag() const;
    std::shared_ptr<const cID3V23Tag> ID3V23Tag() const;
    std::shared_ptr<const cID3V24Tag> ID3V24Tag() const;
    std::string Artist() const;
    std::string Album() const;
    std::string Title() const;
    std::string Genre() const;
    std::string Track() const;
    std::string Year() const;     // empty for version 4

private:
    friend class detail::ID3V2Locator;
    int32_t version_ = 0;
    int64_t tagPosition_ = 0;
    int64_t endPosition_ = -1;
    std::shared_ptr<const cID3V22Tag> v22_;
    std::shared_ptr<const cID3V23Tag> v23_;
    std::shared_ptr<const cID3V24Tag> v24_;
};

// Both tags of a file and merged getters that prefer the ID3v2 value and fall back to ID3v1.
class cID3Tags {
public:
    bool HasID3V1() const;
    bool HasID3V2() const;
    std::shared_ptr<const cID3V1Tag> ID3V1Tag() const;
    std::shared_ptr<const cID3V2Tag> ID3V2Tag() const;
    std::string Title() const;
    std::string Artist() const;
    std::string Album() const;
    std::string Year() const;
    std::string Comments() const;   // from the ID3v1 tag only
    std::string Track() const;      // ID3v1 fallback: the decimal track number, "0" for ID3v1.0
    std::string Genre() const;      // ID3v1 fallback: the genre name

private:
    friend class detail::TagViewReader;
    std::shared_ptr<const cID3V1Tag> v1_;
    std::shared_ptr<const cID3V2Tag> v2_;
    int64_t endPosition_ = -1;      // first byte after the ID3v2 tag, -1 without one
};

// Bytes of a file that the caller has already read: the first HeadSize bytes and the last
// TailSize bytes (either may be empty) of a file FileSize bytes long. The pointers stay the
// caller's and must live until the read returns.
struct cFileBytes {
    const uint8_t* Head = nullptr;
    size_t HeadSize = 0;
    const uint8_t* Tail = nullptr;
    size_t TailSize = 0;
    int64_t FileSize = 0;
    // For a caller that reads the frames of a version 2.3 tag with a library of its own: they are
    // checked as in every read (a frame that refuses the tag still does), but none is kept, and
    // such a tag answers with no frames.
    bool V23FramesUnkept = false;
};

// Reads one file at a time; reuse the object for many files.
class cMP3File {
public:
    cMP3File();
    ~cMP3File();
    cMP3File(const cMP3File&) = delete;
    cMP3File& operator=(const cMP3File&) = delete;

    const std::string& FileName() const;
    bool HasID3Tag() const;
    bool HasMPEG() const;
    std::shared_ptr<const cID3Tags> ID3Tags() const;
    std::shared_ptr<const cMPEGHeader> MPEGHeader() const;
    void Reset();
    // True when the file could be opened and read, also when it holds neither tag nor frame header.
    bool ReadFile(const std::string& FileName);
    // The same read from bytes the caller holds, for a caller that hands one read of a file to
    // several readers. A byte outside Head and Tail is read from the file FileName. Frames of an
    // ID3v2.3 or 2.4 tag that hold pictures, objects or private data ("APIC", "GEOB", "PRIV") and
    // ask for no decoding come with an empty RawData: their payload is never looked at, so the
    // caller may leave those bytes of Head unread. Everything else answers as after ReadFile.
    bool ReadBytes(const std::string& FileName, const cFileBytes& Bytes);

private:
    std::string fileName_;
    std::shared_ptr<const cID3Tags> tags_;
    std::shared_ptr<const cMPEGHeader> header_;
};

} // namespace tagstone
