#pragma once
// The layout of an ID3v2.3 tag: its 10-byte header and the frames that follow it.
#include <cstdint>
#include <string>

#include "clsFrames.h"
#include "frametide/Frames.h"

namespace frametide {

struct TagHeader {
    char identifier[3] = {0, 0, 0};
    std::uint8_t majorVersion = 0;
    std::uint8_t revision = 0;
    std::uint8_t flags = 0;
    std::uint8_t size[4] = {0, 0, 0, 0};

    static TagHeader FromBytes(const Bytes& bytes10);
    bool IsID3() const { return identifier[0] == 'I' && identifier[1] == 'D' && identifier[2] == '3'; }
    // The bytes the whole tag takes at the start of the file: header, frames, padding and,
    // for version 2.4, the footer.
    std::uint64_t TotalLength() const;
};

struct FrameHeader {
    std::string frameID;
    std::uint8_t size[4] = {0, 0, 0, 0};
    std::uint8_t flags[2] = {0, 0};
};

// Splits 10 bytes into a frame header; error 110 for any other length.
FrameHeader ExtractFrameHeader(const Bytes& bytes);

// Builds the tag for a frame list: header, frames (sizes as plain 32-bit numbers), padding to
// a multiple of 257 bytes. Error 115 when it would not fit the 28-bit tag size.
Bytes BuildTag(const clsFrames& frames, const std::string& file, const std::string& source);

// The padding that follows frames of total size s.
std::uint32_t PaddingFor(std::uint64_t s);

// Parses the tag data (the bytes after the header) into frames appended to the list, in file
// order. Damage raises error 116 for the file; frames appended before it stay.
void ParseFrames(Bytes data, std::uint8_t headerFlags, clsFrames& frames,
                 const std::string& file, const std::string& source);
// The same over bytes that stay the caller's. skipUnused: frames that hold pictures, objects or
// private data ("APIC", "GEOB", "PRIV") are stepped over without looking at their payload and
// are not added.
void ParseFrames(const std::uint8_t* data, std::size_t size, std::uint8_t headerFlags, clsFrames& frames,
                 const std::string& file, const std::string& source, bool skipUnused);

} // namespace frametide
