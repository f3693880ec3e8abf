#include "winamp/MpvPlayer.h"

#include <chrono>

#include "MpvConnection.h"

#include <QJsonArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace winamp {
namespace {

QJsonArray Cmd(std::initializer_list<QJsonValue> parts) { return QJsonArray(parts); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsPlaylistFile(const std::string& file)
{
    std::string ext = std::filesystem::path(file).extension().string();
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".m3u" || ext == ".m3u8";
}

} // namespace

MpvPlayer::MpvPlayer(MpvOptions options) : options_(std::move(options)) {}

MpvPlayer::~MpvPlayer() = default;

ProcessId MpvPlayer::PlayerProcess() const { return connection_ ? connection_->Pid() : 0; }

bool MpvPlayer::Running()
{
    if (connection_ && !connection_->Alive())
        connection_.reset();
    return connection_ != nullptr;
}

Hwnd MpvPlayer::FindWindowA(const std::string& className, const std::string& windowName)
{
    if (className != kWindowClass || !windowName.empty() || !connection_)
        return 0;
    // The window is there while the connection answers. A stopped player cannot; one that
    // spoke within the last second (property reports while it plays, or the reply to a
    // question asked in passing) still does, and only after a longer silence is it asked and
    // waited for. The look at the process state comes first: it also tells that the process
    // still runs, so the tick waits for no child.
    if (connection_->Stopped() || !Running())
        return 0;
    MpvConnection& c = *connection_;
    c.Drain();
    constexpr std::int64_t kHeardRecentlyMs = 1000, kAskAfterMs = 400;
    const std::int64_t silent = c.LastHeardMs() < 0 ? -1 : MpvConnection::NowMs() - c.LastHeardMs();
    if (silent >= 0 && silent <= kHeardRecentlyMs) {
        if (silent > kAskAfterMs)
            c.Send(Cmd({"get_property", "pid"}));
        return static_cast<Hwnd>(c.Pid());
    }
    if (!c.Request(Cmd({"get_property", "pid"}), options_.replyTimeoutMs))
        return 0;
    return static_cast<Hwnd>(c.Pid());
}

ProcessId MpvPlayer::StartProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    if (!Running()) {
        connection_ = MpvConnection::Spawn(program, options_.extraArguments);
        if (!connection_)
            return 0;
        // The list cursor (for "play" after a stop) and what the play loop asks every tick
        // come as events; the replies are not needed.
        connection_->ObserveState();
    }
    stateStale_ = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kSwitchAdd && i + 1 < arguments.size()) {
            if (!AddFile(arguments[++i]))
                return 0;
        }
    }
    return connection_->Pid();
}

std::string MpvPlayer::SoundOutputFailure()
{
    if (!Running())
        return {};
    MpvConnection& c = *connection_;
    c.Drain();
    // The end of a file may say that the sound output failed before the lines that say which
    // drivers failed and why have come; they are waited for once per file.
    if (c.startedEntry != soundWaitedEntry_ && !c.SoundOutputFailure().empty() && !c.SoundOutputFailureToldWhole()) {
        soundWaitedEntry_ = c.startedEntry;
        c.WaitUntil([&] { return c.SoundOutputFailureToldWhole() || !c.Alive(); }, options_.replyTimeoutMs);
    }
    return c.SoundOutputFailure();
}

bool MpvPlayer::AddFile(const std::string& file)
{
    // An absolute path is never read as a URL or an option.
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(file, ec);
    if (ec)
        return false;
    const QString path = Q(abs.string());
    if (IsPlaylistFile(file)) {
        return connection_->Ok(Cmd({"loadlist", path, "append"}), options_.loadTimeoutMs);
    }

    // Appended; when nothing plays, the player starts it at once and it counts as added once
    // it loaded. The start goes by index: a player still letting go of its last file would
    // not start an appended one by itself.
    MpvConnection& c = *connection_;
    const bool startsNow = IsIdle();
    auto reply = c.Request(Cmd({"loadfile", path, "append"}), options_.loadTimeoutMs);
    if (!reply || reply->value("error").toString() != "success")
        return false;
    if (!startsNow)
        return true;
    const long long entry = reply->value("data").toObject().value("playlist_entry_id").toInteger(-1);
    auto count = c.Request(Cmd({"get_property", "playlist-count"}), options_.replyTimeoutMs);
    const long long n = count ? count->value("data").toInteger(0) : 0;
    if (n <= 0 || !c.Ok(Cmd({"playlist-play-index", static_cast<qint64>(n - 1)}), options_.replyTimeoutMs))
        return false;
    c.WaitUntil([&] { return c.loadedEntry == entry || c.endedEntries.count(entry); }, options_.loadTimeoutMs);
    return c.loadedEntry == entry && !c.failedEntries.count(entry);
}

LResult MpvPlayer::SendMessageA(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam)
{
    if (window == 0 || !Running() || window != static_cast<Hwnd>(connection_->Pid()))
        return 0;
    if (message == WM_COMMAND) {
        stateStale_ = true;
        return Command(wParam);
    }
    if (message == WM_USER)
        return UserRequest(wParam, lParam);
    return 0;
}

bool MpvPlayer::Seek(double seconds)
{
    // The reply only queues the seek; the position is the new one once playback restarted.
    MpvConnection& c = *connection_;
    const long long restarts = c.restarts, ends = c.ends;
    if (!c.Ok(Cmd({"seek", seconds, "absolute+exact"}), options_.replyTimeoutMs))
        return false;
    // A jump to the end ends the title instead.
    c.WaitUntil([&] { return c.restarts > restarts || c.ends > ends || !c.Alive(); }, options_.loadTimeoutMs);
    return true;
}

void MpvPlayer::WaitForIdle()
{
    // The reply to "stop" comes before the player has let go of the file.
    // A busy machine may take a while; an unanswered question is not an answer.
    MpvConnection& c = *connection_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.loadTimeoutMs);
    while (c.Alive() && std::chrono::steady_clock::now() < end) {
        if (Idle().value_or(false))
            return;
        c.WaitUntil([] { return false; }, 10);
    }
}

std::optional<bool> MpvPlayer::Idle()
{
    auto r = connection_->Request(Cmd({"get_property", "idle-active"}), options_.replyTimeoutMs);
    if (!r)
        return std::nullopt;
    return r->value("data").toBool(true);
}

bool MpvPlayer::IsIdle() { return Idle().value_or(true); }

LResult MpvPlayer::Command(WParam id)
{
    MpvConnection& c = *connection_;
    const int t = options_.replyTimeoutMs;
    switch (id) {
    case kCmdPlay:
        // As Winamp: play restarts the current entry; stopped, it starts the entry at the cursor.
        if (!IsIdle()) {
            Seek(0.0);
        } else {
            auto count = c.Request(Cmd({"get_property", "playlist-count"}), t);
            const long long n = count ? count->value("data").toInteger(0) : 0;
            if (n <= 0)
                return 0;
            const long long index = std::clamp(c.lastPlayedPos, 0LL, n - 1);
            c.Ok(Cmd({"playlist-play-index", static_cast<qint64>(index)}), t);
        }
        c.Ok(Cmd({"set_property", "pause", false}), t);
        return 0;
    case kCmdPause:
        if (!IsIdle())
            c.Ok(Cmd({"cycle", "pause"}), t);
        return 0;
    case kCmdStop:
        if (c.Ok(Cmd({"stop", "keep-playlist"}), t))
            WaitForIdle();
        return 0;
    case kCmdNext:
        c.Ok(Cmd({"playlist-next", "weak"}), t);
        return 0;
    case kCmdQuit:
        c.Ok(Cmd({"quit"}), t);
        return 0;
    default:
        return 0;
    }
}

bool MpvPlayer::Sync()
{
    MpvConnection& c = *connection_;
    c.Drain();
    if (!stateStale_)
        return true;
    // Events that mpv sent before these replies are read first, so the replies win.
    const int t = options_.replyTimeoutMs;
    auto value = [&](const char* name) -> std::optional<QJsonValue> {
        auto r = c.Request(Cmd({"get_property", name}), t);
        if (!r)
            return std::nullopt;
        return r->value("error").toString() == "success" ? r->value("data") : QJsonValue();
    };
    const auto idle = value("idle-active");
    if (!idle)
        return false;
    const auto pause = value("pause");
    const auto time = value("playback-time");
    const auto duration = value("duration");
    if (!pause || !time || !duration)
        return false;
    auto& o = c.observed;
    o.idle = idle->isBool() ? std::optional<bool>(idle->toBool()) : std::nullopt;
    o.pause = pause->isBool() ? std::optional<bool>(pause->toBool()) : std::nullopt;
    o.playbackTime = time->isDouble() ? std::optional<double>(time->toDouble()) : std::nullopt;
    o.duration = duration->isDouble() ? std::optional<double>(duration->toDouble()) : std::nullopt;
    // mpv answers a question before it sends the events that came before it: an idle player has
    // ended the file it started, but that end (its reason, and why the sound output could not
    // open) may still be on its way.
    const long long entry = c.startedEntry;
    if (o.idle.value_or(false) && entry >= 0 && !c.endedEntries.count(entry))
        c.WaitUntil([&] { return c.endedEntries.count(entry) > 0 || !c.Alive(); }, t);
    stateStale_ = false;
    return true;
}

LResult MpvPlayer::UserRequest(WParam wParam, LParam lParam)
{
    MpvConnection& c = *connection_;
    const int t = options_.replyTimeoutMs;
    if (lParam == kClearList || lParam == kJumpToTime)
        stateStale_ = true;
    switch (lParam) {
    case kClearList: {
        c.Ok(Cmd({"playlist-clear"}), t);
        c.lastPlayedPos = -1;
        // The player keeps the file it plays; stopped, it may still hold the last one.
        if (IsIdle()) {
            auto count = c.Request(Cmd({"get_property", "playlist-count"}), t);
            for (long long n = count ? count->value("data").toInteger(0) : 0; n > 0; --n)
                c.Ok(Cmd({"playlist-remove", 0}), t);
        }
        return 0;
    }
    case kIsPlaying: {
        // Answered from what mpv reported. A player that is alive but does not answer is busy
        // with its file: "stopped" would make the caller start the next one.
        if (!Sync())
            return c.Alive() ? 1 : 0;
        if (c.observed.idle.value_or(true))
            return 0;
        return c.observed.pause.value_or(false) ? 3 : 1;
    }
    case kOutputTime: {
        // Stopped, there is no position, even while the player still reports its last one;
        // playback-time is how far the title has really been played.
        if (!Sync())
            return -1;
        if (wParam == 0 && c.observed.idle.value_or(false))
            return -1;
        const std::optional<double> v = wParam == 0 ? c.observed.playbackTime : c.observed.duration;
        if (!v)
            return -1;
        const double s = std::max(0.0, *v);
        return wParam == 0 ? static_cast<LResult>(std::floor(s * 1000.0)) : static_cast<LResult>(std::llround(s));
    }
    case kLastEndReason: {
        // A title that plays has not ended.
        if (!Sync() || !c.observed.idle.value_or(false))
            return kEndNone;
        const std::string& r = c.lastEndReason;
        return r.empty() ? kEndNone : r == "eof" ? kEndEof : r == "error" ? kEndError : kEndStopped;
    }
    case kJumpToTime:
        if (IsIdle())
            return -1;
        return Seek(static_cast<double>(wParam) / 1000.0) ? 0 : -1;
    default:
        return 0;
    }
}

} // namespace winamp
