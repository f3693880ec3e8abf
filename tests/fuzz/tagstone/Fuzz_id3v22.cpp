// The version 2.2 tag reader on a tag at the start of the input, whatever its header says.
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzTagBody<tagstone::cID3V22Tag, tagstone::detail::ID3V22TagReader>(data, size);
}
