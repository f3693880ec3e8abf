#pragma once
#include <filesystem>

namespace makedata {

// Makes the workgroup file with the program's users: the database user with every right on every
// table (also the scratch tables made at run time), the administrative user in "Admins".
void MakeWorkgroup(const std::filesystem::path& target);

} // namespace makedata
