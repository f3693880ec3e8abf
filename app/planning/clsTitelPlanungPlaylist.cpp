/*
 * Plans titles from a pool table ahead of time through an Auswahlkette, writing each pick to the
 * pool's LetztesAbspiel and to PlaylistLog or StundenLog. init must run before PlaneTitel. It
 * loads the pool, prepares ab_, starts the chain with the lock settings and can open a trace.
 * PlaneTitel moves a clock t forward by each title's duration, asks the chain for a pick, writes
 * it and reports it through TitelGeplant; in hour-block mode it also collects the path for the
 * .m3u file. RealeAbspiele gives the chain the titles already logged within a time window.
 */
#include "planning/clsTitelPlanungPlaylist.h"

#include "planning/DateiSchreiben.h"
#include "planning/PlanTabellen.h"

#include <algorithm>
#include <cmath>

namespace planung {
namespace {
const char* const kModul = "clsTitelPlanungPlaylist";
}

clsTitelPlanungPlaylist::clsTitelPlanungPlaylist(jet::Connection db, PlanungsUmgebung umgebung)
    : db_(std::move(db)), umgebung_(umgebung), kette_(Auswahlkette::Art::Playlist, umgebung)
{
}

void clsTitelPlanungPlaylist::init(const std::string& poolTabelle, std::shared_ptr<clsAuswahlBerechnen> ab, int plArt,
                                   std::string plStart)
{
    poolTabelle_ = PoolTabelleName(poolTabelle);
    // StundenLog is dropped on every init and created again only when plArt is not 0.
    LoescheTabelle(db_, "StundenLog");
    if (plStart.empty())
        plStart = ZeitText(umgebung_.jetzt());
    const Zeitpunkt startZeit = ZeitAus(plStart, "PLStart");
    const std::string start = ZeitText(startZeit);
    if (plArt != 0)
        ErzeugeStundenLog(db_);
    bool nurIsoZeiten = false;
    // The flag LadePool sets decides below whether the in-memory check can replace the database
    // search.
    auto pool = LadePool(db_, poolTabelle_, &nurIsoZeiten);
    if (plArt == 0) {
        // Usually no last play lies after the start; the pool just read tells, and the pool table
        // is searched only when one may (times stored in another form compare as texts there).
        const bool spaeter = !nurIsoZeiten || std::any_of(pool.begin(), pool.end(), [startZeit](const PoolTitel& t) {
                                 return t.letztesAbspiel && *t.letztesAbspiel > startZeit;
                             });
        if (spaeter) {
            jet::Recordset rs = db_.OpenRecordset("SELECT MAX(LetztesAbspiel) AS MaxEinsatz FROM " + poolTabelle_ +
                                                      " WHERE LetztesAbspiel > ?",
                                                  {start}, jet::LockType::ReadOnly);
            if (!rs.Eof() && !rs[0].IsNull()) {
                // Every later play moves back by (maximum − start), so the latest lands on the
                // start and the others keep their distance to it. For example, with start 08:00
                // and maximum 10:00, a play at 09:00 becomes 07:00.
                db_.Execute("UPDATE " + poolTabelle_ +
                                " SET LetztesAbspiel=DATEADD('s',DATEDIFF('s',?,LetztesAbspiel),?) WHERE LetztesAbspiel > ?",
                            {rs[0].GetValue(), start, start});
                // The pool is read again so that the chain sees the shifted times.
                pool = LadePool(db_, poolTabelle_);
            }
        }
    }
    ab_ = std::move(ab);
    // ab_ gets the pool before the pool is moved into the chain; the title count is taken first
    // for the same reason.
    ab_->init(pool, start, &db_, umgebung_.zufall);
    const std::size_t titel = pool.size();
    kette_.Starte(std::move(pool), *ab_, {TitSperre, IntSperre, BPMSperre, VTSperre, BPMDelta, BPMAddWert, VTDelta});
    if (!SpurDatei.empty()) {
        spur_.Oeffne(SpurDatei);
        spur_.PoolStatistik(titel, *ab_);
        // The trace callback captures this and writes through spur_, a member.
        kette_.spur = [this](const std::string& z) { spur_.Zeile(z); };
    }
    kette_.VorrangStartwerte(VorrangVorDatumCheck(db_, start));
}

std::unordered_set<std::int64_t> clsTitelPlanungPlaylist::RealeAbspiele(Zeitpunkt unten, Zeitpunkt oben)
{
    std::unordered_set<std::int64_t> titel;
    // A title logged several times in the window counts once in the set.
    jet::Recordset rs = db_.OpenRecordset(sql::HoleTitelAusLog, {ZeitText(unten), ZeitText(oben)}, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        titel.insert(rs[0].GetValue().AsInt());
    return titel;
}

void clsTitelPlanungPlaylist::PlaneTitel(int wasPlanen, const std::string& ersterTag, const std::string& letzterTag,
                                         int von, int bis, const std::string& m3uDatei)
{
    // Any wasPlanen other than 0 or 1 means preview mode 2.
    const int modus = wasPlanen == 0 || wasPlanen == 1 ? wasPlanen : 2;
    Zeitpunkt t = 0, ende = 0, erster = 0;
    KettenEinstellungen e = kette_.Einstellungen();
    std::string m3u;
    if (modus == 0) {
        erster = Tagesbeginn(ZeitAus(ersterTag, "ErsterTag"));
        // For example, with von 6 the run starts at 06:00 of the first day, and it ends `bis`
        // hours after midnight of the last day.
        t = erster + von * kStunde;
        ende = Tagesbeginn(ZeitAus(letzterTag, "LetzterTag")) + bis * kStunde;
    } else if (modus == 1) {
        playlistDatei_ = m3uDatei;
        erster = t = ZeitAus(ersterTag, "ErsterTag");
        // Mode 1 starts at the exact given time, not at midnight. Mode 2 has no end time and uses
        // `bis` as a title count.
        ende = t + bis * kStunde;
    } else {
        erster = t = Tagesbeginn(umgebung_.jetzt());
    }
    if (modus != 0 && e.vtSperre) {
        // Hour blocks and previews never apply the previous-day lock.
        auto pool = kette_.Pool();
        e.vtSperre = false;
        kette_.Starte(std::move(pool), *ab_, e);
    }
    mitZeilenumbruch_ = 0;
    if (modus == 1) {
        // A line break in a path would end its line in the .m3u and make the rest a line of its
        // own, which a player reads as a title or a directive: such titles are not planned.
        auto pool = kette_.Pool();
        // remove_if moves the kept titles forward, and the titles from `weg` to the end are the
        // ones dropped.
        const auto weg = std::remove_if(pool.begin(), pool.end(), [](const PoolTitel& x) {
            return x.pfad.find_first_of("\r\n") != std::string::npos;
        });
        mitZeilenumbruch_ = static_cast<int>(pool.end() - weg);
        if (mitZeilenumbruch_ > 0) {
            pool.erase(weg, pool.end());
            kette_.ErsetzePool(std::move(pool));
        }
    }
    // An empty pool returns before any transaction. Mode 1 still writes an empty .m3u file.
    if (kette_.Pool().empty()) {
        if (modus == 1)
            SchreibeDateiAtomar(m3uDatei, "");
        return;
    }
    if (modus == 0) {
        // The predecessor is looked for in the two hours before t; when none is found, zeros are
        // set.
        jet::Recordset vor = db_.OpenRecordset(sql::HolePLVorgaenger, {ZeitText(t - 2 * kStunde), ZeitText(t)},
                                               jet::LockType::ReadOnly);
        if (!vor.Eof())
            kette_.SetzeVorgaenger(vor["TitelID"].GetValue().AsInt(), vor["InterpretID"].GetValue().AsInt(),
                                   static_cast<int>(vor["BPM"].GetValue().AsInt()));
        else
            kette_.SetzeVorgaenger(0, 0, 0);
    } else {
        kette_.SetzeVorgaenger(0, 0, 0);
    }

    const std::string logEinfuegen = modus == 0 ? sql::InsPlaylistLog : sql::InsStundenLog;
    const std::string poolSchreiben = "UPDATE " + poolTabelle_ + " SET LetztesAbspiel=?, BPM=IFNULL(BPM,0) WHERE TitelID=?";
    // A title without a known duration still takes time: the pool's mean, at least a second.
    const std::int64_t mittel = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::nearbyint(ab_->AvgSeks())));
    const auto fenster = [this](Zeitpunkt u, Zeitpunkt o) { return RealeAbspiele(u, o); };

    int nummer = 0;
    std::int64_t playTime = 0, gemeldeterTag = 0;
    // The whole loop runs in one transaction; a cancel breaks out and still reaches the commit.
    db_.BeginTrans();
    try {
        for (;;) {
            if (Abbruch) {
                if (Abgebrochen)
                    Abgebrochen({kModul, 0, ""});
                break;
            }
            // Modes 0 and 1 stop once t passes `ende`, so a title starting exactly at `ende` is
            // still planned. Mode 2 stops after `bis` titles.
            if (modus != 2 ? ende - t < 0 : nummer == bis)
                break;
            if (modus == 0) {
                // The day number counts from 1 by the day boundaries between `erster` and t, and
                // the message is sent only when it changes.
                const std::int64_t tag = 1 + Tagesgrenzen(erster, t);
                if (tag != gemeldeterTag) {
                    if (Meldung)
                        Meldung("Plane " + std::to_string(tag) + ". Tag ...");
                    gemeldeterTag = tag;
                }
            }
            const auto wahl = kette_.Waehle(t, fenster);
            const PoolTitel x = kette_.Pool()[wahl.index];
            // A null BPM in the pool becomes 0 with the same update.
            db_.Execute(poolSchreiben, {ZeitText(t), static_cast<long long>(x.titelID)});
            db_.Execute(logEinfuegen, {static_cast<long long>(x.titelID), ZeitText(t)});
            kette_.Nimm(wahl.index, t);
            ++nummer;
            const Zeitpunkt beginn = t;
            const std::int64_t dauer = x.dauer.value_or(0);
            // An unknown or zero duration moves t by `mittel`, while the event reports a duration
            // of 0 and playTime grows by 0.
            t += dauer > 0 ? dauer : mittel;

            PlaylistEreignis ev;
            ev.titel = x.tagTitel.value_or("-");
            ev.laufendeNummer = nummer;
            ev.titelID = x.titelID;
            ev.details = {ev.titel, x.titelID, x.interpretID, dauer, x.bpm.value_or(0), x.vorrang, beginn, wahl.r};
            // With bis 24 there is no jump and planning runs through midnight.
            if (modus == 0) {
                // A title that reaches the end hour, or runs past midnight, moves the next start
                // to the start hour of the following day.
                if (bis < 24 && (Stunde(t) >= bis || TagNummer(t) > TagNummer(beginn)))
                    t = Tagesbeginn(beginn) + kTag + von * kStunde;
                // playTime is capped at (bis − von) hours for each day reached so far. With von 6
                // and bis 22, that is 16 h per day; once the cap is reached, further durations are
                // not added.
                if (playTime < 3600LL * (bis - von) * (1 + Tagesgrenzen(erster, t)))
                    playTime += dauer;
                ev.aktTime = ZeitText(t);
                ev.playTime = playTime;
            } else if (modus == 1) {
                playTime += dauer;
                // The hour number counts from 1 by the hour boundaries between `erster` and t.
                ev.aktTime = std::to_string(1 + Stundengrenzen(erster, t)) + ". Stunde";
                ev.playTime = playTime;
                m3u += x.pfad + "\r\n";
            } else {
                ev.aktTime = "Streaming-Vorschau ...";
                ev.playTime = nummer;
            }
            if (TitelGeplant)
                TitelGeplant(ev);
        }
        // The file is written inside the try, so a write failure also rolls back the log rows.
        if (modus == 1)
            SchreibeDateiAtomar(m3uDatei, m3u);
        db_.CommitTrans();
    } catch (...) {
        db_.RollbackTrans();
        throw;
    }
}

} // namespace planung
