#pragma once
// Registry stand-in: the default of the player-folder option is the folder of the player
// program on PATH ("" when there is none); the program in a folder is
// folder + "/" + kPlayerProgramName.
#include <string>

namespace winamp {

std::string DefaultPlayerFolder();
std::string DefaultPlayerFolder(const std::string& pathVariable);

} // namespace winamp
