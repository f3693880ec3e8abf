#include "OldTagConverter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "ErrConsts.h"
#include "ID3v2Enums.h"
#include "Inflate.h"
#include "KeptText.h"
#include "TextCodec.h"
#include "frametide/Error.h"

#include <common/FrameBounds.h>

namespace frametide {

namespace {

// One frame of the old tag with its frame-level transformations undone.
struct OldFrame {
    std::string id;
    std::uint8_t statusFlags = 0;     // version 2.4 layout
    bool encrypted = false;
    std::uint8_t encryptionMethod = 0;
    bool compressed = false;          // the data is still deflated: the frame is encrypted or left unread
    bool unread = false;              // compressed past the bounds, without a data length indicator or with
                                      // a wrong one, or unsynchronised past the bound of one frame
    std::uint32_t dataLength = 0;     // the size a compressed frame inflates to
    Bytes data;
    Bytes packed;                     // a frame that was inflated: its data as stored, deflated
};

[[noreturn]] void Damaged(const std::string& file, const std::string& source, const std::string& reason)
{
    RaiseError(errDamagedTag, source, {"%FILE%", "%REASON%"}, {file, reason});
}

Bytes Resynchronise(const std::uint8_t* p, std::size_t n)
{
    Bytes out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00)
            ++i;
    }
    return out;
}

std::uint32_t Syncsafe(const std::uint8_t* p)
{
    return std::uint32_t{p[0] & 0x7Fu} << 21 | std::uint32_t{p[1] & 0x7Fu} << 14 | std::uint32_t{p[2] & 0x7Fu} << 7 |
           (p[3] & 0x7Fu);
}

bool IsSyncsafe(const std::uint8_t* p) { return (p[0] | p[1] | p[2] | p[3]) < 0x80; }

bool HasIDShape(const std::uint8_t* p, std::size_t n)
{
    return std::all_of(p, p + n, [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

class V22Reader {
public:
    static std::vector<OldFrame> Read(std::uint8_t tagFlags, const Bytes& tag, const std::string& file,
                                      const std::string& source)
    {
        if (tagFlags & 0x40)
            Damaged(file, source, "the ID3v2.2 tag is compressed");
        const Bytes data = (tagFlags & 0x80) ? Resynchronise(tag.data(), tag.size()) : tag;
        std::vector<OldFrame> frames;
        std::size_t pos = 0;
        while (data.size() - pos >= 6 && data[pos] != 0 && HasIDShape(&data[pos], 3)) {
            const std::size_t size = std::size_t{data[pos + 3]} << 16 | std::size_t{data[pos + 4]} << 8 | data[pos + 5];
            if (size > data.size() - pos - 6)
                Damaged(file, source, "the frame " + std::string(data.begin() + long(pos), data.begin() + long(pos) + 3) +
                                          " runs past the end of the tag");
            OldFrame f;
            f.id.assign(data.begin() + long(pos), data.begin() + long(pos) + 3);
            f.data.assign(data.begin() + long(pos) + 6, data.begin() + long(pos + 6 + size));
            pos += 6 + size;
            if (!f.data.empty())
                frames.push_back(std::move(f));
        }
        return frames;
    }
};

class V24Reader {
public:
    static std::vector<OldFrame> Read(std::uint8_t tagFlags, const Bytes& data, const std::string& file,
                                      const std::string& source)
    {
        std::int64_t tagBudget = framebounds::kMaxDecodedTag;
        std::size_t pos = 0;
        if (tagFlags & 0x40) {
            // The extended header's size counts its own bytes.
            if (data.size() < 4 || Syncsafe(data.data()) > data.size())
                Damaged(file, source, "the extended header runs past the end of the tag");
            pos = Syncsafe(data.data());
        }
        const bool tagUnsync = (tagFlags & 0x80) != 0;
        std::vector<OldFrame> frames;
        while (data.size() - pos >= 10 && data[pos] != 0 && HasIDShape(&data[pos], 4)) {
            const std::uint8_t* h = &data[pos];
            std::size_t size = Syncsafe(h + 4);
            if (!IsSyncsafe(h + 4) || !Lands(data, pos + 10 + size)) {
                const std::size_t plain = BigEndian32(h + 4);
                if (Lands(data, pos + 10 + plain))
                    size = plain; // some writers put plain sizes into version 2.4 frames
            }
            const std::string id(h, h + 4);
            if (size > data.size() - pos - 10)
                Damaged(file, source, "the frame " + id + " runs past the end of the tag");
            const std::uint8_t status = h[8], format = h[9];
            const std::uint8_t* body = h + 10;
            pos += 10 + size;
            if (size == 0)
                continue;
            frames.push_back(Frame(id, status, format, body, size, tagUnsync, tagBudget, file, source));
        }
        return frames;
    }

private:
    // Whether a frame ending at end is followed by the tag's end, padding, or another frame.
    static bool Lands(const Bytes& data, std::size_t end)
    {
        if (end == data.size())
            return true;
        if (end > data.size())
            return false;
        if (data[end] == 0)
            return true;
        if (data.size() - end < 10 || !HasIDShape(&data[end], 4))
            return false;
        const std::size_t room = data.size() - end - 10;
        return Syncsafe(&data[end + 4]) <= room || BigEndian32(&data[end + 4]) <= room;
    }

    // A compressed frame is inflated while it stays within what one frame and what the tag may
    // still inflate, and keeps its data as stored beside; past the bounds, or without a data
    // length indicator, it is left unread, its data kept deflated.
    static OldFrame Frame(const std::string& id, std::uint8_t status, std::uint8_t format, const std::uint8_t* body,
                          std::size_t size, bool tagUnsync, std::int64_t& tagBudget, const std::string& file,
                          const std::string& source)
    {
        OldFrame f;
        f.id = id;
        f.statusFlags = status;
        std::size_t k = 0;
        auto need = [&](std::size_t n) {
            if (size - k < n)
                Damaged(file, source, "the frame " + id + " is shorter than its flags say");
        };
        if (format & 0x40) { // group ID: dropped with the grouping
            need(1);
            ++k;
        }
        if (format & 0x04) {
            need(1);
            f.encrypted = true;
            f.encryptionMethod = body[k++];
        }
        bool hasLength = false;
        if (format & 0x01) {
            need(4);
            f.dataLength = Syncsafe(body + k);
            hasLength = true;
            k += 4;
        }
        const bool unsync = (format & 0x02) || tagUnsync;
        f.data = unsync ? Resynchronise(body + k, size - k) : Bytes(body + k, body + size);
        if (format & 0x08) {
            f.compressed = true;
            if (f.encrypted)
                return f;
            const std::int64_t length = hasLength ? std::int64_t{f.dataLength} : 0;
            if (length > 0 && length <= framebounds::kMaxDecodedFrame && length <= tagBudget) {
                tagBudget -= length;
                Bytes plain;
                if (Inflate(f.data.data(), f.data.size(), f.dataLength, f.dataLength, plain)) {
                    f.packed.swap(f.data);
                    f.data.swap(plain);
                    f.compressed = false;
                    return f;
                }
                // A data length that is not what the data inflates to: left unread, as the
                // scan leaves it out, and kept with the size it has.
                hasLength = false;
            }
            f.unread = true;
            if (!hasLength) {
                // Version 2.3 gives the size it inflates to: counted without keeping the output.
                std::uint64_t n = 0;
                if (!InflatedSize(f.data.data(), f.data.size(), n) || n == 0 || n > 0xFFFFFFFFu)
                    Damaged(file, source, "the compressed frame " + id + " does not inflate");
                f.dataLength = static_cast<std::uint32_t>(n);
                // A frame that version 2.3 holds under another ID is read, where it stays within
                // the bounds, to be converted: else the program would write its field beside it.
                Bytes plain;
                if (Version23Field(id) != id && std::int64_t(n) <= framebounds::kMaxDecodedFrame &&
                    std::int64_t(n) <= tagBudget && Inflate(f.data.data(), f.data.size(), n, n, plain)) {
                    tagBudget -= std::int64_t(n);
                    f.packed.swap(f.data);
                    f.data.swap(plain);
                    f.compressed = false;
                }
            }
        } else if (unsync && !f.encrypted && static_cast<std::int64_t>(f.data.size()) > framebounds::kMaxDecodedFrame) {
            // Past what the scan decodes of one frame: it has no value there. Version 2.3 holds
            // it plain.
            f.unread = true;
        }
        return f;
    }
};

const std::map<std::string, std::string>& V22Table()
{
    static const std::map<std::string, std::string> table = {
        {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
        {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"},
        {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"},
        {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
        {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
        {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
        {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"},
        {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"},
        {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"},
        {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
        {"WPB", "WPUB"}, {"WXX", "WXXX"},
    };
    return table;
}

// Text of the given encoding as UTF-16 with byte-order marks (encoding 1 of version 2.3).
Bytes Utf16(const std::uint8_t* p, std::size_t n, std::uint8_t encoding)
{
    return EncodeText(DecodeText(p, n, encoding), kUtf16Bom);
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// A body whose texts all follow `head`: ISO-8859-1 where every character fits, else UTF-16 with
// byte-order marks.
Bytes Reencoded(const Bytes& head, const std::uint8_t* p, std::size_t n, std::uint8_t encoding)
{
    const std::string text = DecodeText(p, n, encoding);
    const std::uint8_t enc = FitsLatin1(text) ? kLatin1 : kUtf16Bom;
    Bytes out{enc};
    Append(out, head);
    Append(out, EncodeText(text, enc));
    return out;
}

// The length of a string of the encoding at p, its terminator included (or to the end).
std::size_t WithTerminator(const std::uint8_t* p, std::size_t n, std::uint8_t encoding)
{
    const std::size_t end = FindTerminator(p, n, encoding);
    return end == n ? n : end + TerminatorWidth(encoding);
}

std::size_t Latin1WithTerminator(const std::uint8_t* p, std::size_t n)
{
    const std::uint8_t* nul = std::find(p, p + n, 0);
    return nul == p + n ? n : std::size_t(nul - p) + 1;
}

// The body of a frame with UTF-8 or UTF-16BE texts rewritten as UTF-16 with byte-order marks;
// bodies of other encodings, or of frames whose layout is not known here, stay as they are.
Bytes ToVersion23Text(const std::string& id, const Bytes& body)
{
    if (body.empty() || (body[0] != kUtf16BE && body[0] != kUtf8))
        return body;
    const std::uint8_t enc = body[0];
    const std::uint8_t* p = body.data() + 1;
    std::size_t n = body.size() - 1;
    Bytes out{kUtf16Bom};
    if (id[0] == 'T' || id == "IPLS") {
        return Reencoded({}, p, n, enc);
    } else if (id == "COMM" || id == "USLT") {
        if (n < 3)
            return body;
        return Reencoded(Bytes(p, p + 3), p + 3, n - 3, enc);
    } else if (id == "WXXX") {
        const std::size_t desc = WithTerminator(p, n, enc);
        Append(out, Utf16(p, desc, enc));
        out.insert(out.end(), p + desc, p + n);
    } else if (id == "APIC" || id == "GEOB") {
        const std::size_t mime = Latin1WithTerminator(p, n);
        out.insert(out.end(), p, p + mime);
        p += mime;
        n -= mime;
        if (id == "APIC") {
            if (n < 1)
                return body;
            out.push_back(*p++);
            --n;
        } else {
            const std::size_t name = WithTerminator(p, n, enc);
            Append(out, Utf16(p, name, enc));
            p += name;
            n -= name;
        }
        const std::size_t desc = WithTerminator(p, n, enc);
        Append(out, Utf16(p, desc, enc));
        out.insert(out.end(), p + desc, p + n);
    } else {
        return body;
    }
    return out;
}

// The first string of a text frame, as UTF-8.
std::string FirstText(const Bytes& body)
{
    if (body.empty())
        return {};
    const std::string all = DecodeText(body.data() + 1, body.size() - 1, body[0]);
    return all.substr(0, all.find('\0'));
}

// The strings of a text frame, as UTF-8, without an empty one after a final terminator.
std::vector<std::string> Texts(const Bytes& body)
{
    std::vector<std::string> out;
    if (body.empty())
        return out;
    const std::string all = DecodeText(body.data() + 1, body.size() - 1, body[0]);
    std::size_t from = 0;
    for (;;) {
        const std::size_t nul = all.find('\0', from);
        out.push_back(all.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
        if (nul == std::string::npos)
            break;
        from = nul + 1;
    }
    if (out.size() > 1 && out.back().empty())
        out.pop_back();
    return out;
}

Bytes Latin1Body(const std::string& digits)
{
    Bytes b(digits.size() + 1, kLatin1);
    std::copy(digits.begin(), digits.end(), b.begin() + 1);
    return b;
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t n)
{
    return s.size() >= from + n &&
           std::all_of(s.begin() + long(from), s.begin() + long(from + n), [](char c) { return c >= '0' && c <= '9'; });
}

// Status flags of version 2.4 (tag alter 0x40, file alter 0x20, read only 0x10) in the version
// 2.3 places (0x80, 0x40, 0x20).
std::uint8_t StatusFlags23(std::uint8_t v24) { return static_cast<std::uint8_t>((v24 & 0x70) << 1); }

class Mapper {
public:
    void Add(const std::string& id, const Bytes& body, std::uint8_t status = 0)
    {
        V23Frame f;
        f.id = id;
        f.flags[0] = status;
        f.body = body;
        result.frames.push_back(std::move(f));
    }

    void AddV22(const OldFrame& old)
    {
        auto it = V22Table().find(old.id);
        if (it == V22Table().end()) {
            ++result.dropped;
            return;
        }
        Bytes body = old.data;
        if (old.id == "PIC" && body.size() >= 4) {
            // Encoding, a 3-character image format, then as APIC: type, description, data.
            std::string format(body.begin() + 1, body.begin() + 4);
            std::string mime = format == "JPG" ? "image/jpeg" : format == "PNG" ? "image/png" : "image/" + format;
            std::transform(mime.begin(), mime.end(), mime.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
            Bytes apic{body[0]};
            apic.insert(apic.end(), mime.begin(), mime.end());
            apic.push_back(0);
            apic.insert(apic.end(), body.begin() + 4, body.end());
            body.swap(apic);
        }
        Add(it->second, ToVersion23Text(it->second, body));
    }

    void AddV24(const OldFrame& old)
    {
        const std::size_t before = result.frames.size();
        Convert(old);
        // Unsynchronised past the bound: converted, and still without a value for the scan.
        if (old.unread && !old.compressed)
            for (std::size_t i = before; i < result.frames.size(); ++i)
                result.frames[i].unread = true;
        // The people's list is filled in at the end, and compressed there.
        if (!old.packed.empty() && Version23Field(old.id) == "IPLS") {
            peoplePacked = true;
            return;
        }
        // A frame that was inflated stays compressed: as stored where it comes out as it was,
        // else its version 2.3 form compressed anew.
        if (!old.packed.empty() && result.frames.size() == before + 1) {
            V23Frame& f = result.frames.back();
            const bool asStored = f.id == old.id && f.body == old.data;
            Bytes packed = asStored ? Bytes() : Deflate(f.body);
            if (asStored || !packed.empty()) {
                std::uint8_t size[4];
                ToBigEndian32(static_cast<std::uint32_t>(f.body.size()), size);
                f.flags[1] = 0x80;
                f.body.assign(size, size + 4);
                Append(f.body, asStored ? old.packed : packed);
            }
        }
    }

private:
    void Convert(const OldFrame& old)
    {
        const std::uint8_t status = StatusFlags23(old.statusFlags);
        if (old.encrypted || (old.unread && old.compressed)) {
            // Kept as stored: the version 2.3 additions are the decompressed size, then the method.
            V23Frame f;
            f.id = old.id;
            f.unread = true;
            f.flags[0] = status;
            f.flags[1] = old.encrypted ? 0x40 : 0;
            // Texts version 2.3 cannot hold are re-encoded, unless encrypted.
            Bytes again;
            std::uint32_t length = old.dataLength;
            const bool reencoded = old.compressed && !old.encrypted &&
                                   ReencodeDeflatedText(old.id, old.data.data(), old.data.size(), again, length);
            if (old.compressed) {
                f.flags[1] |= 0x80;
                std::uint8_t size[4];
                ToBigEndian32(length, size);
                f.body.assign(size, size + 4);
            }
            if (old.encrypted)
                f.body.push_back(old.encryptionMethod);
            Append(f.body, reencoded ? again : old.data);
            result.frames.push_back(std::move(f));
            return;
        }
        if (old.id == "TDRC") {
            // yyyy-MM-ddTHH:mm:ss, cut anywhere: the year, day and month, hour and minute.
            const std::string t = FirstText(old.data);
            if (AllDigits(t, 0, 4))
                Add("TYER", Latin1Body(t.substr(0, 4)), status);
            if (AllDigits(t, 5, 2) && AllDigits(t, 8, 2))
                Add("TDAT", Latin1Body(t.substr(8, 2) + t.substr(5, 2)), status);
            if (AllDigits(t, 11, 2) && AllDigits(t, 14, 2))
                Add("TIME", Latin1Body(t.substr(11, 2) + t.substr(14, 2)), status);
            return;
        }
        if (old.id == "TDOR") {
            const std::string t = FirstText(old.data);
            if (AllDigits(t, 0, 4))
                Add("TORY", Latin1Body(t.substr(0, 4)), status);
            return;
        }
        if (old.id == "TIPL" || old.id == "TMCL") {
            // Both lists of people become the one IPLS, where the first of them stood.
            std::vector<std::string> texts = Texts(old.data);
            if (people < 0) {
                people = static_cast<long>(result.frames.size());
                Add("IPLS", {}, status);
            }
            peopleTexts.insert(peopleTexts.end(), texts.begin(), texts.end());
            return;
        }
        if (old.id[0] == 'T' && old.id != "TXXX") {
            // Version 2.3 holds one text per frame and separates several values by "/".
            const std::vector<std::string> texts = Texts(old.data);
            if (texts.size() > 1) {
                std::string joined = texts[0];
                for (std::size_t i = 1; i < texts.size(); ++i)
                    joined += "/" + texts[i];
                const std::uint8_t enc = FitsLatin1(joined) ? kLatin1 : kUtf16Bom;
                Bytes body{enc};
                Append(body, EncodeText(joined, enc));
                Add(old.id, body, status);
                return;
            }
        }
        Add(old.id, ToVersion23Text(old.id, old.data), status);
    }

public:
    ConvertedTag Finish()
    {
        if (people >= 0) {
            std::string joined;
            for (std::size_t i = 0; i < peopleTexts.size(); ++i)
                joined += (i ? std::string(1, '\0') : std::string()) + peopleTexts[i];
            const std::uint8_t enc = FitsLatin1(joined) ? kLatin1 : kUtf16Bom;
            Bytes body{enc};
            Append(body, EncodeText(joined, enc));
            V23Frame& ipls = result.frames[static_cast<std::size_t>(people)];
            const Bytes packed = peoplePacked ? Deflate(body) : Bytes();
            if (!packed.empty()) {
                std::uint8_t size[4];
                ToBigEndian32(static_cast<std::uint32_t>(body.size()), size);
                ipls.flags[1] = 0x80;
                body.assign(size, size + 4);
                Append(body, packed);
            }
            ipls.body = body;
        }
        return std::move(result);
    }

private:
    ConvertedTag result;
    long people = -1; // index of the IPLS frame
    bool peoplePacked = false; // one of the lists was stored compressed
    std::vector<std::string> peopleTexts;
};

} // namespace

std::string Version23Field(const std::string& id)
{
    if (id == "TDRC")
        return "TYER";
    if (id == "TDOR")
        return "TORY";
    if (id == "TIPL" || id == "TMCL")
        return "IPLS";
    return id;
}

ConvertedTag ConvertOldTag(std::uint8_t majorVersion, std::uint8_t tagFlags, const Bytes& data,
                           const std::string& file, const std::string& source)
{
    Mapper mapper;
    if (majorVersion == 2) {
        for (const OldFrame& f : V22Reader::Read(tagFlags, data, file, source))
            mapper.AddV22(f);
    } else if (majorVersion == 4) {
        // Each frame's inflated data goes once it is converted.
        for (OldFrame& f : V24Reader::Read(tagFlags, data, file, source)) {
            mapper.AddV24(f);
            Bytes().swap(f.data);
        }
    }
    return mapper.Finish();
}

} // namespace frametide
