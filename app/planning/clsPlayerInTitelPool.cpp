#include "planning/clsPlayerInTitelPool.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "jet/Condition.h"
#include "jet/Keying.h"
#include "jet/MakeTable.h"
#include "jet/Workgroup.h"
#include "planning/Dateibestand.h"
#include "planning/PlanTabellen.h"
#include "planning/PoolQuelle.h"
#include "planning/SteuerString.h"

#include "crossquery/Zaehlabfrage.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <vector>

namespace planung {
namespace {

const char* const kLookups =
    "SELECT tblTitel.*, tblInterpreten.Interpret, tblInterpreten.LetztesAbspiel AS IntLAb, tblInterpreten.IntGruppenID, "
    "tblKomponisten.Komponist, tblKomponisten.KompLetztesAbspiel AS KompLAb, tblKomponisten.KompGruppenID, "
    "tblID3Genres.Genre, tblAlben.AlbumName, tblAlben.IndustrieNummer, tblAlben.Label, tblAlben.LCNR";
const char* const kJoins =
    " LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID"
    " LEFT JOIN tblAlben ON tblAlben.AlbumID = tblTitel.AlbumID"
    " LEFT JOIN tblID3Genres ON tblID3Genres.GenreID = tblTitel.GenreID"
    " LEFT JOIN tblKomponisten ON tblKomponisten.KomponistID = tblTitel.KomponistID";
const char* const kPoolSpalten =
    "tblTitel.TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, tblTitel.InterpretID, tblTitel.KomponistID, "
    "tblTitel.LetztesAbspiel";
const char* const kPoolNamen = "TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, InterpretID, KomponistID, LetztesAbspiel";
const char* const kUnplanbar = "Vorrang IS NULL OR Vorrang < 0 OR Vorrang > 10 OR InterpretID IS NULL";
const char* const kUnplanbarTitel =
    "tblTitel.Vorrang IS NULL OR tblTitel.Vorrang < 0 OR tblTitel.Vorrang > 10 OR tblTitel.InterpretID IS NULL";
constexpr std::size_t kBlock = 400;   // ids per statement, below the engine's parameter limit

std::size_t FindeOhneGross(const std::string& text, const std::string& wort)
{
    auto it = std::search(text.begin(), text.end(), wort.begin(), wort.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    return it == text.end() ? std::string::npos : static_cast<std::size_t>(it - text.begin());
}

void LoeschePoolTabelle(const jet::Connection& db, const std::string& tabelle)
{
    OhneUeberschreiben schnell(db.Handle());
    LoescheTabelle(db, tabelle);
}

constexpr std::size_t kPruefBlock = 4096;   // titles per step of the file check

bool NurDateisystem(const std::function<bool(const std::string&)>& test)
{
    const auto* f = test.target<bool (*)(const std::string&)>();
    return f && *f == &DateiDa;
}

// What makes a source's rows: its id, its query and the query's values.
std::string QuellSchluessel(std::int64_t suchID, const std::string& abfrage, const std::vector<jet::Value>& werte)
{
    std::string s = std::to_string(suchID) + '\n' + abfrage;
    for (const jet::Value& w : werte)
        s += '\n' + std::to_string(static_cast<int>(w.Type())) + ':' + w.AsText();
    return s;
}

std::string Platzhalter(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += i ? ",?" : "?";
    return s;
}

// Runs `vorne`, a list of placeholders and ")" once for each block of `ids`, all in one
// transaction: the whole list or nothing.
template <typename Id>
void JeBlock(jet::Connection& db, const std::string& vorne, const std::vector<Id>& ids)
{
    if (ids.empty())
        return;
    db.BeginTrans();
    try {
        for (std::size_t i = 0; i < ids.size(); i += kBlock) {
            const std::size_t n = std::min(kBlock, ids.size() - i);
            db.Execute(vorne + Platzhalter(n) + ")",
                       std::vector<jet::Value>(ids.begin() + static_cast<std::ptrdiff_t>(i),
                                               ids.begin() + static_cast<std::ptrdiff_t>(i + n)));
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

} // namespace

PoolQuellen PoolQuellen::Standard()
{
    return {std::string(kLookups) + " FROM tblTitel" + kJoins,
            std::string(kLookups) + ", tblListenTitel.ListenID FROM tblTitel INNER JOIN tblListenTitel ON "
                                    "tblTitel.TitelID = tblListenTitel.TitelID" + kJoins +
                " WHERE (((tblListenTitel.ListenID) = ?))"};
}

PoolQuellen PoolQuellen::AusDatenumgebung(const DataEnvironment& db)
{
    return {db.Befehl("AlleTitelDaten").CommandText(), db.Befehl("AlleTitelAusListe").CommandText()};
}

clsTitelPoolBuilder::clsTitelPoolBuilder(jet::Connection db, PoolQuellen quellen,
                                         std::function<bool(const std::string&)> dateiDa, std::string tabelle,
                                         std::string begleitLog, std::string modul, bool dialog)
    : db_(std::move(db)), quellen_(std::move(quellen)), dateiDa_(std::move(dateiDa)), tabelle_(std::move(tabelle)),
      begleitLog_(std::move(begleitLog)), modul_(std::move(modul)), dialog_(dialog),
      bestand_(std::make_unique<Dateibestand>())
{
}

clsTitelPoolBuilder::~clsTitelPoolBuilder()
{
    titelRS_ = jet::Recordset();
    titelRSFaellig_ = false;
    if (!db_.IsOpen())
        return;
    LoescheTabelle(db_, tabelle_);
    if (!dialog_)
        LoescheTabelle(db_, begleitLog_);   // the dialog's StundenLog stays for the statistics window
}

void clsTitelPoolBuilder::Melde(int nummer, const std::string& details)
{
    if (Fehler)
        Fehler({modul_, nummer, details});
}

bool clsTitelPoolBuilder::MachFilterSQL(std::int64_t suchID, const std::string& extraWerte)
{
    titelRS_ = jet::Recordset();
    ausgelassen_ = 0;
    titelRSFaellig_ = false;
    // The pool table of the last build stays when nothing was written since: then only the titles
    // that join or leave the pool change, and the rest are still exact copies of tblTitel's rows.
    const bool fortsetzen = suchID != 0 && stand_ && *stand_ == LiesStand() && HatTabelle(db_, tabelle_);
    stand_.reset();
    if (!fortsetzen) {
        quelle_.reset();
        LoeschePoolTabelle(db_, tabelle_);
    }
    LoescheTabelle(db_, begleitLog_);
    if (suchID == 0)
        return false;
    // A build that fails leaves no pool table, also where the last one was kept.
    const auto gescheitert = [&] {
        quelle_.reset();
        if (fortsetzen)
            LoeschePoolTabelle(db_, tabelle_);
        return false;
    };
    try {
        datenString_ = extraWerte;
        suchID_ = suchID;
        const SteuerString steuer = SteuerString::Lies(extraWerte);

        std::string abfrage, anzeige;
        std::vector<jet::Value> werte;
        bool hatWhere = true;
        if (suchID < 0) {
            abfrage = quellen_.alleTitelAusListe;
            // The list's condition may sit in its join; then the slider conditions start the WHERE.
            hatWhere = FindeOhneGross(abfrage, " WHERE ") != std::string::npos;
            anzeige = abfrage;
            for (auto p = anzeige.find('?'); p != std::string::npos; p = anzeige.find('?', p))
                anzeige.replace(p, 1, std::to_string(-suchID));
            for (auto p = abfrage.find('?'); p != std::string::npos; p = abfrage.find('?', p + 1))
                werte.emplace_back(static_cast<long long>(-suchID));
        } else {
            jet::Recordset rs = db_.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID=?",
                                                  {static_cast<long long>(suchID)}, jet::LockType::ReadOnly);
            if (rs.Eof()) {
                Melde(1, std::to_string(suchID));
                return gescheitert();
            }
            const std::string daten = rs[0].GetValue().AsText();
            const auto erste = daten.find("\r\n");
            if (erste == std::string::npos)
                throw PlanungsFehler(modul_, 2, "SuchDaten: CR LF");
            const auto zweite = daten.find("\r\n", erste + 2);
            const std::string stueck = daten.substr(erste + 2, zweite == std::string::npos ? std::string::npos : zweite - erste - 2);
            abfrage = quellen_.alleTitelDaten;
            anzeige = abfrage + " " + stueck;
            if (stueck.empty()) {
                hatWhere = false;
            } else {
                if (FindeOhneGross(stueck, "WHERE ") != 0)
                    throw PlanungsFehler(modul_, 2, stueck);
                // In parentheses, so that the slider conditions bind to the whole saved condition.
                abfrage += " WHERE (" + jet::TranslateCondition(stueck.substr(6)) + ")";
            }
        }
        const std::string quelle = abfrage;
        const std::vector<jet::Value> quellWerte = werte;
        const ReglerBedingungen b = ReglerSekSQL(steuer);
        if (!b.Leer()) {
            // A saved search without a condition gets its WHERE from the slider conditions.
            abfrage += hatWhere ? b.sql : " WHERE " + b.sql.substr(5);
            anzeige += hatWhere ? b.anzeige : " WHERE " + b.anzeige.substr(5);
            werte.insert(werte.end(), b.werte.begin(), b.werte.end());
        }
        sqlString_ = anzeige;
        const auto wo = sqlString_.find("WHERE");
        sqlBedingungen_ = wo == std::string::npos ? std::string() : sqlString_.substr(wo);

        const auto von = FindeOhneGross(abfrage, " FROM ");
        if (von == std::string::npos)
            throw PlanungsFehler(modul_, 2, "FROM");
        std::vector<long long> titel, unplanbar;
        // The dialog keeps its source's rows while nothing is written, and runs the slider
        // conditions on them: a release of a slider then does not read the whole library again.
        const std::string quellSchluessel = QuellSchluessel(suchID, quelle, quellWerte);
        if (!(dialog_ && fortsetzen && quelle_ && quellSchluessel_ == quellSchluessel)) {
            quelle_.reset();
            if (dialog_) {
                jet::Recordset rs = jet::OpenReadOnly(
                    db_, std::string("SELECT ") + PoolQuelle::kSpalten + quelle.substr(von), quellWerte);
                auto neu = std::make_unique<PoolQuelle>();
                if (neu->Fuelle(rs)) {
                    quelle_ = std::move(neu);
                    quellSchluessel_ = quellSchluessel;
                }
            }
        }
        if (quelle_) {
            quelle_->Waehle(b.sql, b.werte, titel, unplanbar);
        } else {
            // The one statement that runs the saved condition: it only reads, and yields the ids.
            // With each id, whether the title can be planned, for a kept pool table. A lookup that
            // the conditions do not name is left out, as the count of a search leaves it out (on
            // its key it neither adds nor removes a title): a condition on the titles' own
            // interpreter and priority then reads their index alone, not the whole table.
            std::string teil = abfrage.substr(von);
            if (suchID > 0) {
                const std::string rest = abfrage.substr(quellen_.alleTitelDaten.size());
                teil = crossquery::Zaehlabfrage(db_, quellen_.alleTitelDaten).Von(rest) + rest;
            }
            jet::Recordset ids =
                jet::OpenReadOnly(db_, std::string("SELECT tblTitel.TitelID, (") + kUnplanbarTitel + ")" + teil, werte);
            titel.reserve(static_cast<std::size_t>(ids.RecordCount()));
            for (; !ids.Eof(); ids.MoveNext()) {
                titel.push_back(ids[0].GetValue().AsInt());
                if (ids[1].GetValue().AsInt() != 0)
                    unplanbar.push_back(titel.back());
            }
        }
        if (dialog_)
            titelAnzahl_ = static_cast<std::int64_t>(titel.size());
        std::sort(titel.begin(), titel.end());
        titel.erase(std::unique(titel.begin(), titel.end()), titel.end());
        std::sort(unplanbar.begin(), unplanbar.end());
        unplanbar.erase(std::unique(unplanbar.begin(), unplanbar.end()), unplanbar.end());

        if (fortsetzen) {
            ErneuerePool(titel, unplanbar);
        } else {
            jet::MakeTable(db_.Handle(), tabelle_, std::string("SELECT ") + kPoolSpalten + " FROM tblTitel WHERE 0");
            FuegeEin(titel);
            // A title without a priority of 0 to 10 or without an interpreter cannot be planned and
            // would stop every run from this pool: it stays out, and the run names how many.
            ausgelassen_ = db_.Execute("DELETE FROM " + tabelle_ + " WHERE " + kUnplanbar);
        }
        const std::int64_t zeilen = static_cast<std::int64_t>(titel.size()) - ausgelassen_;
        // The table is a copy of tblTitel as of now; a write by a receiver of the events below
        // makes the next build a new one.
        Stand erwartet = LiesStand();
        if (!dialog_)
            titelAnzahl_ = zeilen;
        if (StatusMeldungen)
            StatusMeldungen(kSQLFertig, zeilen);
        CheckForSoundFiles();
        if (AbfrageFertig)
            AbfrageFertig(mitSoundFile_, TitelRSQuelle());
        if (dialog_)
            titelAnzahl_ = mitSoundFile_;
        erwartet.aenderungen += zeilen - mitSoundFile_;   // the rows the file check took out
        if (LiesStand() == erwartet)
            stand_ = erwartet;
        return true;
    } catch (const PlanungsFehler& f) {
        if (Fehler)
            Fehler(f.Meldung());
    } catch (const std::exception& e) {
        // A refused condition and an error of the engine, in the user's language.
        Melde(2, Systemmeldung::Beschreibung(e).toStdString());
    }
    return gescheitert();
}

// The titles (sorted, distinct) into the pool table, each under its TitelID as row number, so
// that the table's order is the order of the ids also after titles joined it later.
void clsTitelPoolBuilder::FuegeEin(const std::vector<long long>& titel)
{
    JeBlock(db_, "INSERT INTO " + tabelle_ + " (rowid, " + kPoolNamen + ") SELECT tblTitel.TitelID, " + kPoolSpalten +
                     " FROM tblTitel WHERE TitelID IN (",
            titel);
}

// The kept pool table becomes the pool of these titles (both lists sorted and distinct): titles
// that cannot be planned stay out as in a new build, titles no longer chosen go, the others come
// in (again, where the last file check took them out: their files are tested anew).
void clsTitelPoolBuilder::ErneuerePool(const std::vector<long long>& titel, const std::vector<long long>& unplanbar)
{
    std::vector<long long> ziel, weg, neu;
    std::set_difference(titel.begin(), titel.end(), unplanbar.begin(), unplanbar.end(), std::back_inserter(ziel));
    ausgelassen_ = static_cast<std::int64_t>(titel.size() - ziel.size());
    // The table is as the last file check left it: nothing was written since.
    const std::vector<long long>& vorhanden = poolIDs_;
    std::set_difference(vorhanden.begin(), vorhanden.end(), ziel.begin(), ziel.end(), std::back_inserter(weg));
    std::set_difference(ziel.begin(), ziel.end(), vorhanden.begin(), vorhanden.end(), std::back_inserter(neu));
    JeBlock(db_, "DELETE FROM " + tabelle_ + " WHERE rowid IN (", weg);
    FuegeEin(neu);
}

// What was written since: changes through this connection, commits of other connections, and
// changes of the catalog.
clsTitelPoolBuilder::Stand clsTitelPoolBuilder::LiesStand() const
{
    sqlite3* h = db_.Handle();
    Stand s;
    s.aenderungen = sqlite3_total_changes(h);
    jet::InternalScope intern(h);
    const auto pragma = [h](const char* sql) {
        sqlite3_stmt* st = nullptr;
        long long wert = -1;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            wert = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return wert;
    };
    s.datenVersion = pragma("PRAGMA data_version");
    s.schemaVersion = pragma("PRAGMA schema_version");
    return s;
}

void clsTitelPoolBuilder::CheckForSoundFiles()
{
    titelRS_ = jet::Recordset();
    titelRSFaellig_ = false;
    // A forward pass over the paths: the pool's paths are distinct, so each is tested once. With
    // the file system's own test, a block of titles at a time is answered by the stock of files
    // found before, and each title of a block is reported before the next block is tested.
    std::vector<long long> ids;
    std::vector<std::string> pfade;
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT TitelID, VollerPfad FROM \"" + tabelle_ + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(db_.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            jet::ThrowEngineError(db_.Handle(), sqlite3_errcode(db_.Handle()), "CheckForSoundFiles");
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> halter(st, sqlite3_finalize);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ids.push_back(static_cast<long long>(sqlite3_column_int64(st, 0)));
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            pfade.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        }
        if (rc != SQLITE_DONE)
            jet::ThrowEngineError(db_.Handle(), rc, "CheckForSoundFiles");
    }
    std::vector<jet::Value> fehlt;
    std::vector<long long> bleiben;
    bleiben.reserve(ids.size());
    std::vector<char> da(pfade.size(), 0);
    const bool ausBestand = NurDateisystem(dateiDa_);
    if (ausBestand)
        bestand_->NeueRunde(pfade);
    for (std::size_t von = 0; von < pfade.size(); von += kPruefBlock) {
        const std::size_t bis = std::min(pfade.size(), von + kPruefBlock);
        if (ausBestand)
            bestand_->Pruefe(pfade, von, bis, da);
        for (std::size_t i = von; i < bis; ++i) {
            if (StatusMeldungen)
                StatusMeldungen(kDateiPruefung, static_cast<std::int64_t>(i + 1));
            if (!ausBestand)
                da[i] = dateiDa_ && dateiDa_(pfade[i]);
            if (!da[i])
                fehlt.emplace_back(ids[i]);
            else
                bleiben.push_back(ids[i]);
        }
    }
    if (ausBestand)
        bestand_->EndeRunde();
    const auto n = static_cast<std::int64_t>(ids.size());
    JeBlock(db_, "DELETE FROM " + tabelle_ + " WHERE TitelID IN (", fehlt);
    poolIDs_ = std::move(bleiben);
    mitSoundFile_ = n - static_cast<std::int64_t>(fehlt.size());
    // The pool's recordset is read when someone asks for it (the planning dialog); the player
    // loads its pool through the planner.
    titelRSFaellig_ = true;
}

jet::Recordset& clsTitelPoolBuilder::TitelRS()
{
    if (titelRSFaellig_) {
        titelRSFaellig_ = false;
        titelRS_ = db_.OpenRecordset(TitelRSQuelle());
    }
    return titelRS_;
}

std::string clsTitelPoolBuilder::TitelRSQuelle() const { return "SELECT * FROM " + tabelle_; }

} // namespace planung
