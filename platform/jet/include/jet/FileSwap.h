#pragma once
// Atomic replacement of a file: the new content is produced in a temporary file beside the
// target, synced, and renamed over the target; the folder is synced last. The target is never
// deleted first, so a failure at any step leaves it as it was and removes the temporary file.
#include "common/JournalTemp.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// Every temporary file the program makes carries this in its name, so that a start can tell the
// leftovers of a killed run from the user's own files.
inline constexpr const char* kTempMarker = journaltemp::kReplaceMarker;

// The run journal of the program that uses the library. `record` is told the exact names of
// temporary files before they are made and answers 0 once the names are kept safely, else an
// errno (nothing is made then); `strike` is told them again once they are renamed or removed.
// `where` names the journal and its data folder for a failure of `record`. Without a journal the
// names come from mkostemp.
struct TempFileJournal {
    std::function<int(const std::vector<std::string>& names)> record;
    std::function<void(const std::vector<std::string>& names)> strike;
    std::function<std::string()> where;
};
void SetTempFileJournal(TempFileJournal journal);

// Creates a new temporary file "<prefix>XXXXXX<suffix>" (six random letters and digits),
// recorded in the run journal first, with `engineJournal` together with the "-journal" the
// database engine may put beside it. Answers the open descriptor (mode 0600, close-on-exec)
// and the name, or -1 with errno set (journaltemp::kJournalRefused when the run journal failed).
int CreateTempFile(const std::string& prefix, const std::string& suffix, std::string& path, bool engineJournal = false);
// Strikes a temporary file from the run journal (and its "-journal") once it is renamed or removed.
void StrikeTempFile(const std::string& path, bool engineJournal = false);

enum class SwapStep { CreateTemp, Write, Verify, SyncFile, Rename, SyncFolder };

enum class SwapMode {
    Replace,    // the target may exist and is replaced
    CreateNew,  // the target must not exist (errExists); it is never overwritten
};

class FileSwap {
public:
    // Refuses (errDatabaseInUse, "database in use") while connections of this process hold the
    // target beyond the caller's own `ownHolds`, then creates the temporary file. A replaced target
    // keeps its mode; a new one gets `newFileMode` (0: what the umask allows). Throws JetError.
    explicit FileSwap(const std::string& target, SwapMode mode = SwapMode::Replace, int ownHolds = 0,
                      unsigned newFileMode = 0);
    ~FileSwap();  // removes the temporary file unless committed
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }

    // Lets `produce` fill the temporary file (it exists, empty, when called).
    void Write(const std::function<void(const std::string& tempPath)>& produce);
    void WriteBytes(std::string_view bytes);
    // Lets `check` throw when the produced file is not what it should be.
    void Verify(const std::function<void(const std::string& tempPath)>& check);

    // Syncs the temporary file, gives it the target's mode bits, renames it over the target and
    // syncs the folder. Once the rename is done the swap stands: a failing folder sync cannot
    // undo it and is answered with false (the new file is in place; only whether the rename
    // survives a power loss is uncertain). Throws JetError for a failure before the rename.
    bool Commit();

private:
    void Discard() noexcept;

    std::string target_;
    std::string temp_;
    SwapMode mode_;
    int ownHolds_;
    unsigned mode_bits_ = 0;
    bool committed_ = false;
};

// Replaces (or creates) `target` with `bytes` through a FileSwap.
bool ReplaceFileContents(const std::string& target, std::string_view bytes);

// Test seam: the hook is asked before each step (for Write and Verify: after the content was
// produced or checked) and makes that step fail with the errno it returns; 0 lets it run.
using SwapFaultHook = std::function<int(SwapStep step)>;
void SetSwapFaultHook(SwapFaultHook hook);

// Injects `error` at `step` for as long as it lives.
class ScopedSwapFault {
public:
    ScopedSwapFault(SwapStep step, int error);
    ~ScopedSwapFault();
    ScopedSwapFault(const ScopedSwapFault&) = delete;
    ScopedSwapFault& operator=(const ScopedSwapFault&) = delete;
};

} // namespace jet
