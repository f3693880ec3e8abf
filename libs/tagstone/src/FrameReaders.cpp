#include "FrameReaders.h"

#include "FrameTransforms.h"
#include "HelperFunctions.h"
#include "TextCodec.h"

#include <common/FrameBounds.h>

#include <algorithm>

namespace tagstone::detail {

namespace {

std::string FrameID(const uint8_t* bytes, size_t count)
{
    return Windows1252ToUtf8(bytes, count);
}

} // namespace

bool IsUsedFrame(const std::string& id) { return (!id.empty() && id[0] == 'T') || id == "COMM"; }

FrameResult ID3V22FrameReader::ReadFrame(const uint8_t* b, int64_t n, cID3V22Frame& f)
{
    FrameResult r;
    if (n < kHeaderLength)
        return r;
    f.id_ = FrameID(b, 3);
    if (b[0] == 0x00) {
        r.padding = true;
        return r;
    }
    const int64_t size = BytesToLong(b, n, 3, 3);
    if (size < 1 || kHeaderLength + size > n)
        return r;
    f.data_.assign(b + kHeaderLength, b + kHeaderLength + size);
    f.totalSize_ = size + kHeaderLength;
    r.accepted = true;
    return r;
}

FrameResult ID3V23FrameReader::ReadFrame(const uint8_t* b, int64_t n, bool syncsafeSize, bool skipUnused,
                                         bool keepData, cID3V23Frame& f, int64_t* tagBudget)
{
    FrameResult r;
    if (n < kHeaderLength)
        return r;
    f.id_ = FrameID(b, 4);
    if (b[0] == 0x00) {
        r.padding = true;
        return r;
    }
    const int64_t size = syncsafeSize ? SyncSafeToLong(b + 4, 4) : BytesToLong(b, n, 4, 4);
    if (size < 1 || kHeaderLength + size > n)
        return r;
    f.statusFlags_ = b[8];
    f.formatFlags_ = b[9];
    int64_t additions = 0;
    if (f.formatFlags_ & 0x80) additions += 4;
    if (f.formatFlags_ & 0x40) additions += 1;
    if (f.formatFlags_ & 0x20) additions += 1;
    if (size < additions + 1)
        return r;
    int64_t at = kHeaderLength;
    int64_t decompressedSize = 0;
    if (f.formatFlags_ & 0x80) {
        decompressedSize = BytesToLong(b, n, at, 4);
        at += 4;
    }
    if (f.formatFlags_ & 0x40)
        f.encryptionMethod_ = b[at++];
    if (f.formatFlags_ & 0x20)
        f.groupID_ = b[at++];
    f.totalSize_ = size + kHeaderLength;
    // Stepped over: nothing asks for these bytes. A compressed one is still inflated, since a
    // body that does not inflate refuses the tag.
    if (skipUnused && !(f.formatFlags_ & 0x80) && (f.id_ == "APIC" || f.id_ == "GEOB" || f.id_ == "PRIV")) {
        r.accepted = true;
        return r;
    }
    if ((f.formatFlags_ & 0xC0) == 0x80) {
        // Inflated only where it is read, and only so far.
        if (!IsUsedFrame(f.id_)) {
            r.accepted = true;
            return r;
        }
        if (decompressedSize < 0 || decompressedSize > framebounds::kMaxDecodedFrame ||
            (tagBudget && decompressedSize > *tagBudget)) {
            r.dropped = true;
            return r;
        }
        if (tagBudget)
            *tagBudget -= decompressedSize;
    }
    // A body that is not compressed is accepted whatever it holds.
    if (!keepData && !(f.formatFlags_ & 0x80)) {
        r.accepted = true;
        return r;
    }
    f.data_.assign(b + at, b + kHeaderLength + size);
    r.accepted = ProcessFlags(f, decompressedSize) || f.encrypted_;
    return r;
}

bool ID3V23FrameReader::ProcessFlags(cID3V23Frame& f, int64_t decompressedSize)
{
    if (f.formatFlags_ & 0x40) {
        // Kept as stored; nothing of it can be read.
        f.encrypted_ = true;
        return false;
    }
    if (f.formatFlags_ & 0x80)
        return Decompress(f.data_, decompressedSize);
    return true;
}

bool ID3V24FrameReader::Lands(ByteSource& file, int64_t at, int64_t end)
{
    if (at == end)
        return true;
    if (at > end)
        return false;
    const uint8_t* b = file.Peek(at, 1);
    if (!b)
        return false;
    if (b[0] == 0x00)
        return true;   // padding
    // A frame: an ID, and a size (either reading) that stays inside the frame area.
    if (end - at < kHeaderLength || !(b = file.Peek(at, kHeaderLength)) || !IsFrameIDAt(b, 4, 0, 4))
        return false;
    const int64_t room = end - at - kHeaderLength;
    return SyncSafeToLong(b + 4, 4) <= room || BytesToLong(b, kHeaderLength, 4, 4) <= room;
}

FrameResult ID3V24FrameReader::ReadFrameFromFile(ByteSource& file, int64_t position, int64_t end, bool tagUnsync,
                                                 cID3V24Frame& f, int64_t* tagBudget)
{
    FrameResult r;
    uint8_t h[kHeaderLength];
    f.position_ = position;
    if (!file.Read(position, kHeaderLength, h))
        return r;
    f.id_ = FrameID(h, 4);
    if (h[0] == 0x00) {
        r.padding = true;
        return r;
    }
    int64_t size = SyncSafeToLong(h + 4, 4);
    const bool syncsafe = h[4] < 0x80 && h[5] < 0x80 && h[6] < 0x80 && h[7] < 0x80;
    if (!syncsafe || !Lands(file, position + kHeaderLength + size, end)) {
        const int64_t plain = BytesToLong(h, kHeaderLength, 4, 4);
        if (plain != size && plain >= 0 && Lands(file, position + kHeaderLength + plain, end))
            size = plain;
    }
    if (size == 0) {
        r.empty = true;
        return r;
    }
    if (size < 1)
        return r;
    f.statusFlags_ = h[8];
    f.formatFlags_ = h[9];
    int64_t additions = 0;
    if (f.formatFlags_ & 0x40) additions += 1;
    if (f.formatFlags_ & 0x04) additions += 1;
    if (f.formatFlags_ & 0x01) additions += 4;
    if (size < additions + 1)
        return r;
    int64_t at = position + kHeaderLength;
    uint8_t extra[6];
    if (additions > 0 && !file.Read(at, additions, extra))
        return r;
    int k = 0;
    if (f.formatFlags_ & 0x40)
        f.groupID_ = extra[k++];
    if (f.formatFlags_ & 0x04)
        f.encryptionMethod_ = extra[k++];
    int64_t dataLength = 0;
    if (f.formatFlags_ & 0x01)
        dataLength = SyncSafeToLong(extra + k, 4);
    at += additions;
    f.totalSize_ = size + kHeaderLength;
    // Stepped over where the caller holds the bytes: nothing asks for them, and a frame that asks
    // for no decoding cannot refuse the tag.
    if (file.SkipsUnusedPayloads() && f.formatFlags_ == 0 && !tagUnsync &&
        (f.id_ == "APIC" || f.id_ == "GEOB" || f.id_ == "PRIV")) {
        r.accepted = true;
        return r;
    }
    const bool unsync = (f.formatFlags_ & 0x02) || tagUnsync;
    if (!(f.formatFlags_ & 0x04) && (unsync || (f.formatFlags_ & 0x08))) {
        // Decoded only where it is read, and only so far. Undoing unsynchronisation at most
        // halves the data.
        if (!IsUsedFrame(f.id_)) {
            r.accepted = true;
            return r;
        }
        // A compressed frame without its data length cannot say what it inflates to; version
        // 2.4 asks for the indicator, and some writers leave it out.
        const bool compressed = (f.formatFlags_ & 0x08) != 0;
        if ((compressed && (!(f.formatFlags_ & 0x01) || dataLength > framebounds::kMaxDecodedFrame ||
                            (tagBudget && dataLength > *tagBudget))) ||
            (unsync && size - additions > 2 * framebounds::kMaxDecodedFrame)) {
            r.dropped = true;
            return r;
        }
        if (compressed && tagBudget)
            *tagBudget -= dataLength;
    }
    // The source refuses a read past the end of the file before it allocates.
    if (!file.Read(at, size - additions, f.data_))
        return r;
    r.accepted = ProcessFlags(f, tagUnsync, (f.formatFlags_ & 0x01) != 0, dataLength) || f.encrypted_;
    if (!r.accepted && (f.formatFlags_ & 0x08)) {
        // Its data length is not what it inflates to (or it does not inflate): it has no value,
        // and the frames after it are read.
        f.data_.clear();
        r.dropped = true;
        return r;
    }
    if (r.accepted && !f.encrypted_ && unsync && static_cast<int64_t>(f.data_.size()) > framebounds::kMaxDecodedFrame) {
        f.data_.clear();
        r.accepted = false;
        r.dropped = true;
    }
    return r;
}

bool ID3V24FrameReader::ProcessFlags(cID3V24Frame& f, bool tagUnsync, bool hasDLI, int64_t dataLength)
{
    if ((f.formatFlags_ & 0x02) || tagUnsync) {
        std::vector<uint8_t> out;
        // The data length indicator is the last index the output may reach.
        if (!RemoveUnsync(f.data_, out, hasDLI ? dataLength + 1 : -1))
            return false;
        f.data_.swap(out);
    }
    if (f.formatFlags_ & 0x04) {
        f.encrypted_ = true;
        return false;
    }
    if (f.formatFlags_ & 0x08)
        return Decompress(f.data_, dataLength);
    return true;
}

} // namespace tagstone::detail

namespace tagstone {

std::string cID3V2FrameBase::ID() const { return id_; }
std::vector<uint8_t> cID3V2FrameBase::RawData() const { return data_; }

std::string cID3V2FrameBase::TextData() const
{
    if (encrypted_)
        return std::string();
    return detail::DecodeTextFrame(id_, data_);
}

} // namespace tagstone
