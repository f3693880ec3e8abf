// A rewrite keeps every frame it does not change as it was stored: a compressed frame stays
// compressed, read or not, and one the reader left unread keeps its bytes. The files are built by
// hand (stored_frames.py), their frames walked by hand and read by mutagen before and after; the
// rewrite runs in a child whose peak memory is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"
#include "support/Speicherspielraum.h"

using namespace frametide;
using namespace tagfixtures;

namespace {

const std::string kScript = std::string(QUILVAREN_TEST_DATA_DIR) + "/stored_frames.py";
constexpr long kTagBoundKB = 16 << 10;
// Room for the rest of the rewrite: a tag inflated whole costs hundreds of MB more than the bound.
constexpr long kSlackKB = testsupport::kSpeicherspielraumKB;

std::string RunScript(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p))
        out += buffer;
    EXPECT_EQ(::pclose(p), 0) << command << " (the fixtures need python3-mutagen)";
    return out;
}

// The frames as stored and, after the line "mutagen", as mutagen reads them.
struct Frames {
    std::vector<std::string> stored, mutagen;
};

Frames Walk(const std::string& file)
{
    Frames f;
    std::istringstream in(RunScript("/usr/bin/python3 " + kScript + " frames '" + file + "'"));
    bool second = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "mutagen")
            second = true;
        else
            (second ? f.mutagen : f.stored).push_back(line);
    }
    return f;
}

std::uint64_t SizeOf(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::uint64_t StoredTagSize(const std::string& file)
{
    const Bytes head = ReadFile(file);
    return 10 + ((head[6] & 0x7Fu) << 21 | (head[7] & 0x7Fu) << 14 | (head[8] & 0x7Fu) << 7 | (head[9] & 0x7Fu));
}

// ReadTag, the change, WriteTag, in a child whose peak memory may grow by the stored tag, the
// bound of what one tag may inflate, and 32 MB (more under the address sanitizer). The exact figures are the tag writing benchmark's.
void RewriteWithinMemory(const std::string& file, const std::function<void(clsID3v2&)>& change)
{
    const long limitKB = long(StoredTagSize(file) / 1024) + kTagBoundKB + kSlackKB;
    EXPECT_EXIT(
        {
            rusage before{};
            rusage after{};
            ::getrusage(RUSAGE_SELF, &before);
            bool ok = true;
            try {
                clsID3v2 tag;
                tag.ReadTag(file);
                change(tag);
                tag.WriteTag(file);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ok = false;
            }
            ::getrusage(RUSAGE_SELF, &after);
            const long moreKB = after.ru_maxrss - before.ru_maxrss;
            std::fprintf(stderr, "written %d, %ld KB more, limit %ld KB\n", ok, moreKB, limitKB);
            std::_Exit(ok && moreKB < limitKB ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// Version 2.3: a new title; the same artist set again (compressed, read, unchanged); 240
// compressed comments of 1 MB (past the bound of one tag from the 17th on), 20 MB of compressed
// private data and a compressed, grouped TXXX untouched. Only the title's frame changes, and the
// file grows by no more than it.
TEST(KeptFrames, Version23RewriteKeepsCompressedFramesAsStored)
{
    TempDir dir;
    const std::string file = (dir / "v23.mp3").string();
    RunScript("/usr/bin/python3 " + kScript + " make-v23 '" + file + "'");
    const Frames before = Walk(file);
    ASSERT_EQ(before.stored.size(), 244u);
    ASSERT_EQ(before.mutagen.size(), 243u);
    const std::uint64_t sizeBefore = SizeOf(file);

    RewriteWithinMemory(file, [](clsID3v2& tag) {
        tag.SetFrameValue(eTitle, "New title");
        tag.SetFrameValue(eArtist, "Band");
    });

    const Frames after = Walk(file);
    ASSERT_EQ(after.stored.size(), before.stored.size());
    EXPECT_EQ(after.stored[0].substr(0, 7), "TIT2 - ");
    for (std::size_t i = 1; i < before.stored.size(); ++i)
        EXPECT_EQ(after.stored[i], before.stored[i]) << "frame " << i << " as stored";
    std::vector<std::string> expected = before.mutagen;
    expected[0] = "TIT2 New title";
    EXPECT_EQ(after.mutagen, expected);
    EXPECT_LE(SizeOf(file), sizeBefore + 257) << "the title grew by 0 bytes; the padding is below 257";
}

// Version 2.4 written as version 2.3: a compressed frame keeps its compressed data, the data
// length indicator becoming the version 2.3 decompressed size; a compressed frame without the
// indicator, left unread, keeps its data too and gets its size.
TEST(KeptFrames, Version24FramesKeepTheirCompressedDataAsVersion23)
{
    TempDir dir;
    const std::string file = (dir / "v24.mp3").string();
    RunScript("/usr/bin/python3 " + kScript + " make-v24 '" + file + "'");
    const Frames before = Walk(file);
    ASSERT_EQ(before.stored.size(), 4u);
    const std::uint64_t sizeBefore = SizeOf(file);

    RewriteWithinMemory(file, [](clsID3v2& tag) { tag.SetFrameValue(eTitle, "New title"); });

    const Frames after = Walk(file);
    ASSERT_EQ(after.stored.size(), 4u);
    EXPECT_EQ(after.stored[0].substr(0, 7), "TIT2 - ");
    EXPECT_EQ(after.stored[1], before.stored[1]) << "TPE1: the same data, the indicator as its size";
    const std::string album = before.stored[2];
    ASSERT_EQ(album.substr(0, 9), "TALB c - ");
    EXPECT_EQ(after.stored[2], "TALB c 6 " + album.substr(9)) << "TALB: the same data, its size counted";
    EXPECT_EQ(after.stored[3], before.stored[3]) << "PRIV";
    std::vector<std::string> expected = before.mutagen;
    expected[0] = "TIT2 New title";
    EXPECT_EQ(after.mutagen, expected);
    EXPECT_EQ(ReadFile(file)[3], 3) << "written as version 2.3";
    // Four bytes for the album's size; the padding below 257.
    EXPECT_LE(SizeOf(file), sizeBefore + 4 + 257);
}

// A compressed title of 20 MB is left unread (past what one frame may inflate): a rewrite that
// does not set the title keeps it as stored, and costs no more memory than the bound.
TEST(KeptFrames, AnUnreadFrameKeepsItsBytes)
{
    TempDir dir;
    const std::string file = (dir / "title.mp3").string();
    RunScript("/usr/bin/python3 " + kScript + " make-v24-title '" + file + "'");
    const Frames before = Walk(file);
    ASSERT_EQ(before.stored.size(), 2u);

    RewriteWithinMemory(file, [](clsID3v2& tag) { tag.SetFrameValue(eArtist, "Other"); });

    Frames after = Walk(file);
    ASSERT_EQ(after.stored.size(), 2u);
    // The artist, set by the object, comes first.
    EXPECT_EQ(after.stored[1], before.stored[0]);
    std::sort(after.mutagen.begin(), after.mutagen.end());
    EXPECT_EQ(after.mutagen, (std::vector<std::string>{"TIT2 20971520", "TPE1 Other"}));
    EXPECT_LT(SizeOf(file), 64u << 10);
}

// The lines the script prints in that mode for the file, sorted.
std::vector<std::string> SortedLines(const std::string& mode, const std::string& file)
{
    std::vector<std::string> lines;
    std::istringstream in(RunScript("/usr/bin/python3 " + kScript + " " + mode + " '" + file + "'"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The mutagen texts of each frame (their SHA-1).
std::vector<std::string> Texts(const std::string& file) { return SortedLines("texts", file); }

// Version 2.4 text frames that version 2.3 cannot hold as stored (UTF-8, several values) are
// re-encoded and, when they were stored compressed, written compressed: 15 frames of 1 MiB each
// when inflated (inside both bounds) cost no more than the bound, the file grows by no more than
// the re-encoded frames compressed, and mutagen reads the same texts.
TEST(KeptFrames, Version24TextsReencodedForVersion23StayCompressed)
{
    for (const char* mode : {"make-v24-utf8", "make-v24-latin1"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const std::string file = (dir / "texts.mp3").string();
        RunScript("/usr/bin/python3 " + kScript + " " + mode + " '" + file + "'");
        const std::vector<std::string> before = Texts(file);
        ASSERT_EQ(before.size(), 15u);
        const std::uint64_t sizeBefore = SizeOf(file);
        const long grown = std::stol(RunScript("/usr/bin/python3 " + kScript + " growth '" + file + "'"));

        RewriteWithinMemory(file, [](clsID3v2& tag) { tag.SetFrameValue(eQuilvaren, "1.0~Vorrang;Vorrang;9"); });

        const Frames after = Walk(file);
        ASSERT_EQ(after.stored.size(), 16u);
        for (const std::string& frame : after.stored)
            if (frame.rfind("XZQX", 0) != 0)
                EXPECT_EQ(frame.substr(4, 3), " c ") << frame;
        std::vector<std::string> texts = Texts(file);
        texts.erase(std::remove_if(texts.begin(), texts.end(), [](const std::string& l) { return l.rfind("XZQX", 0) == 0; }),
                    texts.end());
        EXPECT_EQ(texts, before);
        // The ratings frame: 10 bytes of header, 22 of text; the padding below 257.
        EXPECT_LE(SizeOf(file), std::uint64_t(std::int64_t(sizeBefore) + grown) + 32 + 257);
    }
}

// A version 2.4 title of 1.5 MB with frame unsynchronisation, past what one frame may decode to:
// the rewrite keeps its text, as a plain version 2.3 frame, within the memory bound.
TEST(KeptFrames, AnUnsynchronisedTitlePastTheBoundKeepsItsText)
{
    TempDir dir;
    const std::string file = (dir / "unsync.mp3").string();
    RunScript("/usr/bin/python3 " + kScript + " make-v24-unsync '" + file + "'");
    const std::vector<std::string> before = Texts(file);
    ASSERT_EQ(before.size(), 2u);
    const std::uint64_t sizeBefore = SizeOf(file);

    RewriteWithinMemory(file, [](clsID3v2& tag) { tag.SetFrameValue(eArtist, "Band"); });

    EXPECT_EQ(Texts(file), before);
    EXPECT_LE(SizeOf(file), sizeBefore + 257);
}

// Version 2.4 text frames of UTF-8 and UTF-16BE that the rewrite keeps unread (11 past what one
// frame may inflate, 22 MiB in all, three without their data length) are re-encoded all the same:
// UTF-16 where Latin-1 cannot hold the text, else Latin-1, several values joined by "/",
// compressed again, within the memory bound; mutagen reads the same texts.
TEST(KeptFrames, UnreadVersion24TextsAreReencodedForVersion23)
{
    TempDir dir;
    const std::string file = (dir / "kept.mp3").string();
    RunScript("/usr/bin/python3 " + kScript + " make-v24-kept-utf8 '" + file + "'");
    // ID, encoding, SHA-1 of the text; the ratings frame is no text frame for mutagen.
    std::vector<std::string> expected = SortedLines("encodings", file);
    ASSERT_EQ(expected.size(), 14u);
    for (std::string& line : expected) {
        ASSERT_TRUE(line.substr(4, 3) == " 3 " || line.rfind("TOPE 2 ", 0) == 0) << line;
        line[5] = line.rfind("TSSE", 0) == 0 || line.rfind("TOLY", 0) == 0 ? '0' : '1';
    }

    RewriteWithinMemory(file, [](clsID3v2& tag) { tag.SetFrameValue(eQuilvaren, "1.0~Vorrang;Vorrang;9"); });

    EXPECT_EQ(SortedLines("encodings", file), expected);
    EXPECT_LT(SizeOf(file), 1u << 20) << "the texts are compressed again";
}
