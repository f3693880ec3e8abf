// The whole file: ID3v1, the ID3v2 locator and readers, then the frame header after the tag.
#include "ByteSource.h"
#include "ID3V2Locator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagstone;
    detail::MemorySource source(data, size);
    const detail::FileContents c = detail::ReadMP3(source);
    if (c.tags) {
        (void)c.tags->Title(), (void)c.tags->Artist(), (void)c.tags->Album(), (void)c.tags->Year();
        (void)c.tags->Comments(), (void)c.tags->Track(), (void)c.tags->Genre();
    }
    if (c.header)
        (void)c.header->Duration();
    return 0;
}

// The file road, for inputs that are no regular file (named pipes): ReadFile must come back.
extern "C" int QuilvarenFuzzPath(const char* path)
{
    tagstone::cMP3File file;
    (void)file.ReadFile(path);
    return 0;
}
