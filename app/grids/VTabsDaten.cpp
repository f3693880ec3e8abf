/*
 * Keeps one lookup table's entries in memory with the titles that point at each, and writes the
 * editor's cell changes back. Lade builds one query for the key plus the shown fields, then
 * LeseTitel reads every title in a second query and groups them onto the entries through a
 * key-to-row hash. SpeichereZelle either merges the edited entry into the one that already carries
 * the name, inside a Transaktion guard that rolls back on any throw, or updates a single column.
 * After a write it patches eintraege_ in place instead of reading everything again. Column and
 * table names go into the SQL double-quoted by Q.
 */
#include "grids/VTabsDaten.h"

#include "core/basGlobal.h"

#include "jet/Error.h"
#include "jet/QtValue.h"
#include "jet/Recordset.h"

#include <QHash>

namespace grids {

namespace {

// Genre keys from 0 up to this value count as standard genres and are never edited.
constexpr qint64 kLetzterStandardGenre = 255;

// The names quoted here are either checked shown fields or the table's own names from
// LookupService, never free text.
std::string Q(const QString& name) { return "\"" + name.toStdString() + "\""; }
std::string Q(const char* name) { return std::string("\"") + name + "\""; }

// The columns the editor may show, per table; the first is the name.
QStringList ErlaubteFelder(LookupService::Art art)
{
    // The constructor checks each shown field against this list and demands its first element
    // first, so the order decides which column is the name.
    switch (art) {
    case LookupService::Art::Interpret:
        return {QStringLiteral("Interpret")};
    case LookupService::Art::Komponist:
        return {QStringLiteral("Komponist")};
    case LookupService::Art::Album:
        return {QStringLiteral("AlbumName"), QStringLiteral("Label"), QStringLiteral("IndustrieNummer"),
                QStringLiteral("LCNR")};
    case LookupService::Art::Genre:
        return {QStringLiteral("Genre")};
    }
    // Reached only by a value outside the four arts; the empty list then makes the constructor
    // throw for any field set.
    return {};
}

// Rolls back unless committed.
class Transaktion {
public:
    // The transaction starts on construction, so every statement until Commit belongs to it;
    // leaving the scope without Commit, e.g. when Execute throws, rolls it back.
    explicit Transaktion(jet::Connection& db) : db_(db) { db_.BeginTrans(); }
    ~Transaktion()
    {
        if (offen_) {
            try {
                // Errors of the rollback are swallowed because a destructor must not throw while
                // an exception may already be unwinding.
                db_.RollbackTrans();
            } catch (...) {
            }
        }
    }
    void Commit()
    {
        // If CommitTrans throws, offen_ stays true and the destructor still tries the rollback.
        db_.CommitTrans();
        offen_ = false;
    }

private:
    jet::Connection& db_;
    bool offen_ = true;
};

} // namespace

// Compares with the table name LookupService gives each of the four arts; any other name yields
// nullopt.
std::optional<LookupService::Art> VTabsDaten::ArtVonTabelle(const QString& tabelle)
{
    for (auto art : {LookupService::Art::Interpret, LookupService::Art::Komponist, LookupService::Art::Album,
                     LookupService::Art::Genre})
        if (tabelle == QLatin1String(LookupService::TabelleVon(art).tabelle))
            return art;
    return std::nullopt;
}

VTabsDaten::VTabsDaten(jet::Connection& db, LookupService::Art art, const QStringList& felder) : db_(db), art_(art)
{
    const QStringList erlaubt = ErlaubteFelder(art);
    for (const QString& f : felder) {
        // Blanks are trimmed before the check, so " Label " is accepted as Label.
        const QString feld = f.trimmed();
        if (!erlaubt.contains(feld))
            throw std::invalid_argument("not a shown column of the table: " + feld.toStdString());
        felder_ << feld;
    }
    // Example: for Album, {"Label", "AlbumName"} passes the per-field check but throws here
    // because the first is not AlbumName; an empty list throws too.
    if (felder_.isEmpty() || felder_.first() != erlaubt.first())
        throw std::invalid_argument("the first shown column must be the name");
}

std::string VTabsDaten::Tabelle() const { return LookupService::TabelleVon(art_).tabelle; }
std::string VTabsDaten::Schluessel() const { return LookupService::TabelleVon(art_).schluessel; }

void VTabsDaten::Lade()
{
    // Reads into locals and assigns eintraege_ only at the end, so a query that throws leaves the
    // entries loaded before untouched.
    QVector<Eintrag> eintraege;
    // Maps an entry key to its position in eintraege, so each title of the second query finds its
    // entry without a scan.
    QHash<qint64, int> zeile;
    {
        std::string sql = "SELECT " + Q(Schluessel().c_str());
        for (const QString& f : felder_)
            sql += ", " + Q(f);
        // Ordered by the name column in the JETTEXT collation, then by key, so entries with equal
        // names keep a fixed order.
        sql += " FROM " + Q(Tabelle().c_str()) + " ORDER BY " + Q(felder_.first()) + " COLLATE JETTEXT, " +
               Q(Schluessel().c_str());
        jet::Recordset rs = db_.OpenRecordset(sql, {}, jet::LockType::ReadOnly);
        const int n = static_cast<int>(felder_.size());
        for (; !rs.Eof(); rs.MoveNext()) {
            Eintrag e;
            // Column 0 is the key; columns 1 to n follow felder_, so werte[i] belongs to
            // felder_[i].
            e.schluessel = rs.Fields(0).GetValue().AsInt();
            for (int i = 1; i <= n; ++i)
                e.werte << jet::ToQString(rs.Fields(i).GetValue());
            zeile.insert(e.schluessel, static_cast<int>(eintraege.size()));
            eintraege.push_back(std::move(e));
        }
    }
    // An empty `nur` reads the titles of all entries in one query instead of one query per entry.
    LeseTitel({}, [&](qint64 key, Titel t) {
        const auto it = zeile.constFind(key);
        if (it != zeile.constEnd())   // a key that points nowhere belongs to no entry
            eintraege[*it].titel.push_back(std::move(t));
    });
    eintraege_ = std::move(eintraege);
}

void VTabsDaten::LeseTitel(std::optional<qint64> nur, const std::function<void(qint64, Titel)>& ziel)
{
    const std::string key = Q(Schluessel().c_str());
    std::vector<jet::Value> params;
    // Without `nur` only titles whose key is set are read; titles with a null key belong to no
    // entry.
    std::string bedingung = key + " IS NOT NULL";
    if (nur) {
        bedingung = key + " = ?";
        params.push_back(jet::Value(static_cast<long long>(*nur)));
    }
    // Columns: 0 TitelID, 1 the entry key, 2 title, 3 year, 4 priority; the callback gets column 1
    // as the key.
    jet::Recordset rs = db_.OpenRecordset("SELECT TitelID, " + key + ", TagTitel, TagJahr, Vorrang FROM tblTitel WHERE " +
                                              bedingung + " ORDER BY TagTitel COLLATE JETTEXT, TitelID",
                                          params, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        Titel t;
        t.titelID = rs.Fields(0).GetValue().AsInt();
        t.titel = jet::ToQString(rs.Fields(2).GetValue());
        t.jahr = jet::ToQString(rs.Fields(3).GetValue());
        const jet::Value v = rs.Fields(4).GetValue();
        // A null priority leaves vorrang an invalid QVariant, which displays as an empty cell.
        if (!v.IsNull())
            t.vorrang = static_cast<qlonglong>(v.AsInt());
        ziel(rs.Fields(1).GetValue().AsInt(), std::move(t));
    }
}

int VTabsDaten::ZeileVon(qint64 schluessel) const
{
    // A linear scan; Lade uses its own hash and this serves the single-entry updates after a
    // write.
    for (int i = 0; i < eintraege_.size(); ++i)
        if (eintraege_[i].schluessel == schluessel)
            return i;
    return -1;
}

bool VTabsDaten::IstStandardGenre(qint64 schluessel) const
{
    // Only the Genre table has standard entries, and a negative key is never one.
    return art_ == LookupService::Art::Genre && schluessel >= 0 && schluessel <= kLetzterStandardGenre;
}

bool VTabsDaten::IstLeererEintrag(qint64 schluessel) const
{
    // The art's enum value indexes LeereStammdatenIDs; a zero there means the art has no kept
    // empty entry, so no key matches. Genre is never checked here.
    const int i = static_cast<int>(art_);
    return art_ != LookupService::Art::Genre && basGlobal::LeereStammdatenIDs[i] != 0 &&
           basGlobal::LeereStammdatenIDs[i] == schluessel;
}

bool VTabsDaten::Editierbar(qint64 schluessel) const
{
    return !IstStandardGenre(schluessel) && !IstLeererEintrag(schluessel);
}

VTabsDaten::Ergebnis VTabsDaten::SpeichereZelle(qint64 schluessel, int feld, const QString& text,
                                                const MergeFrage& frage, qint64* ziel)
{
    // An out-of-range field index or a kept entry returns Abgebrochen without touching the
    // database.
    if (feld < 0 || feld >= felder_.size() || !Editierbar(schluessel))
        return Ergebnis::Abgebrochen;
    const std::string tabelle = Q(Tabelle().c_str()), key = Q(Schluessel().c_str());
    const std::string utf8 = text.toStdString();

    // Only the name column can collide with another entry; every other column takes the plain
    // update below.
    if (feld == 0) {
        LookupService dienst(db_);
        // FindeAusser looks for another entry with this name, leaving out the edited key itself; a
        // hit turns the edit into a merge.
        if (const auto anderer = dienst.FindeAusser(art_, utf8, schluessel)) {
            // The question comes only when the entry has titles; with none the merge goes ahead
            // unasked, and an empty `frage` counts as no.
            jet::Recordset n = db_.OpenRecordset("SELECT COUNT(*) FROM tblTitel WHERE " + key + " = ?",
                                                 {jet::Value(static_cast<long long>(schluessel))}, jet::LockType::ReadOnly);
            if (n.Fields(0).GetValue().AsInt() > 0 && !(frage && frage(text)))
                return Ergebnis::Abgebrochen;
            // The titles' edit stamps stay: the title itself did not change, only its entry.
            Transaktion t(db_);
            // Titles are pointed at the target first, then the entry is deleted; both sit in the
            // transaction, so a failed delete leaves the titles on the old entry.
            db_.Execute("UPDATE tblTitel SET " + key + " = ? WHERE " + key + " = ?",
                        {jet::Value(static_cast<long long>(*anderer)), jet::Value(static_cast<long long>(schluessel))});
            // Exactly one deleted row is expected; zero means the entry vanished meanwhile, and
            // the throw rolls back the repointing.
            if (db_.Execute("DELETE FROM " + tabelle + " WHERE " + key + " = ?",
                            {jet::Value(static_cast<long long>(schluessel))}) != 1)
                throw jet::JetError(jet::errRowChanged, "the entry no longer exists");
            t.Commit();
            if (ziel)
                *ziel = *anderer;
            // What the database now holds: the entry gone, the target with all the titles.
            if (const int z = ZeileVon(schluessel); z >= 0)
                eintraege_.remove(z);
            // Searched after the removal, because removing the edited entry shifts the positions
            // behind it; the target's titles are read again so the moved ones join them in title
            // order.
            if (const int z = ZeileVon(*anderer); z >= 0) {
                QVector<Titel> titel;
                LeseTitel(*anderer, [&](qint64, Titel t) { titel.push_back(std::move(t)); });
                eintraege_[z].titel = std::move(titel);
            }
            return Ergebnis::Zusammengefuehrt;
        }
    }

    // By default the typed text is stored as it stands.
    jet::Value wert(utf8);
    // LCNR is a number column: a blank stores NULL, text that is no whole number within 32 bits
    // throws KeineZahl. Example: " 42 " stores 42, while "4.2" and "3000000000" throw.
    if (felder_[feld] == QLatin1String("LCNR")) {
        const QString zahl = text.trimmed();
        bool ok = true;
        const qlonglong n = zahl.toLongLong(&ok);
        if (zahl.isEmpty())
            wert = jet::Value();
        else if (!ok || n < INT32_MIN || n > INT32_MAX)
            throw KeineZahl(utf8);
        else
            wert = jet::Value(n);
    }
    // The update must touch exactly one row; otherwise the entry was removed since it was read.
    if (db_.Execute("UPDATE " + tabelle + " SET " + Q(felder_[feld]) + " = ? WHERE " + key + " = ?",
                    {wert, jet::Value(static_cast<long long>(schluessel))}) != 1)
        throw jet::JetError(jet::errRowChanged, "the entry no longer exists");
    const int z = ZeileVon(schluessel);
    // The cache takes the typed text, not the parsed number, so "042" shows as typed until the
    // next Lade.
    if (z >= 0)
        eintraege_[z].werte[feld] = text;
    return Ergebnis::Gespeichert;
}

int VTabsDaten::LoescheAlleOhneTitel(const std::function<void(const QString& name)>& gemeldet)
{
    const std::string tabelle = Q(Tabelle().c_str()), key = Q(Schluessel().c_str());
    QVector<QPair<qint64, QString>> weg;
    {
        // Candidates are collected in a read-only pass that closes before any delete, ordered by
        // name so `gemeldet` hears the names alphabetically.
        jet::Recordset rs = db_.OpenRecordset("SELECT " + key + ", " + Q(felder_.first()) + " FROM " + tabelle +
                                                  " AS e WHERE NOT EXISTS (SELECT 1 FROM tblTitel WHERE tblTitel." + key +
                                                  " = e." + key + ") ORDER BY " + Q(felder_.first()) +
                                                  " COLLATE JETTEXT, " + key,
                                              {}, jet::LockType::ReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 k = rs.Fields(0).GetValue().AsInt();
            // Kept entries are filtered here, since the query itself knows nothing of them.
            if (Editierbar(k))
                weg.push_back({k, jet::ToQString(rs.Fields(1).GetValue())});
        }
    }
    // All deletes share one transaction: an exception from a delete or from `gemeldet` rolls back
    // every one of them.
    Transaktion t(db_);
    for (const auto& [k, name] : weg) {
        if (gemeldet)
            gemeldet(name);
        db_.Execute("DELETE FROM " + tabelle + " WHERE " + key + " = ?", {jet::Value(static_cast<long long>(k))});
    }
    t.Commit();
    // eintraege_ is left as it was; only Lade shows the entries that remain.
    return static_cast<int>(weg.size());
}

} // namespace grids
