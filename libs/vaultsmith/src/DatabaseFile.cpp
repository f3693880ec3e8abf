#include "DatabaseFile.h"

#include "jet/Error.h"
#include "jet/FileSwap.h"
#include "jet/Keying.h"

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace vaultsmith {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

} // namespace

void CreateDatabaseFile(const std::string& path, const std::string& key)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(path, ec));
    jet::FileSwap swap(path, exists ? jet::SwapMode::Replace : jet::SwapMode::CreateNew);
    swap.Write([&key](const std::string& temp) {
        Handle db(jet::OpenDatabaseFile(temp, key, jet::OpenMode::Create));
        // An empty file opens with any key; the first page written fixes it.
        const int rc = sqlite3_exec(db.get(), "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            jet::ThrowEngineError(db.get(), rc, temp);
    });
    swap.Verify([&key](const std::string& temp) {
        std::error_code sizeError;
        if (fs::file_size(temp, sizeError) == 0 || sizeError)
            throw jet::JetError(jet::errIo, "the new database was not written");
        Handle db(jet::OpenDatabaseFile(temp, key, jet::OpenMode::ReadOnly));
    });
    swap.Commit();
    // The new file takes over the mode of the one it replaces; a read-only old file must not
    // leave a new database that cannot be written.
    struct stat st {};
    if (::stat(swap.Target().c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(swap.Target().c_str(), (st.st_mode & 07777) | S_IWUSR);
}

} // namespace vaultsmith
