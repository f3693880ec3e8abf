#pragma once
#include <filesystem>
#include <string>

namespace makedata {

// Makes the database `target` from the schema script `schemaSql` and the rows of every
// "<table>.tsv" in `rowsDir`, keyed with `key` (empty: unencrypted). Built beside the target and
// renamed over it only when complete.
void MakeDatabase(const std::filesystem::path& schemaSql, const std::filesystem::path& rowsDir,
                  const std::filesystem::path& target, const std::string& key);

} // namespace makedata
