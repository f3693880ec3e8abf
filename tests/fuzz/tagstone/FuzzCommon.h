// Touches everything a tag reader hands out, so that the fuzzer sees every decoding path.
#pragma once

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
