#pragma once
// File tests and reading for the tag object.
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "frametide/Frames.h"

#include "common/JournalTemp.h"

namespace frametide {

// True for a regular file (after symlinks); False for folders, devices, pipes and missing paths.
bool FileExists(const std::string& path);

// True when the file has no write permission bit or this process may not write it.
// Error 109 when the file does not exist.
bool IsFileReadOnly(const std::string& path);

// The end of the name of every temporary file of a rewrite; it marks the file as this program's.
inline constexpr const char* kTempMarker = journaltemp::kRewriteMarker;

// The mkstemps template for the temporary file beside path: "<path>.XXXXXX.quilvaren-new", the
// name shortened when it is very long.
std::string MakeTempFileName(const std::string& path);

// A new temporary file at MakeTempFileName(path)'s pattern, its name recorded in the program's
// run journal first when one is set: the open descriptor (0600, close-on-exec) and the name, or
// -1 with errno set (journaltemp::kJournalRefused when the journal failed).
int CreateTempFile(const std::string& path, std::string& name);
// The journal and its data folder, for a failure of the journal.
std::string TempFileJournalWhere();
// Strikes the name from the run journal once the file is renamed or removed.
void StrikeTempFile(const std::string& name);
// True when the program keeps a run journal of the rewrites' new files.
bool HasTempFileJournal();

// Removes what killed rewrites left in the folder: regular files named "<name>.XXXXXX" plus the
// marker whose original "<name>" is beside them and that are older than a minute. Anything else
// is left alone, and failures are ignored.
void RemoveStaleTempFiles(const std::string& folder);

// What tells one state of a file from another: a file written or replaced since differs in its
// change time, inode or size.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedSec = -1;
    long changedNsec = 0;
    bool operator==(const FileIdentity&) const = default;
};

// An open file for reading, closed when the object goes. Failures raise error 114 with the
// given source and the path the caller named.
class ReadFile {
public:
    ReadFile(const std::string& path, std::string source);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    int Fd() const { return m_fd; }
    std::uint64_t Size() const { return m_size; }
    mode_t Mode() const { return m_mode; }
    uid_t Owner() const { return m_uid; }
    gid_t Group() const { return m_gid; }
    const FileIdentity& Identity() const { return m_identity; }
    // Up to n bytes from offset; bytes past the end of the file read as zero.
    Bytes ReadAt(std::uint64_t offset, std::size_t n) const;
    [[noreturn]] void Fail(int err) const;
    // Closes the file early; nothing may be read after.
    void Close();

private:
    std::string m_path;
    std::string m_source;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    mode_t m_mode = 0;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    FileIdentity m_identity;
};

} // namespace frametide
