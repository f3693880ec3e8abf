#include "ID3V2Locator.h"

#include "HelperFunctions.h"
#include "ID3V1Reader.h"
#include "ID3V2Header.h"
#include "MPEGHeaderReader.h"
#include "TagReaders.h"

namespace tagstone::detail {

bool ID3V2Locator::FindID3V2(ByteSource& file, cID3V2Tag& tag)
{
    const int64_t length = file.Length();
    ID3V2HeaderRecord header;
    int64_t found = 0;
    uint8_t b[4];
    for (int64_t p = 1; p + 10 < length; ++p) {
        if (!file.Read(p, 4, b))
            return false;
        if (b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
            if (!header.Read(file, p))
                return false;
            if (header.IsValidID3V2Header()) {
                found = p;
                break;
            }
            continue;
        }
        // A tag is only looked for before the first frame header.
        if (IsMPEGFrameHeader(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]))
            return false;
    }
    if (found == 0)
        return false;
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

bool TagViewReader::ReadTags(ByteSource& file, cID3Tags& tags)
{
    bool result = false;
    auto v1 = std::make_shared<cID3V1Tag>();
    if (ID3V1Reader::ReadID3V1(file, *v1)) {
        tags.v1_ = std::move(v1);
        result = true;
    }
    auto v2 = std::make_shared<cID3V2Tag>();
    if (ID3V2Locator::FindID3V2(file, *v2)) {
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
    if (TagViewReader::ReadTags(file, *tags)) {
        if (TagViewReader::EndPosition(*tags) >= 1)
            start = TagViewReader::EndPosition(*tags);
        c.tags = std::move(tags);
    }
    auto header = std::make_shared<cMPEGHeader>();
    if (MPEGHeaderReader::ReadMPEGHeader(file, start, *header))
        c.header = std::move(header);
    return c;
}

} // namespace tagstone::detail
