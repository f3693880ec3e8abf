#include "WavReader.h"

#include "NumberText.h"

#include <algorithm>
#include <cstring>

namespace fieldmerge {

bool LiesWAV(const ByteSource& src, TagRecord& rec)
{
    uint8_t head[12];
    if (!src.ReadExact(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;

    const uint64_t fileSize = src.Size();
    uint64_t pos = 12;
    uint32_t byteRate = 0;
    bool haveFormat = false;
    // Every step moves forward by at least the 8-byte chunk header, so the walk ends.
    while (pos + 8 <= fileSize) {
        uint8_t ch[8];
        if (!src.ReadExact(pos, ch, sizeof ch))
            return false;
        const uint64_t size = LoadLE32(ch + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < 16 || !src.ReadExact(body, fmt, sizeof fmt))
                return false;
            byteRate = LoadLE32(fmt + 8);
            haveFormat = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFormat || byteRate == 0)
                return false;
            // A header written before the recording ended may claim more than the file holds.
            const uint64_t dataSize = std::min(size, fileSize - body);
            auto secs = RoundTo32(static_cast<double>(dataSize) / byteRate);
            if (!secs)
                return false;
            rec.DauerInSeks = *secs;
            rec.HatTechnischeInfos = true;
            return true;
        }
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    return false;
}

} // namespace fieldmerge
