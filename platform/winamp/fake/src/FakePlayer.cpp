/*
 * Simulates the player on a FakeClock by working out its state from clock time only when asked:
 * State, PositionMs, StartProcess and SendMessageA each call Update first, so time the test
 * advances takes effect at the next query. StartProcess records every call, starts the player once
 * (subject to the scripted failure, program and start delay) and appends /ADD files or the lines
 * of .m3u lists. SendMessageA records every message and passes WM_COMMAND to Command and WM_USER
 * to Request only for the current window once it answers. Entries scripted as Missing or
 * Undecodable are skipped.
 */
#include "winamp/FakePlayer.h"

#include <algorithm>
#include <fstream>

namespace winamp {
namespace {

// Takes the text from the last dot and lowercases it, so "Mix.M3U8" counts as a list and a name
// without a dot does not.
bool IsList(const std::string& file)
{
    auto dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".m3u" || ext == ".m3u8";
}

} // namespace

void FakePlayer::Launch()
{
    running_ = true;
    readyAt_ = clock_.NowMs();
    // The handle comes from the next pid, so each launch gets a new handle and one kept from
    // before Vanish no longer matches.
    window_ = static_cast<Hwnd>(++pid_);
}

void FakePlayer::Vanish()
{
    running_ = false;
    window_ = 0;
    list_.clear();
    state_ = FakeState::Stopped;
}

std::int64_t FakePlayer::Duration(const std::string& file) const
{
    auto it = durations_.find(file);
    return it == durations_.end() ? DefaultDurationMs : it->second;
}

// Scans forward from `index` and plays the first entry whose load is unscripted, Ok or NoSound,
// starting at the current clock time; when none is left, current_ stays on the last entry tried.
bool FakePlayer::StartEntry(std::size_t index)
{
    // Like the real player, an entry that cannot be loaded is skipped.
    for (; index < list_.size(); ++index) {
        current_ = index;
        auto it = loads_.find(list_[index]);
        if (it == loads_.end() || it->second == FakeLoad::Ok || it->second == FakeLoad::NoSound) {
            state_ = FakeState::Playing;
            startedAt_ = clock_.NowMs();
            lastEnd_ = kEndNone;
            return true;
        }
    }
    state_ = FakeState::Stopped;
    return false;
}

bool FakePlayer::NoSound() const
{
    auto it = current_ < list_.size() ? loads_.find(list_[current_]) : loads_.end();
    return it != loads_.end() && it->second == FakeLoad::NoSound;
}

void FakePlayer::Update()
{
    // Without a sound device the title is given up as soon as any time passes.
    if (state_ == FakeState::Playing && NoSound() && clock_.NowMs() > startedAt_) {
        state_ = FakeState::Stopped;
        lastEnd_ = kEndError;
        return;
    }
    // Several titles can end in one Advance, and each next title starts at the previous one's end,
    // not at now: with lengths 1000 and 2000 and 2500 ms passed, the second plays at 1500.
    while (state_ == FakeState::Playing && clock_.NowMs() - startedAt_ >= Duration(list_[current_])) {
        const std::int64_t endedAt = startedAt_ + Duration(list_[current_]);
        if (current_ + 1 < list_.size() && StartEntry(current_ + 1)) {
            startedAt_ = endedAt;
        } else {
            state_ = FakeState::Stopped;
            lastEnd_ = kEndEof;
        }
    }
}

FakeState FakePlayer::State()
{
    Update();
    return state_;
}

std::int64_t FakePlayer::PositionMs()
{
    Update();
    switch (state_) {
    // A NoSound title still playing has had no time pass yet, because Update stops it otherwise.
    case FakeState::Playing: return NoSound() ? 0 : clock_.NowMs() - startedAt_;
    case FakeState::Paused: return pausedAt_;
    default: return -1;
    }
}

Hwnd FakePlayer::FindWindowA(const std::string& className, const std::string& windowName)
{
    return className == kWindowClass && windowName.empty() && Answers() ? window_ : 0;
}

ProcessId FakePlayer::StartProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> call{program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    starts_.push_back(call);
    // A player that is already running is reused without checking the program or the scripted
    // failure.
    if (!running_) {
        if (startFails_ || program.empty() || (!program_.empty() && program != program_))
            return 0;
        running_ = true;
        readyAt_ = clock_.NowMs() + startDelayMs_;
        window_ = static_cast<Hwnd>(++pid_);
    }
    Update();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != kSwitchAdd || i + 1 >= arguments.size())
            continue;
        const std::string& file = arguments[++i];
        if (IsList(file)) {
            // The list is read from the real file system; its lines are only appended and start
            // nothing, and a list that cannot be opened returns 0 even after earlier files were
            // added.
            std::ifstream in(file);
            if (!in)
                return 0;
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!line.empty() && line[0] != '#')
                    list_.push_back(line);
            }
            continue;
        }
        // A file added while something plays only joins the list.
        list_.push_back(file);
        // Nothing plays: the added file starts at once and must load.
        if (state_ == FakeState::Stopped && !StartEntry(list_.size() - 1))
            return 0;
    }
    // The window handle doubles as the process id and is never 0 here.
    return static_cast<ProcessId>(window_);
}

LResult FakePlayer::SendMessageA(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam)
{
    messages_.push_back({window, message, wParam, lParam});
    // The message was recorded above even when it is ignored here.
    if (window == 0 || window != window_ || !Answers())
        return 0;
    Update();
    if (message == WM_COMMAND)
        return Command(wParam);
    if (message == WM_USER)
        return Request(wParam, lParam);
    return 0;
}

LResult FakePlayer::Command(WParam id)
{
    switch (id) {
    case kCmdPlay:
        // Play restarts the current entry from 0, even while it plays.
        if (!list_.empty())
            StartEntry(std::min(current_, list_.size() - 1));
        break;
    case kCmdPause:
        if (state_ == FakeState::Playing) {
            pausedAt_ = clock_.NowMs() - startedAt_;
            state_ = FakeState::Paused;
        } else if (state_ == FakeState::Paused) {
            // Moves the start so the position carries on: paused at 4000 and resumed at clock
            // 10000 gives startedAt_ 6000.
            startedAt_ = clock_.NowMs() - pausedAt_;
            state_ = FakeState::Playing;
        }
        break;
    case kCmdStop:
        if (state_ != FakeState::Stopped)
            lastEnd_ = kEndStopped;
        state_ = FakeState::Stopped;
        break;
    case kCmdNext:
        // Past the last entry StartEntry has already stopped playback; current_ is put back on the
        // last entry.
        if (state_ != FakeState::Stopped && !StartEntry(current_ + 1))
            current_ = list_.empty() ? 0 : list_.size() - 1;
        break;
    case kCmdQuit:
        Vanish();
        break;
    default:
        break;
    }
    return 0;
}

LResult FakePlayer::Request(WParam wParam, LParam lParam)
{
    switch (lParam) {
    case kClearList:
        // The real player keeps the file that plays.
        if (state_ != FakeState::Stopped) {
            // Relies on current_ being in range whenever something plays or is paused.
            list_ = {list_[current_]};
        } else {
            list_.clear();
        }
        current_ = 0;
        return 0;
    case kIsPlaying:
        return state_ == FakeState::Playing ? 1 : state_ == FakeState::Paused ? 3 : 0;
    case kOutputTime:
        if (state_ == FakeState::Stopped)
            return -1;
        // The length is rounded to the nearest second: 1499 ms gives 1.
        return wParam == 0 ? PositionMs() : (Duration(list_[current_]) + 500) / 1000;
    case kLastEndReason:
        return state_ == FakeState::Stopped ? lastEnd_ : kEndNone;
    case kJumpToTime:
        if (state_ == FakeState::Stopped)
            return -1;
        if (state_ == FakeState::Paused)
            pausedAt_ = static_cast<std::int64_t>(wParam);
        else
            startedAt_ = clock_.NowMs() - static_cast<std::int64_t>(wParam);
        // A jump past the title's length ends it at once here and may start the next one.
        Update();
        return 0;
    default:
        return 0;
    }
}

} // namespace winamp
