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

// A new, closed connection with the same properties as `cn`.
jet::Connection ConnectionLike(const jet::Connection& cn);

// The file a property names, made absolute against the current folder (empty when unset).
std::string FileOf(const jet::Connection& cn, std::string_view key);

} // namespace vaultsmith
