#pragma once
// Turns the frames of an ID3v2.2 or ID3v2.4 tag into ID3v2.3 frames, so that writing a tag over
// such a tag keeps what it holds. Reads those tags itself: version 2.2 frames have 3-character
// IDs and 3-byte sizes; version 2.4 frames have syncsafe sizes (plain ones where only they fit),
// frame-level unsynchronisation, data length indicators and compression.
//
// The mapping: version 2.2 IDs by the ID3 table (PIC becomes APIC, "JPG" becomes "image/jpeg",
// IDs without a version 2.3 form are dropped and counted); TDRC becomes TYER, TDAT and TIME;
// TDOR becomes TORY; TIPL and TMCL become one IPLS; several values of a text frame are joined by
// "/"; UTF-8 and UTF-16BE texts become ISO-8859-1 where they fit, else UTF-16 with a byte-order
// mark; unsynchronisation, data length indicators and grouping are undone; frames without a
// version 2.3 form keep their ID; frames of size 0 are dropped. A compressed frame stays
// compressed: it is inflated only while it stays within framebounds' bounds of one frame and of
// the tag; where its version 2.3 form is its data as it was, it keeps its data as stored with its
// data length as the version 2.3 decompressed size, else its version 2.3 form is compressed anew.
// Past the bounds, without a data length indicator or with one that is not what it inflates to,
// it is left unread and kept as stored, its size counted, its texts in UTF-8 or UTF-16BE
// re-encoded and compressed again; one of TDRC, TDOR, TIPL and TMCL without a data length, or
// with a wrong one, is read all the same within the bounds and converted, still marked unread. A frame whose unsynchronisation undone
// is past the bound of one frame is converted, and marked unread like those (the scan leaves it
// out).
#include <cstdint>
#include <string>
#include <vector>

#include "frametide/Frames.h"

namespace frametide {

struct V23Frame {
    std::string id;
    std::uint8_t flags[2] = {0, 0};
    Bytes body;
    bool unread = false; // the scan gives it no value: encrypted, compressed and left unread, or
                         // unsynchronised past the bound
};

struct ConvertedTag {
    std::vector<V23Frame> frames;
    int dropped = 0; // version 2.2 frames without a version 2.3 form
};

// The version 2.3 ID of the field a version 2.4 frame holds: TYER for TDRC, TORY for TDOR, IPLS
// for TIPL and TMCL; else the frame's own ID.
std::string Version23Field(const std::string& id);

// data: the tag's bytes after its 10-byte header, as many as the header declares. A tag that
// cannot be read raises error 116 for file with source.
ConvertedTag ConvertOldTag(std::uint8_t majorVersion, std::uint8_t tagFlags, const Bytes& data,
                           const std::string& file, const std::string& source);

} // namespace frametide
