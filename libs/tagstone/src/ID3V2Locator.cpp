#include "ID3V2Locator.h"

#include "HelperFunctions.h"
#include "ID3V1Reader.h"
#include "ID3V2Header.h"
#include "MPEGHeaderReader.h"
#include "TagReaders.h"

#include <algorithm>

namespace tagstone::detail {

bool ID3V2Locator::FindID3V2(ByteSource& file, cID3V2Tag& tag, int64_t* declaredEnd)
{
    const int64_t length = file.Length();
    ID3V2HeaderRecord header;
    int64_t found = 0;
    // Positions p with p + 10 < length are tested. Only an "I" or a 0xFF can start what the
    // search stops at, so the other bytes are passed over in blocks.
    const int64_t last = length - 11;
    int64_t chunk = 512;
    for (int64_t base = 1; base <= last && found == 0; base += chunk, chunk = std::min(chunk * 2, int64_t(16384))) {
        const int64_t count = std::min(chunk, last - base + 1);
        const uint8_t* b = file.Peek(base, count + 3);
        if (!b)
            return false;
        for (int64_t k = 0; k < count; ++k) {
            const uint8_t* q = b + k;
            if (q[0] == 'I' && q[1] == 'D' && q[2] == '3') {
                if (!header.Read(file, base + k))
                    return false;
                if (header.IsValidID3V2Header()) {
                    found = base + k;
                    break;
                }
                b = file.Peek(base, count + 3);   // the header read may have moved the window
                if (!b)
                    return false;
                continue;
            }
            // A tag is only looked for before the first frame header.
            if (q[0] == 0xFF && IsMPEGFrameHeader(uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]))
                return false;
        }
    }
    if (found == 0)
        return false;
    if (declaredEnd) {
        const bool footer = header.MajorVersion() == 4 && (header.Flags() & 0x10) != 0;
        *declaredEnd = found + ID3V2HeaderRecord::kSize * (footer ? 2 : 1) + header.Size();
    }
    tag.tagPosition_ = found;
    tag.version_ = header.MajorVersion();
    switch (header.MajorVersion()) {
    case 2: {
        auto reader = std::make_shared<cID3V22Tag>();
        if (!ID3V22TagReader::ReadTagBody(file, found, header, *reader))
            return false;
        tag.endPosition_ = ID3V22TagReader::EndPosition(*reader);
        tag.v22_ = std::move(reader);
        return true;
    }
    case 3: {
        auto reader = std::make_shared<cID3V23Tag>();
        if (!ID3V23TagReader::ReadTagBody(file, found, header, *reader))
            return false;
        tag.endPosition_ = ID3V23TagReader::EndPosition(*reader);
        tag.v23_ = std::move(reader);
        return true;
    }
    case 4: {
        auto reader = std::make_shared<cID3V24Tag>();
        if (!ID3V24TagReader::ReadTagBody(file, found, header, *reader))
            return false;
        tag.endPosition_ = ID3V24TagReader::EndPosition(*reader);
        tag.v24_ = std::move(reader);
        return true;
    }
    default:
        return false;
    }
}

bool TagViewReader::ReadTags(ByteSource& file, cID3Tags& tags, int64_t* declaredEnd)
{
    bool result = false;
    auto v1 = std::make_shared<cID3V1Tag>();
    if (ID3V1Reader::ReadID3V1(file, *v1)) {
        tags.v1_ = std::move(v1);
        result = true;
    }
    auto v2 = std::make_shared<cID3V2Tag>();
    if (ID3V2Locator::FindID3V2(file, *v2, declaredEnd)) {
        tags.endPosition_ = ID3V2Locator::EndPosition(*v2);
        tags.v2_ = std::move(v2);
        result = true;
    }
    return result;
}

FileContents ReadMP3(ByteSource& file)
{
    FileContents c;
    auto tags = std::make_shared<cID3Tags>();
    int64_t start = 1;
    int64_t declaredEnd = 0;
    if (TagViewReader::ReadTags(file, *tags, &declaredEnd)) {
        if (TagViewReader::EndPosition(*tags) >= 1)
            start = TagViewReader::EndPosition(*tags);
        c.tags = std::move(tags);
    }
    // A tag that was not read still has the size its valid header declares: its bytes are no
    // audio, and a frame header found among them would give a false duration.
    if (start == 1 && declaredEnd > 1 && declaredEnd <= file.Length() + 1)
        start = declaredEnd;
    auto header = std::make_shared<cMPEGHeader>();
    if (MPEGHeaderReader::ReadMPEGHeader(file, start, *header))
        c.header = std::move(header);
    return c;
}

} // namespace tagstone::detail
