#pragma once
#include "ByteSource.h"
#include "TagRecord.h"

namespace fieldmerge {

// An Ogg Vorbis file: the comment header's comments into the record, and the duration from the
// last page's granule position (samples) over the identification header's sample rate. True
// when the duration or the comment list was read.
bool LiesOGG(const ByteSource& src, TagRecord& rec);

} // namespace fieldmerge
