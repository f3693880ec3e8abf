#include "winamp/PlayerFolder.h"

#include "winamp/Player.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace winamp {

std::string DefaultPlayerFolder(const std::string& pathVariable)
{
    std::stringstream dirs(pathVariable);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty())
            continue;  // an empty entry would mean the current folder: not a place for a player
        std::filesystem::path candidate = std::filesystem::path(dir) / kPlayerProgramName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return dir;
    }
    return {};
}

std::string DefaultPlayerFolder()
{
    const char* path = std::getenv("PATH");
    return DefaultPlayerFolder(path ? path : "");
}

} // namespace winamp
