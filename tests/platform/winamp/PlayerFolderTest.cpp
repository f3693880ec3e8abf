// The default player folder is the first PATH folder holding an executable player program.
#include "winamp/PlayerFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds folders under a per-process temporary root and checks which PATH string yields which
// folder.
TEST(PlayerFolderTest, FirstExecutableOnPath)
{
    const fs::path root = fs::temp_directory_path() / ("winamp-path-" + std::to_string(getpid()));
    for (auto* d : {"leer", "nurlesbar", "gut", "auch"})
        fs::create_directories(root / d);
    // Written without a permission change, this file gets no execute bit, so its folder is passed
    // over.
    std::ofstream(root / "nurlesbar" / "mpv") << "#!/bin/sh\n";
    for (auto* d : {"gut", "auch"}) {
        std::ofstream(root / d / "mpv") << "#!/bin/sh\n";
        // owner_all gives the owner read, write and execute.
        fs::permissions(root / d / "mpv", fs::perms::owner_all);
    }
    fs::create_directories(root / "ordner" / "mpv");  // a folder of that name is no program
    const std::string leer = (root / "leer").string(), nurlesbar = (root / "nurlesbar").string(),
                      gut = (root / "gut").string(), auch = (root / "auch").string(),
                      ordner = (root / "ordner").string();

    // An empty PATH and empty segments yield no folder, and PATH order decides between two good
    // folders: auch before gut gives auch.
    struct Fall { std::string path; std::string ordner; } faelle[] = {
        {"", ""},
        {leer + ":" + ordner, ""},
        {"::" + leer + "::" + gut + ":" + auch, gut},
        {auch + ":" + gut, auch},
        {nurlesbar + ":" + gut, gut},  // no execute right
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(winamp::DefaultPlayerFolder(f.path), f.ordner);
    }
    fs::remove_all(root);
}

} // namespace
