// Runs the file reader over bytes in memory.
#pragma once

#include "ByteSource.h"
#include "ID3V2Locator.h"
#include "TagBytes.h"

inline tagstone::detail::FileContents ReadBytes(const tagbytes::Bytes& bytes)
{
    tagstone::detail::MemorySource source(bytes.data(), bytes.size());
    return tagstone::detail::ReadMP3(source);
}

// The ID3v2 tag of bytes, or null.
inline std::shared_ptr<const tagstone::cID3V2Tag> ReadID3V2(const tagbytes::Bytes& bytes)
{
    auto c = ReadBytes(bytes);
    return c.tags ? c.tags->ID3V2Tag() : nullptr;
}
