#include "TagParser.h"

#include <algorithm>
#include <cstring>

#include "ErrConsts.h"
#include "ID3v2Enums.h"
#include "Inflate.h"
#include "clsRaw_Frame.h"
#include "frametide/Error.h"

#include <common/FrameBounds.h>
#include <common/TagPadding.h>

namespace frametide {

namespace {

constexpr std::uint8_t kUnsynchronisation = 0x80;
constexpr std::uint8_t kExtendedHeader = 0x40;
constexpr std::uint8_t kFooter = 0x10; // version 2.4 only
// Second frame flag byte: compression, encryption, grouping identity. Such bodies are not
// plain text and are kept as they are.
constexpr std::uint8_t kBodyNotPlain = 0xE0;
constexpr std::uint32_t kMaxTagSize = 0x0FFFFFFF;

// What reading takes for a frame: a known ID, an experimental one ("X", "Y", "Z"), or any other
// ID of ID3v2.3's shape. Anything else is padding or filler.
bool StartsFrame(const std::string& id)
{
    // The shape first: it holds for nearly every frame and costs least.
    return HasFrameIDShape(id) || (id.find('\0') == std::string::npos && IsValidFrameID(id));
}

[[noreturn]] void Damaged(const std::string& file, const std::string& source, const std::string& reason)
{
    RaiseError(errDamagedTag, source, {"%FILE%", "%REASON%"}, {file, reason});
}

// Undoes the tag-wide unsynchronisation: every 0xFF 0x00 becomes 0xFF.
Bytes Resynchronise(const Bytes& in)
{
    Bytes out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (in[i] == 0xFF && i + 1 < in.size() && in[i + 1] == 0x00)
            ++i;
    }
    return out;
}

class FrameSizeChooser {
public:
    FrameSizeChooser(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size), m_zeroFrom(size) {}

    // Plain 32-bit first, as ID3v2.3 defines; older versions of this library wrote syncsafe
    // sizes, which are taken where only they end on a frame, padding or the tag's end.
    std::uint64_t Choose(std::size_t bodyStart, const std::uint8_t size[4]) const
    {
        std::uint64_t plain = BigEndian32(size);
        if (Lands(bodyStart, plain))
            return plain;
        std::uint64_t syncsafe = ByteToLong(size);
        return Lands(bodyStart, syncsafe) ? syncsafe : plain;
    }

private:
    bool Lands(std::size_t bodyStart, std::uint64_t size) const
    {
        std::uint64_t end = bodyStart + size;
        if (end > m_size)
            return false;
        if (end == m_size)
            return true; // the tag's end
        if (m_data[end] == 0)
            return OnlyZerosFrom(static_cast<std::size_t>(end)); // the padding
        if (m_size - end < 10)
            return false;
        return StartsFrame(std::string(reinterpret_cast<const char*>(m_data + end), 4));
    }

    // Whether the padding begins at `at`: zeros to the tag's end or for tagpadding::kLook bytes,
    // whichever comes first. Only bytes from `at` on are looked at, each at most once over all
    // calls: a payload that the caller stepped over and left unread before the padding is never
    // touched, nor is the padding past its first bytes, which the caller need not have read.
    bool OnlyZerosFrom(std::size_t at) const
    {
        if (at >= m_zeroFrom)
            return true;
        if (at < m_nonZeroEnd)
            return false;
        const std::size_t upTo = std::min(m_zeroFrom, at + std::min(tagpadding::kLook, m_size - at));
        // Eight bytes at a time, then the last few one by one.
        std::size_t i = at;
        for (std::uint64_t word; i + 8 <= upTo; i += 8) {
            std::memcpy(&word, m_data + i, 8);
            if (word != 0)
                break;
        }
        while (i < upTo && m_data[i] == 0)
            ++i;
        if (i == upTo) {
            m_zeroFrom = at;
            return true;
        }
        m_nonZeroEnd = i + 1;
        return false;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    mutable std::size_t m_zeroFrom;        // the padding begins here
    mutable std::size_t m_nonZeroEnd = 0;  // the byte just before here is not 0
};

// A compressed frame (not encrypted) that the object reads (a text, web or comment frame) is
// inflated while it stays within what one frame and what the tag may still inflate: it is then read
// like any frame and, until its value changes, written back compressed as stored. Any other
// compressed frame, one past the bounds, and a body that does not inflate stay as they are: read as
// no value, and written back byte for byte.
bool Inflated(const FrameHeader& header, const Bytes& body, std::int64_t& tagBudget, Bytes& plain)
{
    constexpr std::uint8_t kCompressed = 0x80, kEncrypted = 0x40, kGrouped = 0x20;
    const std::uint8_t flags = header.flags[1];
    if (!(flags & kCompressed) || (flags & kEncrypted) || GetFrameKind(header.frameID) == FrameKind::Other)
        return false;
    const std::size_t at = 4 + ((flags & kGrouped) ? 1 : 0);
    if (body.size() <= at)
        return false;
    const std::int64_t declared = BigEndian32(body.data());
    if (declared <= 0 || declared > framebounds::kMaxDecodedFrame || declared > tagBudget)
        return false;
    tagBudget -= declared;
    return Inflate(body.data() + at, body.size() - at, static_cast<std::uint64_t>(declared),
                   static_cast<std::uint64_t>(declared), plain) &&
           !plain.empty();
}

std::shared_ptr<clsFrame> NewTextBearingFrame(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Web: return std::make_shared<clsWeb_Frame>();
    case FrameKind::Comment: return std::make_shared<clsComment_Frame>();
    default: return std::make_shared<clsText_Frame>();
    }
}

std::shared_ptr<clsFrame> NewFrameFor(const FrameHeader& header)
{
    if (header.flags[1] & kBodyNotPlain)
        return std::make_shared<clsRaw_Frame>();
    switch (GetFrameKind(header.frameID)) {
    case FrameKind::Text: return std::make_shared<clsText_Frame>();
    case FrameKind::Web: return std::make_shared<clsWeb_Frame>();
    case FrameKind::Comment: return std::make_shared<clsComment_Frame>();
    case FrameKind::Other: break;
    }
    return std::make_shared<clsRaw_Frame>();
}

} // namespace

TagHeader TagHeader::FromBytes(const Bytes& b)
{
    TagHeader h;
    if (b.size() < 10)
        return h;
    std::memcpy(h.identifier, b.data(), 3);
    h.majorVersion = b[3];
    h.revision = b[4];
    h.flags = b[5];
    std::memcpy(h.size, b.data() + 6, 4);
    return h;
}

std::uint64_t TagHeader::TotalLength() const
{
    if (!IsID3())
        return 0;
    std::uint64_t length = 10 + std::uint64_t{ByteToLong(size)};
    if (majorVersion == 4 && (flags & kFooter))
        length += 10;
    return length;
}

FrameHeader ExtractFrameHeader(const Bytes& bytes)
{
    if (bytes.size() != 10)
        RaiseError(errFrameHeaderSize, "ID3v2::ExtractFrameHeader");
    FrameHeader h;
    h.frameID.assign(reinterpret_cast<const char*>(bytes.data()), 4);
    std::memcpy(h.size, bytes.data() + 4, 4);
    std::memcpy(h.flags, bytes.data() + 8, 2);
    return h;
}

std::uint32_t PaddingFor(std::uint64_t s)
{
    // 257, not 256: tags written so far use this multiple.
    return s % 257 == 0 ? 0 : static_cast<std::uint32_t>(257 - s % 257);
}

Bytes BuildTag(const clsFrames& frames, const std::string& file, const std::string& source)
{
    auto tooLarge = [&] {
        RaiseError(errFileWrite, source, {"%FILE%", "%REASON%"},
                   {file, "the tag would exceed 268435455 bytes"});
    };
    // The bodies first, so the tag is allocated once (a picture is copied only into it).
    std::vector<Bytes> bodies(static_cast<std::size_t>(frames.Count()));
    std::uint64_t size = 10;
    std::size_t k = 0;
    for (const auto& frame : frames) {
        frame->getBytes(bodies[k]);
        size += 10 + bodies[k++].size();
    }
    Bytes tag(10, 0);
    // The frames and the padding (under 257 bytes).
    tag.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxTagSize + 10)) + 256);
    Bytes flags;
    k = 0;
    for (const auto& frame : frames) {
        const Bytes& body = bodies[k++];
        if (body.empty())
            continue; // a frame of size 0 holds nothing, and readers refuse it
        frame->getFlags(flags);
        if (body.size() > kMaxTagSize || tag.size() + body.size() > kMaxTagSize)
            tooLarge();
        std::string id = frame->FrameID();
        id.resize(4, ' ');
        std::uint8_t header[10];
        std::memcpy(header, id.data(), 4);
        ToBigEndian32(static_cast<std::uint32_t>(body.size()), header + 4);
        header[8] = flags.size() > 0 ? flags[0] : 0;
        header[9] = flags.size() > 1 ? flags[1] : 0;
        tag.insert(tag.end(), header, header + 10);
        tag.insert(tag.end(), body.begin(), body.end());
    }
    std::uint64_t s = tag.size() - 10;
    std::uint64_t total = s + PaddingFor(s);
    if (total > kMaxTagSize)
        tooLarge();
    tag.resize(10 + total, 0);
    std::memcpy(tag.data(), "ID3", 3);
    tag[3] = 3;
    LongToByte(static_cast<std::uint32_t>(total), tag.data() + 6);
    return tag;
}

void ParseFrames(Bytes data, std::uint8_t headerFlags, clsFrames& frames,
                 const std::string& file, const std::string& source)
{
    ParseFrames(data.data(), data.size(), headerFlags, frames, file, source, false);
}

void ParseFrames(const std::uint8_t* bytes, std::size_t size, std::uint8_t headerFlags, clsFrames& frames,
                 const std::string& file, const std::string& source, bool skipUnused)
{
    Bytes resynchronised;
    if (headerFlags & kUnsynchronisation) {
        resynchronised = Resynchronise(Bytes(bytes, bytes + size));
        bytes = resynchronised.data();
        size = resynchronised.size();
    }
    std::size_t pos = 0;
    if (headerFlags & kExtendedHeader) {
        if (size < 4)
            Damaged(file, source, "the extended header is cut off");
        std::uint64_t extended = 4 + std::uint64_t{BigEndian32(bytes)};
        if (extended > size)
            Damaged(file, source, "the extended header runs past the end of the tag");
        pos = static_cast<std::size_t>(extended);
    }
    FrameSizeChooser sizes(bytes, size);
    std::int64_t tagBudget = framebounds::kMaxDecodedTag;
    while (size - pos >= 10) {
        FrameHeader header;
        header.frameID.assign(reinterpret_cast<const char*>(bytes + pos), 4);
        std::memcpy(header.size, bytes + pos + 4, 4);
        std::memcpy(header.flags, bytes + pos + 8, 2);
        if (!StartsFrame(header.frameID))
            break; // padding, or filler that is no frame
        std::size_t bodyStart = pos + 10;
        std::uint64_t frameSize = sizes.Choose(bodyStart, header.size);
        if (frameSize > size - bodyStart)
            Damaged(file, source, "the frame " + header.frameID + " runs past the end of the tag");
        const std::uint8_t* begin = bytes + bodyStart;
        pos = bodyStart + static_cast<std::size_t>(frameSize);
        if (frameSize == 0)
            continue; // a frame of size 0 holds nothing: skipped
        if (skipUnused && (header.frameID == "APIC" || header.frameID == "GEOB" || header.frameID == "PRIV"))
            continue; // stepped over: nothing asks for these bytes, compressed or not
        Bytes body(begin, begin + frameSize);
        Bytes plain;
        if (Inflated(header, body, tagBudget, plain)) {
            auto frame = NewTextBearingFrame(GetFrameKind(header.frameID));
            frame->FrameID(header.frameID);
            frame->setFlags({header.flags[0], static_cast<std::uint8_t>(header.flags[1] & 0x1F)});
            frame->parseBytes(plain);
            static_cast<clsTextBearingFrame&>(*frame).KeepStoredForm({header.flags[0], header.flags[1]}, std::move(body));
            frames.Add(std::move(frame));
            continue;
        }
        auto frame = NewFrameFor(header);
        frame->FrameID(header.frameID);
        frame->setFlags({header.flags[0], header.flags[1]});
        frame->parseBytes(body);
        frames.Add(std::move(frame));
    }
}

} // namespace frametide
