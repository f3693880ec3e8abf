#include "DatabaseFile.h"

#include "Engine.h"

#include "jet/Error.h"
#include "jet/FileSwap.h"
#include "jet/Keying.h"

#include <filesystem>
#include <sys/stat.h>

namespace vaultsmith {

void CreateDatabaseFile(const std::string& path, const std::string& key)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(path, ec));
    jet::FileSwap swap(path, exists ? jet::SwapMode::Replace : jet::SwapMode::CreateNew);
    swap.Write([&key](const std::string& temp) {
        engine::Handle db(jet::OpenDatabaseFile(temp, key, jet::OpenMode::Create));
        // An empty file opens with any key; the first page written fixes it.
        engine::Exec(db.get(), "PRAGMA user_version = 0");
    });
    swap.Verify([&key](const std::string& temp) {
        std::error_code sizeError;
        if (fs::file_size(temp, sizeError) == 0 || sizeError)
            throw jet::JetError(jet::errIo, "the new database was not written");
        engine::Handle db(jet::OpenDatabaseFile(temp, key, jet::OpenMode::ReadOnly));
    });
    swap.Commit();
    // The new file takes over the mode of the one it replaces; a read-only old file must not
    // leave a new database that cannot be written.
    struct stat st {};
    if (::stat(swap.Target().c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(swap.Target().c_str(), (st.st_mode & 07777) | S_IWUSR);
}

} // namespace vaultsmith
