#pragma once
// The player's live play loop: each 50 ms tick watches the player, plays a due planned playlist
// entry by entry, and otherwise streams: it keeps titles planned ahead from the chosen source
// and starts the next one whenever the player has stopped. A play is logged (tblTitelLog, the
// title's LetztesAbspiel) once the player is heard playing the title (its position past 0) or it
// played to its end; a title that cannot start, or ends with an error before it was heard (no
// sound device), is a failed start with a line in the info line. After ten failed or skipped
// starts in a row streaming gives up on the pool with its message. The window owns the loop and gives it its
// world (clock, texts, boxes, progress window, tray tip, unloading).
#include "jet/Connection.h"
#include "movie/PlayerMovie.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/WinAMP_Control.h"
#include "planning/Zeit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace planung {

class clsAuswahlBerechnen;
class clsPlayerInTitelPool;
class clsPlaylistLog;
class clsTitelPlanungStreaming;
struct PlaylistEintrag;

// What the loop shows in the movie.
class IPlayerFilm {
public:
    virtual ~IPlayerFilm() = default;
    virtual void Info(const QString& text, int nummer, bool marke) = 0;
    virtual void Playliste(const QVector<movie::PlayerTitel>& titel, bool endeMarke) = 0;
    virtual void Status(movie::PlayerStatus status) = 0;
    virtual void SongPos(int rest, int laenge) = 0;
    virtual void Daten(const QString& steuerString) = 0;
    virtual void Anhalten(bool anhalten) = 0;   // the movie's timeline stops while a pool is built
};

struct PlayerWelt {
    std::function<QString(int)> text;   // the window's language string n
    std::function<QString(const QString& modul, int n)> modulText;   // another module's text n
    // The program's message box: text, symbol, buttons (none: one OK), default; the pressed index.
    std::function<int(const QString&, int, const std::optional<QStringList>&, int)> msgBox;
    std::function<void()> entladen;     // unload the window (ends the program without main window)
    // Player mode ends for a reason that is not the titles': the main window takes over.
    std::function<void()> hauptfenster;
    std::function<void(const QString&)> trayTipp;
    std::function<void()> pieps;
    std::function<void()> ereignisse;   // let pending window messages run
    // True while a modal dialog is open: the tick's own boxes wait for it, one box at a time.
    std::function<bool()> dialogOffen;
    // The progress window: shown, label, maximum, value, closed.
    std::function<void()> verlaufZeigen;
    std::function<void(const QString&)> verlaufText;
    std::function<void(std::int64_t)> verlaufMax;
    std::function<void(std::int64_t)> verlaufWert;
    std::function<void()> verlaufSchliessen;
    PlanungsUmgebung planung;           // clock, random numbers and file test of the planners
    // Milliseconds of a steady clock that paces the file check's progress; empty: the system's.
    std::function<std::int64_t()> uhrMs;
};

class PlayerSchleife {
public:
    static constexpr const char* kStandardSteuerString = "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;1~33;60;0;10;5";
    // Titles that fail to start one after another before streaming gives up on the pool.
    static constexpr int kMaxFehlstarts = 10;

    PlayerSchleife(jet::Connection db, WinAMP_Control& winamp, IPlayerFilm& film, PlayerWelt welt);
    ~PlayerSchleife();

    // Creation of the window: empty database, player ready, planned playlists, control string.
    void Initialisiere();
    // First activation: streaming from option line 21 and the player stopped (the tray and the
    // repeat notice are the window's).
    void ErsteAktivierung();
    void Tick();        // AdminTimer
    void WarteTick();   // WarteAufWinAmp
    bool WarteAktiv() const { return warte_; }

    // The movie's commands.
    void StarteStreaming(std::int64_t suchID);
    void WinampSteuern(int befehl);
    void DatenGeaendert(const QString& steuer);
    void PlaylisteAnAus(const QString& steuer);
    // "StreamingWahl": refused texts go to `melde` (text number); true when something changed.
    void StreamingWahl(const QString& argument, const std::function<void(int)>& melde);

    QString ExtraWerte;
    bool Beendenwunsch = false;   // the next tick unloads the window
    bool Beschaeftigt() const { return beschaeftigt_; }
    bool PlaylisteSpielt() const { return plSpielt_; }
    QString Status() const { return status_; }
    const QVector<movie::PlayerTitel>& AktuellePlaylist() const { return aktPlaylist_; }
    std::int64_t TitelAnzahl() const;

    // Step L: the player window gives up (option 23 off) and unloads.
    void Verlasse();
    // Text of the streaming info: the pool's titles, their playing time and interpreters.
    QString PoolInfo(int nummer) const;

private:
    struct Belegt;
    Zeitpunkt Jetzt() const { return welt_.planung.jetzt(); }
    QString Text(int n) const { return welt_.text ? welt_.text(n) : QString(); }
    int Box(const QString& text, int symbol, const std::optional<QStringList>& knoepfe, int standard);
    void Info(const QString& text, int nummer = 0, bool marke = false);
    // One step of the pool build: the file check shows its count at most every kFortschrittMs.
    void PoolFortschritt(const std::string& info, std::int64_t wert);
    void ZeigeFortschritt(const QString& text, std::int64_t wert);
    std::int64_t UhrMs() const;
    void SetzeStatus(const QString& s);
    bool Spiele(const std::string& pfad, const QString& titel);
    // A started title waits until it is heard; then its play is logged with its start time.
    struct Ausstehend {
        std::int64_t titelID;
        bool mitLetztemAbspiel;
        std::string zeit;
        QString titel;
    };
    void Merke(std::int64_t titelID, bool mitLetztemAbspiel, const QString& titel);
    void PruefeAbspiel();
    void Fehlstart(std::int64_t titelID, const QString& titel);
    // The player could not open a sound output: noted once (true), and no title is to blame.
    bool KeinTon();
    void BeendeOhneTon();
    void Protokolliere(const Ausstehend& a);
    // Writes the plays and the playlist time that a held database left, in order; false while
    // it is still held.
    bool TrageNach();
    bool TrageEin(const Ausstehend& a);
    bool PlaylisteFaellig() const;
    bool GeplanteListe();
    void BeendePlaylist();   // true: the playlist has run out, go on streaming
    void HolePlaylistDaten();
    void SendePlaylistLog(std::int64_t von);
    void Streaming();
    struct LogZeile {
        std::int64_t strID, titelID;
        std::optional<Zeitpunkt> einsatz;
    };
    std::vector<LogZeile> LiesLog(const std::string& sql, const std::vector<jet::Value>& werte = {});
    void SpieleUndSendePlaylist();
    void PlaneVoraus();
    void SetzeStreamingWerte();
    void PruefeBit4();
    void BeendeStreaming(const QString& grund);

    jet::Connection db_;
    WinAMP_Control& winamp_;
    IPlayerFilm& film_;
    PlayerWelt welt_;

    std::unique_ptr<clsPlayerInTitelPool> pinTP_;
    std::unique_ptr<clsTitelPlanungStreaming> planer_;
    std::shared_ptr<clsAuswahlBerechnen> statistik_;
    std::unique_ptr<clsPlaylistLog> plLog_;

    std::vector<PlaylistEintrag> eintraege_;
    std::int64_t aktEintrag_ = 0;
    std::int64_t sprung_ = 0;
    QString status_;
    QVector<movie::PlayerTitel> aktPlaylist_;
    // The StreamingLog row that plays and the time it was planned for: planning ahead counts the
    // titles planned after it.
    std::int64_t spieltStrID_ = 0;
    std::optional<Zeitpunkt> spieltGeplant_;
    std::map<std::int64_t, Zeitpunkt> geplant_;   // StrID -> the time the planner gave it
    std::set<std::int64_t> gestartet_;       // StreamingLog rows started or skipped
    std::set<std::int64_t> fehlgeschlagen_;  // titles that could not start in this pool
    std::optional<Ausstehend> ausstehend_;
    std::vector<Ausstehend> nachzutragen_;   // heard while another program held the database
    // A playlist entry's start time (entry, time) not written while the database was held.
    std::optional<std::pair<std::int64_t, std::string>> plZeitNachzutragen_;
    std::optional<Zeitpunkt> planAb_;   // planning ahead from this time, left by a held database
    int fehlstarts_ = 0;   // failed or skipped starts since the last title that was heard
    std::optional<std::string> keinTon_;   // the player's reason why it has no sound output
    bool keinTonGemeldet_ = false;
    bool beschaeftigt_ = false;
    // The file check's text, read from the language texts once per window, and its pace.
    static constexpr std::int64_t kFortschrittMs = 100;
    std::optional<QString> pruefText_;
    std::optional<std::int64_t> gezeigtUm_;
    std::optional<std::int64_t> zurueckgehalten_;   // a count not shown yet
    bool warte_ = false;
    bool dbLeer_ = false;
    bool poolLeer_ = false;
    bool keinSoundFile_ = false;
    bool dateienFehlen_ = false;
    bool plGestartet_ = false;
    bool plSpielt_ = false;
    bool geplantVoraus_ = false;
};

// The planned entries shown from `von`: up to four more after it, and whether the list ends there
// (fewer than five entries left).
struct PlaylistFenster {
    std::int64_t bis;
    bool ende;
};
PlaylistFenster PlaylistFensterAb(std::int64_t von, std::int64_t letzter);

// The duration text "d|hh:mm:ss".
QString FormatiereDauer(std::int64_t sekunden);
// Share of pool titles with a sound file, in percent; the warning shows below 33.34.
float AnteilMitSoundFile(std::int64_t mitSoundFile, std::int64_t titel);

} // namespace planung
