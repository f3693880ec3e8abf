/*
 * Appends the track to a comment, and gives a tag's year as number text, or empty when its leading
 * number is 0.
 */
#include "Comment.h"

#include "NumberText.h"

namespace fieldmerge {

std::string CommentWithTrack(const std::string& comment, const std::string& track)
{
    return track.empty() ? comment : comment + ", Track: " + track;
}

std::string YearText(const std::string& tagYear)
{
    return LeadingNumber(tagYear) == 0 ? std::string() : NumberText(tagYear);
}

} // namespace fieldmerge
