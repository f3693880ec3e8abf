// Every frame reader on one frame at the start of the input.
#include "ByteSource.h"
#include "FrameReaders.h"

namespace {

// Reads both views of an accepted frame, so a frame the reader lets through is also taken apart by
// its accessors.
void Touch(const tagstone::cID3V2FrameBase& f)
{
    (void)f.RawData();
    (void)f.TextData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    const auto n = static_cast<int64_t>(size);
    {
        cID3V22Frame f;
        if (detail::ID3V22FrameReader::ReadFrame(data, n, f).accepted)
            Touch(f);
    }
    // One input covers both settings of this flag, while the two flags after it stay fixed.
    for (bool syncsafe : {false, true}) {
        cID3V23Frame f;
        if (detail::ID3V23FrameReader::ReadFrame(data, n, syncsafe, false, true, f).accepted)
            Touch(f);
    }
    // A new source and a new frame on each pass keep the second read apart from the first.
    for (bool unsync : {false, true}) {
        detail::MemorySource source(data, size);
        cID3V24Frame f;
        if (detail::ID3V24FrameReader::ReadFrameFromFile(source, 1, int64_t(size) + 1, unsync, f).accepted)
            Touch(f);
    }
    return 0;
}
