#pragma once
// Helpers of the file tests: a private folder per test and small file and database probes.
#include "support/JetError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace testfiles {

namespace fs = std::filesystem;

struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("jetfiles") {}
};

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using testsupport::ErrorOf;
using testsupport::ReadFile;

} // namespace testfiles

#include "jet/FileSwap.h"
#include "jet/Keying.h"

#include <sqlite3.h>
#include <vector>

namespace testfiles {

inline void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string text = err ? err : "";
    sqlite3_free(err);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

// Every row of `sql`, its values joined by '|' (NULL as "NULL").
inline std::vector<std::string> Rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            row += (i ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : std::string("NULL"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// A readable name for a test case that injects `error` at `step`.
inline std::string StepCaseName(jet::SwapStep step, int error)
{
    static const char* const steps[] = {"CreateTemp", "Write", "Verify", "SyncFile", "Rename", "SyncFolder"};
    return std::string(steps[static_cast<int>(step)]) + "_errno" + std::to_string(error);
}

// A database handle that closes itself.
struct Db {
    sqlite3* h = nullptr;
    explicit Db(const std::string& path, const std::string& key = "", jet::OpenMode mode = jet::OpenMode::Create)
        : h(jet::OpenDatabaseFile(path, key, mode))
    {
    }
    ~Db() { Close(); }
    void Close()
    {
        sqlite3_close_v2(h);
        h = nullptr;
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    operator sqlite3*() const { return h; }
};

} // namespace testfiles
