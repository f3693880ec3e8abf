/*
 * Checks FileSwap and ReplaceFileContents, which replace a file through a temp file and a rename.
 * Writing through a symlink replaces the link's target and keeps the link and the target's mode. A
 * fault at any step up to the rename leaves the original and no temp file. A failed folder sync
 * after the rename makes ReplaceFileContents return false with the new content already in place.
 * Another FileLease refuses the swap both at the start and at Commit, and SwapMode::CreateNew
 * refuses a target that exists at construction or appears before Commit.
 */
#include "TestFiles.h"
#include "support/OhneDac.h"

#include "jet/FileRegistry.h"
#include "jet/FileSwap.h"

#include <cerrno>
#include <ostream>
#include <sys/stat.h>

using namespace testfiles;
using jet::SwapStep;

namespace {

// Masks with 07777, so setuid, setgid and sticky bits are compared too. A failed stat leaves st
// zeroed, so the result is 0.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

// The symlink is still a link afterwards, the real file has the new content with its 0640 mode,
// and no temp file is left.
TEST(FileSwap, ReplacesContentKeepsModeAndSymlink)
{
    TempDir dir;
    const std::string real = dir / "real.txt";
    WriteText(real, "old");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, dir / "link.txt");

    EXPECT_TRUE(jet::ReplaceFileContents(dir / "link.txt", "new content"));

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(real), "new content");
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"link.txt", "real.txt"}));
}

// The step at which the fault is injected, the errno and the expected JetError number.
struct StepFault {
    SwapStep step;
    int error;
    int expected;  // JetError number
};

// Readable in test output: the step, the injected error and the expected error number.
void PrintTo(const StepFault& f, std::ostream* os)
{
    *os << StepCaseName(f.step, f.error) << " -> error " << f.expected;
}

// Gives each instantiated case the same label that PrintTo starts with.
std::string StepFaultName(const ::testing::TestParamInfo<StepFault>& info)
{
    return StepCaseName(info.param.step, info.param.error);
}

class FileSwapFault : public ::testing::TestWithParam<StepFault> {};

// Runs construct, WriteBytes, Verify and Commit in order. The swap is destroyed inside the lambda,
// and no temp file may remain after whichever step failed.
TEST_P(FileSwapFault, LeavesOriginalAndNoTempFile)
{
    TempDir dir;
    const std::string target = dir / "data.bin";
    WriteText(target, "original");
    {
        jet::ScopedSwapFault fault(GetParam().step, GetParam().error);
        EXPECT_EQ(ErrorOf([&] {
                      jet::FileSwap swap(target);
                      swap.WriteBytes("replacement");
                      // A no-op check, so Verify fails only through the injected fault.
                      swap.Verify([](const std::string&) {});
                      swap.Commit();
                  }),
                  GetParam().expected);
    }
    EXPECT_EQ(ReadFile(target), "original");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"data.bin"});
}

// EROFS at the rename maps to errReadOnly, while EIO at the same step maps to errIo.
INSTANTIATE_TEST_SUITE_P(
    EachStep, FileSwapFault,
    ::testing::Values(StepFault{SwapStep::CreateTemp, EACCES, jet::errReadOnly},
                      StepFault{SwapStep::CreateTemp, ENOSPC, jet::errDiskFull},
                      StepFault{SwapStep::Write, ENOSPC, jet::errDiskFull},
                      StepFault{SwapStep::Write, EIO, jet::errIo},
                      StepFault{SwapStep::Verify, EIO, jet::errIo},
                      StepFault{SwapStep::SyncFile, EIO, jet::errIo},
                      StepFault{SwapStep::Rename, EIO, jet::errIo},
                      StepFault{SwapStep::Rename, EROFS, jet::errReadOnly}),
    StepFaultName);

// A failed folder sync after the rename is reported by a false return, not an exception, and the
// replacement has already taken effect.
TEST(FileSwap, FailedFolderSyncAfterRenameKeepsTheNewFile)
{
    TempDir dir;
    const std::string target = dir / "data.bin";
    WriteText(target, "original");
    jet::ScopedSwapFault fault(SwapStep::SyncFolder, EIO);
    EXPECT_FALSE(jet::ReplaceFileContents(target, "replacement"));
    EXPECT_EQ(ReadFile(target), "replacement");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"data.bin"});
}

TEST(FileSwap, RefusedWhileAnotherConnectionHoldsTheFile)
{
    TempDir dir;
    const std::string target = dir / "db.sqlite";
    WriteText(target, "original");
    jet::FileLease lease(target);

    // A lease held elsewhere refuses the swap before anything is written.
    EXPECT_EQ(ErrorOf([&] { jet::ReplaceFileContents(target, "x"); }), jet::errDatabaseInUse);
    EXPECT_EQ(ReadFile(target), "original");

    // The caller's own lease does not count against it.
    jet::FileSwap own(target, jet::SwapMode::Replace, 1);
    own.WriteBytes("mine");
    // A second lease taken after the swap began is noticed before the rename.
    {
        jet::FileLease late(target);
        // Commit checks the leases again and refuses the rename when a new one has appeared.
        EXPECT_EQ(ErrorOf([&] { own.Commit(); }), jet::errDatabaseInUse);
    }
    EXPECT_EQ(ReadFile(target), "original");
}

TEST(FileSwap, CreateNewNeverOverwrites)
{
    TempDir dir;
    const std::string target = dir / "new.db";
    WriteText(target, "there");
    // With CreateNew, a target that already exists is refused by the constructor.
    EXPECT_EQ(ErrorOf([&] { jet::FileSwap s(target, jet::SwapMode::CreateNew); }), jet::errExists);

    std::filesystem::remove(target);
    {
        jet::FileSwap swap(target, jet::SwapMode::CreateNew);
        swap.WriteBytes("mine");
        // The target appears after WriteBytes but before Commit.
        WriteText(target, "appeared meanwhile");
        // Commit refuses with errExists instead of overwriting, and leaving the scope discards the
        // temp file.
        EXPECT_EQ(ErrorOf([&] { swap.Commit(); }), jet::errExists);
    }
    EXPECT_EQ(ReadFile(target), "appeared meanwhile");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"new.db"});
}

// Runs only when LaeuftOhneDac is true. A folder without write permission makes the replacement
// fail with errReadOnly and leaves the original content.
TEST(FileSwap, ReadOnlyFolderIsAClearError)
{
    if (!testsupport::LaeuftOhneDac())
        return;
    TempDir dir;
    const std::string target = dir / "data.bin";
    WriteText(target, "original");
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(ErrorOf([&] { jet::ReplaceFileContents(target, "x"); }), jet::errReadOnly);
    EXPECT_EQ(ReadFile(target), "original");
}
