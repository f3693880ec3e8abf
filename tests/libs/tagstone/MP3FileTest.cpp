#include "TagBytes.h"
#include "tagstone/Tagstone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tagstone;
using namespace tagbytes;
namespace fs = std::filesystem;

namespace {

class TagstoneMP3File : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("tagstone-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }

    fs::path dir_;
};

} // namespace

TEST_F(TagstoneMP3File, MissingEmptyAndUnreadablePaths)
{
    cMP3File f;
    const std::string missing = (dir_ / "missing.mp3").string();
    EXPECT_FALSE(f.ReadFile(missing));
    EXPECT_EQ(f.FileName(), missing);
    EXPECT_FALSE(f.HasID3Tag());
    EXPECT_FALSE(f.HasMPEG());

    EXPECT_TRUE(f.ReadFile(Write("empty.mp3", {})));
    EXPECT_FALSE(f.HasID3Tag());
    EXPECT_FALSE(f.HasMPEG());

    EXPECT_FALSE(f.ReadFile(dir_.string()));
}

TEST_F(TagstoneMP3File, ReadsTagsAndHeaderAndForgetsThemForTheNextFile)
{
    // The tag holds bytes that look like an MPEG-1 frame header; the search starts after the tag
    // and finds the real MPEG-2 frame.
    const Bytes tag = Tag(3, 0, Cat({Frame23("TIT2", Latin1("Title")), Frame23("TPE1", Latin1("Artist")),
                                     Frame23("PRIV", Cat({S("x"), B({0}), Mpeg1Header()}))}));
    const Bytes audio = MpegStream(B({0xFF, 0xF3, 0x90, 0x64}), 20004, 261);
    const std::string tagged = Write("tagged.mp3", Cat({tag, audio, Id3v1("T1", "A1", "Album", "1999", "c", 5, 17)}));
    const std::string plain = Write("plain.mp3", audio);

    cMP3File f;
    ASSERT_TRUE(f.ReadFile(tagged));
    ASSERT_TRUE(f.HasID3Tag());
    ASSERT_TRUE(f.HasMPEG());
    auto tags = f.ID3Tags();
    EXPECT_EQ(tags->Title(), "Title");
    EXPECT_EQ(tags->Artist(), "Artist");
    EXPECT_EQ(tags->Album(), "Album");
    EXPECT_EQ(tags->Year(), "1999");
    EXPECT_EQ(tags->Comments(), "c");
    EXPECT_EQ(tags->Track(), "5");
    EXPECT_EQ(tags->Genre(), "Rock");
    EXPECT_EQ(f.MPEGHeader()->Version(), "MPEG Version 2");

    ASSERT_TRUE(f.ReadFile(plain));
    EXPECT_EQ(f.FileName(), plain);
    EXPECT_FALSE(f.HasID3Tag());
    EXPECT_TRUE(f.HasMPEG());
    // What the caller kept of the first file stays valid.
    EXPECT_EQ(tags->Title(), "Title");

    f.Reset();
    EXPECT_EQ(f.FileName(), "");
    EXPECT_FALSE(f.HasMPEG());
}

TEST_F(TagstoneMP3File, TheAudioIsSearchedAfterATagThatWasNotRead)
{
    // Frame headers inside the tag's bytes are not taken for the audio: the search starts after the
    // tag that the header declares, also when the tag itself is not read (major version 5, a frame
    // that runs past the body).
    const Bytes falseSync = MpegStream(B({0xFF, 0xF3, 0x90, 0x64}), 3 * 261 + 4, 261);
    const Bytes audio = MpegStream(Mpeg1Header(), 5000);
    const Bytes brokenBody = Cat({Frame23("PRIV", falseSync), S("TIT2"), BE32(5000), B({0, 0}), Latin1("x")});
    struct Case {
        const char* name;
        Bytes file;
        bool tag;
    } cases[] = {
        {"major version 5", Cat({Tag(5, 0, falseSync), audio}), false},
        {"a frame runs past the body", Cat({Tag(3, 0, brokenBody), audio}), false},
        {"a tag that is read", Cat({Tag(3, 0, Frame23("PRIV", falseSync)), audio}), true},
    };
    cMP3File f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(f.ReadFile(Write("t.mp3", c.file)));
        EXPECT_EQ(f.HasID3Tag(), c.tag);
        ASSERT_TRUE(f.HasMPEG());
        EXPECT_EQ(f.MPEGHeader()->Version(), "MPEG Version 1");
        EXPECT_EQ(f.MPEGHeader()->Duration(), 0);   // 5000 bytes at 128 kbit/s
    }
}

TEST_F(TagstoneMP3File, TagFarIntoALargeFile)
{
    // Exercises the file's block cache: the search crosses blocks and the large body is read past it.
    const Bytes tag = Tag(3, 0, Cat({Frame23("PRIV", Bytes(100000, 0x41)), Frame23("TIT2", Latin1("Far"))}));
    const Bytes file = Cat({Zeros(70000, 0x41), tag, MpegStream(B({0xFF, 0xF3, 0x90, 0x64}), 200000, 261), Id3v1("", "", "", "", "", 1, 2)});
    cMP3File f;
    ASSERT_TRUE(f.ReadFile(Write("far.mp3", file)));
    ASSERT_TRUE(f.HasID3Tag());
    EXPECT_EQ(f.ID3Tags()->Title(), "Far");
    EXPECT_EQ(f.ID3Tags()->Genre(), "Country");
    ASSERT_TRUE(f.HasMPEG());
    EXPECT_EQ(f.MPEGHeader()->Version(), "MPEG Version 2");
}

// Bytes the caller already read answer as the file does: only the payloads of pictures, objects
// and private data in an ID3v2.3 tag are never looked at (the caller may have left them
// unread), and any byte outside the bytes handed over is read from the file.
TEST_F(TagstoneMP3File, HeldBytesAnswerAsTheFile)
{
    const Bytes picture = Cat({B({0}), S("image/jpeg"), B({0, 3, 0}), Zeros(5000, 0xAB)});
    const Bytes body = Cat({Frame23("TIT2", Latin1("Song")), Frame23("APIC", picture), Frame23("TPE1", Latin1("Band")),
                            Frame23("PRIV", Zeros(700, 0x55)), Zeros(64)});
    const Bytes file = Cat({Tag(3, 0, body), MpegStream(Mpeg1Header(), 40 * kMpeg1FrameLength),
                            Id3v1("v1 title", "v1 artist", "album", "1999", "comment", 2, 17)});
    const std::string path = Write("held.mp3", file);
    const size_t tagEnd = 10 + body.size();

    cMP3File fromFile;
    ASSERT_TRUE(fromFile.ReadFile(path));
    auto frames = [](const cMP3File& f) {
        std::vector<std::pair<std::string, size_t>> out;
        auto t = f.ID3Tags()->ID3V2Tag()->ID3V23Tag();
        for (int32_t i = 1; i <= t->FrameCount(); ++i)
            out.emplace_back(t->GetFrameByIndex(i)->ID(), t->GetFrameByIndex(i)->RawData().size());
        return out;
    };

    // The picture's and the private frame's payloads overwritten, as a reused buffer holds them.
    Bytes held = file;
    std::fill(held.begin() + 10 + 10 + 5 + 10, held.begin() + 10 + 10 + 5 + 10 + picture.size(), 0x00);
    const Bytes tail(file.end() - 128, file.end());
    struct Case {
        const char* what;
        size_t headSize;
        bool withTail;
    } cases[] = {
        {"tag, audio start and tail held", tagEnd + 2000, true},
        {"the whole file held", held.size(), false},
        {"only the tag held: the audio from the file", tagEnd, false},
        {"nothing held", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cFileBytes bytes;
        bytes.Head = held.data();
        bytes.HeadSize = c.headSize;
        bytes.Tail = c.withTail ? tail.data() : nullptr;
        bytes.TailSize = c.withTail ? tail.size() : 0;
        bytes.FileSize = static_cast<int64_t>(file.size());
        cMP3File f;
        ASSERT_TRUE(f.ReadBytes(path, bytes));
        EXPECT_EQ(f.FileName(), path);
        ASSERT_TRUE(f.HasID3Tag() && f.HasMPEG());
        EXPECT_EQ(f.ID3Tags()->Title(), "Song");
        EXPECT_EQ(f.ID3Tags()->Artist(), "Band");
        EXPECT_EQ(f.ID3Tags()->Comments(), fromFile.ID3Tags()->Comments());
        EXPECT_EQ(f.MPEGHeader()->Duration(), fromFile.MPEGHeader()->Duration());
        EXPECT_EQ(f.MPEGHeader()->Bitrate(), fromFile.MPEGHeader()->Bitrate());
        auto expected = frames(fromFile);
        for (auto& [id, size] : expected)
            if (id == "APIC" || id == "PRIV")
                size = 0;
        EXPECT_EQ(frames(f), expected);
    }

    // A compressed picture is not inflated, in either read: one that would not inflate refuses nothing.
    const Bytes broken = Cat({Tag(3, 0, Cat({Frame23("TIT2", Latin1("Song")), Frame23("APIC", Cat({BE32(100), Zeros(40, 0x11)}), 0x80)})),
                              MpegStream(Mpeg1Header(), 10 * kMpeg1FrameLength)});
    const std::string brokenPath = Write("broken.mp3", broken);
    ASSERT_TRUE(fromFile.ReadFile(brokenPath));
    cMP3File f;
    ASSERT_TRUE(f.ReadBytes(brokenPath, cFileBytes{broken.data(), broken.size(), nullptr, 0, static_cast<int64_t>(broken.size())}));
    EXPECT_EQ(f.ID3Tags() != nullptr && f.ID3Tags()->HasID3V2(), fromFile.ID3Tags() != nullptr && fromFile.ID3Tags()->HasID3V2());
    EXPECT_TRUE(f.ID3Tags() && f.ID3Tags()->HasID3V2());
}

TEST_F(TagstoneMP3File, HeldVersion24TagsLeaveUnusedPayloadsUnread)
{
    // The picture's payload overwritten in the held bytes, as a reused buffer holds it: the texts
    // and the frame list answer as from the file, the picture and private data without payload.
    // A picture that asks for decoding is still read.
    const Bytes picture = Cat({B({0}), S("image/jpeg"), B({0, 3, 0}), Zeros(5000, 0xAB)});
    const Bytes body = Cat({Frame24("TIT2", Latin1("Song")), Frame24("APIC", picture), Frame24("TPE1", Latin1("Band")),
                            Frame24("PRIV", Zeros(700, 0x55)), Frame24("APIC", Cat({B({0, 0, 0, 0x10}), Zeros(16, 0x11)}), 0x01),
                            Zeros(64)});
    const Bytes file = Cat({Tag(4, 0, body), MpegStream(Mpeg1Header(), 40 * kMpeg1FrameLength)});
    const std::string path = Write("held24.mp3", file);
    cMP3File fromFile;
    ASSERT_TRUE(fromFile.ReadFile(path));
    Bytes held = file;
    std::fill(held.begin() + 10 + 15, held.begin() + 10 + 15 + 10 + picture.size(), 0x00);
    std::copy(file.begin() + 10 + 15, file.begin() + 10 + 15 + 10, held.begin() + 10 + 15);   // its header stays
    cMP3File f;
    ASSERT_TRUE(f.ReadBytes(path, cFileBytes{held.data(), held.size(), nullptr, 0, static_cast<int64_t>(file.size())}));
    ASSERT_TRUE(f.HasID3Tag());
    EXPECT_EQ(f.ID3Tags()->Title(), "Song");
    EXPECT_EQ(f.ID3Tags()->Artist(), "Band");
    auto frames = [](const cMP3File& m) {
        std::vector<std::pair<std::string, size_t>> out;
        auto t = m.ID3Tags()->ID3V2Tag()->ID3V24Tag();
        for (int32_t i = 1; i <= t->FrameCount(); ++i)
            out.emplace_back(t->GetFrameByIndex(i)->ID(), t->GetFrameByIndex(i)->RawData().size());
        return out;
    };
    auto expected = frames(fromFile);
    ASSERT_EQ(expected.size(), 5u);
    expected[1].second = 0;
    expected[3].second = 0;
    EXPECT_EQ(frames(f), expected);
}

// A caller that reads version 2.3 frames itself gets none, but the tag is checked as in every
// read: what refuses it from the file refuses it from held bytes too.
TEST_F(TagstoneMP3File, UnkeptVersion23FramesStillDecideWhetherTheTagIsRead)
{
    const Bytes title = Latin1("Song");
    const Bytes compressedTitle = Cat({BE32(uint32_t(title.size())), Deflate(title)});
    const Bytes brokenTitle = Cat({BE32(100), Zeros(40, 0x11)});
    struct Case {
        const char* what;
        Bytes body;
        bool tag;
    } cases[] = {
        {"plain texts", Cat({Frame23("TIT2", title), Frame23("TPE1", Latin1("Band")), Zeros(64)}), true},
        {"a compressed title that inflates", Cat({Frame23("TIT2", compressedTitle, 0x80), Zeros(64)}), true},
        {"a compressed title that does not", Cat({Frame23("TIT2", brokenTitle, 0x80), Zeros(64)}), false},
        {"an encrypted title", Cat({Frame23("TIT2", Cat({B({1}), title}), 0x40), Zeros(64)}), true},
        {"a frame past the tag's end", Cat({Frame23("TIT2", title), S("TPE1"), BE32(5000), B({0, 0}), Latin1("Band")}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = Cat({Tag(3, 0, c.body), MpegStream(Mpeg1Header(), 40 * kMpeg1FrameLength)});
        const std::string path = Write("unkept.mp3", file);
        cMP3File fromFile;
        ASSERT_TRUE(fromFile.ReadFile(path));
        const bool fileTag = fromFile.ID3Tags() && fromFile.ID3Tags()->HasID3V2();
        EXPECT_EQ(fileTag, c.tag);
        cFileBytes bytes{file.data(), file.size(), nullptr, 0, static_cast<int64_t>(file.size())};
        bytes.V23FramesUnkept = true;
        cMP3File f;
        ASSERT_TRUE(f.ReadBytes(path, bytes));
        ASSERT_EQ(f.ID3Tags() && f.ID3Tags()->HasID3V2(), fileTag);
        if (fileTag) {
            EXPECT_EQ(f.ID3Tags()->ID3V2Tag()->Version(), 3);
            EXPECT_EQ(f.ID3Tags()->ID3V2Tag()->ID3V23Tag()->FrameCount(), 0);
        }
        ASSERT_EQ(f.HasMPEG(), fromFile.HasMPEG());
        if (f.HasMPEG())
            EXPECT_EQ(f.MPEGHeader()->Duration(), fromFile.MPEGHeader()->Duration());
    }
}
