#include "OggReader.h"

#include "NumberText.h"
#include "TextCodec.h"
#include "VorbisComment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace fieldmerge {
namespace {

constexpr size_t kPageHeader = 27;
constexpr uint8_t kBos = 0x02;
// A comment header larger than this (pictures can be embedded) is not read.
constexpr size_t kMaxPacket = 64u << 20;
// How far back from the end to look for the last page with a granule position.
constexpr uint64_t kTailSearch = 256u << 10;

struct Page {
    uint8_t type = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    std::vector<uint8_t> lacing;
    uint64_t bodyPos = 0;
    uint64_t bodySize = 0;
};

std::optional<Page> readPage(const ByteSource& src, uint64_t pos)
{
    uint8_t h[kPageHeader];
    if (!src.ReadExact(pos, h, sizeof h) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0)
        return std::nullopt;
    Page p;
    p.type = h[5];
    p.granule = LoadLE64(h + 6);
    p.serial = LoadLE32(h + 14);
    p.lacing.resize(h[26]);
    if (!p.lacing.empty() && !src.ReadExact(pos + kPageHeader, p.lacing.data(), p.lacing.size()))
        return std::nullopt;
    p.bodyPos = pos + kPageHeader + p.lacing.size();
    for (uint8_t l : p.lacing)
        p.bodySize += l;
    if (p.bodySize > src.Size() - std::min(src.Size(), p.bodyPos))
        return std::nullopt;
    return p;
}

// Gathers the first two packets (identification and comment header) of the Vorbis stream.
class HeaderPackets {
public:
    explicit HeaderPackets(const ByteSource& src) : src_(src) {}

    // Reads pages from the start until both header packets are complete or the file says no.
    void Read()
    {
        uint64_t pos = 0;
        // The header packets come first in a stream; a file that has not finished them long
        // after the largest header we read is not searched to its end.
        while (packets_.size() < 2 && pos <= 2 * kMaxPacket) {
            auto page = readPage(src_, pos);
            if (!page)
                return;
            pos = page->bodyPos + page->bodySize;
            if (!serial_) {
                // The streams' first pages come first; the Vorbis one starts with its
                // identification packet.
                if (!(page->type & kBos))
                    return;
                uint8_t sig[7];
                if (page->bodySize >= 7 && src_.ReadExact(page->bodyPos, sig, 7)
                    && std::memcmp(sig, "\x01vorbis", 7) == 0)
                    serial_ = page->serial;
                else
                    continue;
            }
            if (page->serial != *serial_)
                continue;
            if (!takePage(*page))
                return;
        }
    }

    std::optional<uint32_t> Serial() const { return serial_; }
    const std::vector<uint8_t>* Packet(size_t i) const { return i < packets_.size() ? &packets_[i] : nullptr; }
    // The comment packet as far as it came, when it was cut short.
    const std::vector<uint8_t>& Partial() const { return current_; }

private:
    bool takePage(const Page& page)
    {
        uint64_t at = page.bodyPos;
        for (uint8_t l : page.lacing) {
            if (current_.size() + l > kMaxPacket)
                return false;
            size_t old = current_.size();
            current_.resize(old + l);
            if (l && !src_.ReadExact(at, current_.data() + old, l))
                return false;
            at += l;
            if (l < 255) {
                packets_.push_back(std::move(current_));
                current_.clear();
                if (packets_.size() == 2)
                    return true;
            }
        }
        return true;
    }

    const ByteSource& src_;
    std::optional<uint32_t> serial_;
    std::vector<std::vector<uint8_t>> packets_;
    std::vector<uint8_t> current_;
};

// The granule position of the stream's last page that has one, searched backwards from the end.
std::optional<uint64_t> lastGranule(const ByteSource& src, uint32_t serial)
{
    const uint64_t size = src.Size();
    const uint64_t floor = size > kTailSearch ? size - kTailSearch : 0;
    constexpr uint64_t kChunk = 16u << 10;
    std::vector<uint8_t> buf;
    uint64_t end = size;
    while (end > floor) {
        const uint64_t start = end - std::min(kChunk, end - floor);
        // Overlap the next chunk so that a page header across the boundary is seen whole.
        const uint64_t stop = std::min(size, end + kPageHeader);
        buf.resize(stop - start);
        if (!src.ReadExact(start, buf.data(), buf.size()))
            return std::nullopt;
        for (size_t i = end - start; i-- > 0;) {
            const uint8_t* h = buf.data() + i;
            if (i + kPageHeader > buf.size() || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0)
                continue;
            if (LoadLE32(h + 14) != serial)
                continue;
            uint64_t g = LoadLE64(h + 6);
            if (g != ~uint64_t(0)) // no packet ends on this page
                return g;
        }
        end = start;
    }
    return std::nullopt;
}

bool readDuration(const ByteSource& src, uint32_t serial, const std::vector<uint8_t>& ident, TagRecord& rec)
{
    // "\x01vorbis", version (4), channels (1), sample rate (4), ...
    if (ident.size() < 16)
        return false;
    const uint32_t rate = LoadLE32(ident.data() + 12);
    if (rate == 0)
        return false;
    auto samples = lastGranule(src, serial);
    if (!samples)
        return false;
    auto secs = RoundTo32(std::floor(static_cast<double>(*samples) / rate));
    if (!secs)
        return false;
    rec.DauerInSeks = *secs;
    rec.HatTechnischeInfos = true;
    return true;
}

// Every length is checked against what is left of the packet.
class PacketCursor {
public:
    explicit PacketCursor(const std::vector<uint8_t>& p) : p_(p) {}
    bool Skip(size_t n)
    {
        if (n > p_.size() - at_)
            return false;
        at_ += n;
        return true;
    }
    std::optional<uint32_t> U32()
    {
        if (p_.size() - at_ < 4)
            return std::nullopt;
        uint32_t v = LoadLE32(p_.data() + at_);
        at_ += 4;
        return v;
    }
    std::optional<std::string_view> Text(uint32_t n)
    {
        if (n > p_.size() - at_)
            return std::nullopt;
        std::string_view s(reinterpret_cast<const char*>(p_.data()) + at_, n);
        at_ += n;
        return s;
    }

private:
    const std::vector<uint8_t>& p_;
    size_t at_ = 0;
};

bool readComments(const std::vector<uint8_t>& packet, TagRecord& rec)
{
    PacketCursor c(packet);
    if (!c.Skip(7) || std::memcmp(packet.data(), "\x03vorbis", 7) != 0)
        return false;
    auto vendorLen = c.U32();
    if (!vendorLen || !c.Skip(*vendorLen))
        return false;
    auto count = c.U32();
    if (!count)
        return false;
    if (*count > 0)
        rec.TagGefunden = true;
    for (uint32_t i = 0; i < *count; ++i) {
        auto len = c.U32();
        if (!len)
            return false;
        auto text = c.Text(*len);
        if (!text)
            return false;
        // Vorbis comments are UTF-8; a writer that ignored that still loses nothing.
        LiesVorbisKommentar(Utf8OrCp1252(*text), rec);
    }
    return true;
}

} // namespace

bool LiesOGG(const ByteSource& src, TagRecord& rec)
{
    HeaderPackets headers(src);
    headers.Read();
    const auto* ident = headers.Packet(0);
    if (!ident || !headers.Serial())
        return false;
    bool ok = readDuration(src, *headers.Serial(), *ident, rec);
    const auto* comments = headers.Packet(1);
    // A comment header cut off by the end of the file still gives the comments it holds whole.
    if (readComments(comments ? *comments : headers.Partial(), rec) && comments)
        ok = true;
    return ok;
}

} // namespace fieldmerge
