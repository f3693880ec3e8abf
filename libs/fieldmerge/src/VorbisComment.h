#pragma once
#include "TagRecord.h"

#include <optional>
#include <string_view>

namespace fieldmerge {

// Files one "KEY=value" comment of a Vorbis comment header into the record. A comment without
// exactly one "=" is ignored, and so are pictures (IsPictureField): they are no comment.
void LiesVorbisKommentar(std::string_view comment, TagRecord& rec);

// The keys (any case) of fields that carry a picture or its type: METADATA_BLOCK_PICTURE,
// COVERART, COVERARTMIME.
bool IsPictureField(std::string_view key);

// The year of a date text: "2004", "2004-05", "2004-05-06" (a time may follow after "T" or a
// blank), "06.05.2004" or "5/6/2004"; nothing when the text is no date.
std::optional<int> YearOfDate(std::string_view text);

} // namespace fieldmerge
