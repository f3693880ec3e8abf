#pragma once
#include "TagRecord.h"

#include <string>

namespace fieldmerge {

// Files the text of the ratings frame "XZQX" into the record: the program's version, "~", then
// five tab-separated entries "field;category;value" for Vorrang, Def2 .. Def5, by position.
// Sets Quilvaren always, ZQTagGefunden when the text names Vorrang and later Def5; a missing
// piece fails only its own rating, which keeps 5.
void ReadRatingsText(const std::string& text, TagRecord& rec);

} // namespace fieldmerge
