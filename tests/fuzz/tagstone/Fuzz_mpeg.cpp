// The frame header search with its Xing header and duration.
#include "ByteSource.h"
#include "MPEGHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    detail::MemorySource source(data, size);
    cMPEGHeader h;
    if (detail::MPEGHeaderReader::ReadMPEGHeader(source, 1, h)) {
        (void)h.Version(), (void)h.Layer(), (void)h.Mode(), (void)h.Bitrate(), (void)h.Frequency();
        (void)h.Duration();
    }
    return 0;
}
