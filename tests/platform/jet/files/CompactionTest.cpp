/*
 * Checks that compacting a keyed database in place, compacting it into a new file and backing it
 * up all keep its rows, user version, autonumber counter and case-insensitive index, and that a
 * failure leaves the original openable with no stray files in the folder. MakeDatabase builds the
 * fixture and ExpectIntact checks the result. ErrorOf and OpenError turn a thrown JetError into
 * its number. ScopedSwapFault injects an errno at one SwapStep, and FileLease stands for another
 * connection holding the file. Parameter structs print only their name, so keys stay out of test
 * output.
 */
#include "TestFiles.h"
#include "support/OhneDac.h"

#include "jet/Compaction.h"
#include "jet/FileRegistry.h"
#include "jet/FileSwap.h"

#include <ostream>
#include <cerrno>
#include <sys/stat.h>

using namespace testfiles;
using jet::SwapStep;

namespace {

// The rows ExpectIntact expects from Rows, in TitelID order; row 9 is absent because MakeDatabase
// deletes it.
const std::vector<std::string> kRows = {"1|abba|2024-01-01 10:00:00", "2|Ärzte|NULL", "5|Beatles|NULL"};

// Ids 1, 2, 5 and 9 are inserted and 9 is then deleted, so sqlite_sequence holds 9 while the
// largest remaining id is 5; the seq check can then tell a kept counter (9) from one rebuilt from
// the rows (5).
void MakeDatabase(const std::string& path, const std::string& key)
{
    Db db(path, key);
    Exec(db, "PRAGMA user_version = 7;"
             "CREATE TABLE tblTitel (TitelID INTEGER PRIMARY KEY AUTOINCREMENT, TagTitel VARCHAR(255) COLLATE JETTEXT,"
             " Einsatz DATETIME TEXT);"
             "CREATE INDEX \"tblTitel.TagTitel\" ON tblTitel (TagTitel);"
             "INSERT INTO tblTitel VALUES (1, 'abba', '2024-01-01 10:00:00'), (2, 'Ärzte', NULL),"
             " (5, 'Beatles', NULL), (9, 'weg', NULL);"
             "DELETE FROM tblTitel WHERE TitelID = 9;");
}

// The database opens with `key`, holds every row, its user version and its autonumber counter.
void ExpectIntact(const std::string& path, const std::string& key)
{
    Db db(path, key, jet::OpenMode::ReadOnly);
    EXPECT_EQ(Rows(db, "SELECT TitelID, TagTitel, Einsatz FROM tblTitel ORDER BY TitelID"), kRows);
    EXPECT_EQ(Rows(db, "PRAGMA user_version"), std::vector<std::string>{"7"});
    // A seq of 9 shows the counter survived even though row 9 itself is gone.
    EXPECT_EQ(Rows(db, "SELECT seq FROM sqlite_sequence"), std::vector<std::string>{"9"});
    EXPECT_EQ(Rows(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The JETTEXT index is used and answers without regard to case.
    EXPECT_EQ(Rows(db, "SELECT TitelID FROM tblTitel INDEXED BY \"tblTitel.TagTitel\" WHERE TagTitel = 'ÄRZTE'"),
              std::vector<std::string>{"2"});
}

// The Db is destroyed inside the lambda, so the file is closed again before the caller goes on.
int OpenError(const std::string& path, const std::string& key)
{
    return ErrorOf([&] { Db db(path, key, jet::OpenMode::ReadOnly); });
}

// One in-place key change: the key the fixture is created with and the key it is compacted to;
// name labels the case.
struct KeyChange {
    const char* name;
    const char* from;
    const char* to;
};

// Test output names the case, never the keys.
void PrintTo(const KeyChange& k, std::ostream* os) { *os << k.name; }

class CompactionKeys : public ::testing::TestWithParam<KeyChange> {};

} // namespace

// After an in-place compaction the new key opens everything and the old key is rejected. No temp
// file remains, and the 0600 mode set before the swap survives it.
TEST_P(CompactionKeys, InPlaceWithNewKeyKeepsEveryRow)
{
    TempDir dir;
    const std::string path = dir / "ZQ.mdb";
    MakeDatabase(path, GetParam().from);
    ::chmod(path.c_str(), 0600);

    jet::CompactInPlace(path, GetParam().from, GetParam().to);

    ExpectIntact(path, GetParam().to);
    // Rejection of the old key shows the file was rewritten under the new one, not merely
    // relabelled.
    EXPECT_EQ(OpenError(path, GetParam().from), jet::errNotADatabase);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"ZQ.mdb"});
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The name generator uses only name, so the generated test names carry no key.
INSTANTIATE_TEST_SUITE_P(Keys, CompactionKeys,
                         ::testing::Values(KeyChange{"NewKey", "47361k", "n3uerKey"},
                                           KeyChange{"ToUnencrypted", "47361k", ""},
                                           KeyChange{"FromUnencrypted", "", "47361k"}),
                         [](const auto& info) { return std::string(info.param.name); });

// CompactDatabase writes a separate file under its own key and leaves the source usable under the
// old one. An existing target is refused with errExists and left untouched.
TEST(Compaction, IntoANewFileOnly)
{
    TempDir dir;
    const std::string source = dir / "ZQ.mdb";
    MakeDatabase(source, "k1");

    jet::CompactDatabase(source, "k1", dir / "copy.mdb", "k2");
    ExpectIntact(dir / "copy.mdb", "k2");
    ExpectIntact(source, "k1");

    WriteText(dir / "there.mdb", "keep me");
    EXPECT_EQ(ErrorOf([&] { jet::CompactDatabase(source, "k1", dir / "there.mdb", "k2"); }), jet::errExists);
    EXPECT_EQ(ReadFile(dir / "there.mdb"), "keep me");
    // A refused compaction leaves no temp file beside the existing target.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"ZQ.mdb", "copy.mdb", "there.mdb"}));
}

// Only creating the copy needs write access, so the mode 0444 on the source must not make the
// export fail.
TEST(Compaction, ReadOnlySourceCompactsIntoANewFile)
{
    TempDir dir;
    const std::string source = dir / "_ZQSprachen.mdb";
    MakeDatabase(source, "");
    // Read-only for every user but root: the export must not ask the source for a write lock.
    ::chmod(source.c_str(), 0444);
    jet::CompactDatabase(source, "", dir / "copy.mdb", "");
    ExpectIntact(dir / "copy.mdb", "");
}

// The lease is held across the call, so the compaction has to notice it and throw errDatabaseInUse
// with a readable message.
TEST(Compaction, RefusedWhileAnotherConnectionHoldsTheFile)
{
    TempDir dir;
    const std::string path = dir / "ZQ.mdb";
    MakeDatabase(path, "k1");
    {
        jet::FileLease lease(path);
        try {
            jet::CompactInPlace(path, "k1", "k2");
            // Reached only if CompactInPlace returned instead of throwing.
            ADD_FAILURE() << "compaction ran while the file was held";
        } catch (const jet::JetError& e) {
            EXPECT_EQ(e.Number(), jet::errDatabaseInUse);
            EXPECT_NE(std::string(e.what()).find("database in use"), std::string::npos);
        }
    }
    // The lease has ended with its scope, so the file can be opened again under the old key.
    ExpectIntact(path, "k1");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"ZQ.mdb"});
}

// The step at which the fault is injected, the errno it raises and the JetError number the
// compaction must report.
struct Fault {
    SwapStep step;
    int error;
    int expected;
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << StepCaseName(f.step, f.error) << " -> error " << f.expected;
}

class CompactionFault : public ::testing::TestWithParam<Fault> {};

// Whichever swap step fails, the original still opens with its old key and no temp file is left
// behind.
TEST_P(CompactionFault, LeavesTheOriginalOpenableWithEveryRow)
{
    TempDir dir;
    const std::string path = dir / "ZQ.mdb";
    MakeDatabase(path, "k1");
    {
        // The fault is active only inside this scope, so ExpectIntact afterwards runs without it.
        jet::ScopedSwapFault fault(GetParam().step, GetParam().error);
        EXPECT_EQ(ErrorOf([&] { jet::CompactInPlace(path, "k1", "k2"); }), GetParam().expected);
    }
    ExpectIntact(path, "k1");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"ZQ.mdb"});
}

// ENOSPC maps to errDiskFull, EACCES to errReadOnly and EIO to errIo. SyncFolder is not listed
// because it follows the rename and is tested on its own.
INSTANTIATE_TEST_SUITE_P(
    EachStep, CompactionFault,
    ::testing::Values(Fault{SwapStep::CreateTemp, ENOSPC, jet::errDiskFull},
                      Fault{SwapStep::CreateTemp, EACCES, jet::errReadOnly},
                      Fault{SwapStep::Write, ENOSPC, jet::errDiskFull}, Fault{SwapStep::Write, EIO, jet::errIo},
                      Fault{SwapStep::Verify, EIO, jet::errIo}, Fault{SwapStep::SyncFile, EIO, jet::errIo},
                      Fault{SwapStep::Rename, EIO, jet::errIo}),
    [](const auto& info) { return StepCaseName(info.param.step, info.param.error); });

// A folder sync that fails after the rename does not make CompactInPlace throw, and the file is
// already the compacted one under k2.
TEST(Compaction, FolderSyncFailureAfterTheSwapKeepsTheCompactedFile)
{
    TempDir dir;
    const std::string path = dir / "ZQ.mdb";
    MakeDatabase(path, "k1");
    jet::ScopedSwapFault fault(SwapStep::SyncFolder, EIO);
    jet::CompactInPlace(path, "k1", "k2");
    ExpectIntact(path, "k2");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"ZQ.mdb"});
}

// Each bad input is tried both in place and into out.mdb. Every error has a fixed number, no error
// message contains any key, and no file is added or changed.
TEST(Compaction, BadInputsGiveClearErrorsAndChangeNoFile)
{
    TempDir dir;
    const std::string db = dir / "ZQ.mdb";
    MakeDatabase(db, "s3cret");
    const std::string text = dir / "notes.mdb";
    // A 3000-byte text file that is not a database.
    WriteText(text, std::string(3000, 'x'));

    struct Case {
        const char* name;
        std::string source;
        std::string key;
        int error;
    };
    for (const Case& c : {Case{"wrong key", db, "wr0ngKey", jet::errNotADatabase},
                          Case{"missing", dir / "missing.mdb", "s3cret", jet::errFileNotFound},
                          Case{"not a database", text, "", jet::errNotADatabase},
                          Case{"not a database, keyed", text, "s3cret", jet::errNotADatabase}}) {
        // inPlace 0 runs CompactDatabase and inPlace 1 runs CompactInPlace, with the same case for
        // both.
        for (int inPlace = 0; inPlace < 2; ++inPlace) {
            try {
                if (inPlace)
                    jet::CompactInPlace(c.source, c.key, "n3w");
                else
                    jet::CompactDatabase(c.source, c.key, dir / "out.mdb", "n3w");
                // Reached only if the call succeeded on bad input.
                ADD_FAILURE() << c.name;
            } catch (const jet::JetError& e) {
                EXPECT_EQ(e.Number(), c.error) << c.name;
                // None of the keys involved may appear in the message.
                for (const char* secret : {"s3cret", "wr0ngKey", "n3w"})
                    EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << c.name << ": " << e.what();
            }
            // out.mdb must not exist even after a failed CompactDatabase.
            EXPECT_EQ(dir.Entries(), (std::set<std::string>{"ZQ.mdb", "notes.mdb"})) << c.name;
        }
    }
    ExpectIntact(db, "s3cret");
    EXPECT_EQ(ReadFile(text), std::string(3000, 'x'));
}

// Runs only when LaeuftOhneDac is true; otherwise the test returns and passes.
TEST(Compaction, ReadOnlyFolder)
{
    if (!testsupport::LaeuftOhneDac())
        return;
    TempDir dir;
    const std::string path = dir / "ZQ.mdb";
    MakeDatabase(path, "k1");
    // Owner read and execute only: the file stays readable, but no new entry can be created in the
    // folder, so in-place compaction fails with errReadOnly.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(ErrorOf([&] { jet::CompactInPlace(path, "k1", "k2"); }), jet::errReadOnly);
    // The folder is made writable again before the checks and before TempDir goes out of scope.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
    ExpectIntact(path, "k1");
}

// A backup copies a database that has an open reader and replaces the older backup file. A failed
// or refused backup keeps the previous backup.
TEST(Backup, CopiesAnOpenDatabaseAndReplacesTheOldBackup)
{
    TempDir dir;
    const std::string source = dir / "ZQ.mdb";
    const std::string target = dir / "_ZQBkup.mdb";
    MakeDatabase(source, "k1");
    WriteText(target, "older backup");

    // A connection that is in the middle of its own read keeps working during the backup.
    Db open(source, "k1", jet::OpenMode::ReadWrite);
    // The backup runs while this connection has an open transaction; the COMMIT afterwards shows
    // the connection still works.
    Exec(open, "BEGIN; SELECT count(*) FROM tblTitel;");
    jet::BackupDatabase(source, "k1", target);
    Exec(open, "COMMIT");
    ExpectIntact(target, "k1");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"ZQ.mdb", "_ZQBkup.mdb"}));

    // A failed backup leaves the previous one.
    Exec(open, "INSERT INTO tblTitel (TagTitel) VALUES ('neu')");
    {
        // A disk-full fault while writing leaves the previous backup, which does not yet contain
        // the row just inserted.
        jet::ScopedSwapFault fault(SwapStep::Write, ENOSPC);
        EXPECT_EQ(ErrorOf([&] { jet::BackupDatabase(source, "k1", target); }), jet::errDiskFull);
    }
    ExpectIntact(target, "k1");
    {
        // A lease on the target, not the source, is enough to refuse the backup.
        jet::FileLease lease(target);
        EXPECT_EQ(ErrorOf([&] { jet::BackupDatabase(source, "k1", target); }), jet::errDatabaseInUse);
    }
    // A backup onto its own source is rejected with errArgument.
    EXPECT_EQ(ErrorOf([&] { jet::BackupDatabase(source, "k1", source); }), jet::errArgument);
    // A wrong source key gives errNotADatabase, and the earlier backup is kept.
    EXPECT_EQ(ErrorOf([&] { jet::BackupDatabase(source, "bad", target); }), jet::errNotADatabase);
    ExpectIntact(target, "k1");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"ZQ.mdb", "_ZQBkup.mdb"}));
}
