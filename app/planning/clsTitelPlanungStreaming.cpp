/*
 * Keeps a streaming log topped up: each PlaneTitel call plans titles until at least five
 * StreamingLog rows lie at or after the given start. A sorted in-memory copy of StreamingLog, log_
 * with tuples of time, StrID and TitelID, answers the chain's window queries through
 * TitelImFenster. letzteStrID_ marks how far the table has been read, and HoleNeueLogZeilen and
 * InLog extend the copy. init must complete with a non-empty pool before PlaneTitel does anything.
 * It seeds StreamingLog from the pool, fills log_, starts the chain, sets the predecessor and sets
 * bereit_.
 */
#include "planning/clsTitelPlanungStreaming.h"

#include "planning/PlanTabellen.h"

#include "core/texts/Systemmeldung.h"

#include <algorithm>

namespace planung {
namespace {
const char* const kModul = "clsTitelPlanungStreaming";
}

clsTitelPlanungStreaming::clsTitelPlanungStreaming(jet::Connection db, PlanungsUmgebung umgebung)
    : db_(std::move(db)), umgebung_(umgebung), kette_(Auswahlkette::Art::Streaming, umgebung)
{
}

void clsTitelPlanungStreaming::init(const std::string& poolTabelle, std::shared_ptr<clsAuswahlBerechnen> ab)
{
    poolTabelle_ = PoolTabelleName(poolTabelle);
    auto pool = LadePool(db_, poolTabelle_);
    // An empty pool returns before bereit_ is set, so PlaneTitel stays without effect.
    if (pool.empty())
        return;
    // Seeds StreamingLog from the pool; `saat` gives the number of seeded rows and the last StrID.
    const Saatzeilen saat = ErzeugeStreamingLogAusPool(db_);
    log_.clear();
    // With the counter at 0, HoleNeueLogZeilen reads the whole table whenever the seeding cannot
    // be confirmed.
    letzteStrID_ = 0;
    if (!SaatAusPool(pool, saat))
        HoleNeueLogZeilen();

    const Zeitpunkt jetzt = umgebung_.jetzt();
    const std::string jetztText = ZeitText(jetzt);
    ab_ = std::move(ab);
    ab_->init(pool, jetztText, &db_, umgebung_.zufall);
    const std::size_t titel = pool.size();
    kette_.Starte(std::move(pool), *ab_,
                  {TitSperre, IntSperre, BPMSperre, VTSperre, BPMDelta, BPMAddWert, VTDelta});
    if (!SpurDatei.empty()) {
        spur_.Oeffne(SpurDatei);
        spur_.PoolStatistik(titel, *ab_);
        kette_.spur = [this](const std::string& z) { spur_.Zeile(z); };
    }

    kette_.VorrangStartwerte(VorrangVorDatumCheck(db_, jetztText));

    // Only the newest row is the predecessor: the rows of two days behind it are not read.
    jet::Command holeVorgaenger(db_, "HoleVorgänger", sql::HoleVorgaenger);
    holeVorgaenger.SetLockType(jet::LockType::ReadOnly);
    holeVorgaenger.SetMaxRecords(1);
    // The window reaches two days back from now, and at most one record is read.
    jet::Recordset vor = holeVorgaenger.Open({ZeitText(jetzt - 2 * kTag), jetztText});
    if (!vor.Eof()) {
        aktID_ = vor["TitelID"].GetValue().AsInt();
        kette_.SetzeVorgaenger(aktID_, vor["InterpretID"].GetValue().AsInt(),
                               static_cast<int>(vor["BPM"].GetValue().AsInt()));
    } else {
        kette_.SetzeVorgaenger(0, 0, 0);
    }
    bereit_ = true;
}

bool clsTitelPlanungStreaming::SaatAusPool(const std::vector<PoolTitel>& pool, const Saatzeilen& saat)
{
    // The seeded rows are the pool's last plays, one per title in the order the pool was read:
    // the planner takes them from the pool instead of reading the rows just written back. The
    // first and the last seeded row confirm the order; otherwise the rows are read.
    const auto n = static_cast<std::int64_t>(pool.size());
    if (n == 0 || saat.anzahl != n)
        return false;
    // The seeded StrIDs are taken as consecutive up to the last one. For example, n = 3 and a last
    // StrID of 40 give 38..40, and only 38 and 40 are checked.
    const std::int64_t erste = saat.letzteStrID - n + 1;
    jet::Recordset rs = db_.OpenRecordset("SELECT StrID, TitelID FROM StreamingLog WHERE StrID IN (?, ?) ORDER BY StrID",
                                          {static_cast<long long>(erste), static_cast<long long>(saat.letzteStrID)},
                                          jet::LockType::ReadOnly);
    // With one title, both bound IDs are equal, so IN (?, ?) yields one row.
    const std::int64_t ende = n == 1 ? 1 : 2;
    std::int64_t gefunden = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++gefunden) {
        const PoolTitel& erwartet = gefunden == 0 ? pool.front() : pool.back();
        // An extra row, a null title or a title other than the expected one means the rows are
        // read from the table instead.
        if (gefunden >= ende || rs[1].IsNull() || rs[1].GetValue().AsInt() != erwartet.titelID)
            return false;
    }
    if (gefunden != ende)
        return false;
    // Sorted once as a whole (the StrIDs are distinct, so no two rows are equal).
    log_.clear();
    log_.reserve(pool.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const PoolTitel& t = pool[static_cast<std::size_t>(i)];
        // A title without a last play gets no log entry, although its StrID is counted in `erste +
        // i`.
        if (t.letztesAbspiel)
            log_.emplace_back(*t.letztesAbspiel, erste + i, t.titelID);
    }
    // Tuples sort by time first, then StrID.
    std::sort(log_.begin(), log_.end());
    letzteStrID_ = saat.letzteStrID;
    return true;
}

void clsTitelPlanungStreaming::HoleNeueLogZeilen()
{
    // Only rows after letzteStrID_ are read. A row whose time LiesZeit cannot parse still advances
    // the counter but stays out of log_.
    jet::Recordset rs = db_.OpenRecordset("SELECT StrID, TitelID, Einsatz FROM StreamingLog WHERE StrID > ? ORDER BY StrID",
                                          {static_cast<long long>(letzteStrID_)}, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        letzteStrID_ = rs[0].GetValue().AsInt();
        if (auto t = LiesZeit(rs[2].GetValue().AsText()))
            InLog({*t, letzteStrID_, rs[1].GetValue().AsInt()});
    }
}

void clsTitelPlanungStreaming::InLog(const LogEintrag& z)
{
    // A row newer than the last one is appended without a search.
    if (log_.empty() || log_.back() < z) {
        log_.push_back(z);
        return;
    }
    const auto pos = std::lower_bound(log_.begin(), log_.end(), z);
    // An identical entry is not inserted twice, and the vector stays sorted.
    if (pos == log_.end() || *pos != z)
        log_.insert(pos, z);
}

std::unordered_set<std::int64_t> clsTitelPlanungStreaming::TitelImFenster(Zeitpunkt unten, Zeitpunkt oben) const
{
    std::unordered_set<std::int64_t> titel;
    // Every entry at time `unten` sorts at or after {unten, 0, 0}, so the window includes `unten`
    // and excludes `oben`. For example, [10:00, 10:30) takes a row at 10:00 but not one at 10:30.
    for (auto it = std::lower_bound(log_.begin(), log_.end(), LogEintrag{unten, 0, 0});
         it != log_.end() && std::get<0>(*it) < oben; ++it)
        titel.insert(std::get<2>(*it));
    return titel;
}

void clsTitelPlanungStreaming::PlaneTitel(const std::string& start)
{
    // When init has not completed or the pool is empty, nothing happens and no transaction is
    // opened.
    if (!bereit_ || kette_.Pool().empty())
        return;
    std::vector<GeplanterTitel> fertig;
    std::optional<PlanungsMeldung> fehler;
    // One transaction for the run, a savepoint for each take: titles planned before a failure
    // stay planned.
    db_.BeginTrans();
    // A commit that fails is rolled back instead of throwing.
    const auto abschliessen = [this] {
        try {
            db_.CommitTrans();
        } catch (...) {
            db_.RollbackTrans();
        }
    };
    try {
        const Zeitpunkt startZeit = ZeitAus(start, "Start");
        // Rows written by others since the last read enter log_ first.
        HoleNeueLogZeilen();
        const auto ab = std::lower_bound(log_.begin(), log_.end(), LogEintrag{startZeit, 0, 0});
        // When five or more rows already lie at or after the start, the loop below does not run.
        std::int64_t anzahl = std::distance(ab, log_.end());
        Zeitpunkt t = startZeit;
        // The next title starts where the newest row in log_ ends: its time plus its title's pool
        // duration. A title missing from the pool leaves t at the start.
        if (anzahl > 0) {
            const auto& letzte = log_.back();
            if (const auto pos = kette_.Position(std::get<2>(letzte)))
                t = std::get<0>(letzte) + kette_.Pool()[*pos].dauer.value_or(0);
        }
        const auto fenster = [this](Zeitpunkt u, Zeitpunkt o) { return TitelImFenster(u, o); };
        while (anzahl < 5) {
            const auto wahl = kette_.Waehle(t, fenster);
            const PoolTitel& x = kette_.Pool()[wahl.index];
            const std::string zeit = ZeitText(t);
            // The take's writes stand or fall together.
            db_.BeginTrans();
            try {
                db_.Execute("UPDATE " + poolTabelle_ + " SET LetztesAbspiel=? WHERE TitelID=?",
                            {zeit, static_cast<long long>(x.titelID)});
                db_.Execute(sql::InsStreamingLog, {static_cast<long long>(x.titelID), zeit});
                // The new row's StrID is what goes into log_.
                const std::int64_t strID = db_.LastInsertId();
                db_.Execute(sql::InterpretAbgespielt, {zeit, static_cast<long long>(x.interpretID)});
                if (!x.bpm)
                    db_.Execute("UPDATE " + poolTabelle_ + " SET BPM=0 WHERE TitelID=?", {static_cast<long long>(x.titelID)});
                db_.CommitTrans();
                // log_ changes only after the take has committed.
                InLog({t, strID, x.titelID});
                letzteStrID_ = std::max(letzteStrID_, strID);
            } catch (...) {
                db_.RollbackTrans();
                throw;
            }
            // A take that throws never reaches Nimm, so the chain does not record it.
            kette_.Nimm(wahl.index, t);
            GeplanterTitel g{x.tagTitel.value_or("-"), x.titelID, x.interpretID, x.dauer.value_or(0),
                             x.bpm.value_or(0), x.vorrang, t, wahl.r};
            // An unknown duration adds 0, so the next title gets the same start.
            t += x.dauer.value_or(0);
            // The akt fields end up describing the last title planned in this run.
            aktTitel_ = g.titel;
            aktID_ = x.titelID;
            aktDauer_ = g.dauer;
            aktPfad_ = x.pfad;
            ++anzahl;
            fertig.push_back(std::move(g));
        }
    } catch (const PlanungsFehler& f) {
        // Errors are kept here and reported only after the commit and the events.
        fehler = f.Meldung();
    } catch (const std::exception& e) {
        fehler = PlanungsMeldung{kModul, 0, Systemmeldung::Beschreibung(e).toStdString()};
    }
    abschliessen();
    // The trace covers the first run after init.
    spur_.Schliesse();
    // The chain stops tracing for later runs.
    kette_.spur = nullptr;
    // Events after the commit: their receivers may run other work on this connection.
    for (const auto& g : fertig)
        if (TitelGeplant)
            TitelGeplant(g);
    // Fehler runs after all TitelGeplant events.
    if (fehler && Fehler)
        Fehler(*fehler);
}

jet::Recordset clsTitelPlanungStreaming::HoleAktuelleTitel()
{
    // No lock type is passed, unlike the other queries.
    jet::Recordset rs = db_.OpenRecordset("SELECT * FROM StreamingLog ORDER BY Einsatz DESC, StrID DESC");
    // The cursor lands on the fifth newest row. With fewer rows it ends past the last one: for 3
    // rows, MoveLast then MoveNext gives EOF.
    if (rs.RecordCount() >= 5)
        rs.Move(4);
    else if (rs.RecordCount() > 0) {
        rs.MoveLast();
        rs.MoveNext();
    }
    return rs;
}

void clsTitelPlanungStreaming::SongsAbspLoeschenUndMischen()
{
    if (Meldung)
        Meldung("Abspiele zurücksetzen...");
    // Reads the earliest log time among the titles of TitelPool.
    jet::Recordset rs = db_.OpenRecordset("SELECT Min(tblTitelLog.Einsatz) AS MinvonEinsatz FROM tblTitelLog "
                                          "INNER JOIN TitelPool ON tblTitelLog.TitelID = TitelPool.TitelID",
                                          {}, jet::LockType::ReadOnly);
    if (!rs.Eof() && !rs[0].IsNull()) {
        if (Meldung)
            Meldung("Einsätze berechnen...");
        const Zeitpunkt min = ZeitAus(rs[0].GetValue().AsText(), "MinvonEinsatz");
        // The statement gets one minute before that earliest time.
        db_.Execute(sql::FreieTPoolTitelAbspieleSetzen, {ZeitText(min - kMinute)});
        // The chain's pool is reloaded only once init has completed.
        if (bereit_)
            kette_.ErsetzePool(LadePool(db_, poolTabelle_));
    }
    // The empty message clears the status text.
    if (Meldung)
        Meldung("");
}

} // namespace planung
