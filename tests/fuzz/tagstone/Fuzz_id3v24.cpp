// The version 2.4 tag reader on a tag at the start of the input, whatever its header says.
#include "ByteSource.h"
#include "FuzzCommon.h"
#include "ID3V2Header.h"
#include "TagReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    detail::MemorySource source(data, size);
    detail::ID3V2HeaderRecord header;
    if (!header.Read(source, 1))
        return 0;
    cID3V24Tag tag;
    if (detail::ID3V24TagReader::ReadTagBody(source, 1, header, tag))
        WalkFrames(tag);
    return 0;
}
