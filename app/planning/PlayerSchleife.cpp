/*
 * Runs player mode from a timer. Tick polls Winamp, settles whether the last started title was
 * heard, writes plays into tblTitelLog, and then either follows a due planned playlist or keeps
 * five planned StreamingLog titles streaming. StarteStreaming builds the pool through
 * clsPlayerInTitelPool and a clsTitelPlanungStreaming planner from a search id and the control
 * string in ExtraWerte. The busy mark keeps ticks and starts apart. Writes refused while Takt
 * reports a hold stay queued for a later tick.
 */
#include "planning/PlayerSchleife.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/Takt.h"
#include "core/texts/Systemmeldung.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"
#include "planning/SteuerString.h"
#include "planning/WinampDienst.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsPlaylistLog.h"
#include "planning/clsTitelPlanungStreaming.h"

#include "common/FuelleParameter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace planung {

namespace {

// Status texts as std::string, to compare with WinampStatus, and as QString, to compare with
// status_.
const std::string kPlaying = WinAMP_Control::kStatusPlaying;
const std::string kStopped = WinAMP_Control::kStatusStopped;
const QString qPlaying = QString::fromLatin1(WinAMP_Control::kStatusPlaying);
const QString qPaused = QString::fromLatin1(WinAMP_Control::kStatusPaused);
const QString qStopped = QString::fromLatin1(WinAMP_Control::kStatusStopped);
constexpr std::int32_t kStop = 40047, kPlay = 40045, kPause = 40046;

// Any exception while reading an option yields an empty string, so Initialisiere falls back to
// kStandardSteuerString.
QString Option(int n)
{
    try {
        return basTools::HoleOption(n);
    } catch (...) {
        return {};
    }
}

// Item i of group g of a control string, as a number (0 when missing).
double Eintrag(const QString& steuer, int g, int i)
{
    // Groups split at "~" and items at ";". For "x~y~0;0;0;0;0;0;1", group 2 is "0;0;0;0;0;0;1"
    // and its item 6 is 1. When LeseZahlAnfang finds nothing, the result is 0 as well.
    const QStringList gruppen = steuer.split(QLatin1Char('~'));
    if (g >= gruppen.size())
        return 0;
    const QStringList items = gruppen[g].split(QLatin1Char(';'));
    if (i >= items.size())
        return 0;
    return LeseZahlAnfang(items[i].toStdString()).value_or(0);
}

// Playlists count as switched on only when item 6 of group 2 is exactly 1.
bool PlaylistenAn(const QString& steuer) { return Eintrag(steuer, 2, 6) == 1; }

} // namespace

QString FormatiereDauer(std::int64_t sekunden)
{
    // Splits the seconds into days, hours, minutes and seconds. For example, 90061 gives d=1,
    // h=01, m=01, s=01, which fills "@4|@1:@2:@3" as "1|01:01:01".
    const std::int64_t s = sekunden % 60, M = sekunden / 60, H = M / 60, m = M % 60, d = H / 24, h = H % 24;
    const auto zwei = [](std::int64_t x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
    return FuelleParameter(QStringLiteral("@4|@1:@2:@3"), QStringList{zwei(h), zwei(m), zwei(s), QString::number(d)});
}

PlaylistFenster PlaylistFensterAb(std::int64_t von, std::int64_t letzter)
{
    // At most five entries starting at von. bis stops at the last index, and ende is true when
    // fewer than four follow von. So von=3 and letzter=5 give bis=5 and ende=true, while von=0 and
    // letzter=10 give bis=4 and ende=false.
    const std::int64_t bis = std::min(letzter, von + 4);
    return {bis, bis - von < 4};
}

float AnteilMitSoundFile(std::int64_t mitSoundFile, std::int64_t titel)
{
    // An empty pool counts as 100 % and is never divided by. Otherwise 1 of 4 gives 25.
    return titel == 0 ? 100.0f : static_cast<float>(mitSoundFile * 100) / static_cast<float>(titel);
}

// The busy mark of a tick or a start of streaming, cleared on every way out.
struct PlayerSchleife::Belegt {
    explicit Belegt(bool& b) : mark(b) { mark = true; }
    ~Belegt() { mark = false; }
    bool& mark;
};

PlayerSchleife::PlayerSchleife(jet::Connection db, WinAMP_Control& winamp, IPlayerFilm& film, PlayerWelt welt)
    : db_(std::move(db)), winamp_(winamp), film_(film), welt_(std::move(welt))
{
    // The pool builder shares the connection and the file test of the planning world. Its
    // callbacks capture this, and pinTP_ is owned here, so it goes away with the loop.
    pinTP_ = std::make_unique<clsPlayerInTitelPool>(db_, PoolQuellen::Standard(), welt_.planung.dateiDa);
    pinTP_->StatusMeldungen = [this](const std::string& info, std::int64_t wert) { PoolFortschritt(info, wert); };
    pinTP_->AbfrageFertig = [this](std::int64_t, const std::string&) {
        // The last count of the file check shows even when it came too soon after the one before.
        if (zurueckgehalten_)
            ZeigeFortschritt(*pruefText_, *zurueckgehalten_);
        zurueckgehalten_.reset();
        gezeigtUm_.reset();
        // Recomputed after each query. For example, 10 titles with 0 files set keinSoundFile_, 10
        // with 7 set dateienFehlen_, and an empty pool sets neither.
        poolLeer_ = pinTP_->TitelAnzahl() == 0;
        keinSoundFile_ = pinTP_->TitelMitSoundFile() == 0 && !poolLeer_;
        dateienFehlen_ = pinTP_->TitelAnzahl() != pinTP_->TitelMitSoundFile() && !poolLeer_;
    };
    pinTP_->Fehler = [this](const PlanungsMeldung& m) {
        // Details are shown when present, else the module key.
        Info(QString::fromStdString(m.details.empty() ? m.modul : m.details), 1, false);
    };
}

PlayerSchleife::~PlayerSchleife() = default;

std::int64_t PlayerSchleife::TitelAnzahl() const { return pinTP_ ? pinTP_->TitelAnzahl() : 0; }

std::int64_t PlayerSchleife::UhrMs() const
{
    // A clock from welt_ replaces the steady clock for the progress throttle.
    if (welt_.uhrMs)
        return welt_.uhrMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlayerSchleife::PoolFortschritt(const std::string& info, std::int64_t wert)
{
    // The value that comes with the end of the query becomes the progress maximum.
    if (info == clsTitelPoolBuilder::kSQLFertig) {
        gezeigtUm_.reset();   // a new check: its first count shows at once
        zurueckgehalten_.reset();
        if (welt_.verlaufMax)
            welt_.verlaufMax(wert);
        if (welt_.ereignisse)
            welt_.ereignisse();
        return;
    }
    // Any report other than a file-check count is shown at once, unthrottled.
    if (info != clsTitelPoolBuilder::kDateiPruefung) {
        ZeigeFortschritt(QString::fromStdString(info), wert);
        return;
    }
    // A title's check takes microseconds; showing each count would cost far more than checking.
    if (!pruefText_)
        pruefText_ = welt_.modulText ? welt_.modulText(QStringLiteral("clsPlayerInTitelPool"), 0) : QString();
    // The check's text is looked up once, and stays empty without a modulText hook. A count inside
    // kFortschrittMs of the last one shown is only held: with gezeigtUm_ at 1000 and jetzt at
    // 1040, it is held whenever kFortschrittMs is above 40.
    const std::int64_t jetzt = UhrMs();
    if (gezeigtUm_ && jetzt - *gezeigtUm_ < kFortschrittMs) {
        zurueckgehalten_ = wert;
        return;
    }
    gezeigtUm_ = jetzt;
    zurueckgehalten_.reset();
    ZeigeFortschritt(*pruefText_, wert);
}

void PlayerSchleife::ZeigeFortschritt(const QString& text, std::int64_t wert)
{
    // The info line joins text and number with no space; the progress text puts a space between
    // them.
    Info(text + QString::number(wert), 0, true);
    if (welt_.verlaufText)
        welt_.verlaufText(text + QLatin1Char(' ') + QString::number(wert));
    if (welt_.verlaufWert)
        welt_.verlaufWert(wert);
    if (welt_.ereignisse)
        welt_.ereignisse();
}

int PlayerSchleife::Box(const QString& text, int symbol, const std::optional<QStringList>& knoepfe, int standard)
{
    // Without a msgBox hook the answer is -1, which never matches the 1 that Tick checks for.
    return welt_.msgBox ? welt_.msgBox(text, symbol, knoepfe, standard) : -1;
}

void PlayerSchleife::Info(const QString& text, int nummer, bool marke)
{
    // Every info also gives the event hook a turn, which is why Tick and StarteStreaming hold the
    // busy mark.
    film_.Info(text, nummer, marke);
    if (welt_.ereignisse)
        welt_.ereignisse();
}

void PlayerSchleife::Initialisiere()
{
    // An error of the count is no empty library: it goes to the window's opener.
    {
        // An empty tblTitel makes the next Tick show the empty-library box and leave.
        jet::Recordset rs = db_.OpenRecordset("SELECT COUNT(*) FROM tblTitel", {}, jet::LockType::ReadOnly);
        dbLeer_ = rs[0].GetValue().AsInt() == 0;
    }
    if (welt_.ereignisse)
        welt_.ereignisse();
    {
        // While this object exists inside the braces, Winamp's message texts go to the info line
        // as errors.
        WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
        if (winamp_.WinampBereit())
            basGlobal::SetzeFlag(2, winamp_.WinampStatus() == kPlaying);
    }
    try {
        // A failing playlist log leaves plLog_ empty. PruefeBit4 then returns at once and
        // PlaylisteFaellig always answers false.
        plLog_ = std::make_unique<clsPlaylistLog>(db_, welt_.planung);
        plLog_->PlaylisteLaeuft = [](bool an) { basGlobal::SetzeFlag(4, an); };
        PruefeBit4();
    } catch (const std::exception& e) {
        plLog_.reset();
        Info(Systemmeldung::Beschreibung(e), 1);
    }
    // Option 24 holds the saved control string. Flag 8 follows its playlist switch.
    ExtraWerte = Option(24);
    if (ExtraWerte.isEmpty())
        ExtraWerte = QString::fromLatin1(kStandardSteuerString);
    basGlobal::SetzeFlag(8, PlaylistenAn(ExtraWerte));
}

void PlayerSchleife::PruefeBit4()
{
    if (!plLog_)
        return;
    try {
        // The log is asked with the time 15 minutes before now. Any error clears flag 4 rather
        // than keeping an old value.
        std::string ab = ZeitText(Jetzt() - 15 * kMinute);
        basGlobal::SetzeFlag(4, plLog_->GibtEsPlayliste(ab));
    } catch (const std::exception& e) {
        basGlobal::SetzeFlag(4, false);
        Info(Systemmeldung::Beschreibung(e), 1);
    }
}

void PlayerSchleife::ErsteAktivierung()
{
    // Option 21 holds the last search id, rounded to a whole number here. A value of 0 only beeps
    // in StarteStreaming.
    StarteStreaming(static_cast<std::int64_t>(std::llround(basTools::Val(Option(21)))));
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    // With Winamp stopped, a later Tick's Streaming takes the stopped branch and starts a planned
    // title.
    winamp_.WinampBefehl(kStop);
}

void PlayerSchleife::Verlasse()
{
    basTools::SetzeOption(23, false);
    if (welt_.entladen)
        welt_.entladen();
}

void PlayerSchleife::SetzeStatus(const QString& s)
{
    // An unknown text is kept in status_ but leaves the film's state as it was.
    status_ = s;
    if (s == qPlaying)
        film_.Status(movie::PlayerStatus::Spielt);
    else if (s == qPaused)
        film_.Status(movie::PlayerStatus::Pause);
    else if (s == qStopped)
        film_.Status(movie::PlayerStatus::Gestoppt);
}

void PlayerSchleife::Tick()
{
    if (beschaeftigt_)
        return;
    // Held for the whole tick: a box or an info that lets window messages run must not let a
    // second tick in (it would stack boxes or start a title twice).
    Belegt belegt(beschaeftigt_);
    // The tick comes again in a moment: it never waits for a database another program holds.
    const Takt takt;
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    // Plays and playlist times held back by a busy database are retried first, before any branch
    // below can return.
    TrageNach();

    // Beendenwunsch, set by the empty-library branch, unloads the window on the following tick.
    if (Beendenwunsch) {
        Beendenwunsch = false;
        if (welt_.entladen)
            welt_.entladen();
        return;
    }
    // Once the no-sound box has been shown, the loop does nothing more.
    if (keinTonGemeldet_)
        return;
    // These boxes are put off to a tick with no dialog open.
    if ((dbLeer_ || keinSoundFile_ || dateienFehlen_ || keinTon_) && welt_.dialogOffen && welt_.dialogOffen())
        return;
    if (keinTon_) {
        BeendeOhneTon();
        return;
    }
    if (dbLeer_) {
        dbLeer_ = false;
        Box(Text(50) + QLatin1Char('\r') + Text(49), 1, std::nullopt, -1);
        Verlasse();
        Beendenwunsch = true;
        return;
    }
    if (keinSoundFile_) {
        keinSoundFile_ = false;
        dateienFehlen_ = false;
        QString text;
        // A negative entry adds a carriage return, so two in a row leave an empty line between
        // paragraphs.
        for (int n : {48, -1, 47, -1, -1, 46, -1, 45, -1, 44, -1, 43})
            text += n < 0 ? QStringLiteral("\r") : Text(n);
        Box(text, 2, QStringList{Text(42)}, -1);
        Verlasse();
        return;
    }
    if (dateienFehlen_) {
        dateienFehlen_ = false;
        const float p = AnteilMitSoundFile(pinTP_->TitelMitSoundFile(), pinTP_->TitelAnzahl());
        // Below a third of the titles with a file, the user is asked: 3 of 10 gives 30.00 % and a
        // box, while 4 of 10 plays on without asking. Only an answer of 1 leaves player mode.
        if (p < 33.34f) {
            QString text = Text(41) + QString::number(p, 'f', 2) + QStringLiteral("% ") + Text(40);
            for (int n : {-1, 39, -1, -1, 38, -1, 37, -1, 36, -1, 35})
                text += n < 0 ? QStringLiteral("\r") : Text(n);
            if (Box(text, 2, QStringList{Text(34), Text(33)}, 1) == 1) {
                Verlasse();
                return;
            }
        }
    }
    // Flag 32 is set by WinampSteuern's stop command. While it is set, no title is played or
    // planned.
    if (basGlobal::IstFlag(32)) {
        if (welt_.trayTipp)
            welt_.trayTipp(Text(32));
        status_.clear();
        return;
    }
    // Flag 16 pauses the loop. warte_ makes the tray tip and the paused status show once, and
    // WarteTick clears the flag once Winamp is stopped.
    if (basGlobal::IstFlag(16)) {
        if (!warte_) {
            if (welt_.trayTipp)
                welt_.trayTipp(Text(31));
            status_ = qPaused;
            film_.Status(movie::PlayerStatus::Pause);
            warte_ = true;
        }
        return;
    }
    // Flag 1 tracks whether the Winamp window is there. The message shows only on the change from
    // there to gone, and the info line is cleared on the change back.
    if (!winamp_.WinampFenster()) {
        if (basGlobal::IstFlag(1)) {
            basGlobal::SetzeFlag(1, false);
            Info(Text(30), 1, false);
        }
        return;
    }
    if (!basGlobal::IstFlag(1)) {
        basGlobal::SetzeFlag(1, true);
        Info(QString());
    }
    // The position is read only when the status from the previous tick was playing.
    if (status_ == qPlaying)
        film_.SongPos(winamp_.WinampRestzeit(), winamp_.WinampTitelLaenge());
    const QString jetzt = QString::fromStdString(winamp_.WinampStatus());
    if (jetzt != status_)
        SetzeStatus(jetzt);
    // Before the title is judged: without a sound output it was not heard, and not its fault.
    if (KeinTon()) {
        if (!welt_.dialogOffen || !welt_.dialogOffen())
            BeendeOhneTon();
        return;
    }
    PruefeAbspiel();
    // A due playlist takes over the tick. GeplanteListe returns true only when its list is empty
    // or has run out, and then this same tick goes on into streaming.
    if (PlaylisteFaellig()) {
        if (!GeplanteListe())
            return;
    } else if (plGestartet_) {
        // Its time span is over (its last title may still end): the next one loads by itself.
        BeendePlaylist();
    }
    Streaming();
}

bool PlayerSchleife::PlaylisteFaellig() const
{
    if (!plLog_ || !basGlobal::IstFlag(4 | 8))
        return false;
    const auto anfang = LiesZeit(plLog_->PlaylistAnfang());
    const auto ende = LiesZeit(plLog_->PlaylistEnde());
    const Zeitpunkt jetzt = Jetzt();
    // Both bounds must be readable, and the range includes both ends.
    return anfang && ende && *anfang <= jetzt && jetzt <= *ende;
}

void PlayerSchleife::HolePlaylistDaten()
{
    eintraege_ = plLog_->PlaylistDaten();
    // Each playlist starts from its own first entry, not from where an earlier one stopped.
    aktEintrag_ = 0;
    const Zeitpunkt jetzt = Jetzt();
    // The current entry is the last one whose start has passed. Starts at 10:00, 10:04 and 10:08
    // with now at 10:05 give entry 1; if none has passed, it stays 0.
    for (std::size_t i = 0; i < eintraege_.size(); ++i)
        if (const auto e = LiesZeit(eintraege_[i].einsatz); e && *e <= jetzt)
            aktEintrag_ = static_cast<std::int64_t>(i);
}

void PlayerSchleife::SendePlaylistLog(std::int64_t von)
{
    // Sends up to five entries from von, and f.ende tells the film whether the list ends among
    // them.
    const PlaylistFenster f = PlaylistFensterAb(von, static_cast<std::int64_t>(eintraege_.size()) - 1);
    QVector<movie::PlayerTitel> titel;
    for (std::int64_t i = von; i <= f.bis; ++i)
        titel.push_back({eintraege_[i].titelID, QString::fromStdString(eintraege_[i].tagTitel)});
    film_.Playliste(titel, f.ende);
}

bool PlayerSchleife::GeplanteListe()
{
    warte_ = false;
    const auto letzter = [this] { return static_cast<std::int64_t>(eintraege_.size()) - 1; };
    // The end time comes from the log row of the last entry. A failure only leaves the time off
    // the text.
    const auto endeText = [this, &letzter](int n) {
        std::string ende;
        try {
            ende = plLog_->EndeZeit(eintraege_[letzter()].titLogID);
        } catch (...) {
        }
        return Text(n) + QString::fromStdString(ende);
    };
    const auto spiele = [this](const PlaylistEintrag& e) {
        const QString titel = QString::fromStdString(e.tagTitel);
        if (Spiele(e.vollerPfad, titel))
            Merke(e.titelID, false, titel);
    };
    if (!plGestartet_) {
        HolePlaylistDaten();   // a held database leaves the start to a later tick
        plGestartet_ = true;
        if (eintraege_.empty())
            return true;
        const PlaylistEintrag& e = eintraege_[aktEintrag_];
        spiele(e);
        // How far the due entry is already behind: an entry due at t, with now at t+90, gives
        // sprung_ 90. An unreadable start gives 0.
        sprung_ = std::max<Zeitpunkt>(0, Jetzt() - LiesZeit(e.einsatz).value_or(Jetzt()));
        SendePlaylistLog(aktEintrag_);
        Info(endeText(29));
        return false;
    }
    plSpielt_ = true;
    // The jump waits until Winamp reports playing, and is then applied once.
    if (status_ == qPlaying) {
        if (sprung_ > 0) {
            winamp_.WinampSpringeZu(static_cast<std::int32_t>(sprung_));
            sprung_ = 0;
        }
        return false;
    }
    // Pause or any other state keeps the current entry; only a stop moves on.
    if (status_ != qStopped)
        return false;
    ++aktEintrag_;
    sprung_ = 0;
    if (aktEintrag_ <= letzter()) {
        const PlaylistEintrag& e = eintraege_[aktEintrag_];
        spiele(e);
        // The real start of this entry is queued for AktualisierePLZeiten and written at once if
        // the database allows, else on a later tick.
        plZeitNachzutragen_.emplace(aktEintrag_, ZeitText(Jetzt()));
        TrageNach();
        SendePlaylistLog(aktEintrag_);
        Info(endeText(27));
        return false;
    }
    BeendePlaylist();
    return true;
}

void PlayerSchleife::BeendePlaylist()
{
    // Run out: back to streaming, and a later planned playlist starts by itself.
    basGlobal::SetzeFlag(4, false);
    plGestartet_ = false;
    plSpielt_ = false;
    Info(Text(28));
}

bool PlayerSchleife::Spiele(const std::string& pfad, const QString& titel)
{
    // The title before is settled first: it was heard, ended, or is left unlogged.
    PruefeAbspiel();
    // A title still at position 0 after PruefeAbspiel is dropped without a log entry.
    ausstehend_.reset();
    if (winamp_.WinampSpieleDatei(pfad, false))
        return true;
    // A failed start is reported only while a sound output exists. Otherwise KeinTon has just
    // stored the reason and player mode ends.
    if (!KeinTon())
        Info(FuelleParameter(Text(51), QStringList{titel}), 1, false);
    return false;
}

void PlayerSchleife::Merke(std::int64_t titelID, bool mitLetztemAbspiel, const QString& titel)
{
    // The time is taken at the start, not at the confirmation, so the log shows when the title
    // began.
    ausstehend_ = Ausstehend{titelID, mitLetztemAbspiel, ZeitText(Jetzt()), titel};
}

void PlayerSchleife::PruefeAbspiel()
{
    if (!ausstehend_)
        return;
    // A player without a sound device reports "playing" for an instant: only a position past 0
    // shows that the title is heard.
    if (status_ == qPlaying || status_ == qPaused) {
        if (winamp_.WinampPositionMs() > 0) {
            // Confirmed: the play is queued for the log and the run of failed starts resets.
            Protokolliere(*ausstehend_);
            ausstehend_.reset();
            fehlstarts_ = 0;
        }
        return;
    }
    // From here the title is no longer playing, and the pending play is settled by how Winamp says
    // it ended.
    const Ausstehend a = *ausstehend_;
    ausstehend_.reset();
    switch (winamp_.WinampLetztesEnde()) {
    case winamp::kEndEof:   // shorter than a tick, but it played
        Protokolliere(a);
        fehlstarts_ = 0;
        break;
    case winamp::kEndError:
        Fehlstart(a.titelID, a.titel);
        break;
    default:                // stopped before it was heard: neither a play nor a failed start
        break;
    }
}

bool PlayerSchleife::KeinTon()
{
    if (keinTon_)
        return true;
    // An exception from the query counts as no error found, so only a reported reason stops sound.
    std::string grund;
    try {
        grund = winamp_.WinampTonausgabeFehler();
    } catch (...) {
    }
    if (grund.empty())
        return false;
    // The reason is kept, so later calls answer true without asking Winamp again.
    keinTon_ = grund;
    ausstehend_.reset();   // neither a play nor a failed start
    return true;
}

void PlayerSchleife::BeendeOhneTon()
{
    // Told once; player mode ends, and what was planned (and the start with the player) stays
    // for a start with a sound output.
    keinTonGemeldet_ = true;
    winamp_.WinampBefehl(kStop);   // a video would go on without sound
    planer_.reset();
    statistik_.reset();
    const QString grund = QString::fromStdString(*keinTon_);
    QString text = welt_.modulText ? welt_.modulText(QStringLiteral("WinAMP_Control"), 4) : QString();
    text = text.isEmpty() ? grund
                          : FuelleParameter(text, QStringList{grund, QString::fromStdString(winamp_.WinampPfad), QStringLiteral("\r")});
    Box(text, 3, std::nullopt, -1);
    if (welt_.hauptfenster)
        welt_.hauptfenster();
    if (welt_.entladen)
        welt_.entladen();
}

void PlayerSchleife::Fehlstart(std::int64_t titelID, const QString& titel)
{
    if (KeinTon())
        return;
    // The title is remembered for this pool, so SpieleUndSendePlaylist skips it later and counts
    // the skip.
    fehlgeschlagen_.insert(titelID);
    ++fehlstarts_;
    Info(FuelleParameter(Text(51), QStringList{titel}), 1, false);
}

void PlayerSchleife::Protokolliere(const Ausstehend& a)
{
    // Appended behind older held plays, so the log keeps their order.
    nachzutragen_.push_back(a);
    TrageNach();
}

bool PlayerSchleife::TrageNach()
{
    // Written oldest first. The first one refused under a hold stops the run and stays at the
    // front for the next tick. Any other failure is reported and the entry is dropped.
    while (!nachzutragen_.empty()) {
        if (!TrageEin(nachzutragen_.front()))
            return false;
        nachzutragen_.erase(nachzutragen_.begin());
    }
    if (plZeitNachzutragen_) {
        try {
            plLog_->AktualisierePLZeiten(plZeitNachzutragen_->first, plZeitNachzutragen_->second);
            // eintraege_ is read again so that it carries the time just written.
            eintraege_ = plLog_->PlaylistDaten();
        } catch (const std::exception& ex) {
            // A hold keeps the pending time for a later tick. Other errors are shown and the time
            // is given up.
            if (Takt::Zurueckgestellt())
                return false;
            Info(Systemmeldung::Beschreibung(ex), 1);
        }
        plZeitNachzutragen_.reset();
    }
    return true;
}

bool PlayerSchleife::TrageEin(const Ausstehend& a)
{
    // The play and the title's last play together, so a play written again after a hold is
    // written once.
    try {
        db_.BeginTrans();
        try {
            // Streaming starts pass mitLetztemAbspiel true and playlist entries pass false, so
            // only streaming updates LetztesAbspiel.
            db_.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, ?)", {static_cast<long long>(a.titelID), a.zeit});
            if (a.mitLetztemAbspiel)
                db_.Execute("UPDATE tblTitel SET LetztesAbspiel=? WHERE TitelID=?", {a.zeit, static_cast<long long>(a.titelID)});
            db_.CommitTrans();
        } catch (...) {
            try {
                // A failing rollback is ignored, so the first error is the one rethrown.
                db_.RollbackTrans();
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        if (Takt::Zurueckgestellt())
            return false;   // the first tick after the hold writes it, with its own time
        Info(Systemmeldung::Beschreibung(e), 1);
    }
    return true;
}

void PlayerSchleife::Streaming()
{
    warte_ = false;
    // Without a planner (never started, ended, or no sound) or without titles, streaming stays
    // idle.
    if (!planer_ || TitelAnzahl() == 0)
        return;
    plSpielt_ = false;
    try {
        if (status_ == qPlaying) {
            // Planning ahead runs once per played title; geplantVoraus_ is cleared when Winamp
            // stops and the next title starts.
            if (!geplantVoraus_) {
                geplantVoraus_ = true;
                Info(Text(26));
                PlaneVoraus();
                Info(PoolInfo(25));
                PruefeBit4();
            }
        } else if (status_ == qStopped) {
            SpieleUndSendePlaylist();
            geplantVoraus_ = false;
        }
    } catch (const std::exception& e) {
        if (Takt::Zurueckgestellt()) {
            // Held by another program: a later tick plans ahead, from the same time.
            if (status_ == qPlaying)
                geplantVoraus_ = false;
            return;
        }
        // On any other error, the start time kept for the next planning is dropped.
        planAb_.reset();
        Info(Systemmeldung::Beschreibung(e), 1);
    }
}

void PlayerSchleife::PlaneVoraus()
{
    // Counted from the playing title's planned time, so the title that plays is not one of the
    // five ahead, whenever it really started.
    if (!planAb_)
        planAb_ = spieltGeplant_ ? *spieltGeplant_ + 1 : Jetzt();
    // planAb_ survives a PlaneTitel that throws, so the retry after a hold plans from the same
    // time. A playing title planned at T gives T+1; with none known, planning starts now.
    planer_->PlaneTitel(ZeitText(*planAb_));
    planAb_.reset();
}

std::vector<PlayerSchleife::LogZeile> PlayerSchleife::LiesLog(const std::string& sql, const std::vector<jet::Value>& werte)
{
    std::vector<LogZeile> zeilen;
    jet::Recordset rs = db_.OpenRecordset(sql, werte, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        // A null or unreadable Einsatz gives no time. emplace keeps the first time read for each
        // StrID, even after SpieleUndSendePlaylist rewrites Einsatz.
        LogZeile z{rs[0].GetValue().AsInt(), rs[1].GetValue().AsInt(),
                   rs[2].IsNull() ? std::nullopt : LiesZeit(rs[2].GetValue().AsText())};
        // The planner keeps the times it planned; the times written later are the real ones.
        if (z.einsatz)
            geplant_.emplace(z.strID, *z.einsatz);
        zeilen.push_back(z);
    }
    return zeilen;
}

void PlayerSchleife::SpieleUndSendePlaylist()
{
    // The five newest planned rows, reversed below into start order.
    std::vector<LogZeile> zeilen = LiesLog("SELECT StrID, TitelID, Einsatz FROM StreamingLog ORDER BY StrID DESC LIMIT 5");
    if (zeilen.size() < 5) {
        // Fewer than five planned: plan, a later tick plays.
        planer_->PlaneTitel(ZeitText(Jetzt()));
        return;
    }
    std::reverse(zeilen.begin(), zeilen.end());
    const auto& pool = planer_->Kette().Pool();
    const auto imPool = [this, &pool](const LogZeile& z) -> const PoolTitel* {
        const auto pos = planer_->Kette().Position(z.titelID);
        return pos ? &pool[*pos] : nullptr;
    };
    const auto titelText = [](const PoolTitel& t) { return QString::fromStdString(t.tagTitel.value_or(std::string())); };

    // The rows of the list: the title that plays (when it plays on) and the ones after it.
    QVector<movie::PlayerTitel> liste;
    std::vector<std::pair<LogZeile, const PoolTitel*>> folgende;
    Zeitpunkt start = Jetzt();
    // Playing on: the first row shown is the current title from the last list. The next start is
    // now plus its remaining time, and every planned row found in the pool follows it.
    if (status_ == qPlaying && !aktPlaylist_.isEmpty()) {
        liste.push_back(aktPlaylist_.front());
        start += winamp_.WinampRestzeit();
        for (const LogZeile& z : zeilen)
            if (const PoolTitel* t = imPool(z))
                folgende.emplace_back(z, t);
    } else {
        // Once failures in a row reach kMaxFehlstarts, streaming ends before another title is
        // tried.
        if (fehlstarts_ >= kMaxFehlstarts) {
            BeendeStreaming(Text(52));
            return;
        }
        bool uebersprungen = false;
        const PoolTitel* gespielt = nullptr;
        for (const LogZeile& z : zeilen) {
            const PoolTitel* t = imPool(z);
            // Rows outside the pool, or already started in this pool, are passed over. A row is
            // marked started before it is tried, so a failed row is never tried twice.
            if (!t || gestartet_.count(z.strID))
                continue;
            gestartet_.insert(z.strID);
            // A title that already failed in this pool is skipped, and the skip counts: a pool
            // of titles that never play must come to an end.
            if (fehlgeschlagen_.count(z.titelID)) {
                ++fehlstarts_;
                uebersprungen = true;
                if (fehlstarts_ >= kMaxFehlstarts)
                    break;
                continue;
            }
            // A start that fails for lack of sound returns at once and is not counted.
            if (!Spiele(t->pfad, titelText(*t))) {
                if (keinTon_)
                    return;
                fehlgeschlagen_.insert(z.titelID);
                ++fehlstarts_;
                uebersprungen = true;
                if (fehlstarts_ >= kMaxFehlstarts)
                    break;
                continue;
            }
            gespielt = t;
            Merke(z.titelID, true, titelText(*t));
            if (welt_.trayTipp)
                welt_.trayTipp(titelText(*t));
            film_.Status(movie::PlayerStatus::Spielt);
            // The StrID and planned time of the played row anchor the rows that follow and the
            // next PlaneVoraus.
            spieltStrID_ = z.strID;
            const auto g = geplant_.find(z.strID);
            spieltGeplant_ = g != geplant_.end() ? std::optional<Zeitpunkt>(g->second) : std::nullopt;
            folgende.emplace_back(z, t);
            break;
        }
        if (!gespielt) {
            if (fehlstarts_ >= kMaxFehlstarts) {
                BeendeStreaming(Text(52));
                return;
            }
            // Nothing of the five could start: plan five new ones behind them.
            Zeitpunkt letzte = Jetzt();
            // Starts one after the latest time read for this pool: a latest T gives T+1, and now
            // if all times lie in the past.
            for (const auto& [id, zeit] : geplant_)
                letzte = std::max(letzte, zeit);
            planer_->PlaneTitel(ZeitText(letzte + 1));
            return;
        }
        // A skipped title leaves a gap: plan it full again, so that five titles show.
        if (uebersprungen)
            PlaneVoraus();
        // Rows after the playing one, read again after any new planning, form the rest of the
        // list. Titles that failed in this pool are left out.
        for (const LogZeile& z : LiesLog("SELECT StrID, TitelID, Einsatz FROM StreamingLog WHERE StrID > ? ORDER BY StrID",
                                         {static_cast<long long>(spieltStrID_)}))
            if (const PoolTitel* t = imPool(z); t && !fehlgeschlagen_.count(z.titelID))
                folgende.emplace_back(z, t);
    }
    // Start times are rewritten in one transaction. Each shown row gets the running time, which
    // then grows by its duration: start S with durations 200 and 180 gives S, S+200 and S+380.
    // Rows past the fifth keep their old time.
    db_.BeginTrans();
    try {
        for (const auto& [z, t] : folgende) {
            if (liste.size() >= 5)
                break;
            liste.push_back({t->titelID, titelText(*t)});
            db_.Execute("UPDATE StreamingLog SET Einsatz=? WHERE StrID=?", {ZeitText(start), static_cast<long long>(z.strID)});
            start += t->dauer.value_or(0);
        }
        db_.CommitTrans();
    } catch (...) {
        db_.RollbackTrans();
        throw;
    }
    // The shown list is kept, so a later call while playing can put its first row on top.
    film_.Playliste(liste, false);
    aktPlaylist_ = liste;
}

void PlayerSchleife::BeendeStreaming(const QString& grund)
{
    planer_.reset();
    statistik_.reset();
    Info(grund, 1, false);
}

QString PlayerSchleife::PoolInfo(int nummer) const
{
    // Without statistics, the pool's duration and performer count show as 0.
    const std::int64_t sumSeks = statistik_ ? statistik_->SumSeks() : 0;
    const std::int64_t interpreten = statistik_ ? statistik_->AnzahlInterpreten() : 0;
    return FuelleParameter(Text(nummer), QStringList{QString::number(TitelAnzahl()), FormatiereDauer(sumSeks),
                                                     QString::number(interpreten)});
}

void PlayerSchleife::SetzeStreamingWerte()
{
    const auto wert = [this](int g, int i) {
        // Each item is rounded and clamped to 16-bit range: 40000 becomes 32767, and 2.5 becomes
        // 2.
        return static_cast<int>(std::clamp<double>(std::nearbyint(Eintrag(ExtraWerte, g, i)), -32768, 32767));
    };
    // A switch counts as on only when its value is exactly 1.
    planer_->TitSperre = wert(2, 0) == 1;
    planer_->IntSperre = wert(2, 1) == 1;
    planer_->VTSperre = wert(2, 2) == 1;
    planer_->BPMSperre = wert(2, 5) == 1;
    planer_->VTDelta = wert(3, 0);
    planer_->BPMDelta = wert(3, 3);
    planer_->BPMAddWert = wert(3, 4);
}

void PlayerSchleife::StarteStreaming(std::int64_t suchID)
{
    if (suchID == 0) {
        if (welt_.pieps)
            welt_.pieps();
        return;
    }
    // A start during a tick is dropped. From here, the busy mark also covers the start's own infos
    // and boxes.
    if (beschaeftigt_)
        return;
    Belegt belegt(beschaeftigt_);
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    film_.Anhalten(true);
    // The search and the control string are saved before the build, so they are kept even when it
    // fails.
    basTools::SetzeOption(21, static_cast<qlonglong>(suchID));
    basTools::SetzeOption(24, ExtraWerte);
    if (welt_.verlaufZeigen)
        welt_.verlaufZeigen();
    if (welt_.verlaufText)
        welt_.verlaufText(Text(18));
    Info(Text(17));
    try {
        // All pool-bound state is reset: a new pool starts with no started, failed or planned
        // rows.
        planer_.reset();
        statistik_.reset();
        gestartet_.clear();
        fehlgeschlagen_.clear();
        geplant_.clear();
        fehlstarts_ = 0;
        spieltGeplant_.reset();
        // A false result leaves planer_ empty and streaming idle.
        if (pinTP_->MachFilterSQL(suchID, ExtraWerte.toStdString())) {
            if (pinTP_->TitelAusgelassen() > 0 && welt_.modulText)
                Info(FuelleParameter(welt_.modulText(QStringLiteral("clsPlayerInTitelPool"), 3),
                                     QStringList{QString::number(pinTP_->TitelAusgelassen())}),
                     1, false);
            if (poolLeer_) {
                Info(Text(16), 1, false);
            } else if (!keinSoundFile_) {
                statistik_ = std::make_shared<clsAuswahlBerechnen>();
                planer_ = std::make_unique<clsTitelPlanungStreaming>(db_, welt_.planung);
                planer_->TitelGeplant = [this](const GeplanterTitel& g) {
                    Info(Text(9) + QString::fromStdString(g.titel) + QStringLiteral(" [") + QString::number(g.vorrang) +
                             QLatin1Char(']'),
                         0, true);
                };
                planer_->Meldung = [this](const std::string& text) { Info(QString::fromStdString(text), 0, true); };
                planer_->Fehler = [this](const PlanungsMeldung& m) {
                    Info(QString::fromStdString(m.details.empty() ? m.modul : m.details), 1, false);
                };
                if (welt_.verlaufText)
                    welt_.verlaufText(Text(15));
                SetzeStreamingWerte();
                planer_->init(pinTP_->PoolTabelle(), statistik_);
                // Stopped, or no list shown: a StreamingLog row with TitelID 0 marks the start,
                // and titles are planned from now plus 15. Playing on: planning starts where the
                // current title ends, and the list is shown at once.
                const bool still = winamp_.WinampStatus() == kStopped;
                if (still || aktPlaylist_.isEmpty()) {
                    db_.Execute("INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (0, ?)", {ZeitText(Jetzt())});
                    planer_->PlaneTitel(ZeitText(Jetzt() + 15));
                } else {
                    planer_->PlaneTitel(ZeitText(Jetzt() + winamp_.WinampRestzeit()));
                    SpieleUndSendePlaylist();
                    Info(PoolInfo(14));
                }
            }
        }
    } catch (const std::exception& e) {
        // A failed build leaves no planner, so Tick stays idle until the next start.
        planer_.reset();
        Box(Systemmeldung::Beschreibung(e), 3, std::nullopt, -1);
    }
    // The film resumes and the progress closes after an error as well.
    film_.Anhalten(false);
    if (welt_.verlaufSchliessen)
        welt_.verlaufSchliessen();
}

void PlayerSchleife::WarteTick()
{
    if (!warte_ || beschaeftigt_)
        return;
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    // The wait ends only when Winamp's window is there and Winamp is stopped.
    if (basGlobal::IstFlag(16) && winamp_.WinampFenster() && winamp_.WinampStatus() == kStopped) {
        basGlobal::SetzeFlag(16, false);
        Info(QString());
        warte_ = false;
    }
}

void PlayerSchleife::WinampSteuern(int befehl)
{
    // Flag 32 is set only by command 2 and cleared by any other value, so Tick holds until play,
    // pause or a jump.
    basGlobal::SetzeFlag(32, befehl == 2);
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    switch (befehl) {
    case 0: winamp_.WinampBefehl(kPlay); break;
    case 1: winamp_.WinampBefehl(kPause); break;
    case 2: winamp_.WinampBefehl(kStop); break;
    // Jumping to the title's length moves to its end.
    case 3: winamp_.WinampSpringeZu(winamp_.WinampTitelLaenge()); break;
    default: break;
    }
}

void PlayerSchleife::DatenGeaendert(const QString& steuer)
{
    ExtraWerte = steuer;
    // New control values rebuild the pool with the saved search.
    StarteStreaming(static_cast<std::int64_t>(std::llround(basTools::Val(Option(21)))));
}

void PlayerSchleife::PlaylisteAnAus(const QString& steuer)
{
    ExtraWerte = steuer;
    basTools::SetzeOption(24, steuer);
    const bool an = PlaylistenAn(steuer);
    basGlobal::SetzeFlag(8, an);
    if (an) {
        // Switching on clears plGestartet_, so the next due playlist loads afresh. Switching off
        // stops Winamp only while a playlist title plays.
        plGestartet_ = false;
    } else if (plSpielt_) {
        WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
        winamp_.WinampBefehl(kStop);
    }
}

void PlayerSchleife::StreamingWahl(const QString& argument, const std::function<void(int)>& melde)
{
    if (argument == QLatin1String("Listentitel")) {
        if (welt_.pieps)
            welt_.pieps();
        return;
    }
    // Without the Winamp window (flag 1), the choice is refused through melde.
    if (!basGlobal::IstFlag(1)) {
        melde(24);
        return;
    }
    const double wert = basTools::Val(argument);
    // Choosing the current search again does nothing.
    if (basTools::Val(Option(21)) == wert)
        return;
    basTools::SetzeOption(21, static_cast<qlonglong>(std::llround(wert)));
    // During a playlist the new search is only saved in option 21, where ErsteAktivierung and
    // DatenGeaendert read it.
    if (plSpielt_) {
        melde(23);
        return;
    }
    StarteStreaming(static_cast<std::int64_t>(std::nearbyint(wert)));
    WinampMeldungsziel ziel([this](const WinampMeldung& m) { Info(QString::fromStdString(m.text), 1); });
    // Stopping Winamp lets a later tick start a title of the new pool.
    winamp_.WinampBefehl(kStop);
}

} // namespace planung
