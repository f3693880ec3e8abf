#pragma once
// Puts an encrypted copy of a database in place of the file: the copy "<file>.crp" is made by
// the platform's compaction with the new key (which checks that it opens with the key, passes the
// integrity check and holds every row) and renamed over the file in one step. The file is never
// deleted first, so a failure at any step leaves it as it was.
#include "jet/Connection.h"

#include <functional>
#include <string>

namespace vaultsmith {

enum class EncryptStep { Rename, SyncFolder };

class DatabaseEncryptor {
public:
    // `source` names the database, its key and the user who signs in; it must be closed.
    explicit DatabaseEncryptor(const jet::Connection& source);

    const std::string& DatabasePath() const { return path_; }
    const std::string& CopyPath() const { return copy_; }

    // Signs in to the database as the source's user (a wrong user, password or key fails here,
    // with nothing changed), then removes a copy left beside the file: the swap being one rename,
    // such a copy can only be from an unfinished export.
    void SignInAndClearLeftover() const;

    // Throws jet::JetError for a failure before the rename (the copy is removed). Returns false
    // when only the folder sync after the rename failed: the new file is in place all the same.
    bool Run(const std::string& newKey) const;

private:
    void RemoveCopy() const noexcept;

    jet::Connection source_;
    std::string path_;
    std::string copy_;
};

// Test seam: the hook is asked before each step and makes it fail with the errno it returns.
using EncryptFaultHook = std::function<int(EncryptStep step)>;
void SetEncryptFaultHook(EncryptFaultHook hook);

} // namespace vaultsmith
