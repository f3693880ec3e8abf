#pragma once
#include "TagRecord.h"
#include "WmaTagReader.h"

#include <string>

namespace fieldmerge {

// Fills the record through a WMA tag reader. The texts count only when the file has a title.
// True when the file could be opened.
bool LiesWMA(WmaTagReader& reader, const std::string& path, TagRecord& rec);

} // namespace fieldmerge
