#pragma once
#include "jet/Connection.h"
#include "jet/Error.h"
#include "jet/Keying.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>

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

struct TempDir {
    fs::path path;
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        path = fs::temp_directory_path() / ("jetcore-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// Creates a database file with `sql` run in it.
inline void MakeDatabase(const std::string& file, const std::string& key, const std::string& sql)
{
    sqlite3* db = jet::OpenDatabaseFile(file, key, jet::OpenMode::Create);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

inline std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `f` and returns the JetError number it raised (0 when none), checking the text.
template <class F>
int ErrorOf(F&& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const jet::JetError& e) {
        if (text)
            *text = e.what();
        return e.Number();
    }
    return 0;
}

} // namespace jettest
