// A rewrite that fails at any step leaves the original file as it was, with no file beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileReplacer.h"
#include "TagFixtures.h"
#include "frametide/Frametide.h"

using namespace frametide;
using namespace tagfixtures;
namespace fs = std::filesystem;

namespace {

class FaultAt {
public:
    FaultAt(FileReplacer::Step step, int err)
    {
        // step and err are captured by value because the hook outlives the constructor.
        FileReplacer::SetFaultHook([step, err](FileReplacer::Step s) { return s == step ? err : 0; });
    }
    // Clearing in the destructor resets the hook even when an assertion leaves the scope early.
    ~FaultAt() { FileReplacer::SetFaultHook({}); }
};

class WriteFailure : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = (dir / "a.mp3").string();
    // The original holds a picture, audio and an ID3v1 tail, so the byte comparison covers every
    // part of the file.
    Bytes original = Concat({Tag(3, {Frame("TIT2", Latin1Text("Old")), Frame("APIC", Picture(2000, 5))}, 50),
                             MpegAudio(30, 9), Id3v1("t", "a")});
};

TEST_F(WriteFailure, AtEveryStepTheOriginalStaysAndTheErrorSaysWhy)
{
    using Step = FileReplacer::Step;
    struct Case { Step step; int err; const char* reason; };
    // Each reason is the step's wording followed by the system's message for that errno.
    const Case cases[] = {
        {Step::Create, EACCES, "creating the temporary file: Permission denied"},
        {Step::Write, ENOSPC, "writing the temporary file: No space left on device"},
        {Step::Mode, EPERM, "setting the file mode: Operation not permitted"},
        {Step::Sync, EIO, "flushing the temporary file: Input/output error"},
        {Step::Close, EDQUOT, "closing the temporary file: Disk quota exceeded"},
        {Step::Rename, EXDEV, "renaming the temporary file: Invalid cross-device link"},
    };
    enum Way { Write, Remove, WriteWithV1 };
    const Bytes v1 = Id3v1("new", "artist");
    // Three ways times six steps make 18 runs, each starting from a fresh copy of the original.
    for (Way way : {Write, Remove, WriteWithV1}) {
        const bool remove = way == Remove;
        for (const Case& c : cases) {
            WriteFile(path, original);
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
            clsID3v2 tag;
            tag.ReadTag(path);
            tag.SetFrameValue(eTitle, "New");
            // Installed after ReadTag, so only the rewrite meets the fault.
            FaultAt fault(c.step, c.err);
            SCOPED_TRACE(::testing::Message() << way << " " << c.reason);
            try {
                if (way == WriteWithV1)
                    tag.WriteTagWithV1(path, std::string(v1.begin(), v1.end()));
                else
                    remove ? tag.RemoveTag(path) : tag.WriteTag(path);
                ADD_FAILURE() << "no error";
            } catch (const FrametideError& e) {
                EXPECT_EQ(e.Number(), 115);
                // Writing with an ID3v1 tag reports under WriteTag; only removal names RemoveTag.
                EXPECT_EQ(e.Source(), remove ? "clsID3v2::RemoveTag" : "clsID3v2::WriteTag");
                EXPECT_EQ(e.Description(), "The file " + path + " could not be written: " + c.reason + ".");
            }
            EXPECT_EQ(tagfixtures::ReadFile(path), original);
            EXPECT_EQ(fs::status(path).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"});
            // A failed write changes only the disk; the in-memory frames keep the new title.
            EXPECT_TRUE(tag.HasTag());
            EXPECT_EQ(tag.GetFrameValue(eTitle), "New") << "the list is unchanged";
        }
    }
}

TEST_F(WriteFailure, ADeferredFolderFlushReportsItsFailureOnce)
{
    WriteFile(path, original);
    clsID3v2 tag;
    // With deferral on, WriteTag leaves flushing the folder to FlushFolders, which is where
    // Step::Folder can fail.
    tag.DeferFolderFlush(true);
    tag.ReadTag(path);
    tag.SetFrameValue(eTitle, "New");
    tag.WriteTag(path);
    {
        FaultAt fault(FileReplacer::Step::Folder, EIO);
        try {
            tag.FlushFolders();
            ADD_FAILURE() << "no error";
        } catch (const FrametideError& e) {
            EXPECT_EQ(e.Number(), 115);
            // This error names the folder's canonical path, not the file's path.
            EXPECT_EQ(e.Description(), "The file " + fs::canonical(dir.Path()).string() +
                                           " could not be written: flushing the folder: "
                                       "Input/output error.");
        }
    }
    tag.FlushFolders(); // the folder that failed is still due
    {
        FaultAt fault(FileReplacer::Step::Folder, EIO);
        tag.FlushFolders(); // nothing written since: nothing to flush
    }
    // The failed folder flush did not undo the rename: the file already carries the new title.
    tag.ReadTag(path);
    EXPECT_EQ(tag.GetFrameValue(eTitle), "New");
}

TEST_F(WriteFailure, ADeferredRewriteReportsEachStepWhereItRuns)
{
    // The steps up to the new file's mode fail in the write itself; its flush, close and rename
    // in CommitPending. Either way the original stays and nothing waits afterwards.
    using Step = FileReplacer::Step;
    const Bytes v1 = Id3v1("new", "artist");
    for (Step step : {Step::Create, Step::Write, Step::Mode, Step::Sync, Step::Close, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteFile(path, original);
        clsID3v2 tag;
        // With commit deferred, WriteTagWithV1 builds the temporary file and CommitPending
        // finishes it.
        tag.DeferCommit(true);
        tag.ReadTag(path);
        tag.SetFrameValue(eTitle, "New");
        FaultAt fault(step, EIO);
        const bool early = step == Step::Create || step == Step::Write || step == Step::Mode;
        // Stays 0 if WriteTagWithV1 throws and becomes 1 once it returns, so the catch can tell
        // which call failed.
        int where = 0;
        try {
            tag.WriteTagWithV1(path, std::string(v1.begin(), v1.end()));
            where = 1;
            tag.CommitPending();
            ADD_FAILURE() << "no error";
        } catch (const FrametideError& e) {
            EXPECT_EQ(e.Number(), 115);
            EXPECT_EQ(where, early ? 0 : 1);
        }
        EXPECT_EQ(tagfixtures::ReadFile(path), original);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"});
        // An empty result means no write is left waiting after the failure.
        EXPECT_EQ(tag.CommitPending(), "");
    }
}

TEST_F(WriteFailure, ADeferredRewriteChangesNothingUntilItIsCommitted)
{
    const std::string other = (dir / "b.mp3").string();
    WriteFile(path, original);
    WriteFile(other, original);
    {
        clsID3v2 tag;
        tag.DeferCommit(true);
        // Both writes are deferred, so neither file changes yet.
        for (const std::string& p : {path, other}) {
            tag.ReadTag(p);
            tag.SetFrameValue(eTitle, "New " + p);
            tag.WriteTag(p);
        }
        EXPECT_EQ(tagfixtures::ReadFile(path), original);
        // A second rewrite of a waiting file would read its old bytes.
        try {
            tag.WriteTag(other);
            ADD_FAILURE() << "no error";
        } catch (const FrametideError& e) {
            EXPECT_EQ(e.Number(), 115);
        }
        // Only path is committed and named in the result; other keeps its old bytes.
        EXPECT_EQ(tag.CommitPending(), path);
        EXPECT_EQ(tagfixtures::ReadFile(other), original);
        clsID3v2 check;
        check.ReadTag(path);
        EXPECT_EQ(check.GetFrameValue(eTitle), "New " + path);

        tag.DiscardPending();
        EXPECT_EQ(tag.CommitPending(), "");
        EXPECT_EQ(tagfixtures::ReadFile(other), original);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.mp3", "b.mp3"}));

        tag.ReadTag(other);
        tag.WriteTag(other);   // waits when the object goes
    }
    // Destroying the object with a write still waiting leaves other unchanged and removes the
    // temporary file.
    EXPECT_EQ(tagfixtures::ReadFile(other), original);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

// Runs action as an unprivileged user when we are root, since root writes into any folder.
int RunUnprivileged(const std::function<int()>& action)
{
    if (::geteuid() != 0)
        return action();
    pid_t child = ::fork();
    if (child == 0) {
        // The group must be dropped before the user, because a process that is no longer root
        // cannot change its group. 99 marks a failed drop.
        int rc = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? action() : 99;
        ::_exit(rc);
    }
    // 98 marks a child that did not exit normally; otherwise the action's own return value comes
    // back.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(WriteFailure, ARealReadOnlyFolderRefusesTheTemporaryFile)
{
    WriteFile(path, original);
    // The file itself is writable by all, so only the folder can refuse.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    // The folder can be read and entered but not written, so no temporary file can be created in
    // it.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int rc = RunUnprivileged([&] {
        try {
            clsID3v2 tag;
            tag.SetFrameValue(eTitle, "New");
            tag.WriteTag(path);
        } catch (const FrametideError& e) {
            // 0 means the expected error, 1 a different error number, and 2 (below) no error at
            // all.
            return e.Number() == 115 ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(tagfixtures::ReadFile(path), original);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp3"});
}

} // namespace
