#pragma once
// One running mpv and its JSON IPC connection (a socket pair, the child's end inherited as a
// descriptor). Replies are matched to requests by request_id; events in between are recorded.
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace winamp {

class MpvConnection {
public:
    // Spawns `program` with the fixed options, the socket descriptor and `extra`. nullptr when
    // the program cannot be started.
    static std::unique_ptr<MpvConnection> Spawn(const std::string& program, const std::vector<std::string>& extra);
    ~MpvConnection();  // closes the socket; the player quits, and is reaped (or killed)

    pid_t Pid() const { return pid_; }
    bool Alive();  // the socket is open and the process has not ended

    // The reply object, nullopt on timeout or a lost connection.
    std::optional<QJsonObject> Request(const QJsonArray& command, int timeoutMs);
    // Sends, reads the reply and tells whether mpv reported "success".
    bool Ok(const QJsonArray& command, int timeoutMs);

    // Sends without waiting; the reply only counts as a sign of life.
    bool Send(const QJsonArray& command);

    // Reads until `done` holds or the time is up; true when it held.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

    // Reads what has already come, without waiting.
    void Drain();

    // Asks mpv to report these properties as they change (ids kObserve...); their values land
    // in `observed`. The first report of each comes at once.
    void ObserveState();

    // The process is stopped (SIGSTOP, a debugger): it cannot answer. Asked afresh each time;
    // a process seen running here counts as alive for Alive()'s next look.
    bool Stopped();
    // Monotonic ms of the last message mpv sent, -1 before the first.
    std::int64_t LastHeardMs() const { return lastHeardMs_; }
    static std::int64_t NowMs();

    // What the events said so far.
    long long startedEntry = -1;   // playlist entry of the last start-file
    long long loadedEntry = -1;    // entry of the last file-loaded
    std::set<long long> endedEntries;    // end-file seen
    std::set<long long> failedEntries;   // end-file with reason "error"
    long long ends = 0;            // end-file events
    long long restarts = 0;        // playback-restart events: a load or a seek has settled
    long long lastPlayedPos = -1;  // last playlist-pos >= 0 seen: the list cursor
    std::string lastEndReason;     // reason of the last end-file since the last start-file

    // Why no sound output could be opened for the last file started ("" while it could): mpv's
    // own error lines of its sound output, or the end's file_error.
    std::string SoundOutputFailure() const { return soundFailed_ ? (soundLog_.empty() ? soundEnd_ : soundLog_) : std::string(); }
    // The player's own line that no sound output could open has come: the drivers' lines are
    // all in. mpv sends log lines after its events, so they may follow the end that names it.
    bool SoundOutputFailureToldWhole() const { return soundTold_; }

    // The observed properties as mpv last reported them; nullopt: unavailable (idle, not loaded).
    struct Observed {
        std::optional<bool> idle;
        std::optional<bool> pause;
        std::optional<double> playbackTime;
        std::optional<double> duration;
    } observed;

private:
    MpvConnection(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
    bool ReadSome(int timeoutMs);  // false when nothing came or the connection ended
    void Consume(const char* chunk, size_t size);  // splits into lines and dispatches them
    void Dispatch(const QJsonObject& message);
    void NoteLogLine(const std::string& prefix, const std::string& text);
    void Close();
    void Reap();
    char ReadState();  // the state letter of /proc/PID/stat, '\0' when unreadable

    int fd_ = -1;
    pid_t pid_ = 0;
    bool exited_ = false;
    int statFd_ = -1;
    std::int64_t aliveCheckedUs_ = -1'000'000'000;
    std::int64_t drainedUs_ = -1'000'000'000;
    std::int64_t lastHeardMs_ = -1;
    long long nextId_ = 1;
    std::string buffer_;
    std::map<long long, QJsonObject> replies_;
    std::set<long long> pending_;  // replies still awaited; late ones are dropped
    bool soundFailed_ = false;     // since the last start-file
    bool soundTold_ = false;       // the player's own line about it, since the last start-file
    std::string soundLog_;         // the sound output's error lines since then, bounded
    std::string soundEnd_;         // the file_error of an end that names the sound output
};

} // namespace winamp
