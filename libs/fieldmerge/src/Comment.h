#pragma once
#include <string>

namespace fieldmerge {

// The comment field as the scan stores it: the comment, then ", Track: " and the track number
// when there is one.
std::string CommentWithTrack(const std::string& comment, const std::string& track);

// The year of a tag as a number text; "" when the tag holds no year, so that another tag of the
// file can still give one.
std::string YearText(const std::string& tagYear);

} // namespace fieldmerge
