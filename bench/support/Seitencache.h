#pragma once
// Drops a file's pages from the operating system's page cache, so that the next read comes from
// the disk, as after a reboot or on a library not touched for a while: where a benchmark's
// subject reads the disk, its clock starts on a cold file. A freshly written copy is flushed
// first, since the system keeps dirty pages whatever it is told.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace benchdaten {

inline bool VergissSeiten(const std::filesystem::path& datei)
{
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

} // namespace benchdaten
