#pragma once
#include "jet/Error.h"
#include "jet/Workgroup.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace sectest {

namespace fs = std::filesystem;

// A fresh folder per test with a new workgroup file in it.
class WorkgroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "jetsec-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        for (char& c : leaf)
            if (c == '/')
                c = '_';
        dir = fs::temp_directory_path() / leaf;
        fs::remove_all(dir);
        fs::create_directories(dir);
        wgPath = (dir / "velmor.mdw").string();
        wg = jet::Workgroup::Create(wgPath);
    }
    void TearDown() override
    {
        wg.reset();
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string wgPath;
    std::shared_ptr<jet::Workgroup> wg;
};

// The JetError number a call throws, 0 when it does not throw.
inline int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
        return 0;
    } catch (const jet::JetError& e) {
        return e.Number();
    }
}

} // namespace sectest
