// The ID3v1 tag at the end of the input.
#include "ByteSource.h"
#include "ID3V1Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    detail::MemorySource source(data, size);
    cID3V1Tag t;
    if (detail::ID3V1Reader::ReadID3V1(source, t))
        (void)t.GenreString(t.Genre());
    return 0;
}
