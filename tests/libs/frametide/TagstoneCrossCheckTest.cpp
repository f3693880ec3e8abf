// A tag written by the writer is read back by the program's own reader with the same values:
// text frames through its text getter, the others through their raw frame data.
#include <gtest/gtest.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"
#include "tagstone/Tagstone.h"

using namespace frametide;
using namespace tagfixtures;

namespace {

// The ratings frame's body: an encoding byte, then ISO-8859-1 or UTF-16 with a byte-order mark.
// Decoded here without the reader's help, to UTF-8 (characters of the basic plane suffice).
std::string DecodeRatingsBody(const std::vector<uint8_t>& raw)
{
    std::string out;
    auto put = [&out](unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    if (raw.empty())
        return out;
    if (raw[0] == 0) {
        for (size_t i = 1; i < raw.size() && raw[i] != 0; ++i)
            put(raw[i]);
        return out;
    }
    const bool little = raw.size() >= 3 && raw[1] == 0xFF && raw[2] == 0xFE;
    for (size_t i = 3; i + 1 < raw.size(); i += 2) {
        const unsigned cp = little ? raw[i] | (raw[i + 1] << 8) : (raw[i] << 8) | raw[i + 1];
        if (cp == 0)
            break;
        put(cp);
    }
    return out;
}

} // namespace

TEST(TagstoneCrossCheck, ReadsWhatTheWriterWrote)
{
    struct Case {
        const char* what;
        std::string title, artist, album, year, genre, track, ratings;
    };
    const Case cases[] = {
        {"ASCII", "Title", "Artist", "Album", "2001", "(17)", "3",
         "3.1~Vorrang;Vorrang;7\tDef2;Def2;3\tDef3;Def3;4\tDef4;Def4;5\tDef5;Def5;10"},
        {"umlauts", "Gr\xC3\xBC\xC3\x9F" "e", "M\xC3\xB6tley", "\xC3\x84rger", "1984", "Rock", "12/14",
         "3.1~Vorrang;Priorit\xC3\xA4t;7\tDef2;Stimmung;3\tDef3;Tempo;4\tDef4;Def4;5\tDef5;\xC3\x84ra;10"},
        {"non-Latin", "\xE6\x97\xA5\xE6\x9C\xAC", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\xCE\x91\xCE\xBB",
         "2020", "\xE2\x82\xAC-Pop", "1", "3.1~Vorrang;\xD0\x9F;1\tDef2;Def2;2\tDef3;Def3;3\tDef4;Def4;4\tDef5;Def5;5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = (dir / "t.mp3").string();
        WriteFile(path, Concat({Tag(3, {Frame("TIT2", Latin1Text("old"))}, 10), MpegAudio(20, 1)}));

        clsID3v2 writer;
        writer.ReadTag(path);
        writer.SetFrameValue(eTitle, c.title);
        writer.SetFrameValue(eArtist, c.artist);
        writer.SetFrameValue(eAlbum, c.album);
        writer.SetFrameValue(eYear, c.year);
        writer.SetFrameValue(eGenre, c.genre);
        writer.SetFrameValue(eTrack, c.track);
        writer.SetFrameValue(eQuilvaren, c.ratings);
        writer.WriteTag(path);

        tagstone::cMP3File file;
        ASSERT_TRUE(file.ReadFile(path));
        auto v2 = file.ID3Tags()->ID3V2Tag();
        ASSERT_NE(v2, nullptr);
        ASSERT_EQ(v2->Version(), 3);
        EXPECT_EQ(v2->Title(), c.title);
        EXPECT_EQ(v2->Artist(), c.artist);
        EXPECT_EQ(v2->Album(), c.album);
        EXPECT_EQ(v2->Year(), c.year);
        EXPECT_EQ(v2->Genre(), c.genre);
        EXPECT_EQ(v2->Track(), c.track);

        // The ratings frame is not a text frame: its raw data must carry the text unchanged.
        auto ratings = v2->ID3V23Tag()->GetFrameByID("XZQX");
        ASSERT_NE(ratings, nullptr);
        EXPECT_EQ(DecodeRatingsBody(ratings->RawData()), c.ratings);
        EXPECT_TRUE(file.HasMPEG());
    }
}
