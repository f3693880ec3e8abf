#include "Builders.h"
#include "OggReader.h"
#include "VorbisComment.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fieldmerge;
using namespace fmtest;

namespace {

TagRecord readOgg(const Bytes& file, bool* ok = nullptr)
{
    MemorySource src(file.data(), file.size());
    TagRecord rec;
    bool r = LiesOGG(src, rec);
    if (ok)
        *ok = r;
    return rec;
}

TagRecord commentsOnly(const std::vector<std::string>& comments)
{
    TagRecord rec;
    for (const auto& c : comments)
        LiesVorbisKommentar(c, rec);
    return rec;
}

} // namespace

TEST(VorbisComment, FilesCommentsByKey)
{
    TagRecord r = commentsOnly({"ARTIST=A", "ARTIST=B", "DATE=2004-05-06", "REPLAYGAIN=x", "Genre=Pop",
                                "title=T", "COMPOSER=C", "ALBUM=Al", "TRACKNUMBER=3", "URL=a=b", "nokey"});
    EXPECT_EQ(r.Interpret, "A;B");
    EXPECT_EQ(r.Jahr, "2004");
    EXPECT_EQ(r.Genre, "Pop");
    EXPECT_EQ(r.Kommentar, "REPLAYGAIN=x");
    EXPECT_EQ(r.Titel, "T");
    EXPECT_EQ(r.Komponist, "C");
    EXPECT_EQ(r.Album, "Al");
    EXPECT_EQ(r.Track, "3");

    EXPECT_EQ(commentsOnly({"TITLE="}).Titel, "");
    EXPECT_EQ(commentsOnly({"TITLE=x", "TITLE="}).Titel, "x;");
    EXPECT_EQ(commentsOnly({"GENRE=a", "GENRE=b"}).Genre, "b");
    EXPECT_EQ(commentsOnly({"DATE=1999", "DATE=soon"}).Jahr, "1999");
}

// Pictures are carried as fields, but a base64 picture of hundreds of KB is no comment.
TEST(VorbisComment, PictureFieldsStayOutOfTheComment)
{
    TagRecord r = commentsOnly({"REPLAYGAIN=x", "METADATA_BLOCK_PICTURE=AAAQ", "coverart=/9j/4AAQ", "COVERARTMIME=image/jpeg",
                                "DESCRIPTION=a;b", "Metadata_Block_Picture=BBBB"});
    EXPECT_EQ(r.Kommentar, "REPLAYGAIN=x;DESCRIPTION=a;b");
    EXPECT_TRUE(commentsOnly({"METADATA_BLOCK_PICTURE=AAAQ"}).Kommentar.empty());
    // Only the whole key counts.
    EXPECT_EQ(commentsOnly({"COVERART_X=1", "METADATA_BLOCK=2"}).Kommentar, "COVERART_X=1;METADATA_BLOCK=2");
}

TEST(VorbisComment, DateFormsGiveTheirYear)
{
    struct Case {
        const char* text;
        std::optional<int> year;
    } cases[] = {
        {"2004", 2004},       {"2004-05", 2004},      {"2004-05-06", 2004}, {"2004-05-06T10:00:00", 2004},
        {"2004-05-06 10:00", 2004}, {"06.05.2004", 2004}, {"5/6/2004", 2004}, {"2004-13-01", std::nullopt},
        {"2003-02-29", std::nullopt}, {"2004-02-29", 2004}, {"", std::nullopt}, {"soon", std::nullopt},
        {"20040", std::nullopt}, {"12-05-2004", std::nullopt}, {"99", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YearOfDate(c.text), c.year) << c.text;
    // A short date is judged by its own characters only, not by what follows it in memory.
    for (const char* whole : {"1999-05-06", "99-05-06", "2004"})
        for (size_t n : {2u, 3u})
            EXPECT_EQ(YearOfDate(std::string_view(whole).substr(0, n)), std::nullopt) << whole << " cut to " << n;
}

TEST(OggReader, DurationComesFromTheLastGranuleNotTheNominalBitrate)
{
    // 2,000,000 bytes at a nominal 128 kbit/s would be estimated as 125 s; the stream's last
    // granule position says 10 s of 44.1 kHz audio, which is what a player shows.
    Bytes file = oggVorbis(44100, 441000, {"TITLE=t"}, 128000, 2000000 - 200);
    ASSERT_GE(file.size(), 1990000u);
    bool ok = false;
    TagRecord r = readOgg(file, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(r.HatTechnischeInfos);
    EXPECT_EQ(r.DauerInSeks, 10);

    struct Case {
        uint32_t rate;
        uint64_t granule;
        bool found;
        int32_t seconds;
    } cases[] = {
        {48000, 48000 * 187 + 24000, true, 187}, // whole seconds, rounded down
        {44100, 0, true, 0},
        {0, 44100, false, 0},
        {1, 40000, true, 40000},          // ten hours and more
        {1, 3000000000ull, false, 0},     // does not fit 32 bits
    };
    for (const auto& c : cases) {
        TagRecord rc = readOgg(oggVorbis(c.rate, c.granule, {}));
        EXPECT_EQ(rc.HatTechnischeInfos, c.found) << c.granule;
        EXPECT_EQ(rc.DauerInSeks, c.seconds) << c.granule;
    }
}

TEST(OggReader, LastPageWithoutGranuleIsSkipped)
{
    OggStream s(0x1234, 1); // one lacing value a page
    s.packet(vorbisIdent(8000, 0), 0, true).packet(vorbisComments({})).packet(Bytes(100, 'a'), 8000 * 7);
    // A packet over three pages: on the first two no packet ends, so they carry no granule.
    s.packet(Bytes(600, 'b'), 8000 * 9);
    Bytes file = s.bytes();
    file.resize(file.size() - 100); // the packet's last page is cut off
    TagRecord r = readOgg(file);
    EXPECT_TRUE(r.HatTechnischeInfos);
    EXPECT_EQ(r.DauerInSeks, 7);
}

TEST(OggReader, CommentHeaderMayCrossPagesAndStartLate)
{
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i)
        many.push_back("ARTIST=artist number " + std::to_string(i));
    // Another stream's first page comes before, so the Vorbis headers start after byte 1000.
    OggStream other(0x99);
    other.packet(Bytes(1200, 's'), 0, true);
    OggStream s(0x77, 3); // at most three lacing values a page: the comment header spans pages
    s.packet(vorbisIdent(44100, 0), 0, true).packet(vorbisComments(many, std::string(2000, 'v')));
    s.packet(Bytes(10, 'a'), 44100 * 3);
    TagRecord r = readOgg(other.bytes() + s.bytes());
    EXPECT_TRUE(r.TagGefunden);
    EXPECT_EQ(r.Interpret.substr(0, 35), "artist number 0;artist number 1;art");
    EXPECT_EQ(std::count(r.Interpret.begin(), r.Interpret.end(), ';'), 199);
    EXPECT_TRUE(r.Interpret.ends_with(";artist number 199"));
    EXPECT_EQ(r.DauerInSeks, 3);
}

TEST(OggReader, CommentCountAndLengthsAreCheckedAgainstThePacket)
{
    auto withCount = [](uint32_t count, uint32_t firstLen) {
        Bytes p = "\x03vorbis";
        put32(p, 4);
        p += "test";
        put32(p, count);
        put32(p, firstLen);
        p += "TITLE=first";
        put32(p, 100000); // runs past the packet
        p += "ARTIST=x";
        OggStream s;
        s.packet(vorbisIdent(44100, 0), 0, true).packet(p).packet("a", 44100);
        return s.bytes();
    };
    struct Case {
        const char* name;
        Bytes file;
        bool tag;
        const char* title;
    } cases[] = {
        {"count 0", oggVorbis(44100, 44100, {}), false, ""},
        {"length past the packet", withCount(2, 11), true, "first"},
        {"huge count", withCount(0xFFFFFFFFu, 11), true, "first"},
        {"first length past the packet", withCount(1, 0xFFFFFFF0u), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TagRecord r = readOgg(c.file);
        EXPECT_EQ(r.TagGefunden, c.tag);
        EXPECT_EQ(r.Titel, c.title);
        EXPECT_TRUE(r.HatTechnischeInfos); // a broken comment header does not cost the duration
    }
}

TEST(OggReader, DamagedOrForeignFilesGiveNothing)
{
    Bytes good = oggVorbis(44100, 44100 * 5, {"TITLE=t"});
    OggStream other;
    other.packet("OpusHead........", 0, true).packet("OpusTags", 0).packet("a", 48000);
    Bytes badLacing = good;
    badLacing[26] = '\xFF'; // lacing table runs past the end of the file
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", ""},
        {"not ogg", Bytes(2000, 'x')},
        {"other codec", other.bytes()},
        {"first page cut", good.substr(0, 40)},
        {"bad lacing", badLacing.substr(0, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        TagRecord r = readOgg(c.file, &ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(r.TagGefunden);
        EXPECT_FALSE(r.HatTechnischeInfos);
    }
}

TEST(OggReader, CommentTextsBecomeUtf8)
{
    TagRecord r = readOgg(oggVorbis(44100, 44100, {"TITLE=M\xC3\xBCller", "ARTIST=M\xFCller"}));
    EXPECT_EQ(r.Titel, "M\xC3\xBCller");
    EXPECT_EQ(r.Interpret, "M\xC3\xBCller"); // Windows-1252 from a careless writer
}
