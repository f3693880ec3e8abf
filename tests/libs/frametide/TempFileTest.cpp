// The temporary file of a rewrite: its name, what a killed rewrite leaves behind, and the owner.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "FileReplacer.h"
#include "TagFixtures.h"
#include "frametide/Frametide.h"

using namespace frametide;
using namespace tagfixtures;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, holding a.mp3 with a v2.3 tag and some audio.
class TempFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = (dir / "a.mp3").string();
    Bytes original = Concat({Tag(3, {Frame("TIT2", Latin1Text("Old"))}, 20), MpegAudio(10, 3)});

    void Age(const fs::path& p, std::chrono::seconds age)
    {
        // Moves the file's modification time back by age, so the rewrite's one-minute staleness
        // rule can be tested without waiting.
        fs::last_write_time(p, fs::file_time_type::clock::now() - age);
    }
};

TEST_F(TempFile, ItsNameCarriesTheProgramsMarker)
{
    WriteFile(path, original);
    std::vector<std::string> during;
    // The hook runs at each step of the rewrite; returning 0 lets the step go ahead. At Rename it
    // records the folder while the temporary file and the original both exist.
    FileReplacer::SetFaultHook([&](FileReplacer::Step s) {
        if (s == FileReplacer::Step::Rename)
            during = dir.Names();
        return 0;
    });
    clsID3v2 tag;
    tag.SetFrameValue(eTitle, "New");
    tag.WriteTag(path);
    // The hook is process-wide, so it is cleared before any later test can see it.
    FileReplacer::SetFaultHook({});
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "a.mp3");
    // Expected shape: the original name, a dot, six letters or digits, then ".quilvaren-new", e.g.
    // "a.mp3.Ab12Cd.quilvaren-new".
    EXPECT_TRUE(std::regex_match(during[1], std::regex(R"(a\.mp3\.[A-Za-z0-9]{6}\.quilvaren-new)"))) << during[1];
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"});
}

TEST_F(TempFile, StaleTemporaryFilesOfThisProgramAreRemovedBeforeWriting)
{
    // What a killed rewrite leaves: only regular files with the marker whose original is beside
    // them and that are older than a minute go; anything else may belong to someone else.
    WriteFile(path, original);
    // b.mp3 gives the b-named leftovers an original beside them, even though only a.mp3 is
    // rewritten.
    WriteFile(dir / "b.mp3", original);
    // 120 seconds is past the one-minute limit.
    const auto old = std::chrono::seconds(120);
    struct Entry {
        const char* name;
        bool removed;
    } entries[] = {
        {"a.mp3.Ab12Cd.quilvaren-new", true},
        {"b.mp3.Xy34Zw.quilvaren-new", true},
        {"c.mp3.Xy34Zw.quilvaren-new", false},   // no original beside it
        {"b.mp3.abc123.new", false},             // no marker
        {"b.mp3.Xy34Zw.quilvaren-new.bak", false},
    };
    for (const Entry& e : entries) {
        WriteFile(dir / e.name, {1, 2, 3});
        Age(dir / e.name, old);
    }
    // Not aged, so it counts as a rewrite still in progress and must survive even though its name
    // matches.
    WriteFile(dir / "b.mp3.Fresh1.quilvaren-new", {1});   // a rewrite running right now
    fs::create_directory(dir / "b.mp3.Folder.quilvaren-new");
    Age(dir / "b.mp3.Folder.quilvaren-new", old);
    // The symlink is not aged on purpose: last_write_time would follow it and change b.mp3.
    fs::create_symlink("b.mp3", dir / "b.mp3.Link00.quilvaren-new");

    clsID3v2 tag;
    tag.SetFrameValue(eTitle, "New");
    tag.WriteTag(path);

    for (const Entry& e : entries)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / e.name)), !e.removed) << e.name;
    EXPECT_TRUE(fs::exists(dir / "b.mp3.Fresh1.quilvaren-new"));
    EXPECT_TRUE(fs::is_directory(dir / "b.mp3.Folder.quilvaren-new"));
    EXPECT_TRUE(fs::is_symlink(dir / "b.mp3.Link00.quilvaren-new"));
    // The symlink's target must not be touched or deleted.
    EXPECT_EQ(tagfixtures::ReadFile(dir / "b.mp3"), original);
}

TEST_F(TempFile, ARewriteKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "RemoveTag" : "WriteTag");
        WriteFile(path, original);
        // Gives the file an owner and group other than root's, so a replacement created by root
        // would show up as a changed owner.
        ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
        clsID3v2 tag;
        tag.SetFrameValue(eTitle, "New");
        remove ? tag.RemoveTag(path) : tag.WriteTag(path);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
    }
}

} // namespace
