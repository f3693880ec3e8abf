#include "MpvConnection.h"

#include "winamp/MpvPlayer.h"

#include <QJsonDocument>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace winamp {
namespace {

// The descriptor number mpv finds its connection on.
constexpr int kChildFd = 3;

std::int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The questions of one tick come within microseconds: the process state and the incoming
// events are looked at once for all of them.
constexpr std::int64_t kAliveRecheckUs = 5000;
constexpr std::int64_t kDrainAgainUs = 1000;

// Ids of the observed properties in property-change events.
enum : long long { kObservePlaylistPos = 1, kObserveIdle = 2, kObservePause = 3, kObserveTime = 4, kObserveDuration = 5 };

std::optional<double> Number(const QJsonObject& m)
{
    const QJsonValue v = m.value("data");
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<bool> Flag(const QJsonObject& m)
{
    const QJsonValue v = m.value("data");
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

} // namespace

std::vector<std::string> MpvPlayer::FixedArguments(int ipcFd)
{
    // No window of its own for sound, neither idle nor playing (a cover picture included): it
    // would cover the program's dialogs, and the program's player window shows what plays. A
    // video opens mpv's window while it plays.
    return {"--no-config", "--idle=yes", "--force-window=no", "--audio-display=no", "--no-terminal",
            "--input-ipc-client=fd://" + std::to_string(ipcFd)};
}

std::unique_ptr<MpvConnection> MpvConnection::Spawn(const std::string& program, const std::vector<std::string>& extra)
{
    int sv[2];
    if (program.empty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return nullptr;
    // dup2 onto the same number would keep close-on-exec set.
    if (sv[1] == kChildFd) {
        int moved = fcntl(sv[1], F_DUPFD_CLOEXEC, kChildFd + 1);
        close(sv[1]);
        if (moved < 0) {
            close(sv[0]);
            return nullptr;
        }
        sv[1] = moved;
    }
    std::vector<std::string> args{program};
    for (auto& a : MpvPlayer::FixedArguments(kChildFd))
        args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--");  // nothing may follow as an option
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The connection first: the socket may sit on 0 to 2 when the caller closed those.
    posix_spawn_file_actions_adddup2(&actions, sv[1], kChildFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(sv[1]);
    if (rc != 0 || pid <= 0) {
        close(sv[0]);
        return nullptr;
    }
    return std::unique_ptr<MpvConnection>(new MpvConnection(sv[0], pid));
}

MpvConnection::~MpvConnection()
{
    if (statFd_ >= 0)
        close(statFd_);
    Close();
    Reap();
}

char MpvConnection::ReadState()
{
    // The state letter of the process's main thread, after the name in parentheses; the file is
    // kept open and read again, which the kernel answers afresh. The main thread's own file gives
    // the same letter as the process's and spares the kernel adding up every thread's figures.
    if (statFd_ < 0 && !exited_) {
        const std::string pid = std::to_string(pid_);
        statFd_ = open(("/proc/" + pid + "/task/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (statFd_ < 0)
        return '\0';
    char stat[512];
    const ssize_t n = pread(statFd_, stat, sizeof stat - 1, 0);
    if (n <= 0)
        return '\0';
    stat[n] = '\0';
    const char* close = std::strrchr(stat, ')');
    return close && close[1] == ' ' ? close[2] : '\0';
}

bool MpvConnection::Stopped()
{
    const char state = ReadState();
    if (state == 'T' || state == 't')
        return true;
    // Any state but a zombie's, read just now, means the process has not ended: the questions
    // that follow within the same tick need not ask the kernel again.
    if (state != '\0' && state != 'Z' && state != 'X')
        aliveCheckedUs_ = NowUs();
    return false;
}

void MpvConnection::Close()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void MpvConnection::Reap()
{
    if (exited_ || pid_ <= 0)
        return;
    // A closed connection makes mpv quit; one that hangs is ended.
    auto waitFor = [this](int ms) {
        for (std::int64_t end = Now() + ms;;) {
            pid_t r = waitpid(pid_, nullptr, WNOHANG);
            if (r == pid_ || (r < 0 && errno == ECHILD))
                return true;
            if (Now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    if (!waitFor(2000)) {
        kill(pid_, SIGTERM);
        if (!waitFor(1000)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    exited_ = true;
}

std::int64_t MpvConnection::NowMs() { return Now(); }

bool MpvConnection::Alive()
{
    if (fd_ < 0 || exited_)
        return false;
    const std::int64_t now = NowUs();
    if (now - aliveCheckedUs_ < kAliveRecheckUs)
        return true;
    aliveCheckedUs_ = now;
    pid_t r = waitpid(pid_, nullptr, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        exited_ = true;
        Close();
        return false;
    }
    return true;
}

bool MpvConnection::ReadSome(int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int n = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (n <= 0)
        return false;
    char chunk[8192];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) {
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return false;
        Close();  // mpv went away
        return false;
    }
    lastHeardMs_ = Now();
    Consume(chunk, static_cast<size_t>(got));
    return true;
}

void MpvConnection::Consume(const char* chunk, size_t size)
{
    buffer_.append(chunk, size);
    for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray(buffer_.data(), static_cast<qsizetype>(nl)));
        buffer_.erase(0, nl + 1);
        if (doc.isObject())
            Dispatch(doc.object());
    }
}

void MpvConnection::Dispatch(const QJsonObject& m)
{
    if (m.contains("request_id") && !m.contains("event")) {
        const long long id = m.value("request_id").toInteger();
        if (pending_.count(id))
            replies_[id] = m;
        return;
    }
    const QString event = m.value("event").toString();
    const long long entry = m.value("playlist_entry_id").toInteger(-1);
    if (event == "start-file") {
        startedEntry = entry;
        lastEndReason.clear();
        soundFailed_ = false;
        soundTold_ = false;
        soundLog_.clear();
        soundEnd_.clear();
    } else if (event == "log-message") {
        NoteLogLine(m.value("prefix").toString().toStdString(), m.value("text").toString().trimmed().toStdString());
    } else if (event == "file-loaded") {
        loadedEntry = startedEntry;
    } else if (event == "playback-restart") {
        ++restarts;
    } else if (event == "end-file") {
        ++ends;
        endedEntries.insert(entry);
        lastEndReason = m.value("reason").toString().toStdString();
        if (m.value("reason").toString() == "error")
            failedEntries.insert(entry);
        const std::string fileError = m.value("file_error").toString().toStdString();
        if (fileError.find("audio output") != std::string::npos) {
            soundFailed_ = true;
            soundEnd_ = fileError;
        }
    } else if (event == "property-change") {
        switch (m.value("id").toInteger()) {
        case kObservePlaylistPos: {
            const long long pos = m.value("data").toInteger(-1);
            if (pos >= 0)
                lastPlayedPos = pos;
            break;
        }
        case kObserveIdle: observed.idle = Flag(m); break;
        case kObservePause: observed.pause = Flag(m); break;
        case kObserveTime: observed.playbackTime = Number(m); break;
        case kObserveDuration: observed.duration = Number(m); break;
        default: break;
        }
    }
}

void MpvConnection::NoteLogLine(const std::string& prefix, const std::string& text)
{
    // Every driver that mpv tries and that fails writes its lines, also when a later one opens;
    // only the player's own line says that none could.
    constexpr std::size_t kMaxLog = 1000;
    if (prefix == "ao" || prefix.rfind("ao/", 0) == 0) {
        if (soundLog_.size() < kMaxLog)
            soundLog_ += (soundLog_.empty() ? "" : "; ") + prefix + ": " + text.substr(0, kMaxLog - soundLog_.size());
    } else if (prefix == "cplayer" && text.find("audio device") != std::string::npos) {
        soundFailed_ = true;
        soundTold_ = true;
    }
}

void MpvConnection::ObserveState()
{
    // The sound output's failures come only as log lines (and a video plays on without sound).
    Send(QJsonArray{"request_log_messages", "error"});
    Send(QJsonArray{"observe_property", kObservePlaylistPos, "playlist-pos"});
    Send(QJsonArray{"observe_property", kObserveIdle, "idle-active"});
    Send(QJsonArray{"observe_property", kObservePause, "pause"});
    Send(QJsonArray{"observe_property", kObserveTime, "playback-time"});
    Send(QJsonArray{"observe_property", kObserveDuration, "duration"});
}

void MpvConnection::Drain()
{
    const std::int64_t now = NowUs();
    if (now - drainedUs_ < kDrainAgainUs)
        return;
    drainedUs_ = now;
    char chunk[8192];
    while (fd_ >= 0) {
        const ssize_t got = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return;   // nothing more has come
        if (got == 0) {
            Close();  // mpv went away
            return;
        }
        lastHeardMs_ = Now();
        Consume(chunk, static_cast<size_t>(got));
        if (static_cast<size_t>(got) < sizeof chunk)
            return;
    }
}

bool MpvConnection::Send(const QJsonArray& command)
{
    if (fd_ < 0)
        return false;
    QJsonObject req{{"command", command}, {"request_id", nextId_++}};
    QByteArray line = QJsonDocument(req).toJson(QJsonDocument::Compact) + '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        ssize_t n = send(fd_, line.constData() + sent, static_cast<size_t>(line.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Close();
            return false;
        }
        sent += n;
    }
    return true;
}

std::optional<QJsonObject> MpvConnection::Request(const QJsonArray& command, int timeoutMs)
{
    if (!Alive())
        return std::nullopt;
    const long long id = nextId_;
    pending_.insert(id);
    if (!Send(command)) {
        pending_.erase(id);
        return std::nullopt;
    }
    std::optional<QJsonObject> reply;
    WaitUntil([&] {
        auto it = replies_.find(id);
        if (it == replies_.end())
            return false;
        reply = it->second;
        replies_.erase(it);
        return true;
    }, timeoutMs);
    pending_.erase(id);
    replies_.erase(id);
    return reply;
}

bool MpvConnection::Ok(const QJsonArray& command, int timeoutMs)
{
    auto reply = Request(command, timeoutMs);
    return reply && reply->value("error").toString() == "success";
}

bool MpvConnection::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const std::int64_t end = Now() + timeoutMs;
    for (;;) {
        if (done())
            return true;
        const std::int64_t left = end - Now();
        if (left <= 0 || fd_ < 0)
            return done();
        ReadSome(static_cast<int>(left));
    }
}

} // namespace winamp
