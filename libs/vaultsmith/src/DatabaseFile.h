#pragma once
#include <string>

namespace vaultsmith {

// Makes an empty database at `path` with `key` (empty: unencrypted). The database is made under
// a temporary name and put in place in one rename, so an existing file is only replaced by a
// database that opens. Refused while a connection holds `path`. Throws jet::JetError.
void CreateDatabaseFile(const std::string& path, const std::string& key);

} // namespace vaultsmith
