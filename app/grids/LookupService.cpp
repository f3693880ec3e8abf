/*
 * Maps interpreter, composer, album and genre texts to keys in four lookup tables, and carries out
 * the editors' decisions about texts that no entry carries. Each query is built from the table
 * triple chosen by Art, and names are always bound as parameters. Statements that run again and
 * again go through Anweisung, which prepares each SQL text once per service and keeps it under
 * that text. Entscheide only reads, and may ask the user through the Frage callback; Fuehre then
 * writes what it decided, so callers use them in that order. Genre texts take their own path
 * through GenreSchluessel, which resolves the content-type forms before falling back to
 * FindeOderLege.
 */
#include "grids/LookupService.h"

#include "core/basGlobal.h"

#include "jet/Error.h"
#include "jet/Recordset.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace grids {

namespace {

// Indexed by static_cast<int>(Art), so the order must match the enum: Interpret, Komponist, Album,
// Genre.
const LookupService::Tabelle kTabellen[] = {
    {"tblInterpreten", "InterpretID", "Interpret"},
    {"tblKomponisten", "KomponistID", "Komponist"},
    {"tblAlben", "AlbumID", "AlbumName"},
    {"tblID3Genres", "GenreID", "Genre"},
};

constexpr std::int64_t kGenreOhneAngabe = 12;
// Genres the program adds start above the standard keys 0 to 255.
constexpr std::int64_t kErsterEigenerGenreSchluessel = 256;

// Wraps a name in double quotes as an SQL identifier; only the fixed table and column names of
// kTabellen pass through it, never a user's text.
std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

} // namespace

const LookupService::Tabelle& LookupService::TabelleVon(Art art)
{
    return kTabellen[static_cast<int>(art)];
}

LookupService::LookupService(jet::Connection& db) : db_(db) {}

// operator[] inserts an empty pointer for an SQL text not seen before, so the statement is built
// at its first use and the same object is returned after. The reference stays valid for the
// service's life, since map nodes do not move.
jet::PreparedStatement& LookupService::Anweisung(const std::string& sql)
{
    std::unique_ptr<jet::PreparedStatement>& a = anweisungen_[sql];
    if (!a)
        a = std::make_unique<jet::PreparedStatement>(db_, sql);
    return *a;
}

// Each index is tried on its own: a JetError for one table is swallowed and the loop goes on with
// the next. Example index name: tblAlben_AlbumName.
void LookupService::SorgeFuerIndizes(jet::Connection& db)
{
    for (const Tabelle& t : kTabellen) {
        try {
            db.Execute(std::string("CREATE INDEX IF NOT EXISTS ") + Quoted((std::string(t.tabelle) + "_" + t.name).c_str()) +
                       " ON " + Quoted(t.tabelle) + " (" + Quoted(t.name) + " COLLATE JETTEXT)");
        } catch (const jet::JetError&) {
        }
    }
}

std::optional<std::int64_t> LookupService::Finde(Art art, std::string_view name)
{
    const Tabelle& t = TabelleVon(art);
    // ORDER BY key with LIMIT 1 makes the lowest key win among equal names.
    const auto zeile = Anweisung("SELECT " + Quoted(t.schluessel) + " FROM " + Quoted(t.tabelle) + " WHERE " +
                                 Quoted(t.name) + " = ? COLLATE JETTEXT ORDER BY " + Quoted(t.schluessel) + " LIMIT 1")
                           .FirstRow({jet::Value(name)});
    if (!zeile)
        return std::nullopt;
    return zeile->at(0).AsInt();
}

std::optional<std::int64_t> LookupService::FindeAusser(Art art, std::string_view name, std::int64_t ausser)
{
    const Tabelle& t = TabelleVon(art);
    // Opened as a read-only recordset at each call, not kept in the statement cache.
    jet::Recordset rs = db_.OpenRecordset("SELECT " + Quoted(t.schluessel) + " FROM " + Quoted(t.tabelle) + " WHERE " +
                                              Quoted(t.name) + " = ? COLLATE JETTEXT AND " + Quoted(t.schluessel) +
                                              " <> ? ORDER BY " + Quoted(t.schluessel) + " LIMIT 1",
                                          {jet::Value(name), jet::Value(ausser)}, jet::LockType::ReadOnly);
    if (rs.Eof())
        return std::nullopt;
    return rs.Fields(0).GetValue().AsInt();
}

std::int64_t LookupService::FindeOderLege(Art art, std::string_view name, bool* neu)
{
    if (neu)
        *neu = false;
    if (const auto key = Finde(art, name))
        return *key;
    const Tabelle& t = TabelleVon(art);
    std::int64_t key = 0;
    // Genre keys are chosen here, so the insert names GenreID; the other tables take the key the
    // insert produced, read with LastInsertId.
    if (art == Art::Genre) {
        key = NeuerGenreSchluessel();
        Anweisung("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, ?)").Execute({jet::Value(key), jet::Value(name)});
    } else {
        Anweisung("INSERT INTO " + Quoted(t.tabelle) + " (" + Quoted(t.name) + ") VALUES (?)").Execute({jet::Value(name)});
        key = db_.LastInsertId();
    }
    if (neu)
        *neu = true;
    return key;
}

std::int64_t LookupService::NeuerGenreSchluessel()
{
    // Examples: largest key 254 or an empty table gives 256; 255 gives 256; 300 gives 301.
    const auto zeile = Anweisung("SELECT MAX(GenreID) FROM tblID3Genres").FirstRow();
    const jet::Value groesster = zeile ? zeile->at(0) : jet::Value();
    if (groesster.IsNull() || groesster.AsInt() < 255)
        return kErsterEigenerGenreSchluessel;
    return groesster.AsInt() + 1;
}

bool LookupService::HatGenre(std::int64_t key)
{
    return Anweisung("SELECT 1 FROM tblID3Genres WHERE GenreID = ?").FirstRow({jet::Value(key)}).has_value();
}

std::int64_t LookupService::GenreSchluessel(std::string_view genre, bool* neu)
{
    if (neu)
        *neu = false;
    if (genre.empty())
        return kGenreOhneAngabe;
    // The two words of the content type: a remix or a cover, with or without a genre text after.
    if (genre.size() >= 4 && genre[0] == '(' && genre[3] == ')') {
        const auto gross = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        const std::string wort{gross(genre[1]), gross(genre[2])};
        if (wort == "RX" || wort == "CR") {
            const std::string_view rest = genre.substr(4);
            if (!rest.empty())
                return GenreSchluessel(rest, neu);
            return FindeOderLege(Art::Genre, wort == "RX" ? "Remix" : "Cover", neu);
        }
    }
    // "(17)Rock" gives 17 when key 17 exists; otherwise the whole text "(17)Rock" is looked up by
    // name or added.
    if (IstKlammerForm(genre)) {
        const std::int64_t n = ZahlNachKlammer(genre);
        if (HatGenre(n))
            return n;
    }
    return FindeOderLege(Art::Genre, genre, neu);
}

bool LookupService::IstKlammerForm(std::string_view text)
{
    return text.size() >= 2 && text.front() == '(' && text.find(')', 1) != std::string_view::npos;
}

std::int64_t LookupService::ZahlNachKlammer(std::string_view text)
{
    // Read like a number at the start of a text: blanks anywhere are skipped.
    std::string zahl;
    bool vorzeichenErlaubt = true;
    bool punkt = false;
    // Starts at 1 to skip the opening parenthesis; a sign counts only before the first other
    // non-blank character. Example: "( -3.5)" skips the blank, gathers "-3.5" and stops at ")";
    // nearbyint then rounds -3.5 to -4.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (vorzeichenErlaubt && (c == '-' || c == '+')) {
            zahl += c;
            vorzeichenErlaubt = false;
            continue;
        }
        vorzeichenErlaubt = false;
        if (c >= '0' && c <= '9') {
            zahl += c;
        } else if (c == '.' && !punkt) {
            punkt = true;
            zahl += c;
        } else {
            break;
        }
    }
    char* ende = nullptr;
    // An empty or unreadable string makes strtod return 0, and 0 is the key returned.
    const double wert = std::strtod(zahl.c_str(), &ende);
    if (!std::isfinite(wert))
        return 0;
    // The default rounding mode rounds a half to the even neighbour.
    const double gerundet = std::nearbyint(wert);
    // Out of range: a key no table holds, so the text is looked up by name.
    if (gerundet >= 9.2e18)
        return INT64_MAX;
    if (gerundet <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(gerundet);
}

LookupService::Entscheidung LookupService::Entscheide(Art art, std::string_view text, const Regeln& regeln,
                                                    const Frage& frage, std::optional<std::int64_t> bisher)
{
    Entscheidung e;
    // An existing entry wins before any rule is consulted, even for an empty text.
    if (const auto key = Finde(art, text)) {
        e.was = Entscheidung::Gefunden;
        e.schluessel = *key;
        return e;
    }
    // An empty text skips the question. A genre gets kGenreOhneAngabe; the other tables get the
    // lowest-keyed entry whose name is NULL, and when there is none the decision stays Abbruch.
    if (text.empty() && regeln.leererTextOhneFrage) {
        if (art == Art::Genre) {
            e.was = Entscheidung::Gefunden;
            e.schluessel = kGenreOhneAngabe;
            return e;
        }
        const Tabelle& t = TabelleVon(art);
        jet::Recordset rs = db_.OpenRecordset("SELECT " + Quoted(t.schluessel) + " FROM " + Quoted(t.tabelle) + " WHERE " +
                                                  Quoted(t.name) + " IS NULL ORDER BY " + Quoted(t.schluessel) + " LIMIT 1",
                                              {}, jet::LockType::ReadOnly);
        if (!rs.Eof()) {
            e.was = Entscheidung::Gefunden;
            e.schluessel = rs.Fields(0).GetValue().AsInt();
        }
        return e;
    }
    if (!regeln.fragen) {
        e.was = Entscheidung::Anlegen;
        return e;
    }
    // Renaming needs the rule, a present key and DarfUmbenennen. A missing Frage counts as
    // Abbruch.
    const bool umbenennbar = regeln.umbenennenErlaubt && bisher && DarfUmbenennen(art, *bisher);
    switch (frage ? frage(art, std::string(text), umbenennbar) : Antwort::Abbruch) {
    case Antwort::Anlegen: e.was = Entscheidung::Anlegen; break;
    case Antwort::Umbenennen:
        // If the answer is Umbenennen but renaming was not offered, the decision stays Abbruch.
        if (umbenennbar) {
            e.was = Entscheidung::Umbenennen;
            e.schluessel = *bisher;
        }
        break;
    case Antwort::Abbruch: break;
    }
    return e;
}

std::int64_t LookupService::Fuehre(Art art, std::string_view text, const Entscheidung& e)
{
    switch (e.was) {
    case Entscheidung::Gefunden: return e.schluessel;
    // FindeOderLege looks the text up again, so a text added since Entscheide is found rather than
    // added twice.
    case Entscheidung::Anlegen: return FindeOderLege(art, text);
    case Entscheidung::Umbenennen: {
        const Tabelle& t = TabelleVon(art);
        // No row changed means the entry vanished between deciding and doing. That is raised as
        // errRowChanged rather than returning a key that no row has.
        if (db_.Execute("UPDATE " + Quoted(t.tabelle) + " SET " + Quoted(t.name) + " = ? WHERE " + Quoted(t.schluessel) +
                            " = ?",
                        {jet::Value(text), jet::Value(static_cast<long long>(e.schluessel))}) == 0)
            throw jet::JetError(jet::errRowChanged, std::string("the entry to rename is gone from ") + t.tabelle);
        return e.schluessel;
    }
    case Entscheidung::Abbruch: break;
    }
    return -1;
}

// Genre keys up to 255, and each table's kept entry in basGlobal::LeereStammdatenIDs, are refused
// before the table is read. Otherwise the entry must exist with a name that is neither NULL nor
// empty.
bool LookupService::DarfUmbenennen(Art art, std::int64_t key)
{
    if (art == Art::Genre) {
        if (key <= 255)
            return false;
    } else if (key == basGlobal::LeereStammdatenIDs[static_cast<std::size_t>(art)]) {
        return false;
    }
    const Tabelle& t = TabelleVon(art);
    jet::Recordset rs = db_.OpenRecordset("SELECT " + Quoted(t.name) + " FROM " + Quoted(t.tabelle) + " WHERE " +
                                              Quoted(t.schluessel) + " = ?",
                                          {jet::Value(static_cast<long long>(key))}, jet::LockType::ReadOnly);
    return !rs.Eof() && !rs.Fields(0).IsNull() && !rs.Fields(0).GetValue().AsText().empty();
}

} // namespace grids
