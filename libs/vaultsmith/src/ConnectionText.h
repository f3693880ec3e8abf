#pragma once
// What the library reads of the caller's connection: its properties, to open connections of its
// own beside it, and the file it names.
#include "jet/Connection.h"

#include <string>
#include <string_view>

namespace vaultsmith {

inline constexpr std::string_view kDataSource = "Data Source";
inline constexpr std::string_view kSystemDatabase = "Jet OLEDB:System database";
inline constexpr std::string_view kDatabasePassword = "Jet OLEDB:Database Password";

std::string PropertyOf(const jet::Connection& cn, std::string_view key);

// A new, closed connection with the same properties as `cn`; its files are named by the paths
// FileOf gives.
jet::Connection ConnectionLike(const jet::Connection& cn);

// The file a property names, as an absolute path (empty when unset). A relative path resolves
// against the folder of the database file `cn` has open, never the process's current folder;
// one that has nothing to resolve against is refused (errArgument).
std::string FileOf(const jet::Connection& cn, std::string_view key);
// `path` resolved the same way against the database file `cn` has open.
std::string Resolved(const jet::Connection& cn, const std::string& path);

} // namespace vaultsmith
