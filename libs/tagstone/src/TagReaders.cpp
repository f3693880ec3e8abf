/*
 * Reads the body of an ID3v2 tag whose header is already parsed, with one reader per major version
 * 2.2, 2.3 and 2.4. Each ReadTagBody first copies the header's position, flags and revision into
 * the tag, then reads the body and splits it into frames, and sets endPosition_ only when
 * everything succeeds. Versions 2.2 and 2.3 work on the whole body in memory (2.3 reads it in
 * place when the source allows), while 2.4 reads frame by frame from the source and passes the
 * tag-level unsynchronisation flag down. Each frame loop stops at a zero byte, which starts the
 * padding, and versions 2.3 and 2.4 share one decoded-size budget across all frames of a tag.
 */
#include "TagReaders.h"

#include "FrameReaders.h"
#include "FrameTransforms.h"
#include "HelperFunctions.h"

#include <common/FrameBounds.h>

namespace tagstone::detail {

namespace {

// Reads the body of a version 2.2 or 2.3 tag into memory, with tag-level unsynchronisation undone.
bool ReadBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header, uint8_t refusedFlags,
              std::vector<uint8_t>& body)
{
    // Positions are 1-based, so the tag's last byte is at tagPosition + total - 1. For example,
    // tagPosition 1 and size 100 give a last byte at 1 + 110 - 1 = 110, which must not exceed the
    // file's length.
    const int64_t n = header.Size();
    const int64_t total = n + ID3V2HeaderRecord::kSize;
    if ((header.Flags() & refusedFlags) != 0 || tagPosition + total - 1 > file.Length() || n <= 0)
        return false;
    if (!file.Read(tagPosition + ID3V2HeaderRecord::kSize, n, body))
        return false;
    // Flag 0x80 marks tag-level unsynchronisation. It is undone into a second buffer, which then
    // takes the place of the raw body.
    if (header.Flags() & 0x80) {
        std::vector<uint8_t> plain;
        if (!RemoveUnsync(body, plain))
            return false;
        body.swap(plain);
    }
    return true;
}

} // namespace

bool ID3V22TagReader::ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header,
                                  cID3V22Tag& tag)
{
    // These fields are set before the body is read, so they are filled in even when reading fails.
    tag.tagPosition_ = tagPosition;
    tag.flags_ = header.Flags();
    tag.revision_ = header.Revision();
    std::vector<uint8_t> body;
    if (!ReadBody(file, tagPosition, header, kRefusedFlags, body) || !ReadFrames(body, tag))
        return false;
    // This is the first position after the tag. For example, tagPosition 1 and size 100 give 1 +
    // kSize + 100.
    tag.endPosition_ = tagPosition + ID3V2HeaderRecord::kSize + header.Size();
    return true;
}

bool ID3V22TagReader::ReadFrames(const std::vector<uint8_t>& body, cID3V22Tag& tag)
{
    const int64_t n = static_cast<int64_t>(body.size());
    const int64_t h = ID3V22FrameReader::kHeaderLength;
    int64_t i = 0;
    // At least two bytes must remain for a frame to start.
    while (i < n - 1) {
        if (body[i] == 0x00)
            break;   // the rest is padding
        // Reads the 3-byte size that follows the 3-byte frame ID. Adding h makes length cover the
        // frame header as well.
        const int64_t length = BytesToLong(body, i + 3, 3) + h;
        // A frame that runs past the body fails the whole tag.
        if (i + length > n)
            return false;
        if (length == h && i + h <= n) {
            i += h;   // a frame of size 0 holds nothing: skipped
            continue;
        }
        auto frame = std::make_shared<cID3V22Frame>();
        if (!ID3V22FrameReader::ReadFrame(body.data() + i, length, *frame).accepted)
            return false;
        // Advances by the size the frame reader reports for the parsed frame.
        i += ID3V22FrameReader::TotalSize(*frame);
        tag.frames_.push_back(std::move(frame));
    }
    return true;
}

bool ID3V23TagReader::ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header,
                                  cID3V23Tag& tag)
{
    tag.tagPosition_ = tagPosition;
    tag.flags_ = header.Flags();
    tag.revision_ = header.Revision();
    // A body the source holds in memory is read where it lies, unless unsynchronisation must be
    // undone first.
    const uint8_t* view = nullptr;
    const int64_t size = header.Size();
    // The in-place view is tried only when no refused or unsynchronisation flag is set and the
    // body lies wholly inside the file. View may still return null, and then the body is copied.
    if ((header.Flags() & (kRefusedFlags | 0x80)) == 0 && size > 0
        && tagPosition + size + ID3V2HeaderRecord::kSize - 1 <= file.Length())
        view = file.View(tagPosition + ID3V2HeaderRecord::kSize, size);
    std::vector<uint8_t> copy;
    if (!view) {
        if (!ReadBody(file, tagPosition, header, kRefusedFlags, copy))
            return false;
        view = copy.data();
    }
    // After a copy, the unsynchronisation step may have changed the length, so the copy's size is
    // used rather than the header's.
    const int64_t n = view == copy.data() ? static_cast<int64_t>(copy.size()) : size;
    int64_t start = 0;
    if (header.Flags() & 0x40) {
        // The extended header's size does not count its own 4 bytes; its content is not needed.
        if (n < 4)
            return false;
        const int64_t extended = BytesToLong(view, n, 0, 4);
        // An extended size past the body sets start to n, so no frames are read. For example,
        // extended 6 gives start = 4 + 6 = 10.
        start = (extended < 0 || extended > n) ? n : 4 + extended;
    }
    if (!ReadFrames(view, n, start, file.SkipsUnusedPayloads(), file.KeepsV23Frames(), tag))
        return false;
    tag.endPosition_ = tagPosition + ID3V2HeaderRecord::kSize + header.Size();
    return true;
}

// Returns true at the exact end of the body and false outside it. Otherwise the end is clean when
// a zero byte (padding) or a 4-character frame ID stands there.
bool ID3V23TagReader::EndsCleanly(const uint8_t* body, int64_t n, int64_t end)
{
    if (end == n)
        return true;
    if (end < 0 || end > n)
        return false;
    return body[end] == 0x00 || IsFrameIDAt(body, n, end, 4);
}

bool ID3V23TagReader::ReadFrames(const uint8_t* body, int64_t n, int64_t start, bool skipUnused, bool keep,
                                 cID3V23Tag& tag)
{
    const int64_t h = ID3V23FrameReader::kHeaderLength;
    int64_t budget = framebounds::kMaxDecodedTag;
    int64_t i = start;
    while (i < n - 1) {
        if (body[i] == 0x00)
            break;   // the rest is padding
        int64_t size = BytesToLong(body, n, i + 4, 4);
        bool syncsafe = false;
        // Older versions of this program wrote syncsafe sizes into version 2.3 tags: take that
        // reading where only it ends where the next frame, the padding or the body begins.
        if (i + 8 <= n && !EndsCleanly(body, n, i + h + size)) {
            const uint8_t* f = body + i + 4;
            // Syncsafe bytes use 7 bits each, so the high bit must be clear. For example, 00 00 01
            // 00 reads as 256 plainly but as 128 syncsafe.
            if (f[0] < 0x80 && f[1] < 0x80 && f[2] < 0x80 && f[3] < 0x80) {
                const int64_t alt = SyncSafeToLong(f, 4);
                if (alt != size && EndsCleanly(body, n, i + h + alt)) {
                    size = alt;
                    syncsafe = true;
                }
            }
        }
        const int64_t length = size + h;
        // A negative size, or a frame that runs past the body, fails the whole tag.
        if (size < 0 || i + length > n)
            return false;
        if (size == 0) {
            i += h;   // a frame of size 0 holds nothing: skipped
            continue;
        }
        // When frames are not kept, each frame is still parsed into a throwaway object so that a
        // bad frame fails the tag. A dropped frame is skipped by its declared length.
        if (!keep) {
            cID3V23Frame checked;
            // The budget is shared by every frame of this tag.
            const FrameResult r = ID3V23FrameReader::ReadFrame(body + i, length, syncsafe, skipUnused, false, checked,
                                                                 &budget);
            if (!r.dropped && !r.accepted)
                return false;
            i += r.dropped ? length : ID3V23FrameReader::TotalSize(checked);
            continue;
        }
        auto frame = std::make_shared<cID3V23Frame>();
        const FrameResult r = ID3V23FrameReader::ReadFrame(body + i, length, syncsafe, skipUnused, true, *frame, &budget);
        // A dropped frame is skipped by its declared length and is not added to the tag.
        if (r.dropped) {
            i += length;
            continue;
        }
        if (!r.accepted)
            return false;
        i += ID3V23FrameReader::TotalSize(*frame);
        tag.frames_.push_back(std::move(frame));
    }
    return true;
}

bool ID3V24TagReader::ReadTagBody(ByteSource& file, int64_t tagPosition, const ID3V2HeaderRecord& header,
                                  cID3V24Tag& tag)
{
    tag.tagPosition_ = tagPosition;
    tag.flags_ = header.Flags();
    tag.revision_ = header.Revision();
    // Flag 0x10 adds a footer, a second record of kSize bytes after the body.
    const bool hasFooter = (header.Flags() & 0x10) != 0;
    const int64_t size = header.Size();
    const int64_t total = size + ID3V2HeaderRecord::kSize * (hasFooter ? 2 : 1);
    // A tag with any refused flag, or one that does not fit in the file, is refused.
    if ((header.Flags() & kRefusedFlags) != 0 || tagPosition + total >= file.Length())
        return false;
    int64_t start = tagPosition + ID3V2HeaderRecord::kSize;
    // Unlike in version 2.3, this size already includes its 4 bytes, so it is added to start as it
    // stands.
    if (header.Flags() & 0x40) {
        // This size counts its own 4 bytes.
        uint8_t field[4];
        if (!file.Read(start, 4, field))
            return false;
        start += SyncSafeToLong(field, 4);
    }
    // end excludes the footer; the frames lie between start and end.
    const int64_t end = tagPosition + ID3V2HeaderRecord::kSize + size;
    if (!ReadFrames(file, start, end, (header.Flags() & 0x80) != 0, tag))
        return false;
    int64_t endPosition = end;
    if (hasFooter) {
        if (!ReadFooter(file, endPosition, header))
            return false;
    }
    tag.endPosition_ = endPosition + (hasFooter ? ID3V2HeaderRecord::kSize : 0);
    return true;
}

bool ID3V24TagReader::ReadFrames(ByteSource& file, int64_t start, int64_t end, bool tagUnsync, cID3V24Tag& tag)
{
    int64_t budget = framebounds::kMaxDecodedTag;
    int64_t p = start;
    while (p < end) {
        auto frame = std::make_shared<cID3V24Frame>();
        const FrameResult r = ID3V24FrameReader::ReadFrameFromFile(file, p, end, tagUnsync, *frame, &budget);
        // An empty frame is skipped by its header's length.
        if (r.empty) {
            p += ID3V24FrameReader::kHeaderLength;   // a frame of size 0 holds nothing: skipped
            continue;
        }
        if (r.dropped) {
            p += ID3V24FrameReader::TotalSize(*frame);
            continue;
        }
        // A frame that is neither accepted nor dropped ends the loop. The tag still succeeds only
        // when the reader reports that padding was reached.
        if (!r.accepted)
            return r.padding;
        p += ID3V24FrameReader::TotalSize(*frame);
        tag.frames_.push_back(std::move(frame));
    }
    return true;
}

bool ID3V24TagReader::ReadFooter(ByteSource& file, int64_t position, const ID3V2HeaderRecord& header)
{
    ID3V2HeaderRecord footer;
    // The footer must carry "3DI" and repeat the header's size, flags, major version and revision.
    return footer.Read(file, position) && footer.HasIdentifier("3DI") && footer.Size() == header.Size()
        && footer.Flags() == header.Flags() && footer.MajorVersion() == header.MajorVersion()
        && footer.Revision() == header.Revision();
}

} // namespace tagstone::detail
