/*
 * Reads the fixed 128-byte ID3v1 record at the end of the file into a cID3V1Tag, which then hands
 * back the stored fields and names its genre byte.
 */
#include "ID3V1Reader.h"

#include "Globals.h"
#include "HelperFunctions.h"
#include "TextCodec.h"

#include <cstring>

namespace tagstone::detail {

namespace {

std::string Field(const uint8_t* record, size_t offset, size_t count)
{
    // The text is cut at the first NUL and stripped of trailing spaces before conversion to UTF-8.
    return Windows1252ToUtf8(TrimTrailingSpaces(TrimAtNull(BytesToString(record + offset, count))));
}

} // namespace

bool ID3V1Reader::IsID3V1Header(const uint8_t* record)
{
    return std::memcmp(record, "TAG", 3) == 0;
}

bool ID3V1Reader::ReadID3V1(ByteSource& file, cID3V1Tag& tag)
{
    const int64_t length = file.Length();
    if (length < kTagSize)
        return false;
    uint8_t r[kTagSize];
    // Positions count from 1, so the last 128 bytes of the file start at length - 127.
    if (!file.Read(length - kTagSize + 1, kTagSize, r) || !IsID3V1Header(r))
        return false;
    tag.title_ = Field(r, 3, 30);
    tag.artist_ = Field(r, 33, 30);
    tag.album_ = Field(r, 63, 30);
    tag.year_ = Field(r, 93, 4);
    // A zero at byte 125 marks ID3v1.1: the comment shrinks to 28 bytes and byte 126 is the track.
    if (r[125] != 0) {
        tag.comments_ = Field(r, 97, 30);
        tag.track_ = 0;
    } else {
        tag.comments_ = Field(r, 97, 28);
        tag.track_ = r[126];
    }
    tag.genre_ = r[127];
    return true;
}

} // namespace tagstone::detail

namespace tagstone {

std::string cID3V1Tag::Title() const { return title_; }
std::string cID3V1Tag::Artist() const { return artist_; }
std::string cID3V1Tag::Album() const { return album_; }
std::string cID3V1Tag::Year() const { return year_; }
std::string cID3V1Tag::Comments() const { return comments_; }
int32_t cID3V1Tag::Track() const { return track_; }
int32_t cID3V1Tag::Genre() const { return genre_; }

std::string cID3V1Tag::GenreString(int32_t code) const
{
    if (code >= 0 && code < detail::kGenreCount)
        return detail::GenreNames[code];
    return "Unknown";
}

} // namespace tagstone
