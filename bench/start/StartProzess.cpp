// The start as the user waits for it: the real program under its own Xvfb, from exec until its
// first window is mapped (seen as the X server's MapNotify event), on a copy of the shared library
// in a fresh user folder whose database is dropped from the page cache before each run.
// Figures at 5,000, 50,000 and 200,000 titles (1,000,000 play-log rows each); every run is printed,
// the goal takes the median of all of them. The splash stands for a fixed wait that the program
// does not shorten; it is printed and subtracted ("beyond the splash").
// - Main window: at most 1.5 s beyond the splash at 50,000 titles; a bare Qt window, started the
//   same way, is the peer.
// - Player mode: exec to the player window, at most 1.5 s beyond the splash; then the first title
//   playing (mpv reports the playback's start), at most 1.5 s after the player window.
// - The first start of a day (compaction due): at most 1.5 x a bare sqlcipher_export of the same
//   file, measured in the same run from a cold page cache.
// - The first start after the upgrade on a library scanned by an earlier version, whose Ogg
//   comments hold their covers' picture fields: the one-time clean-up that cuts them out, timed
//   alone on a fresh copy from a cold page cache, at most 1.5 x a bare SQL pass that cuts the same
//   items from the same rows of another such copy; and that start as the user waits for it, with
//   whether the progress window showed. Every other start runs on a copy where it is done.
// - Growth: each road at most 4.5 x from 50,000 to 200,000 titles.
// The log clean-up at start is off, so that the log keeps its million rows from run to run.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/start/Startablauf.h"
#include "core/upkeep/Startpflege.h"
#include "planning/PlanTabellen.h"
#include "core/basGlobal.h"
#include "core/start/basStart.h"
#include "core/basTools.h"

#include "jet/Keying.h"

#include "QuilvarenCredentials.h"

#include <QApplication>
#include <QDate>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

namespace {

double Ms(Uhr::time_point a, Uhr::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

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
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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

// The file's pages leave the page cache (written back first, since dirty pages stay).
void Verdraenge(const fs::path& datei)
{
    const int fd = open(datei.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// Watches the X server for top-level windows being mapped; the time is taken as the event arrives.
class Fensterwache {
public:
    explicit Fensterwache(const std::string& display)
    {
        c_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c_))
            throw std::runtime_error("no connection to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &maske);
        name_ = Atom("_NET_WM_NAME");
        typ_ = Atom("_NET_WM_WINDOW_TYPE");
        normal_ = Atom("_NET_WM_WINDOW_TYPE_NORMAL");
        splash_ = Atom("_NET_WM_WINDOW_TYPE_SPLASH");
        utility_ = Atom("_NET_WM_WINDOW_TYPE_UTILITY");
        xcb_flush(c_);
    }
    ~Fensterwache() { xcb_disconnect(c_); }

    // Forgets the events so far (windows of earlier runs).
    void Leere()
    {
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_))
            free(e);
        werkzeug_ = false;
    }

    // Whether a tool window (as the progress window is) was mapped since Leere, up to the
    // window that Warte waited for.
    bool WerkzeugfensterGesehen() const { return werkzeug_; }

    // The moment a window of the normal type titled `titel` was mapped; none when `kind` ended
    // or `sekunden` passed first.
    std::optional<Uhr::time_point> Warte(const std::string& titel, pid_t kind, double sekunden)
    {
        const auto ende = Uhr::now() + std::chrono::milliseconds(static_cast<long>(sekunden * 1000));
        while (Uhr::now() < ende) {
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, 50);
            const auto jetzt = Uhr::now();
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t w = map ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
                free(e);
                if (map && Werkzeug(w))
                    werkzeug_ = true;
                else if (map && Normal(w) && Titel(w) == titel)
                    return jetzt;
            }
            if (xcb_connection_has_error(c_))
                throw std::runtime_error("the X connection broke");
            if (kind > 0 && waitpid(kind, nullptr, WNOHANG) == kind)
                return std::nullopt;
        }
        return std::nullopt;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }

    std::string Titel(xcb_window_t w)
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name_, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        std::string t;
        if (r)
            t.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return t;
    }

    bool Normal(xcb_window_t w)
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, typ_, XCB_ATOM_ATOM, 0, 16), nullptr);
        // Qt lists NORMAL after a window's own type as a fallback: the splash has it too.
        bool normal = false, splash = false;
        if (r) {
            const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
                normal = normal || a[i] == normal_;
                splash = splash || a[i] == splash_;
            }
        }
        normal = normal && !splash;
        if (std::getenv("BENCH_START_ZEIGE") && r) {
            std::fprintf(stderr, "map 0x%x: %d types, first %s:", w, xcb_get_property_value_length(r) / 4,
                         normal ? "normal" : "other");
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                std::fprintf(stderr, " %u", static_cast<const xcb_atom_t*>(xcb_get_property_value(r))[i]);
            std::fprintf(stderr, " (utility %u)\n", utility_);
        }
        free(r);
        return normal;
    }

    // Qt lists NORMAL after a tool window's own type too.
    bool Werkzeug(xcb_window_t w)
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, typ_, XCB_ATOM_ATOM, 0, 16), nullptr);
        bool werkzeug = false;
        if (r) {
            const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                werkzeug = werkzeug || a[i] == utility_;
        }
        free(r);
        return werkzeug;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t name_ = 0, typ_ = 0, normal_ = 0, splash_ = 0, utility_ = 0;
    bool werkzeug_ = false;
};

// mpv's own report that the first title plays: the player program is a wrapper that runs mpv
// without sound output and with a second IPC socket, on which mpv announces "playback-restart".
class Mpvwache {
public:
    Mpvwache(const fs::path& ordner) : socket_(ordner / "mpv-bench.sock"), programm_(ordner / "mpv")
    {
        std::ofstream(programm_) << "#!/bin/sh\nexec /usr/bin/mpv --ao=null --input-ipc-server=" << socket_.string()
                                 << " \"$@\"\n";
        fs::permissions(programm_, fs::perms::owner_all);
    }
    ~Mpvwache() { Schliesse(); }
    const fs::path& Programm() const { return programm_; }

    // The moment the first title started playing, or none after `sekunden`.
    std::optional<Uhr::time_point> Warte(pid_t kind, double sekunden)
    {
        const auto ende = Uhr::now() + std::chrono::milliseconds(static_cast<long>(sekunden * 1000));
        // mpv makes its socket as it starts, before it is handed the first title.
        while (fd_ < 0 && Uhr::now() < ende) {
            if (waitpid(kind, nullptr, WNOHANG) == kind)
                return std::nullopt;
            if (fs::exists(socket_)) {
                fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un a{};
                a.sun_family = AF_UNIX;
                std::strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
                if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                    close(fd_);
                    fd_ = -1;
                }
            }
            if (fd_ < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd_ < 0)
            return std::nullopt;
        // A title that already plays answers this with a time (then the moment is now).
        const std::string frage = "{\"command\":[\"get_property\",\"playback-time\"],\"request_id\":7}\n";
        if (write(fd_, frage.data(), frage.size()) != static_cast<ssize_t>(frage.size()))
            return std::nullopt;
        std::string gelesen;
        while (Uhr::now() < ende) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const auto jetzt = Uhr::now();
            char b[4096];
            const ssize_t n = read(fd_, b, sizeof b);
            if (n <= 0)
                return std::nullopt;
            gelesen.append(b, static_cast<size_t>(n));
            for (std::size_t e; (e = gelesen.find('\n')) != std::string::npos; gelesen.erase(0, e + 1)) {
                const std::string zeile = gelesen.substr(0, e);
                if (zeile.find("\"playback-restart\"") != std::string::npos ||
                    (zeile.find("\"request_id\":7") != std::string::npos &&
                     zeile.find("\"error\":\"success\"") != std::string::npos))
                    return jetzt;
            }
        }
        return std::nullopt;
    }

    void Schliesse()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        fs::remove(socket_);
    }

private:
    fs::path socket_, programm_;
    int fd_ = -1;
};

// What the start finds done of the work a start does once per database.
enum class Stand {
    Gepflegt,     // as an earlier start of this version leaves the library
    NeueVersion,  // the first start of this version: nothing of it done
    AltGescannt,  // a library scanned by an earlier version, its comments not yet cleaned up
};

// The user folder's database with the options a start reads; `verdichtetAm` dates the last compaction.
void BereiteVor(const benchdaten::Bestand& b, const fs::path& home, const QString& verdichtetAm, bool player = false,
                const fs::path& mpv = {}, Stand stand = Stand::Gepflegt)
{
    fs::remove_all(home);
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all);
    if (stand == Stand::AltGescannt)
        benchdaten::KopiereDatei(benchdaten::AltGescannteDatenbank(b), home / "ZQ.mdb");
    else
        benchdaten::KopiereDatenbank(b, home / "ZQ.mdb");
    DB().TitelDB.Open("Data Source=" + (home / "ZQ.mdb").string() + ";Jet OLEDB:Database Password=" +
                      benchdaten::Schluessel());
    basStart::ConfigInit();
    basTools::SetzeOption(1, verdichtetAm);
    basTools::SetzeOption(13, QStringLiteral("1;0;0"));   // compaction on, log clean-up off
    // The main window first, or the player window without its first-start notice.
    basTools::SetzeOption(23, player ? QStringLiteral("1") : QStringLiteral("0"));
    basTools::SetzeOption(29, QStringLiteral("1"));
    if (!mpv.empty())
        basTools::SetzeOption(4, QString::fromStdString(mpv.string()));
    // As an earlier start of this version leaves a database: what a start adds once (the index
    // of titles without a tag title, the player's PlaylistLog, the clean-up of stored comments)
    // is there. That first start after an upgrade is measured apart.
    if (stand != Stand::NeueVersion) {
        Startpflege::SetzeLeereTagTitel();
        planung::ErzeugePlaylistLogWennNoetig(DB().TitelDB);
    }
    if (stand == Stand::Gepflegt)
        Startpflege::EntferneBildfelderAusKommentaren();
    GibDBFrei();
    Verdraenge(home / "ZQ.mdb");
}

struct Umgebung {
    std::string programm, display;
    fs::path home, laufzeit;
    std::vector<std::string> Env() const
    {
        return {"DISPLAY=" + display, "QUILVAREN_HOME=" + home.string(), "XDG_RUNTIME_DIR=" + laufzeit.string(),
                "QT_QPA_PLATFORM=xcb"};
    }
};

struct Lauf {
    double ms = -1;        // exec to the window
    double spielMs = -1;   // the window to the first title playing (player mode)
    long kbFenster = 0, kbDanach = 0;
};

Lauf Miss(const Umgebung& u, Fensterwache& wache, Mpvwache* mpv = nullptr, bool speicher = false)
{
    fs::remove_all(u.laufzeit);
    fs::create_directories(u.laufzeit);
    fs::permissions(u.laufzeit, fs::perms::owner_all);
    Lauf l;
    wache.Leere();
    if (mpv)
        mpv->Schliesse();   // mpv makes its socket anew, maybe long before the window shows
    const auto t0 = Uhr::now();
    const pid_t pid = Starte({u.programm}, u.Env());
    if (const auto da = wache.Warte("Quilvaren", pid, 120)) {
        l.ms = Ms(t0, *da);
        l.kbFenster = SpitzeKb(pid);
        if (mpv) {
            if (const auto spielt = mpv->Warte(pid, 60))
                l.spielMs = Ms(*da, *spielt);
            mpv->Schliesse();
        }
        if (speicher) {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            l.kbDanach = SpitzeKb(pid);
        }
    }
    Beende(pid);
    return l;
}

// The peer: a bare Qt window started the same way.
double MissPeer(const Umgebung& u, Fensterwache& wache)
{
    wache.Leere();
    const auto t0 = Uhr::now();
    const std::string peer = (fs::path(u.programm).parent_path() / "peer_qtfenster").string();
    const pid_t pid = Starte({peer}, u.Env());
    const auto da = wache.Warte("Quilvaren peer", pid, 30);
    Beende(pid);
    return da ? Ms(t0, *da) : -1;
}

// The peer of the day's first start: a bare sqlcipher_export of the same file into a new one,
// with the program's cipher settings, from a cold page cache.
double MissExport(const fs::path& quelle, const fs::path& ziel)
{
    fs::remove(ziel);
    std::ofstream{ziel};   // the connection opens without create, so ATTACH needs the file
    Verdraenge(quelle);
    const auto t0 = Uhr::now();
    sqlite3* db = jet::OpenDatabaseFile(quelle.string(), benchdaten::Schluessel(), jet::OpenMode::ReadWrite);
    const std::string attach = "ATTACH DATABASE '" + ziel.string() + "' AS neu KEY '" + benchdaten::Schluessel() +
                               "'; PRAGMA neu.cipher_page_size = 1024; PRAGMA neu.kdf_iter = 64000;"
                               " SELECT sqlcipher_export('neu'); DETACH DATABASE neu;";
    char* fehler = nullptr;
    const int rc = sqlite3_exec(db, attach.c_str(), nullptr, nullptr, &fehler);
    sqlite3_close_v2(db);
    const double ms = Ms(t0, Uhr::now());
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "bench_start: export failed: %s\n", fehler ? fehler : "?");
        sqlite3_free(fehler);
        return -1;
    }
    fs::remove(ziel);
    return ms;
}

// The peer of the one-time clean-up: a bare SQL pass over a fresh copy of the same file, from a
// cold page cache, with the program's cipher settings: the comments of Ogg titles that hold a
// picture field are read once, the items that begin with a picture key (any case) cut out in
// memory, and the rest written back in one transaction. Answers the ms and the rows written.
std::pair<double, long long> MissBlankenDurchgang(const fs::path& quelle, const fs::path& kopie)
{
    benchdaten::KopiereDatei(quelle, kopie);
    Verdraenge(kopie);
    const auto t0 = Uhr::now();
    sqlite3* db = jet::OpenDatabaseFile(kopie.string(), benchdaten::Schluessel(), jet::OpenMode::ReadWrite);
    auto fuehre = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bare pass: ") + sqlite3_errmsg(db));
    };
    auto bild = [](std::string_view teil) {
        for (std::string_view k : {"METADATA_BLOCK_PICTURE=", "COVERART=", "COVERARTMIME="}) {
            if (teil.size() < k.size())
                continue;
            std::size_t i = 0;
            while (i < k.size() && std::toupper(static_cast<unsigned char>(teil[i])) == k[i])
                ++i;
            if (i == k.size())
                return true;
        }
        return false;
    };
    fuehre("BEGIN");
    std::vector<std::pair<long long, std::string>> neu;
    sqlite3_stmt* lies = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT TitelID, TagKommentar FROM tblTitel WHERE VollerPfad LIKE '%.ogg' AND "
                       "(TagKommentar LIKE '%METADATA_BLOCK_PICTURE=%' OR TagKommentar LIKE '%COVERART%')",
                       -1, &lies, nullptr);
    while (sqlite3_step(lies) == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(lies, 1));
        const std::string_view text(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(lies, 1)));
        std::string rest;
        bool weg = false, erstes = true;
        for (std::size_t von = 0;;) {
            const std::size_t bis = text.find(';', von);
            const std::string_view teil = text.substr(von, bis == std::string_view::npos ? bis : bis - von);
            if (bild(teil)) {
                weg = true;
            } else {
                if (!erstes)
                    rest += ';';
                rest += teil;
                erstes = false;
            }
            if (bis == std::string_view::npos)
                break;
            von = bis + 1;
        }
        if (weg)
            neu.emplace_back(sqlite3_column_int64(lies, 0), std::move(rest));
    }
    sqlite3_finalize(lies);
    sqlite3_stmt* schreib = nullptr;
    sqlite3_prepare_v2(db, "UPDATE tblTitel SET TagKommentar = ? WHERE TitelID = ?", -1, &schreib, nullptr);
    for (const auto& [id, text] : neu) {
        sqlite3_bind_text(schreib, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(schreib, 2, id);
        if (sqlite3_step(schreib) != SQLITE_DONE)
            throw std::runtime_error(std::string("bare pass: ") + sqlite3_errmsg(db));
        sqlite3_reset(schreib);
    }
    sqlite3_finalize(schreib);
    fuehre("COMMIT");
    sqlite3_close_v2(db);
    const double ms = Ms(t0, Uhr::now());
    fs::remove(kopie);
    return {ms, static_cast<long long>(neu.size())};
}

// The program's one-time clean-up alone, on a fresh copy from a cold page cache, from opening
// the main connection as the start does to its end.
double MissBereinigung(const fs::path& quelle, const fs::path& home)
{
    fs::remove_all(home);
    fs::create_directories(home);
    benchdaten::KopiereDatei(quelle, home / "ZQ.mdb");
    Verdraenge(home / "ZQ.mdb");
    const auto t0 = Uhr::now();
    DB().TitelDB.Open("Data Source=" + (home / "ZQ.mdb").string() + ";Jet OLEDB:Database Password=" +
                      benchdaten::Schluessel());
    long long geschrieben = -1;
    Startpflege::EntferneBildfelderAusKommentaren([&](long long erledigt, long long gesamt) {
        if (erledigt == gesamt)
            geschrieben = erledigt;
    });
    GibDBFrei();
    const double ms = Ms(t0, Uhr::now());
    fs::remove_all(home);
    return geschrieben > 0 ? ms : -1;
}

double Median(std::vector<double> w)
{
    std::sort(w.begin(), w.end());
    return w.empty() ? -1 : w[w.size() / 2];
}

std::string Liste(const std::vector<double>& w)
{
    std::string s;
    for (double x : w)
        s += (s.empty() ? "" : ", ") + std::to_string(static_cast<long>(x + 0.5));
    return s;
}

std::string Titel(long long n) { return std::to_string(n) + " titles"; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QString::fromUtf8(quilvaren::credentials::kDBBenutzer);
    const std::string programm = (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "quilvaren").string();
    const fs::path home = benchdaten::Ordner() / "start-home", laufzeit = benchdaten::Ordner() / "start-runtime";
    // bench_start [--prepare|--prepare-player|--prepare-day|--prepare-old-scan FOLDER] [--titles N ...] [--only start|upgrade|player|day] [--runs N]
    std::vector<long long> groessen;
    std::string nur;
    int laeufe = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--prepare-day") {
            BereiteVor({1, 50000, 1000000}, argv[i + 1],
                       QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00"));
            return 0;
        }
        if (a == "--prepare-old-scan") {
            BereiteVor({1, 50000, 1000000}, argv[i + 1], basGlobal::JetztAlsText(), false, {}, Stand::AltGescannt);
            return 0;
        }
        if (a == "--prepare" || a == "--prepare-player") {
            // Only the user folder, for a look at the start by hand or under a profiler.
            const fs::path ordner = argv[i + 1];
            fs::path mpv;
            if (a == "--prepare-player") {
                fs::create_directories(ordner.parent_path() / "mpv-bin");
                mpv = Mpvwache(ordner.parent_path() / "mpv-bin").Programm();
            }
            BereiteVor({1, 50000, 1000000}, ordner, basGlobal::JetztAlsText(), !mpv.empty(), mpv);
            return 0;
        }
        if (a == "--titles")
            groessen.push_back(std::atoll(argv[i + 1]));
        else if (a == "--only")
            nur = argv[i + 1];
        else if (a == "--runs")
            laeufe = std::max(1, std::atoi(argv[i + 1]));
    }
    if (groessen.empty())
        groessen = {5000, 50000, 200000};
    const auto soll = [&](const char* road) { return nur.empty() || nur == road; };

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
    const Umgebung u{programm, ":" + std::string(nummer, std::strcspn(nummer, "\n")), home, laufzeit};
    const double splash = Startablauf::kSplashWarteMs;
    std::printf("the splash's own wait: %.0f ms (subtracted from every start below)\n", splash);
    std::printf("runs per figure: %d, all printed in their order (the first included); the goal takes their median\n",
                laeufe);

    int status = 0;
    try {
        Fensterwache wache(u.display);
        const QString heute = basGlobal::JetztAlsText();
        const QString gestern =
            QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00");
        // Per road and size: the median beyond the splash.
        std::map<std::string, std::map<long long, double>> mediane;
        const auto drucke = [&](const std::string& road, const std::string& was, long long titel,
                                const std::vector<double>& w, std::optional<double> peer, const std::string& peerName,
                                std::optional<double> hoechstens, std::optional<double> malPeer) {
            if (w.empty()) {
                std::fprintf(stderr, "bench_start: %s, %s: no run succeeded\n", was.c_str(), Titel(titel).c_str());
                status = 1;
                return;
            }
            std::printf("%s, %s: runs %s ms\n", was.c_str(), Titel(titel).c_str(), Liste(w).c_str());
            const double m = Median(w);
            mediane[road][titel] = m;
            benchdaten::Ziel z(was + ", " + Titel(titel) + ", 1000000 log rows", "ms", m, peer, peerName);
            if (titel == 50000) {
                z.hoechstens = hoechstens;
                z.hoechstensMalPeer = malPeer;
            }
            if (!benchdaten::DruckeZiel(z))
                status = 1;
        };

        std::vector<double> peer;
        for (int i = 0; i < laeufe; ++i)
            if (const double ms = MissPeer(u, wache); ms >= 0)
                peer.push_back(ms);
        std::printf("bare Qt window (peer): runs %s ms\n", Liste(peer).c_str());
        const std::optional<double> peerMs = peer.empty() ? std::nullopt : std::optional<double>(Median(peer));

        for (const long long titel : groessen) {
            const benchdaten::Bestand b{1, titel, 1000000};
            if (soll("start")) {
                std::vector<double> w;
                long kbFenster = 0, kbDanach = 0;
                for (int i = 0; i < laeufe; ++i) {
                    BereiteVor(b, home, heute);
                    const Lauf l = Miss(u, wache, nullptr, titel == 50000);
                    if (l.ms >= 0)
                        w.push_back(l.ms - splash);
                    kbFenster = std::max(kbFenster, l.kbFenster);
                    kbDanach = std::max(kbDanach, l.kbDanach);
                }
                drucke("start", "exec to the main window beyond the splash", titel, w, peerMs, "bare Qt window",
                       1500.0, std::nullopt);
                if (titel == 50000) {
                    // Once per database: the first start of this version on a database from before.
                    BereiteVor(b, home, heute, false, {}, Stand::NeueVersion);
                    const Lauf l = Miss(u, wache);
                    if (l.ms >= 0)
                        benchdaten::DruckeZiel({"first start after an upgrade (tag-title index made), exec to the main "
                                                "window beyond the splash, 50000 titles",
                                                "ms", l.ms - splash});
                }
                if (titel == 50000 && kbFenster) {
                    benchdaten::DruckeZiel({"peak memory when the main window shows, 50000 titles", "MB", kbFenster / 1024.0});
                    benchdaten::DruckeZiel({"peak memory 4 s later (titles and player loaded), 50000 titles", "MB",
                                            kbDanach / 1024.0});
                }
            }
            if (soll("upgrade") && titel == 50000) {
                // The first start after the upgrade on a library scanned by the version before.
                const fs::path alt = benchdaten::AltGescannteDatenbank(b);
                std::vector<double> blank, schritt;
                long long zeilen = 0;
                for (int i = 0; i < laeufe; ++i) {
                    const auto [ms, n] = MissBlankenDurchgang(alt, home.parent_path() / "blank-pass.mdb");
                    blank.push_back(ms);
                    zeilen = n;
                    if (const double s = MissBereinigung(alt, home); s >= 0)
                        schritt.push_back(s);
                }
                std::printf("bare SQL pass cutting the picture fields of %lld Ogg comments (peer), %s: runs %s ms\n",
                            zeilen, Titel(titel).c_str(), Liste(blank).c_str());
                std::printf("the program's one-time clean-up of the same, %s: runs %s ms\n", Titel(titel).c_str(),
                            Liste(schritt).c_str());
                if (schritt.size() != blank.size()) {
                    std::fprintf(stderr, "bench_start: a clean-up run failed\n");
                    status = 1;
                } else if (!benchdaten::DruckeZiel({"one-time clean-up of stored comments (" + std::to_string(zeilen) +
                                                        " Ogg comments with pictures), cold, 50000 titles",
                                                    "ms", Median(schritt), Median(blank), "bare SQL pass", std::nullopt,
                                                    1.5})) {
                    status = 1;
                }
                BereiteVor(b, home, heute, false, {}, Stand::AltGescannt);
                const Lauf l = Miss(u, wache);
                const bool verlauf = wache.WerkzeugfensterGesehen();
                if (l.ms >= 0) {
                    benchdaten::DruckeZiel({"first start after the upgrade on a library scanned by the previous version "
                                            "(clean-up of " + std::to_string(zeilen) + " comments, progress window " +
                                                (verlauf ? "shown" : "NOT shown") +
                                                "), exec to the main window beyond the splash, 50000 titles",
                                            "ms", l.ms - splash, Median(blank), "bare SQL pass"});
                }
                if (!verlauf || l.ms < 0)
                    status = 1;
            }
            if (soll("player")) {
                benchdaten::TitelDateien(b);
                Mpvwache mpv(benchdaten::Ordner());
                std::vector<double> fenster, spiel;
                for (int i = 0; i < laeufe; ++i) {
                    BereiteVor(b, home, heute, true, mpv.Programm());
                    const Lauf l = Miss(u, wache, &mpv);
                    if (l.ms >= 0)
                        fenster.push_back(l.ms - splash);
                    if (l.spielMs >= 0)
                        spiel.push_back(l.spielMs);
                }
                if (titel == 50000) {
                    BereiteVor(b, home, heute, true, mpv.Programm(), Stand::NeueVersion);
                    const Lauf l = Miss(u, wache, &mpv);
                    if (l.ms >= 0)
                        benchdaten::DruckeZiel({"first start after an upgrade (tag-title index and PlaylistLog made), "
                                                "player mode: exec to the player window beyond the splash, 50000 titles",
                                                "ms", l.ms - splash});
                }
                drucke("player", "player mode: exec to the player window beyond the splash", titel, fenster, peerMs,
                       "bare Qt window", 1500.0, std::nullopt);
                drucke("spiel", "player mode: the player window to the first title playing (mpv)", titel, spiel,
                       std::nullopt, {}, 1500.0, std::nullopt);
            }
            if (soll("day")) {
                std::vector<double> w, export_;
                for (int i = 0; i < laeufe; ++i) {
                    BereiteVor(b, home, gestern);
                    if (const double ms = MissExport(home / "ZQ.mdb", home / "export.mdb"); ms >= 0)
                        export_.push_back(ms);
                    Verdraenge(home / "ZQ.mdb");
                    const Lauf l = Miss(u, wache);
                    if (l.ms >= 0)
                        w.push_back(l.ms - splash);
                }
                std::printf("bare sqlcipher_export (peer), %s: runs %s ms\n", Titel(titel).c_str(), Liste(export_).c_str());
                drucke("day", "first start of a day (compaction), exec to the main window beyond the splash", titel, w,
                       export_.empty() ? std::nullopt : std::optional<double>(Median(export_)),
                       "bare sqlcipher_export", std::nullopt, 1.5);
            }
        }
        // Growth from 50,000 to 200,000 titles.
        const std::map<std::string, std::string> namen = {
            {"start", "exec to the main window"},
            {"player", "player mode: exec to the player window"},
            {"spiel", "player mode: the first title playing"},
            {"day", "first start of a day"}};
        for (const auto& [road, werte] : mediane) {
            if (!werte.count(50000) || !werte.count(200000))
                continue;
            benchdaten::Ziel z("growth from 50000 to 200000 titles: " + namen.at(road), "ms", werte.at(200000),
                               werte.at(50000), "the same at 50000 titles", std::nullopt, 4.5);
            if (!benchdaten::DruckeZiel(z))
                status = 1;
        }
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz("exec to the main window beyond the splash, 50000 titles, 1000000 log rows",
                                    "goal <= 1500 ms");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_start: %s\n", e.what());
        status = 1;
    }
    Beende(xvfb);
    fs::remove_all(home);
    fs::remove_all(laufzeit);
    return status;
}
