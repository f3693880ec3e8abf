// The ID3v2 locator with the reader of whatever version it finds.
#include "ByteSource.h"
#include "FuzzCommon.h"
#include "ID3V2Locator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    detail::MemorySource source(data, size);
    cID3V2Tag tag;
    if (!detail::ID3V2Locator::FindID3V2(source, tag))
        return 0;
    (void)tag.Title(), (void)tag.Year();
    if (auto t = tag.ID3V22Tag())
        WalkFrames(*t);
    if (auto t = tag.ID3V23Tag())
        WalkFrames(*t);
    if (auto t = tag.ID3V24Tag())
        WalkFrames(*t);
    return 0;
}
