#pragma once
// Replaces a file atomically: a temporary file in the same folder is written, given the
// original's owner, group (where this process may set them) and mode, flushed to disk and renamed
// over the original. Until the rename the original is untouched; a failure removes the temporary
// file and raises error 115. Temporary files that killed rewrites left in the folder are removed
// first (RemoveStaleTempFiles) unless the caller did that already; the folder is flushed after
// the rename unless the caller flushes it later (FlushFolder).
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <sys/types.h>

namespace frametide {

class ReadFile;

class FileReplacer {
public:
    enum class Step { Create, Write, Mode, Sync, Close, Rename, Folder };

    // Test seam: called before each step; a non-zero result is taken as that step's errno.
    using FaultHook = std::function<int(Step)>;
    static void SetFaultHook(FaultHook hook);

    // target: the real path to replace (symlinks resolved); shownPath: the path for messages.
    FileReplacer(std::string target, mode_t mode, uid_t owner, gid_t group, std::string shownPath,
                 std::string source, bool removeStale = true, bool flushFolder = true);
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    void Write(const std::uint8_t* p, std::size_t n);
    // Appends length bytes of from, starting at offset, in chunks.
    void CopyFrom(const ReadFile& from, std::uint64_t offset, std::uint64_t length);
    // Gives the file its owner, group and mode and starts its flush on a helper thread, so the
    // caller can go on while the disk works; Commit waits for that flush and reports it as its
    // own. Until Commit the original is untouched.
    void StartFlush();
    void Commit();
    const std::string& Target() const { return m_target; }
    const std::string& ShownPath() const { return m_shownPath; }

    // The folder that holds path, and flushing its entries; the latter raises error 115 for
    // shownPath on failure.
    static std::string FolderOf(const std::string& path);
    static void FlushFolder(const std::string& folder, const std::string& shownPath, const std::string& source);

private:
    void SetOwnerAndMode();
    int WaitForFlush();   // the started flush's errno; 0 when none was started
    void FlushOwnFolder();
    [[noreturn]] void Fail(Step step, int err);
    int Inject(Step step) const;

    std::string m_target;
    mode_t m_mode;
    uid_t m_owner;
    gid_t m_group;
    std::string m_shownPath;
    std::string m_source;
    std::string m_tempName;
    int m_fd = -1;
    bool m_committed = false;
    bool m_flushFolder = true;
    bool m_modeSet = false;
    std::future<int> m_flush;
};

} // namespace frametide
