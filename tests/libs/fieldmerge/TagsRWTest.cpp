/*
 * Tests clsTags_RW on real files in the FileTest folder. RWAktionen picks a reader by the type
 * text, fills the record when the read succeeds and leaves it reset when it fails. expectReset
 * describes the reset state: empty texts, no flags, zero duration and every rating at 5. A write
 * request is refused without losing what was read, and a named pipe must not hold up the read.
 */
#include "Builders.h"
#include "FileTest.h"
#include "support/NoHang.h"

#include <fieldmerge/clsTags_RW.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace fieldmerge;
using namespace fmtest;
namespace fs = std::filesystem;

namespace {

class TagsRW : public FileTest {};

void expectReset(const clsTags_RW& t)
{
    EXPECT_FALSE(t.TagGefunden());
    EXPECT_FALSE(t.HatTechnischeInfos());
    EXPECT_FALSE(t.ZQTagGefunden());
    EXPECT_EQ(t.Titel() + t.Interpret() + t.Komponist() + t.Album() + t.Jahr() + t.Track() + t.Genre()
                  + t.Kommentar() + t.Quilvaren(),
              "");
    EXPECT_EQ(t.DauerInSeks(), 0);
    for (int16_t r : {t.Vorrang(), t.Def2(), t.Def3(), t.Def4(), t.Def5()})
        EXPECT_EQ(r, 5);
}

} // namespace

TEST_F(TagsRW, ReadsByTheExtensionInAnyCase)
{
    const std::string ogg = write("a.ogg", oggVorbis(44100, 44100 * 4, {"TITLE=Song", "ARTIST=Band"}));
    clsTags_RW t;
    for (const char* typ : {"OGG", "ogg", "Ogg"}) {
        EXPECT_TRUE(t.RWAktionen(TagRW_Lesen, ogg, typ)) << typ;
        EXPECT_EQ(t.Titel(), "Song");
        EXPECT_EQ(t.DauerInSeks(), 4);
        EXPECT_EQ(t.SoundFile(), ogg);
    }
    // The type must equal a known extension apart from letter case. A leading blank, a trailing
    // dot, an empty text or another reader's type all fail, and each failure clears what the
    // earlier ogg read left behind.
    for (const char* typ : {"FLAC", "", " ogg", "OGG."}) {
        EXPECT_FALSE(t.RWAktionen(TagRW_Lesen, ogg, typ)) << typ;
        expectReset(t);
    }
}

TEST_F(TagsRW, WritingKeepsTheLastRecord)
{
    const std::string path = write("a.wav", wav({chunk("fmt ", fmtBody(1000)), dataChunk(9000, 9000)}));
    clsTags_RW t;
    ASSERT_TRUE(t.RWAktionen(TagRW_Lesen, path, "WAV"));
    // Writing is refused, yet the duration and flags of the last read stay, and only SoundFile
    // takes the new name.
    EXPECT_FALSE(t.RWAktionen(TagRW_Schreiben, "other.wav", "WAV"));
    EXPECT_EQ(t.DauerInSeks(), 9);
    EXPECT_TRUE(t.HatTechnischeInfos());
    EXPECT_EQ(t.SoundFile(), "other.wav");
}

TEST_F(TagsRW, UnreadableFilesLeaveTheRecordReset)
{
    clsTags_RW t;
    const std::string garbage = write("g.bin", Bytes(5000, '\x42'));
    for (const char* typ : {"WAV", "OGG", "WMA", "MP3", "MPG"}) {
        SCOPED_TRACE(typ);
        EXPECT_FALSE(t.RWAktionen(TagRW_Lesen, (dir / "missing").string(), typ));
        expectReset(t);
        EXPECT_FALSE(t.RWAktionen(TagRW_Lesen, dir.string(), typ)); // a folder
        expectReset(t);
        // Garbage may or may not count as read, so the return value is not checked here, only the
        // reset record.
        t.RWAktionen(TagRW_Lesen, garbage, typ);
        expectReset(t);
    }
}

// A named pipe in a music folder has no writer: opening it for reading the usual way waits for
// one forever, and the scan with it.
TEST_F(TagsRW, APipeNamedLikeASoundFileIsPassedOver)
{
    for (const char* typ : {"WAV", "OGG", "WMA", "MP3", "MPG"}) {
        SCOPED_TRACE(typ);
        const std::string pipe = (dir / (std::string("pipe.") + typ)).string();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        // EXPECT_RETURNS requires the block to finish. The block ends with _exit(1) if the read
        // claims success or reports any tag or technical info.
        EXPECT_RETURNS({
            clsTags_RW t;
            if (t.RWAktionen(TagRW_Lesen, pipe, typ) || t.HatTechnischeInfos() || t.TagGefunden())
                ::_exit(1);
        });
    }
}
