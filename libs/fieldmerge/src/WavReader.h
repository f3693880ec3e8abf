#pragma once
#include "ByteSource.h"
#include "TagRecord.h"

namespace fieldmerge {

// The duration of a RIFF WAVE file: the data chunk's size over the format chunk's byte rate.
// The chunks are walked wherever they lie. True when a duration was read.
bool LiesWAV(const ByteSource& src, TagRecord& rec);

} // namespace fieldmerge
