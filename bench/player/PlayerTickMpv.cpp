// The player's 50 ms tick with the real mpv (audio to the null output, in real time): the
// program's own CPU time (getrusage, this process only, not mpv's) divided by the ticks, over a
// minute while a saved search streams and over a stretch while the player sits idle.
// Goals: at most 1.2 x the peer, the same 50 ms wake-ups with nothing to do, measured in the
// same run, while playing and idle.
#include "PlayerUmgebung.h"

#include "Benchdaten.h"

#include "winamp/MpvPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {

double CpuMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

std::string Mpv()
{
    for (const char* p : {"/usr/bin/mpv", "/usr/local/bin/mpv"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

struct Ergebnis {
    double msJeTick = 0;
    long ticks = 0;
    long long gespielt = 0;
};

// Ticks every 50 ms of real time for `sekunden`; the clock starts before the loop starts the
// player, so the first title's start is part of the figure.
Ergebnis Messe(bool streamen, int sekunden, const std::vector<std::string>& dateien)
{
    winamp::SystemClock uhr;
    winamp::MpvPlayer player(winamp::MpvOptions{{"--ao=null"}});
    playerbench::Umgebung u(player, uhr, streamen, dateien, false);
    auto tick = [&] {
        u.schleife->Tick();
        u.schleife->WarteTick();
    };
    using clock = std::chrono::steady_clock;
    Ergebnis e;
    const double vorher = CpuMs();
    const auto ende = clock::now() + std::chrono::seconds(sekunden);
    u.Starte();
    // Nothing but the tick between the wake-ups: the peer's loop has no more than its sleep.
    auto naechster = clock::now();
    while (clock::now() < ende) {
        tick();
        ++e.ticks;
        naechster += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(naechster);
    }
    // The whole process between the ticks as well: reading mpv's reports counts.
    e.msJeTick = e.ticks ? (CpuMs() - vorher) / e.ticks : 0;
    std::fprintf(stderr, "player %s, pid %lld\n", player.PlayerProcess() ? "running" : "not running",
                 static_cast<long long>(player.PlayerProcess()));
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitelLog", {}, jet::LockType::ReadOnly);
    e.gespielt = std::atoll(rs[0].GetValue().AsText().c_str());
    return e;
}

// The floor on this machine: the same 50 ms wake-ups with nothing to do.
double NurWecken(int sekunden)
{
    using clock = std::chrono::steady_clock;
    auto naechster = clock::now();
    long ticks = 0;
    const double vorher = CpuMs();
    for (const auto ende = clock::now() + std::chrono::seconds(sekunden); clock::now() < ende; ++ticks) {
        naechster += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(naechster);
    }
    return ticks ? (CpuMs() - vorher) / ticks : 0;
}

} // namespace

int main(int argc, char** argv)
{
    int sekunden = 60, leerSekunden = 20;
    if (argc > 1)
        sekunden = std::atoi(argv[1]);
    if (argc > 2)
        leerSekunden = std::atoi(argv[2]);
    const std::string spiel = "player tick with mpv, streaming " + std::to_string(sekunden) + " s";
    const std::string leer = "player tick with mpv, idle " + std::to_string(leerSekunden) + " s";
    if (Mpv().empty()) {
        std::fprintf(stderr, "mpv not found\n");
        return 1;
    }
    std::vector<std::string> dateien;
    try {
        // 200 titles of the shared library, each a file of its own.
        const benchdaten::Bestand b{1, 5000, 1000000};
        benchdaten::TitelDateien(b);
        for (long long id = 1; id <= 200; ++id)
            dateien.push_back(benchdaten::TitelPfad(b, id).string());
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(spiel, "goal <= 1.20 x 50 ms wake-up with nothing to do");
        return 0;
    }
    basGlobal::WinampPfad = QString::fromStdString(Mpv());
    const Ergebnis s = Messe(true, sekunden, dateien);
    std::fprintf(stderr, "streaming: %ld ticks, %lld plays logged\n", s.ticks, s.gespielt);
    const Ergebnis l = Messe(false, leerSekunden, dateien);
    std::fprintf(stderr, "idle: %ld ticks\n", l.ticks);
    const double boden = NurWecken(leerSekunden);
    const std::string wecken = "50 ms wake-up with nothing to do";
    bool ok = benchdaten::DruckeZiel({spiel, "ms", s.msJeTick, boden, wecken, std::nullopt, 1.2});
    ok = benchdaten::DruckeZiel({leer, "ms", l.msJeTick, boden, wecken, std::nullopt, 1.2}) && ok;
    return ok ? 0 : 1;
}
