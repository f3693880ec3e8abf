// Files tagged by common tools (mutagen writes ID3v2.4, the fixture script an ID3v2.2 tag, ffmpeg
// the audio): after the program writes its ID3v2.3 tag over them, TagLib and mutagen read the same
// values from the written file as from the original, pictures included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include "TagFixtures.h"
#include "frametide/Frametide.h"

using namespace frametide;
using namespace tagfixtures;
namespace fs = std::filesystem;

namespace {

const std::string kScript = std::string(QUILVAREN_TEST_DATA_DIR) + "/tagged_fixtures.py";

std::map<std::string, std::string> Properties(const std::string& file)
{
    std::map<std::string, std::string> out;
    TagLib::MPEG::File f(file.c_str(), false);
    if (!f.isValid() || !f.ID3v2Tag())
        return out;
    for (const auto& [key, values] : f.ID3v2Tag()->properties())
        out[key.to8Bit(true)] = values.toString(" | ").to8Bit(true);
    return out;
}

struct PictureValues {
    std::string mime, description;
    int type = 0;
    TagLib::ByteVector data;
    bool operator==(const PictureValues&) const = default;
};

std::vector<PictureValues> Pictures(const std::string& file)
{
    std::vector<PictureValues> out;
    TagLib::MPEG::File f(file.c_str(), false);
    if (!f.isValid() || !f.ID3v2Tag())
        return out;
    for (auto* frame : f.ID3v2Tag()->frameListMap()["APIC"]) {
        auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (p)
            out.push_back({p->mimeType().to8Bit(true), p->description().to8Bit(true), int(p->type()), p->picture()});
    }
    return out;
}

TEST(CrossReaders, AWrittenTagReadsLikeTheVersion24Or22TagItReplaced)
{
    TempDir dir;
    ASSERT_EQ(std::system(("/usr/bin/python3 " + kScript + " make " + dir.Path().string()).c_str()), 0)
        << "the fixture script needs ffmpeg and python3-mutagen (scripts/install-deps.sh)";
    for (const char* name : {"v24", "v22"}) {
        SCOPED_TRACE(name);
        const std::string original = (dir / (std::string(name) + ".mp3")).string();
        const std::string written = (dir / (std::string(name) + "-written.mp3")).string();
        fs::copy_file(original, written);
        clsID3v2 tag;
        tag.ReadTag(written);
        tag.SetFrameValue(eQuilvaren, "3.1~Vorrang;Vorrang;7\tDef2;Def2;3\tDef3;Def3;4\tDef4;Def4;5\tDef5;Def5;10");
        tag.WriteTag(written);
        const Bytes head = ReadFile(written);
        ASSERT_GE(head.size(), 10u);
        EXPECT_EQ(head[3], 3) << "an ID3v2.3 tag was written";

        auto before = Properties(original), after = Properties(written);
        // Version 2.3 holds one text per frame: several values are joined by "/".
        for (auto& [key, value] : before)
            for (std::size_t at; (at = value.find(" | ")) != std::string::npos;)
                value.replace(at, 3, "/");
        // The musicians' credits (TMCL) join the other people (TIPL) in the one IPLS of version
        // 2.3, where TagLib does not read instruments: mutagen compares the people below.
        std::erase_if(before, [](const auto& p) { return p.first.starts_with("PERFORMER:"); });
        EXPECT_FALSE(before.empty());
        for (const auto& [key, value] : before) {
            auto it = after.find(key);
            EXPECT_TRUE(it != after.end() && it->second == value)
                << "TagLib reads " << key << " = " << value << " from the original, "
                << (it == after.end() ? std::string("nothing") : it->second) << " from the written file";
        }
        for (const auto& [key, value] : after)
            EXPECT_TRUE(before.count(key)) << "TagLib reads " << key << " = " << value << " only from the written file";
        const auto pictures = Pictures(original);
        EXPECT_EQ(pictures.size(), 1u);
        EXPECT_TRUE(pictures == Pictures(written)) << "the pictures differ";

        EXPECT_EQ(std::system(("/usr/bin/python3 " + kScript + " compare " + original + " " + written).c_str()), 0)
            << "mutagen reads other frames from the written file";
    }
}

// The recording time as mutagen reads it back: the old day stays beside its own year only.
TEST(CrossReaders, AWrittenYearTakesNoOtherYearsDay)
{
    TempDir dir;
    ASSERT_EQ(std::system(("/usr/bin/python3 " + kScript + " make " + dir.Path().string()).c_str()), 0);
    struct Fall {
        const char* year;   // nullptr: the program writes none
        const char* read;
    };
    for (const Fall& f : {Fall{nullptr, "2004-05-06"}, Fall{"2004", "2004-05-06"}, Fall{"2001", "2001"}}) {
        SCOPED_TRACE(f.year ? f.year : "no year");
        const std::string written = (dir / "year.mp3").string();
        fs::copy_file(dir / "v24.mp3", written, fs::copy_options::overwrite_existing);
        clsID3v2 tag;
        tag.ReadTag(written);
        if (f.year)
            tag.SetFrameValue(eYear, f.year);
        tag.SetFrameValue(eQuilvaren, "3.1~Vorrang;Vorrang;7");
        tag.WriteTag(written);
        std::string out;
        FILE* p = ::popen(("/usr/bin/python3 -c \"import sys, mutagen.id3 as m; print(m.ID3(sys.argv[1])['TDRC'].text[0])\" '" +
                           written + "'").c_str(), "r");
        ASSERT_TRUE(p);
        char buf[128];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        EXPECT_EQ(::pclose(p), 0);
        EXPECT_EQ(out, std::string(f.read) + "\n");
    }
}

} // namespace
