#pragma once
// A player for tests: the same surface as the real one, a clock the test moves, scripted
// durations and scripted failures, and a record of what reached it.
#include "winamp/Clock.h"
#include "winamp/Player.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace winamp {

class FakeClock final : public Clock {
public:
    std::int64_t NowMs() override { return now_; }
    void SleepMs(std::int64_t ms) override { now_ += ms > 0 ? ms : 0; }
    void Advance(std::int64_t ms) { SleepMs(ms); }

private:
    std::int64_t now_ = 1'000'000;
};

// NoSound: loads and reports playing, but ends at once with an error (no sound device).
enum class FakeLoad { Ok, Missing, Undecodable, NoSound };
enum class FakeState { Stopped, Playing, Paused };

class FakePlayer final : public Player {
public:
    explicit FakePlayer(FakeClock& clock) : clock_(clock) {}

    // Script.
    void SetDuration(const std::string& file, std::int64_t ms) { durations_[file] = ms; }
    void SetLoad(const std::string& file, FakeLoad load) { loads_[file] = load; }
    void SetStartDelay(std::int64_t ms) { startDelayMs_ = ms; }     // window answers this long after a start
    void SetStartFails(bool fails) { startFails_ = fails; }
    void SetProgram(const std::string& program) { program_ = program; }  // the one that starts; "" any
    void Launch();  // the player runs and answers already
    void Vanish();  // the player is gone (closed by the user, crashed)

    // What happened.
    struct Message {
        Hwnd window;
        std::uint32_t message;
        WParam wParam;
        LParam lParam;
    };
    const std::vector<Message>& Messages() const { return messages_; }
    const std::vector<std::vector<std::string>>& Starts() const { return starts_; }  // program, arguments...
    const std::vector<std::string>& List() const { return list_; }
    FakeState State();
    std::int64_t PositionMs();
    std::size_t Current() const { return current_; }
    bool Running() const { return running_; }
    std::int64_t DefaultDurationMs = 180'000;

    Hwnd FindWindowA(const std::string& className, const std::string& windowName) override;
    LResult SendMessageA(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) override;
    ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    bool Answers() const { return running_ && clock_.NowMs() >= readyAt_; }
    void Update();                        // lets the clock's time pass in the player
    bool StartEntry(std::size_t index);   // false when it cannot be loaded (then stopped)
    bool NoSound() const;                 // the current entry cannot be heard
    std::int64_t Duration(const std::string& file) const;
    LResult Command(WParam id);
    LResult Request(WParam wParam, LParam lParam);

    FakeClock& clock_;
    std::map<std::string, std::int64_t> durations_;
    std::map<std::string, FakeLoad> loads_;
    std::int64_t startDelayMs_ = 0;
    bool startFails_ = false;
    std::string program_;

    bool running_ = false;
    std::int64_t readyAt_ = 0;
    Hwnd window_ = 0;
    ProcessId pid_ = 4000;
    std::vector<std::string> list_;
    std::size_t current_ = 0;
    FakeState state_ = FakeState::Stopped;
    std::int64_t startedAt_ = 0;   // clock time of position 0 while playing
    std::int64_t pausedAt_ = 0;    // position while paused
    LResult lastEnd_ = kEndNone;   // why the last title ended
    std::vector<Message> messages_;
    std::vector<std::vector<std::string>> starts_;
};

} // namespace winamp
