#pragma once
// Permission cases: root reads a 0000 folder, so such a test runs its body in a child without
// root's file-permission overrides. Call at the start of the test; it returns true in the process
// that must run the body (the child, or the test itself when not root), false in a root parent
// after the child ran (its failures are reported here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testsupport {

inline bool LaeuftOhneDac()
{
    if (std::getenv("QUILVAREN_OHNE_DAC") || ::geteuid() != 0)
        return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char selbst[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", selbst, sizeof selbst - 1);
    EXPECT_GT(n, 0);
    const std::string befehl = std::string("QUILVAREN_OHNE_DAC=1 setpriv --inh-caps=-dac_override,-dac_read_search "
                                           "--bounding-set=-dac_override,-dac_read_search '") +
                               selbst + "' --gtest_filter='" + info->test_suite_name() + "." + info->name() + "'";
    EXPECT_EQ(std::system(befehl.c_str()), 0) << befehl;
    return false;
}

} // namespace testsupport
