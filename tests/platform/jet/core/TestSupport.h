/*
 * Helpers for the jet core tests: a gtest printer that shows a jet::Value as its type number and
 * text, or Null; a temporary directory with a fixed prefix; and MakeDatabase, which creates a
 * database file through jet::OpenDatabaseFile, runs SQL in it and closes it.
 */
#pragma once
#include "jet/Connection.h"
#include "jet/Error.h"
#include "jet/Keying.h"
#include "support/JetError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace jet {
// Readable values in test failures.
inline void PrintTo(const Value& v, std::ostream* os)
{
    if (v.IsNull())
        *os << "Null";
    else
        *os << static_cast<int>(v.Type()) << ":" << v.AsText();
}
} // namespace jet

namespace jettest {

namespace fs = std::filesystem;

struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("jetcore") {}
};
using testsupport::ReadFile;
using testsupport::ErrorOf;

// Creates a database file with `sql` run in it.
inline void MakeDatabase(const std::string& file, const std::string& key, const std::string& sql)
{
    sqlite3* db = jet::OpenDatabaseFile(file, key, jet::OpenMode::Create);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases the buffer it points into.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close_v2(db);
    // The check comes after the close, so a failing statement still frees the handle; ASSERT_EQ
    // here only returns from this helper.
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

} // namespace jettest
