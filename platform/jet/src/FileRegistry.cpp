/*
 * Counts, within the process, how many FileLease objects hold each database file. The key is the
 * device and inode, so different paths to one file share one count. A lease adds one when it is
 * built and takes one away on Release, and Holders reads the count for a path. The map and its
 * mutex are reached only through their accessors, and every access holds the lock.
 */
#include "jet/FileRegistry.h"

#include "jet/Error.h"

#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace jet {

namespace {

using FileId = std::pair<unsigned long long, unsigned long long>;

// Never destroyed: a connection held in a static object may release its lease after the
// registry's own static would have gone at exit.
std::mutex& RegistryMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<FileId, int>& Registry()
{
    static std::map<FileId, int>* r = new std::map<FileId, int>;
    return *r;
}

// Because stat follows symlinks, a link and its target give the same id. The function returns
// false when stat fails, and id is then left untouched.
bool IdOf(const std::string& path, FileId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

} // namespace

FileLease::FileLease(const std::string& path)
{
    FileId id;
    // The file is looked up before the lock is taken. A path that cannot be stat'd throws, so a
    // lease is never counted for a missing file.
    if (!IdOf(path, id))
        throw JetError(errFileNotFound, "database file not found: " + path);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    ++Registry()[id];
    dev_ = id.first;
    ino_ = id.second;
    held_ = true;
}

// The moved-from lease loses held_, so only one of the two objects ever takes its count away.
FileLease::FileLease(FileLease&& other) noexcept
    : dev_(other.dev_), ino_(other.ino_), held_(std::exchange(other.held_, false))
{
}

FileLease& FileLease::operator=(FileLease&& other) noexcept
{
    if (this != &other) {
        // This lease's own hold is given up before it takes over the other's, so its old file's
        // count does not leak.
        Release();
        dev_ = other.dev_;
        ino_ = other.ino_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

FileLease::~FileLease() { Release(); }

void FileLease::Release()
{
    if (!held_)
        return;
    // held_ is cleared first, so a second Release, such as the destructor after an explicit call,
    // does nothing.
    held_ = false;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find({dev_, ino_});
    // The entry is erased when its count reaches zero, so Holders reports 0 and the map does not
    // keep unheld files.
    if (it != Registry().end() && --it->second <= 0)
        Registry().erase(it);
}

// A path that cannot be stat'd counts as having no holders.
int FileRegistry::Holders(const std::string& path)
{
    FileId id;
    if (!IdOf(path, id))
        return 0;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(id);
    return it == Registry().end() ? 0 : it->second;
}

} // namespace jet
