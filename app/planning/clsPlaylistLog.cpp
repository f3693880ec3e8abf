/*
 * Reads the planned rows of PlaylistLog, joined with tblTitel, into a vector of PlaylistEintrag.
 * That vector then serves field lookups, time shifts and the .m3u export. GibtEsPlayliste has to
 * run first, because it fills eintraege_, anfang_ and ende_, and HoleTitelDaten,
 * AktualisierePLZeiten and PlaylistInWinAmp all work on that list. AktualisierePLZeiten writes the
 * shifted times only to PlaylistLog, by TitLogID, and leaves the einsatz texts in eintraege_ as
 * they were.
 */
#include "planning/clsPlaylistLog.h"

#include "planning/DateiSchreiben.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"

namespace planung {
namespace {
const char* const kModul = "clsPlaylistLog";
// The column order 0..6 is what GibtEsPlayliste reads through rs[0]..rs[6]. The query ends inside
// a WHERE clause, so callers append " AND ..." conditions.
const char* const kZeilen =
    "SELECT PlaylistLog.Einsatz, tblTitel.TitelID, tblTitel.DauerInSeks, tblTitel.VollerPfad, tblTitel.TagTitel, "
    "tblTitel.Vorrang, PlaylistLog.TitLogID FROM PlaylistLog, tblTitel WHERE PlaylistLog.TitelID = tblTitel.TitelID";
} // namespace

// Numeric fields come back as decimal text, so Feld(2) for a duration of 215 gives "215". Any
// index outside 0..6, negative ones included, gives an empty string.
std::string PlaylistEintrag::Feld(int feld) const
{
    switch (feld) {
    case 0: return tagTitel;
    case 1: return vollerPfad;
    case 2: return std::to_string(dauerInSeks);
    case 3: return std::to_string(titelID);
    case 4: return einsatz;
    case 5: return std::to_string(vorrang);
    case 6: return std::to_string(titLogID);
    default: return {};
    }
}

clsPlaylistLog::clsPlaylistLog(jet::Connection db, PlanungsUmgebung umgebung)
    : db_(std::move(db)), umgebung_(std::move(umgebung))
{
    // The table is created here so that every later query finds it.
    ErzeugePlaylistLogWennNoetig(db_);
}

bool clsPlaylistLog::GibtEsPlayliste(std::string& ab)
{
    const Zeitpunkt jetzt = umgebung_.jetzt();
    // `ab` is a reference, so the caller gets back the start that was actually used.
    if (ab.empty())
        ab = ZeitText(jetzt);
    // Only the bounds are cleared here; eintraege_ is replaced only when a playlist is found, so a
    // false result keeps the previous entries.
    anfang_.clear();
    ende_.clear();
    // The signal goes to false before the search and back to true only on success.
    if (PlaylisteLaeuft)
        PlaylisteLaeuft(false);
    // `ab` is parsed and written again through ZeitText, so the bound value has the same text form
    // as the stored times. TitLogID orders rows that share a start time.
    jet::Recordset rs = db_.OpenRecordset(std::string(kZeilen) +
                                              " AND PlaylistLog.Einsatz >= ? ORDER BY PlaylistLog.Einsatz, PlaylistLog.TitLogID",
                                          {ZeitText(ZeitAus(ab, "Ab"))}, jet::LockType::ReadOnly);
    // No row lies at or after `ab`.
    if (rs.Eof())
        return false;
    std::vector<PlaylistEintrag> liste;
    // The expected start begins at the first row's own time, so the first row can never count as a
    // gap.
    Zeitpunkt erwartet = ZeitAus(rs[0].GetValue().AsText(), "Einsatz");
    anfang_ = ZeitText(erwartet);
    for (; !rs.Eof(); rs.MoveNext()) {
        // For example, with now at 12:00 and a row at 12:05 lasting 180 s, the next row is
        // expected at 12:08. A row at 12:10 lies in the future and starts after that, so the loop
        // stops there. A row at 12:07 would be kept.
        const Zeitpunkt einsatz = ZeitAus(rs[0].GetValue().AsText(), "Einsatz");
        // Gaps and overlaps among rows in the past do not end the playlist; a gap before a row
        // in the future does.
        if (jetzt - einsatz < 0 && einsatz - erwartet > 0)
            break;
        PlaylistEintrag e;
        e.einsatz = ZeitText(einsatz);
        e.titelID = rs[1].GetValue().AsInt();
        e.dauerInSeks = rs[2].GetValue().AsInt();
        e.vollerPfad = rs[3].GetValue().AsText();
        e.tagTitel = rs[4].GetValue().AsText();
        e.vorrang = static_cast<int>(rs[5].GetValue().AsInt());
        e.titLogID = rs[6].GetValue().AsInt();
        // The next expected start counts from this row's own start, so an overlap moves it earlier
        // instead of adding up.
        erwartet = einsatz + e.dauerInSeks;
        liste.push_back(std::move(e));
    }
    eintraege_ = std::move(liste);
    // The end is the expected end of the last row that was kept.
    ende_ = ZeitText(erwartet);
    if (PlaylisteLaeuft)
        PlaylisteLaeuft(true);
    return true;
}

std::string clsPlaylistLog::HoleTitelDaten(std::int64_t index, int feld) const
{
    // An index outside the list gives an empty string; it does not throw.
    if (index < 0 || index >= TitelInPlaylist())
        return {};
    return eintraege_[static_cast<std::size_t>(index)].Feld(feld);
}

void clsPlaylistLog::AktualisierePLZeiten(std::int64_t abPosition, std::string& zeit)
{
    if (zeit.empty())
        zeit = ZeitText(umgebung_.jetzt());
    // The error text is the rejected position.
    if (abPosition < 0 || abPosition >= TitelInPlaylist())
        throw PlanungsFehler(kModul, 0, std::to_string(abPosition));
    const Zeitpunkt ziel = ZeitAus(zeit, "Zeit");
    // For example, an entry at 10:00:00 with `zeit` 10:02:30 gives +150 s, which is added to every
    // entry from abPosition on.
    const Zeitpunkt verschiebung = ziel - ZeitAus(eintraege_[static_cast<std::size_t>(abPosition)].einsatz, "Einsatz");
    // All updates share one transaction: any failure rolls them all back and is rethrown.
    db_.BeginTrans();
    try {
        for (auto i = static_cast<std::size_t>(abPosition); i < eintraege_.size(); ++i)
            db_.Execute("UPDATE PlaylistLog SET Einsatz = ? WHERE TitLogID=?",
                        {ZeitText(ZeitAus(eintraege_[i].einsatz, "Einsatz") + verschiebung),
                         static_cast<long long>(eintraege_[i].titLogID)});
        db_.CommitTrans();
    } catch (...) {
        db_.RollbackTrans();
        throw;
    }
}

std::string clsPlaylistLog::EndeZeit(std::int64_t plID)
{
    // An unknown TitLogID yields no row and so an empty string.
    jet::Recordset rs = db_.OpenRecordset("SELECT PlaylistLog.Einsatz, tblTitel.DauerInSeks FROM PlaylistLog LEFT JOIN "
                                          "tblTitel ON tblTitel.TitelID = PlaylistLog.TitelID WHERE TitLogID=?",
                                          {static_cast<long long>(plID)}, jet::LockType::ReadOnly);
    if (rs.Eof())
        return {};
    // The end is the start plus the duration in seconds.
    return ZeitText(ZeitAus(rs[0].GetValue().AsText(), "Einsatz") + rs[1].GetValue().AsInt());
}

jet::Recordset clsPlaylistLog::LogsVonBis(const std::string& von, const std::string& bis)
{
    // `von` is inclusive and `bis` exclusive. No lock type is passed here, unlike the other
    // queries.
    return db_.OpenRecordset(std::string(kZeilen) + " AND PlaylistLog.Einsatz >= ? AND PlaylistLog.Einsatz < ? "
                                                    "ORDER BY PlaylistLog.Einsatz DESC",
                             {ZeitText(ZeitAus(von, "Von")), ZeitText(ZeitAus(bis, "Bis"))});
}

void clsPlaylistLog::LoescheLogsVonBis(const std::string& von, const std::string& bis)
{
    db_.Execute(sql::PL_LoescheLogsVonBis, {ZeitText(ZeitAus(von, "Von")), ZeitText(ZeitAus(bis, "Bis"))});
}

bool clsPlaylistLog::PlaylistInWinAmp(const std::string& datei)
{
    try {
        std::string text;
        // Each path goes on its own CRLF line; an empty list writes an empty file.
        for (const auto& e : eintraege_)
            text += e.vollerPfad + "\r\n";
        SchreibeDateiAtomar(datei, text);
        if (SpieleDatei)
            SpieleDatei(datei);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace planung
