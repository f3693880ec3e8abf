#pragma once
// Puts an encrypted copy of a database in place of the file: the copy "<file>.crp" is exported
// with the new key, checked (it opens with the key, passes the integrity check and holds every
// row), synced and renamed over the file in one step. The file is never deleted first, so a
// failure at any step leaves it as it was.
#include "jet/Connection.h"

#include <functional>
#include <string>

namespace vaultsmith {

enum class EncryptStep { Export, Verify, SyncFile, Rename, SyncFolder };

class DatabaseEncryptor {
public:
    // `source` names the database by its properties; it must be closed.
    explicit DatabaseEncryptor(const jet::Connection& source);

    const std::string& DatabasePath() const { return path_; }
    const std::string& CopyPath() const { return copy_; }

    // A copy left beside the file can only be from an unfinished export, because the swap is one
    // rename: it is removed once the file itself opens. Throws when the file does not open.
    void ClearLeftoverCopy() const;

    // Throws jet::JetError for a failure before the rename (the copy is removed). Returns false
    // when only the folder sync after the rename failed: the new file is in place all the same.
    bool Run(const std::string& newKey) const;

private:
    void Export(const std::string& newKey, std::vector<std::pair<std::string, std::int64_t>>& rows) const;
    void Verify(const std::string& newKey, const std::vector<std::pair<std::string, std::int64_t>>& rows) const;
    void RemoveCopy() const noexcept;

    jet::Connection source_;
    std::string path_;
    std::string copy_;
};

// Test seam: the hook is asked after each step and makes it fail with the errno it returns.
using EncryptFaultHook = std::function<int(EncryptStep step)>;
void SetEncryptFaultHook(EncryptFaultHook hook);

} // namespace vaultsmith
