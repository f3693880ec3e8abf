#pragma once
// The player surface over mpv: the player program is the mpv executable, started with its JSON
// IPC on an inherited socket, so it ends when this object (or the process) closes the
// connection. It opens no window of its own for sound; a video shows in mpv's window while it
// plays.
#include "winamp/Player.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winamp {

class MpvConnection;

struct MpvOptions {
    std::vector<std::string> extraArguments;  // added after the fixed options, e.g. "--ao=null"
    int replyTimeoutMs = 300;                 // one request and its reply
    int loadTimeoutMs = 3000;                 // a handed-over file until it loaded or failed
};

class MpvPlayer final : public Player {
public:
    explicit MpvPlayer(MpvOptions options = {});
    ~MpvPlayer() override;  // closes the connection and reaps the player
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    Hwnd FindWindowA(const std::string& className, const std::string& windowName) override;
    LResult SendMessageA(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) override;
    ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments) override;
    // From mpv's log (its error lines of the sound output) and from the end of a title whose
    // sound output could not be opened.
    std::string SoundOutputFailure() override;

    // Process id of the running player, 0 when none.
    ProcessId PlayerProcess() const;

    // The fixed start options, before the extra ones.
    static std::vector<std::string> FixedArguments(int ipcFd);

private:
    bool Running();
    LResult Command(WParam id);
    LResult UserRequest(WParam wParam, LParam lParam);
    std::optional<bool> Idle();  // nullopt: no answer in time
    bool IsIdle();
    bool Seek(double seconds);
    void WaitForIdle();
    bool AddFile(const std::string& file);
    // Brings the observed state up to date: reads the events that came, and after a command of
    // ours asks mpv once for the values the command may have changed. False when mpv did not
    // answer that question.
    bool Sync();

    // Set by every command; the observed state is then asked for once before it is trusted.
    bool stateStale_ = true;
    long long soundWaitedEntry_ = -1;   // the file whose sound output lines were waited for

    MpvOptions options_;
    std::unique_ptr<MpvConnection> connection_;
};

} // namespace winamp
