// The start as the user waits for it: the real program under its own Xvfb, from exec until the
// main window is mapped, on a copy of the shared library (50,000 titles, 1,000,000 play-log
// rows) in a fresh user folder. Goal: the main window within 0.5 s beyond the splash's wait of
// 1 s. Printed without a goal: peak memory at that moment and a few seconds later (the title
// recordset and the player follow the window), and the first start of a day (compaction due).
// The log clean-up at start is off, so that the log keeps its million rows from run to run.
// In player mode: from the player window's showing until mpv plays the first title (the mpv
// window's title names the file), with the titles' sound files on disk; goal 1.5 s.
#include "Benchdaten.h"

#include "core/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basStart.h"
#include "core/basTools.h"

#include "QuilvarenCredentials.h"

#include <QApplication>
#include <QDate>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

namespace {

pid_t Starte(const std::vector<std::string>& args, const std::vector<std::string>& env, int ausgabe = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (const auto& e : env)
            putenv(const_cast<char*>(e.c_str()));
        const int leer = open("/dev/null", O_RDWR);
        dup2(leer, 0);
        dup2(ausgabe >= 0 ? ausgabe : leer, 1);
        dup2(leer, 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Beende(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string Lies(const std::string& befehl)
{
    std::string out;
    if (FILE* f = popen(befehl.c_str(), "r")) {
        char b[512];
        while (fgets(b, sizeof b, f))
            out += b;
        pclose(f);
    }
    return out;
}

// True once a visible window "Quilvaren" of the normal type (not the splash) is mapped.
bool HauptfensterDa(const std::string& display)
{
    std::string ids = Lies("DISPLAY=" + display + " xdotool search --onlyvisible --name '^Quilvaren$' 2>/dev/null");
    std::size_t a = 0;
    while (a < ids.size()) {
        const std::size_t e = ids.find('\n', a);
        const std::string id = ids.substr(a, e - a);
        a = e == std::string::npos ? ids.size() : e + 1;
        if (!id.empty() &&
            Lies("DISPLAY=" + display + " xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("NORMAL") !=
                std::string::npos)
            return true;
    }
    return false;
}

long SpitzeKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string z;
    while (std::getline(in, z))
        if (z.rfind("VmHWM:", 0) == 0)
            return std::stol(z.substr(6));
    return 0;
}

// The user folder's database with the options a start reads; `verdichtetAm` dates the last compaction.
void BereiteVor(const benchdaten::Bestand& b, const fs::path& home, const QString& verdichtetAm, bool player = false)
{
    fs::remove_all(home);
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all);
    benchdaten::KopiereDatenbank(b, home / "ZQ.mdb");
    DB().TitelDB.Open("Data Source=" + (home / "ZQ.mdb").string() + ";Jet OLEDB:Database Password=" +
                      benchdaten::Schluessel());
    basStart::ConfigInit();
    basTools::SetzeOption(1, verdichtetAm);
    basTools::SetzeOption(13, QStringLiteral("1;0;0"));   // compaction on, log clean-up off
    // The main window first, or the player window without its first-start notice.
    basTools::SetzeOption(23, player ? QStringLiteral("1") : QStringLiteral("0"));
    basTools::SetzeOption(29, QStringLiteral("1"));
    GibDBFrei();
}

struct Lauf {
    double ms = -1;
    long kbFenster = 0, kbDanach = 0;
};

Lauf Miss(const std::string& programm, const std::string& display, const fs::path& home, const fs::path& laufzeit)
{
    fs::create_directories(laufzeit);
    fs::permissions(laufzeit, fs::perms::owner_all);
    Lauf l;
    const auto t0 = Uhr::now();
    const pid_t pid = Starte({programm}, {"DISPLAY=" + display, "QUILVAREN_HOME=" + home.string(),
                                          "XDG_RUNTIME_DIR=" + laufzeit.string(), "QT_QPA_PLATFORM=xcb"});
    while (std::chrono::duration<double>(Uhr::now() - t0).count() < 60) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return l;
        if (HauptfensterDa(display)) {
            l.ms = std::chrono::duration<double, std::milli>(Uhr::now() - t0).count();
            l.kbFenster = SpitzeKb(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    l.kbDanach = SpitzeKb(pid);
    Beende(pid);
    return l;
}

// The name of a visible window of mpv once it plays a file ("<title> - mpv"), else empty.
bool MpvSpielt(const std::string& display)
{
    const std::string ids = Lies("DISPLAY=" + display + " xdotool search --onlyvisible --name ' - mpv$' 2>/dev/null");
    std::size_t a = 0;
    while (a < ids.size()) {
        const std::size_t e = ids.find('\n', a);
        const std::string id = ids.substr(a, e - a);
        a = e == std::string::npos ? ids.size() : e + 1;
        if (!id.empty() &&
            Lies("DISPLAY=" + display + " xdotool getwindowname " + id + " 2>/dev/null").rfind("No file", 0) != 0)
            return true;
    }
    return false;
}

// Player mode: from the player window's showing until mpv plays the first planned title.
double MissPlayer(const std::string& programm, const std::string& display, const fs::path& home,
                  const fs::path& laufzeit)
{
    fs::create_directories(laufzeit);
    fs::permissions(laufzeit, fs::perms::owner_all);
    const auto t0 = Uhr::now();
    const pid_t pid = Starte({programm}, {"DISPLAY=" + display, "QUILVAREN_HOME=" + home.string(),
                                          "XDG_RUNTIME_DIR=" + laufzeit.string(), "QT_QPA_PLATFORM=xcb"});
    double ms = -1;
    std::optional<Uhr::time_point> fenster;
    while (std::chrono::duration<double>(Uhr::now() - t0).count() < 60) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
        if (!fenster && HauptfensterDa(display))
            fenster = Uhr::now();
        if (fenster && MpvSpielt(display)) {
            ms = std::chrono::duration<double, std::milli>(Uhr::now() - *fenster).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Beende(pid);
    return ms;
}

double Median(std::vector<double> w)
{
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QString::fromUtf8(quilvaren::credentials::kDBBenutzer);
    const std::string programm = (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "quilvaren").string();
    const benchdaten::Bestand b{1, 50000, 1000000};
    const fs::path home = benchdaten::Ordner() / "start-home", laufzeit = benchdaten::Ordner() / "start-runtime";
    if (argc == 3 && std::string(argv[1]) == "--prepare") {
        // Only the user folder, for a look at the start by hand or under a profiler.
        BereiteVor(b, argv[2], basGlobal::JetztAlsText());
        return 0;
    }

    int rohr[2];
    if (pipe(rohr) != 0)
        return 1;
    const pid_t xvfb = Starte({"Xvfb", "-displayfd", std::to_string(rohr[1]), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"},
                              {}, -1);
    // Xvfb writes the display number to the given descriptor once it accepts clients.
    close(rohr[1]);
    char nummer[16] = {};
    const ssize_t n = read(rohr[0], nummer, sizeof nummer - 1);
    close(rohr[0]);
    if (n <= 0) {
        std::fprintf(stderr, "bench_start: Xvfb did not start\n");
        return 1;
    }
    const std::string display = ":" + std::string(nummer, std::strcspn(nummer, "\n"));

    int status = 0;
    try {
        const QString heute = basGlobal::JetztAlsText();
        std::vector<double> zeiten;
        long kbFenster = 0, kbDanach = 0;
        for (int i = 0; i < 5; ++i) {
            BereiteVor(b, home, heute);
            const Lauf l = Miss(programm, display, home, laufzeit);
            if (l.ms < 0) {
                std::fprintf(stderr, "bench_start: the main window did not show\n");
                status = 1;
                break;
            }
            zeiten.push_back(l.ms);
            kbFenster = std::max(kbFenster, l.kbFenster);
            kbDanach = std::max(kbDanach, l.kbDanach);
        }
        if (!zeiten.empty()) {
            benchdaten::Ziel z("start to the main window, 50000 titles, 1000000 log rows", "ms", Median(zeiten));
            z.hoechstens = 1500;   // the splash's 1 s and 0.5 s
            benchdaten::DruckeZiel(z);
            benchdaten::DruckeZiel({"peak memory when the main window shows", "MB", kbFenster / 1024.0});
            benchdaten::DruckeZiel({"peak memory 4 s later (titles and player loaded)", "MB", kbDanach / 1024.0});
        }
        {
            benchdaten::TitelDateien(b);
            std::vector<double> spiel;
            for (int i = 0; i < 3; ++i) {
                BereiteVor(b, home, heute, true);
                const double ms = MissPlayer(programm, display, home, laufzeit);
                if (ms >= 0)
                    spiel.push_back(ms);
            }
            if (spiel.empty()) {
                std::fprintf(stderr, "bench_start: the player window played nothing\n");
                status = 1;
            } else {
                benchdaten::Ziel z("player window open to the first title playing (mpv), 50000 titles", "ms",
                                   Median(spiel));
                z.hoechstens = 1500;
                benchdaten::DruckeZiel(z);
            }
        }
        BereiteVor(b, home, QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) +
                                QStringLiteral(" 08:00:00"));
        const Lauf tag = Miss(programm, display, home, laufzeit);
        if (tag.ms >= 0)
            benchdaten::DruckeZiel({"first start of a day (compaction), to the main window", "ms", tag.ms});
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("start to the main window, 50000 titles, 1000000 log rows", "goal <= 1500 ms");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_start: %s\n", e.what());
        status = 1;
    }
    Beende(xvfb);
    fs::remove_all(home);
    fs::remove_all(laufzeit);
    return status;
}
