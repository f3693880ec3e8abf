/*
 * Tests opening keyed database files and counting per-file leases. OpenError opens and at once
 * closes a file, returning 0 or the thrown JetError number, and also checks that the key text
 * never appears in the error message. The tests cover the right, a wrong and an empty key, a
 * missing file, and a file that is not a database. The last test checks that FileRegistry counts
 * FileLease holders per file even when it is reached through a symlink.
 */
#include "jet/Error.h"
#include "jet/FileRegistry.h"
#include "jet/Keying.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("jetkey") {}
};

void Exec(sqlite3* db, const char* sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

int OpenError(const std::string& path, const std::string& key, jet::OpenMode mode = jet::OpenMode::ReadWrite)
{
    try {
        sqlite3_close_v2(jet::OpenDatabaseFile(path, key, mode));
        return 0;
    } catch (const jet::JetError& e) {
        // std::string::find of an empty needle returns 0, so for an empty key a one-byte needle
        // keeps this check from failing every time.
        EXPECT_EQ(std::string(e.what()).find(key.empty() ? "\x01" : key), std::string::npos) << "secret in error text";
        return e.Number();
    }
}

} // namespace

TEST(Keying, EncryptedFileOpensOnlyWithItsKey)
{
    TempDir dir;
    const std::string db = (dir.path / "k.db").string();
    // Creates the file under this key; the later opens use ReadWrite, which needs the file to
    // exist.
    sqlite3* h = jet::OpenDatabaseFile(db, "47361k", jet::OpenMode::Create);
    Exec(h, "CREATE TABLE t(x TEXT COLLATE JETTEXT); INSERT INTO t VALUES('a');");
    sqlite3_close_v2(h);

    EXPECT_EQ(OpenError(db, "47361k"), 0);
    // A wrong key and no key both give errNotADatabase.
    EXPECT_EQ(OpenError(db, "wrong1"), jet::errNotADatabase);
    EXPECT_EQ(OpenError(db, ""), jet::errNotADatabase);
}

TEST(Keying, BadFilesGiveClearErrorsAndAreNotCreated)
{
    TempDir dir;
    const std::string missing = (dir.path / "missing.db").string();
    // A missing file in ReadWrite mode raises errFileNotFound and is not created.
    EXPECT_EQ(OpenError(missing, "s3cr3tKey"), jet::errFileNotFound);
    EXPECT_FALSE(fs::exists(missing));

    const std::string text = (dir.path / "text.db").string();
    // 4096 bytes of text: with or without a key, the opens fail, and the unchanged size shows
    // nothing was written.
    std::ofstream(text) << std::string(4096, 'x');
    EXPECT_EQ(OpenError(text, ""), jet::errNotADatabase);
    EXPECT_EQ(OpenError(text, "s3cr3tKey"), jet::errNotADatabase);
    EXPECT_EQ(fs::file_size(text), 4096u);
}

// b.db is a symlink to a.db, so leases taken through either name count on one file. Moving a lease
// keeps the count at 2, and leaving the block drops it to 0, so the moved-from lease releases
// nothing.
TEST(FileRegistry, CountsLeasesPerFileAcrossNames)
{
    TempDir dir;
    const fs::path a = dir.path / "a.db";
    std::ofstream(a) << "x";
    fs::create_symlink(a, dir.path / "b.db");
    EXPECT_EQ(jet::FileRegistry::Holders(a.string()), 0);
    {
        jet::FileLease one(a.string());
        jet::FileLease two((dir.path / "b.db").string());
        EXPECT_EQ(jet::FileRegistry::Holders(a.string()), 2);
        jet::FileLease moved(std::move(two));
        EXPECT_EQ(jet::FileRegistry::Holders(a.string()), 2);
    }
    EXPECT_EQ(jet::FileRegistry::Holders(a.string()), 0);
}
