#pragma once
// Which database files this process holds open, by device and inode. A file swap (compaction,
// restore, migration) is refused while another connection holds the file, because Linux lets the
// file be renamed under an open connection that would then write into nothing.
#include <string>

namespace jet {

class FileLease {
public:
    FileLease() = default;
    explicit FileLease(const std::string& path);   // registers the file (it must exist)
    FileLease(FileLease&& other) noexcept;
    FileLease& operator=(FileLease&& other) noexcept;
    FileLease(const FileLease&) = delete;
    FileLease& operator=(const FileLease&) = delete;
    ~FileLease();
    void Release();

private:
    unsigned long long dev_ = 0, ino_ = 0;
    bool held_ = false;
};

class FileRegistry {
public:
    // How many leases are held on the file at `path` (0 for a missing file).
    static int Holders(const std::string& path);
};

} // namespace jet
