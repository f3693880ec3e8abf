/*
 * Fills a TagRecord through a WmaTagReader: after Open, the duration becomes whole seconds, and
 * the tag texts are copied only when the title is non-empty.
 */
#include "WmaReader.h"

#include "Comment.h"
#include "NumberText.h"

namespace fieldmerge {

bool LiesWMA(WmaTagReader& reader, const std::string& path, TagRecord& rec)
{
    if (!reader.Open(path))
        return false;
    const int64_t ms = reader.DurationMs();
    if (ms > 0) {
        if (auto secs = RoundTo32(static_cast<double>(ms) / 1000)) {
            rec.DauerInSeks = *secs;
            rec.HatTechnischeInfos = true;
        }
    }
    rec.Titel = reader.Title();
    // Without a title the file still counts as read, with only its duration.
    if (rec.Titel.empty())
        return true;
    rec.TagGefunden = true;
    rec.Interpret = reader.Artist();
    rec.Album = reader.Album();
    rec.Komponist = reader.Composer();
    rec.Jahr = YearText(reader.Year());
    rec.Kommentar = CommentWithTrack(reader.Comment(), reader.Track());
    rec.Genre = reader.Genre();
    return true;
}

} // namespace fieldmerge
