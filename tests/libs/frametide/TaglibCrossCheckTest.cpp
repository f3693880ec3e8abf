// A tag written here, read by an independent reader (TagLib), gives the same values.
#include <gtest/gtest.h>

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unknownframe.h>
#include <taglib/urllinkframe.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"

using namespace frametide;
using namespace tagfixtures;

namespace {

// Converts with UTF-8 output (the true argument), so results compare directly with the UTF-8
// literals of the cases.
std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

// The text of a frame body with its encoding byte, as TagLib decodes such strings.
std::string DecodeBody(const TagLib::ByteVector& body)
{
    // An empty body has no encoding byte; returning early keeps body[0] from being read.
    if (body.isEmpty())
        return {};
    // Per ID3v2.3, encoding byte 1 means UTF-16 with a byte-order mark, and TagLib's UTF16 type
    // reads that mark to pick the byte order. Any other byte is read as Latin-1.
    TagLib::String::Type type = body[0] == 1 ? TagLib::String::UTF16 : TagLib::String::Latin1;
    // mid(1) drops the encoding byte so only the text reaches the string constructor.
    std::string text = Utf8(TagLib::String(body.mid(1), type));
    // Stops at the first NUL terminator. If there is none, find gives npos and substr keeps the
    // whole text.
    return text.substr(0, text.find('\0'));
}

// One row that is both the input given to the writer and the value TagLib must report back.
struct Values {
    const char* what;
    // The ratings text goes into the XZQX frame through eQuilvaren. Only byte equality is checked,
    // so its inner layout does not matter here.
    std::string title, artist, album, year, genre, comment, composer, track, url, ratings;
};

TEST(TaglibCrossCheck, ReadsWhatWeWrite)
{
    // The cases grow from plain ASCII to text within the Latin-1 range and then to text outside
    // it, so DecodeBody must handle both encodings.
    const Values cases[] = {
        {"ASCII", "Title", "Artist", "Album", "2001", "Rock", "Comment", "Composer", "3", "http://a.example/",
         "3.1~Vorrang;Vorrang;7\tDef2;Def2;3\tDef3;Def3;4\tDef4;Def4;5\tDef5;Def5;10"},
        {"Latin-1 umlauts", "Gr\xC3\xBC\xC3\x9F" "e", "M\xC3\xB6tley Cr\xC3\xBC" "e", "\xC3\x84rger", "1984",
         "Hardrock", "Sch\xC3\xB6n", "B\xC3\xA9la Bart\xC3\xB3k", "12/14", "http://b.example/?q=1",
         "3.1~Vorrang;Priorit\xC3\xA4t;7\tDef2;Stimmung;3\tDef3;Tempo;4\tDef4;Def4;5\tDef5;\xC3\x84ra;10"},
        {"non-Latin", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE",
         "\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1", "2020", "\xE2\x82\xAC-Pop", "\xF0\x9F\x8E\xB5 ok",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "1", "http://c.example/",
         "3.1~Vorrang;\xD0\x9F;1\tDef2;Def2;2\tDef3;Def3;3\tDef4;Def4;4\tDef5;Def5;5"},
    };
    for (const Values& v : cases) {
        SCOPED_TRACE(v.what);
        TempDir dir;
        const std::string path = (dir / "t.mp3").string();
        const Bytes audio = Concat({MpegAudio(20, 1), Id3v1("v1", "v1")});
        WriteFile(path, Concat({Tag(3, {Frame("TIT2", Latin1Text("old"))}, 10), audio}));

        clsID3v2 tag;
        // Reading first means the write replaces an existing v2.3 tag rather than adding one to an
        // untagged file.
        tag.ReadTag(path);
        tag.SetFrameValue(eTitle, v.title);
        tag.SetFrameValue(eArtist, v.artist);
        tag.SetFrameValue(eComposer, v.composer);
        tag.SetFrameValue(eAlbum, v.album);
        tag.SetFrameValue(eYear, v.year);
        tag.SetFrameValue(eGenre, v.genre);
        tag.SetFrameValue(eComment, v.comment);
        tag.SetFrameValue(eTrack, v.track);
        tag.SetFrameValue(eURL, v.url);
        tag.SetFrameValue(eQuilvaren, v.ratings);
        tag.WriteTag(path);

        // The false argument skips reading audio properties; only the tags are needed.
        TagLib::MPEG::File file(path.c_str(), false);
        // With create set to false, TagLib returns null when no ID3v2 tag is found, which the
        // assertion turns into a clear failure.
        TagLib::ID3v2::Tag* id3 = file.ID3v2Tag(false);
        ASSERT_NE(id3, nullptr);
        EXPECT_EQ(id3->header()->majorVersion(), 3u);
        EXPECT_EQ(Utf8(id3->title()), v.title);
        EXPECT_EQ(Utf8(id3->artist()), v.artist);
        EXPECT_EQ(Utf8(id3->album()), v.album);
        // Year is compared as a number, e.g. "1984" becomes 1984.
        EXPECT_EQ(id3->year(), static_cast<unsigned>(std::stoi(v.year)));
        EXPECT_EQ(Utf8(id3->genre()), v.genre);
        EXPECT_EQ(Utf8(id3->comment()), v.comment);
        // std::stoi stops at the slash, so "12/14" gives 12, the leading number TagLib's track()
        // must report.
        EXPECT_EQ(id3->track(), static_cast<unsigned>(std::stoi(v.track)));

        // Composer, URL and ratings have no convenience getter, so they are looked up by frame ID.
        const auto& frames = id3->frameListMap();
        ASSERT_FALSE(frames["TCOM"].isEmpty());
        EXPECT_EQ(Utf8(frames["TCOM"].front()->toString()), v.composer);
        ASSERT_FALSE(frames["WXXX"].isEmpty());
        // TagLib must parse WXXX as a user URL frame; dynamic_cast gives null if it was parsed as
        // anything else.
        auto* url = dynamic_cast<TagLib::ID3v2::UserUrlLinkFrame*>(frames["WXXX"].front());
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(Utf8(url->url()), v.url);
        ASSERT_FALSE(frames["XZQX"].isEmpty());
        // XZQX is an ID TagLib does not know, so its frame is kept as an UnknownFrame whose data()
        // is the raw body for DecodeBody.
        auto* ratings = dynamic_cast<TagLib::ID3v2::UnknownFrame*>(frames["XZQX"].front());
        ASSERT_NE(ratings, nullptr);
        EXPECT_EQ(DecodeBody(ratings->data()), v.ratings);

        EXPECT_TRUE(file.ID3v1Tag(false) != nullptr) << "the ID3v1 tag is still at the end";
    }
}

TEST(TaglibCrossCheck, ReadsAPictureThatARewriteKept)
{
    TempDir dir;
    const std::string path = (dir / "p.mp3").string();
    const Bytes picture = Picture(4000, 2);
    // The picture frame comes before the title frame, so changing the title must carry the picture
    // frame through the rewrite.
    WriteFile(path, Concat({Tag(3, {Frame("APIC", picture), Frame("TIT2", Latin1Text("t"))}, 64), MpegAudio(10, 3)}));
    clsID3v2 tag;
    tag.ReadTag(path);
    tag.SetFrameValue(eTitle, "\xC3\x9C" "ber");
    tag.WriteTag(path);

    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* id3 = file.ID3v2Tag(false);
    ASSERT_NE(id3, nullptr);
    EXPECT_EQ(Utf8(id3->title()), "\xC3\x9C" "ber");
    const auto& pictures = id3->frameListMap()["APIC"];
    // Exactly one APIC frame: the rewrite neither drops nor duplicates the picture.
    ASSERT_EQ(pictures.size(), 1u);
    TagLib::ByteVector rendered = pictures.front()->render();
    // The rendered frame is header plus body; the body must be ours byte for byte.
    TagLib::ByteVector body = rendered.mid(rendered.size() - static_cast<unsigned>(picture.size()));
    // A size taken from the end works whatever the header size, as long as the body is exactly the
    // fixture's bytes.
    EXPECT_EQ(Bytes(body.begin(), body.end()), picture);
}

} // namespace
