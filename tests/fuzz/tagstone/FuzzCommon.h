// Touches everything a tag reader hands out, so that the fuzzer sees every decoding path.
#pragma once

#include "ByteSource.h"
#include "ID3V2Header.h"
#include "TagReaders.h"
#include "tagstone/Tagstone.h"

template <typename TagT>
void WalkFrames(const TagT& tag)
{
    (void)tag.FrameList();
    for (int32_t i = 1; i <= tag.FrameCount(); ++i) {
        auto f = tag.GetFrameByIndex(i);
        (void)f->RawData();
        (void)f->TextData();
        (void)tag.GetText(f->ID());
    }
    (void)tag.Title(), (void)tag.Artist(), (void)tag.Album(), (void)tag.Genre(), (void)tag.Track();
}

// One version's tag reader on a tag at the start of the input, whatever its header says.
template <typename TagT, typename ReaderT>
int FuzzTagBody(const uint8_t* data, size_t size)
{
    tagstone::detail::MemorySource source(data, size);
    tagstone::detail::ID3V2HeaderRecord header;
    if (!header.Read(source, 1))
        return 0;
    TagT tag;
    if (ReaderT::ReadTagBody(source, 1, header, tag))
        WalkFrames(tag);
    return 0;
}
