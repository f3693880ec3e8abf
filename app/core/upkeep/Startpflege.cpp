#include "core/upkeep/Startpflege.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"

#include "planning/PlanTabellen.h"

#include "jet/Keying.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Startpflege {

namespace {

std::function<void(bool)>& MixerKnopf()
{
    static std::function<void(bool)> knopf;
    return knopf;
}

jet::Connection& Titel() { return DB().TitelDB; }

struct Stammtabelle {
    const char* tabelle;
    const char* name;
    const char* schluessel;
};
// The titles the start gives a tag title, and nothing else: its WHERE is the update's, so the
// update reads only them. The shipped schema has it; an older database gets it at its first start.
constexpr const char* kOhneTagTitelIndex =
    "CREATE INDEX IF NOT EXISTS tblTitel_OhneTagTitel ON tblTitel (TagTitel) "
    "WHERE TagTitel IS NULL OR TagTitel = ''";

// Each title's interpreter and priority. The shipped schema has it; an older database gets it at
// its next start.
constexpr const char* kInterpretVorrangIndex =
    "CREATE INDEX IF NOT EXISTS tblTitel_InterpretVorrang ON tblTitel (InterpretID, Vorrang)";

// That the picture fields were cut out of stored comments is a line of the main settings row,
// after the option lines: deleting the user settings (Ctrl+U), the update migration and the
// emptying keep that row. A run that starts again would cut what users typed since.
constexpr int kZeileBildfelderEntfernt = 30;
// Where the first version of the clean-up kept it: a row of its own, which Ctrl+U deleted.
const QString kBildfelderEntferntAlt = QStringLiteral("Startpflege.BildfelderEntfernt");

// The items of a comment the Ogg reader appended, without the picture fields; nothing when the
// comment has none.
std::optional<std::string> OhneBildfelder(const std::string& kommentar)
{
    static const char* const kSchluessel[] = {"METADATA_BLOCK_PICTURE=", "COVERART=", "COVERARTMIME="};
    auto istBild = [](std::string_view teil) {
        for (std::string_view s : kSchluessel) {
            if (teil.size() < s.size())
                continue;
            bool gleich = true;
            for (std::size_t i = 0; i < s.size() && gleich; ++i) {
                const char c = teil[i];
                gleich = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == s[i];
            }
            if (gleich)
                return true;
        }
        return false;
    };
    // Items are joined by ";"; a picture's base64 text holds none, other values may.
    std::string rest;
    bool weg = false, erstes = true;
    std::size_t von = 0;
    for (;;) {
        const std::size_t bis = kommentar.find(';', von);
        const std::string_view teil =
            std::string_view(kommentar).substr(von, bis == std::string::npos ? std::string::npos : bis - von);
        if (istBild(teil)) {
            weg = true;
        } else {
            if (!erstes)
                rest += ';';
            rest += teil;
            erstes = false;
        }
        if (bis == std::string::npos)
            break;
        von = bis + 1;
    }
    return weg ? std::optional<std::string>(rest) : std::nullopt;
}

constexpr Stammtabelle kStammtabellen[] = {
    {"tblInterpreten", "Interpret", "InterpretID"},
    {"tblKomponisten", "Komponist", "KomponistID"},
    {"tblAlben", "AlbumName", "AlbumID"},
};

} // namespace

QString StandardSucheDaten()
{
    return QStringLiteral("1\t0\r1\t*\t0\r0\t\t0\r0\t\t0\r\nWHERE  Dateiname LIKE '%'");
}

void LoescheTempTabellen()
{
    jet::Connection& c = Titel();
    // One commit for the whole clean-up instead of one per table (each costs a few syncs).
    bool transaktion = false;
    try {
        c.BeginTrans();
        transaktion = true;
    } catch (...) {
    }
    try {
        for (const char* t : {"TitelPool", "PLTitelPool", "StreamingLog", "StundenLog", "TempLog"}) {
            try {
                c.Execute(std::string("DROP TABLE IF EXISTS \"") + t + "\"");
            } catch (...) {
            }
        }
        planung::ErzeugeTempLog(c);
    } catch (...) {
    }
    try {
        planung::ErgaenzeLogIndizes(c);
    } catch (...) {
    }
    try {
        ErgaenzeTitelIndizes(c);
    } catch (...) {
    }
    if (transaktion) {
        try {
            c.CommitTrans();
        } catch (...) {
            try {
                c.RollbackTrans();
            } catch (...) {
            }
        }
    }
}

void ErgaenzeTitelIndizes(const jet::Connection& db)
{
    jet::Connection c = db;
    c.Execute(kInterpretVorrangIndex);
}

void SetzeMixerKnopf(std::function<void(bool)> knopf) { MixerKnopf() = std::move(knopf); }

void PruefeStandardSuche()
{
    jet::Connection& c = Titel();
    const bool hatTitel = c.OpenRecordset("SELECT EXISTS (SELECT 1 FROM tblTitel) AS da", {}, jet::LockType::ReadOnly)
                              .GetValue("da")
                              .AsInt() != 0;
    jet::Recordset rs = c.OpenRecordset("SELECT CrossqueryID FROM tblCrossquery WHERE SuchName = ? LIMIT 1",
                                        {kStandardSucheName.toStdString()}, jet::LockType::ReadOnly);
    if (!rs.Eof()) {
        const std::int64_t id = rs.GetValue("CrossqueryID").AsInt();
        if (hatTitel) {
            if (basTools::Val(basTools::HoleOption(21)) == 0)
                basTools::SetzeOption(21, QString::number(id));
        } else {
            c.Execute("DELETE FROM tblCrossquery WHERE CrossqueryID = ?", {id});
            basTools::SetzeOption(21, QStringLiteral("0"));
        }
    } else if (hatTitel) {
        c.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                  {kStandardSucheName.toStdString(), StandardSucheDaten().toStdString()});
        basTools::SetzeOption(21, QString::number(c.LastInsertId()));
    }
    if (basGlobal::HauptfensterGeladen && MixerKnopf())
        MixerKnopf()(hatTitel);
}

void NULLFelderEntfernen()
{
    jet::Connection& c = Titel();
    if (!c.IsOpen())
        c.Open();
    for (std::size_t i = 0; i < std::size(kStammtabellen); ++i) {
        const Stammtabelle& s = kStammtabellen[i];
        const std::string t = std::string("\"") + s.tabelle + "\"";
        const std::string name = std::string("\"") + s.name + "\"";
        const std::string key = std::string("\"") + s.schluessel + "\"";
        jet::Recordset rs =
            c.OpenRecordset("SELECT " + key + " FROM " + t + " WHERE " + name + " = '' ORDER BY rowid LIMIT 1", {},
                            jet::LockType::ReadOnly);
        std::int64_t id = 0;
        if (rs.Eof()) {
            c.Execute("INSERT INTO " + t + " (" + name + ") VALUES ('')");
            id = c.LastInsertId();
        } else {
            id = rs.Fields(0).GetValue().AsInt();
        }
        c.Execute("UPDATE tblTitel SET " + key + " = ? WHERE " + key + " IN (SELECT " + key + " FROM " + t +
                      " WHERE " + name + " IS NULL)",
                  {id});
        basGlobal::LeereStammdatenIDs[i] = id;
    }
}

void EntferneBildfelderAusKommentaren(const Fortschritt& fortschritt)
{
    jet::Connection& c = Titel();
    try {
        if (basTools::HoleOption(kZeileBildfelderEntfernt) == QLatin1String("1"))
            return;
        if (basTools::HoleFormWert(kBildfelderEntferntAlt, -1, QStringLiteral("~")) == QLatin1String("1")) {
            basTools::SetzeOption(kZeileBildfelderEntfernt, QStringLiteral("1"));
            return;
        }
        // The Ogg titles by their paths alone; then each one's comment is read once, since a
        // comment with a picture holds hundreds of KB.
        std::vector<std::int64_t> ids;
        for (jet::Recordset rs = c.OpenRecordset(
                 "SELECT TitelID FROM tblTitel WHERE lower(substr(VollerPfad, -4)) = '.ogg' ORDER BY TitelID", {},
                 jet::LockType::ReadOnly);
             !rs.Eof(); rs.MoveNext())
            ids.push_back(rs.Fields(0).GetValue().AsInt());
        const auto gesamt = static_cast<long long>(ids.size());
        if (gesamt == 0) {
            basTools::SetzeOption(kZeileBildfelderEntfernt, QStringLiteral("1"));
            return;
        }
        sqlite3* h = c.Handle();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT TagKommentar FROM tblTitel WHERE TitelID = ?", -1, &st, nullptr) != SQLITE_OK)
            jet::ThrowEngineError(h, sqlite3_errcode(h), "EntferneBildfelderAusKommentaren");
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> lies(st, sqlite3_finalize);
        // The pages the cut pictures leave are not zeroed: they held covers of the user's own files,
        // and zeroing a few hundred MB of them (and copying them into the journal first) was
        // nearly all of this pass's time.
        planung::OhneUeberschreiben schnell(h);
        c.BeginTrans();
        try {
            long long erledigt = 0;
            for (const std::int64_t id : ids) {
                if (fortschritt)
                    fortschritt(erledigt++, gesamt);
                sqlite3_bind_int64(st, 1, id);
                std::optional<std::string> neu;
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                    neu = OhneBildfelder(std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0))));
                } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                    jet::ThrowEngineError(h, rc, "EntferneBildfelderAusKommentaren");
                }
                sqlite3_reset(st);
                if (neu)
                    c.Execute("UPDATE tblTitel SET TagKommentar = ? WHERE TitelID = ?", {*neu, id});
            }
            // In the same transaction: cut and marked as done, or neither.
            basTools::SetzeOption(kZeileBildfelderEntfernt, QStringLiteral("1"));
            if (basTools::HoleOption(kZeileBildfelderEntfernt) != QLatin1String("1"))
                throw std::runtime_error("the clean-up could not be marked as done");
            c.CommitTrans();
        } catch (...) {
            c.RollbackTrans();
            throw;
        }
        if (fortschritt)
            fortschritt(gesamt, gesamt);
    } catch (...) {
        // Tried again at the next start; the titles are as they were.
        if (fortschritt)
            fortschritt(-1, -1);
    }
}

void SetzeLeereTagTitel()
{
    Titel().Execute(kOhneTagTitelIndex);
    Titel().Execute("UPDATE tblTitel SET TagTitel = Dateiname WHERE TagTitel IS NULL OR TagTitel = ''");
}

} // namespace Startpflege
