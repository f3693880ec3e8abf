#pragma once
// A test with a private folder and the files it writes there.
#include "Builders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fmtest {

class FileTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = tmp_.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testsupport::TempDir tmp_{"fieldmerge"};
    const std::filesystem::path dir = tmp_.path;
};

} // namespace fmtest
