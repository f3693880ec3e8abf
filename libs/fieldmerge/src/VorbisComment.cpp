/*
 * Files one Vorbis comment "KEY=value" into the record and reads a year out of date texts.
 * Repeated title, album, track, artist and composer values are joined with ';', and a later genre
 * replaces the earlier one. DATE becomes a year through YearOfDate, and any other comment that is
 * not a picture is appended whole to Kommentar. YearOfDate tries year-month-day, then
 * day.month.year, then month/day/year, each checked by validDate.
 */
#include "VorbisComment.h"

#include <string>
#include <vector>

namespace fieldmerge {
namespace {

// A separator goes only between values: "A" then "B" gives "A;B".
void append(std::string& field, std::string_view value)
{
    if (!field.empty())
        field += ';';
    field += value;
}

// Only ASCII letters change; other bytes stay as they are.
std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Splits at sep into numbers; nothing unless there are at most maxParts parts of 1..4 digits.
std::optional<std::vector<int>> numbers(std::string_view s, char sep, size_t maxParts)
{
    std::vector<int> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        std::string_view part = s.substr(start, p == std::string_view::npos ? s.npos : p - start);
        // Reaching maxParts with another part still to come fails, so "1-2-3-4" fails with three
        // parts allowed; an empty part, as in "2004--01", fails too.
        if (part.empty() || part.size() > 4 || out.size() == maxParts)
            return std::nullopt;
        int v = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        out.push_back(v);
        if (p == std::string_view::npos)
            return out;
        start = p + 1;
    }
}

bool validDate(int y, int m, int d)
{
    // February holds 29 here and is cut to 28 below in common years; years below 100 are rejected.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // 1900 is not a leap year, 2000 is.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 && !leap ? 28 : days[m - 1]);
}

} // namespace

std::optional<int> YearOfDate(std::string_view text)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return std::nullopt;
    text = text.substr(b);
    // The date ends at a 'T' or a blank, so "2004-05-06T10:00" keeps "2004-05-06".
    size_t cut = text.find_first_of("T ");
    std::string_view date = text.substr(0, cut);
    // The year must be the first four characters: "2004" and "2004-05" qualify, "204-05-06" does
    // not; a missing month or day counts as 1.
    if (auto iso = numbers(date, '-', 3); iso && (date.size() == 4 || (date.size() > 4 && date[4] == '-'))) {
        const auto& v = *iso;
        int m = v.size() > 1 ? v[1] : 1, d = v.size() > 2 ? v[2] : 1;
        if (validDate(v[0], m, d))
            return v[0];
        return std::nullopt;
    }
    // "06.05.2004" is day, month, year and gives 2004.
    if (auto de = numbers(date, '.', 3); de && de->size() == 3 && validDate((*de)[2], (*de)[1], (*de)[0]))
        return (*de)[2];
    // "05/06/2004" is read month first.
    if (auto en = numbers(date, '/', 3); en && en->size() == 3 && validDate((*en)[2], (*en)[0], (*en)[1]))
        return (*en)[2];
    return std::nullopt;
}

bool IsPictureField(std::string_view key)
{
    const std::string k = upper(key);
    return k == "METADATA_BLOCK_PICTURE" || k == "COVERART" || k == "COVERARTMIME";
}

void LiesVorbisKommentar(std::string_view comment, TagRecord& rec)
{
    size_t eq = comment.find('=');
    // A comment without '=' or with a second '=' is dropped whole.
    if (eq == std::string_view::npos || comment.find('=', eq + 1) != std::string_view::npos)
        return;
    const std::string key = upper(comment.substr(0, eq));
    const std::string_view value = comment.substr(eq + 1);
    // Keys are compared upper-cased, so "title" and "Title" both match.
    if (key == "TITLE")
        append(rec.Titel, value);
    else if (key == "ALBUM")
        append(rec.Album, value);
    else if (key == "TRACKNUMBER")
        append(rec.Track, value);
    else if (key == "ARTIST")
        append(rec.Interpret, value);
    else if (key == "COMPOSER")
        append(rec.Komponist, value);
    else if (key == "GENRE")
        rec.Genre = value;
    else if (key == "DATE") {
        // A DATE that YearOfDate rejects leaves Jahr as it is.
        if (auto y = YearOfDate(value))
            rec.Jahr = std::to_string(*y);
    } else if (!IsPictureField(key))
        append(rec.Kommentar, comment);
}

} // namespace fieldmerge
