/*
 * Holds the program's named database commands and the recordsets they open, shared through one
 * lazily created instance. The constructor fills a catalogue of table commands and SQL texts. Each
 * wrapper method either opens its command's recordset into the member of the same name through
 * Oeffne, which refuses a recordset that is still open, or runs a statement through Fuehre and
 * returns what Execute gives. Commands are found by name at call time, so a wrapper and its
 * catalogue entry must use the identical name. DB() creates the instance and ties the busy-wait
 * budget to the event loop; GibDBFrei destroys it and so closes both connections.
 */
#include "core/db/DataEnvironment.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"
#include "jet/Keying.h"
#include "planning/PlanTabellen.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// Every title with its lookups; the planners cut these texts at their first " FROM " and append
// their own conditions, so each keeps exactly one " FROM " and no WHERE.
const std::string kAlleTitelSpalten =
    "SELECT tblTitel.*, tblInterpreten.Interpret, tblInterpreten.LetztesAbspiel AS IntLAb, "
    "tblInterpreten.IntGruppenID, tblKomponisten.Komponist, tblKomponisten.KompLetztesAbspiel AS KompLAb, "
    "tblKomponisten.KompGruppenID, tblID3Genres.Genre, tblAlben.AlbumName, tblAlben.IndustrieNummer, "
    "tblAlben.Label, tblAlben.LCNR";
// These joins are appended right after " FROM tblTitel". Every title row stays even without an
// interpreter, album, genre or composer, whose columns are then null.
const std::string kAlleTitelJoins =
    " LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID"
    " LEFT JOIN tblAlben ON tblAlben.AlbumID = tblTitel.AlbumID"
    " LEFT JOIN tblID3Genres ON tblID3Genres.GenreID = tblTitel.GenreID"
    " LEFT JOIN tblKomponisten ON tblKomponisten.KomponistID = tblTitel.KomponistID";

// Gives the hour of a date-time text as an integer, e.g. a value ending in 14:30:00 gives 14. The
// queries compare it with CAST(? AS INTEGER), so text parameters compare as numbers.
std::string Stunde(const std::string& spalte) { return "CAST(strftime('%H', " + spalte + ") AS INTEGER)"; }

// Describes one catalogue entry. nurLesen asks for a read-only lock, and maxRecords is handed to
// SetMaxRecords; it is 0 in every entry except VorrangVorDatumCheck.
struct Text {
    const char* name;
    std::string sql;
    bool nurLesen;
    std::int64_t maxRecords;
};

std::vector<Text> Texte()
{
    // Parameters are bound in the order of their question marks, so the wrappers pass their values
    // in that order. In the four-parameter log queries, the first two bound the time and the last
    // two the hour, e.g. 6 and 10 keep plays from 06:00 up to 09:59. TitelMitDaten reads like "Abc
    // (3/2)" for three plays of a title with Vorrang 2; IFNULL keeps a missing title or Vorrang
    // from nulling the whole text. AlleGenres names a genre without a lookup text by its number.
    return {
        {"TitelInLog",
         "SELECT tblTitelLog.TitelID, tblTitelLog.Einsatz, tblInterpreten.Interpret, tblTitel.TagTitel, "
         "tblTitel.Vorrang, tblTitel.VollerPfad, tblTitel.DauerInSeks, tblTitel.BPM FROM tblTitelLog "
         "LEFT JOIN tblTitel ON tblTitel.TitelID = tblTitelLog.TitelID "
         "LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID "
         "LEFT JOIN tblAlben ON tblAlben.AlbumID = tblTitel.AlbumID "
         "WHERE tblTitelLog.Einsatz >= ? AND tblTitelLog.Einsatz <= ? ORDER BY tblTitelLog.Einsatz DESC",
         false, 0},
        {"cmdUserFormDaten",
         "SELECT FormPos, SonstigeWerte, UserName, Formular FROM tblUserFormDaten "
         "WHERE (UserName = ?) AND (Formular = ?)",
         false, 0},
        {"HoleTitelAusLog",
         "SELECT tblTitelLog.TitelID, tblTitel.TagTitel FROM tblTitel, tblTitelLog "
         "WHERE tblTitel.TitelID = tblTitelLog.TitelID AND (tblTitelLog.Einsatz > ?) AND (tblTitelLog.Einsatz < ?) "
         "GROUP BY tblTitel.TagTitel, tblTitelLog.TitelID ORDER BY tblTitel.TagTitel",
         true, 0},
        {"PlaylistLogCheck",
         "SELECT * FROM PlaylistLog WHERE (Einsatz >= ?) AND (Einsatz <= ?) AND " + Stunde("Einsatz") +
             " >= CAST(? AS INTEGER) AND " + Stunde("Einsatz") + " < CAST(? AS INTEGER) ORDER BY Einsatz",
         false, 0},
        {"HoleLogDaten",
         "SELECT TempLog.Einsatz, TempLog.TitLogID, tblTitel.TagTitel, tblInterpreten.Interpret, tblTitel.Vorrang, "
         "tblTitel.Def2, tblTitel.Def3, tblTitel.Def4, tblTitel.Def5, tblID3Genres.Genre, tblTitel.DauerInSeks, "
         "tblTitel.VollerPfad, tblTitel.TagJahr, tblTitel.BPM, tblAlben.AlbumName, tblTitel.Größe, TempLog.TitelID "
         "FROM TempLog LEFT JOIN tblTitel ON TempLog.TitelID = tblTitel.TitelID "
         "LEFT JOIN tblInterpreten ON tblTitel.InterpretID = tblInterpreten.InterpretID "
         "LEFT JOIN tblAlben ON tblTitel.AlbumID = tblAlben.AlbumID "
         "LEFT JOIN tblID3Genres ON tblTitel.GenreID = tblID3Genres.GenreID "
         "WHERE TempLog.Einsatz >= ? AND TempLog.Einsatz < ? AND " + Stunde("TempLog.Einsatz") +
             " >= CAST(? AS INTEGER) AND " + Stunde("TempLog.Einsatz") + " < CAST(? AS INTEGER) ORDER BY TempLog.Einsatz",
         false, 0},
        {"TitelImZeitraum",
         "SELECT tblTitel.TitelID, COUNT(tblTitel.TitelID) AS CntTitel, (IFNULL(tblTitel.TagTitel, '') || ' (' || "
         "COUNT(tblTitel.TitelID) || '/' || IFNULL(tblTitel.Vorrang, '') || ')') AS TitelMitDaten "
         "FROM TempLog, tblTitel WHERE TempLog.TitelID = tblTitel.TitelID AND (TempLog.Einsatz >= ?) AND "
         "(TempLog.Einsatz < ?) AND " + Stunde("TempLog.Einsatz") + " >= CAST(? AS INTEGER) AND " +
             Stunde("TempLog.Einsatz") + " < CAST(? AS INTEGER) "
             "GROUP BY tblTitel.TitelID, tblTitel.TagTitel, tblTitel.Vorrang ORDER BY tblTitel.TagTitel ",
         true, 0},
        {"AlleTitelDaten", kAlleTitelSpalten + " FROM tblTitel" + kAlleTitelJoins, false, 0},
        {"tblListen", "SELECT tblListen.* FROM tblListen ORDER BY ListenTitel", false, 0},
        // A title counts as a duplicate only with a text and an interpreter: both conditions must hold.
        {"GleicherTitelUndInterpret",
         "SELECT COUNT(tblTitel.TagTitel) AS AnzahlvonTagTitel, tblTitel.TagTitel, tblTitel.InterpretID, "
         "tblInterpreten.Interpret FROM tblTitel LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = "
         "tblTitel.InterpretID GROUP BY tblTitel.TagTitel, tblInterpreten.Interpret, tblTitel.InterpretID "
         "HAVING COUNT(tblTitel.TagTitel) > 1 AND tblTitel.TagTitel <> '' AND tblInterpreten.Interpret <> '' "
         "ORDER BY COUNT(tblTitel.TagTitel) DESC, tblTitel.TagTitel",
         true, 0},
        {"SuchenAuswahl", "SELECT tblCrossquery.* FROM tblCrossquery WHERE (SuchKategorie = ?)", false, 0},
        {"AlleTitelAusListe",
         kAlleTitelSpalten + ", tblListenTitel.ListenID FROM tblTitel INNER JOIN tblListenTitel ON "
                             "tblListenTitel.TitelID = tblTitel.TitelID AND tblListenTitel.ListenID = ?" +
             kAlleTitelJoins,
         false, 0},
        {"AlleGenres",
         "SELECT tblTitel.GenreID, CASE WHEN tblID3Genres.Genre <> '' THEN tblID3Genres.Genre "
         "ELSE CAST(tblTitel.GenreID AS TEXT) END AS GenreName FROM tblTitel LEFT JOIN tblID3Genres ON "
         "tblID3Genres.GenreID = tblTitel.GenreID GROUP BY tblTitel.GenreID ORDER BY GenreName COLLATE JETTEXT",
         false, 0},
        {"VorrangVorDatumCheck", planung::sql::VorrangVorDatumCheck, true, planung::kVorrangVorDatumCheckZeilen},
        {"HoleVorgänger",
         "SELECT tblTitel.InterpretID, tblTitel.TitelID, tblTitel.BPM, tblTitel.DauerInSeks, tblTitel.KomponistID, "
         "tblTitel.TitelGruppenID, StreamingLog.Einsatz FROM tblTitel, StreamingLog WHERE tblTitel.TitelID = "
         "StreamingLog.TitelID AND (StreamingLog.Einsatz >= ?) AND (StreamingLog.Einsatz < ?) "
         "ORDER BY StreamingLog.Einsatz DESC",
         true, 0},
        {"PL_LöscheLogsVonBis", "DELETE FROM PlaylistLog WHERE (Einsatz >= ?) AND (Einsatz < ?)", false, 0},
        {"PL_MitTitelDaten",
         "SELECT PlaylistLog.Einsatz, tblTitel.TitelID, tblTitel.DauerInSeks, tblTitel.VollerPfad, tblTitel.TagTitel, "
         "tblTitel.TagInterpret, tblTitel.Vorrang, PlaylistLog.TitLogID FROM PlaylistLog, tblTitel "
         "WHERE PlaylistLog.TitelID = tblTitel.TitelID ORDER BY PlaylistLog.Einsatz DESC",
         false, 0},
        {"TitelIDJetztInLog",
         "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, datetime('now', 'localtime'))", false, 0},
        {"TLogInStreamingLog",
         "INSERT INTO StreamingLog (TitelID, Einsatz) SELECT TitelID, LetztesAbspiel FROM TitelPool", false, 0},
        {"HolePLVorgänger",
         "SELECT tblTitel.InterpretID, tblTitel.TitelID, tblTitel.BPM, tblTitel.DauerInSeks, tblTitel.KomponistID, "
         "tblTitel.TitelGruppenID, PlaylistLog.Einsatz FROM tblTitel, PlaylistLog WHERE tblTitel.TitelID = "
         "PlaylistLog.TitelID AND (PlaylistLog.Einsatz >= ?) AND (PlaylistLog.Einsatz < ?) "
         "ORDER BY PlaylistLog.Einsatz DESC",
         true, 0},
        // Pool titles that have no play with a time: those without any play row, as the outer join did.
        {"FreieTPoolTitelAbspieleSetzen",
         "UPDATE TitelPool SET LetztesAbspiel = ? WHERE NOT EXISTS (SELECT 1 FROM tblTitelLog WHERE "
         "tblTitelLog.TitelID = TitelPool.TitelID) OR EXISTS (SELECT 1 FROM tblTitelLog WHERE "
         "tblTitelLog.TitelID = TitelPool.TitelID AND tblTitelLog.Einsatz IS NULL)",
         false, 0},
        {"MaxAbspInPLTitelPool", "SELECT MAX(LetztesAbspiel) AS MaxEinsatz FROM PLTitelPool WHERE LetztesAbspiel > ?",
         true, 0},
        // Moves the plays after the start so that the latest one lands on the start: new = start +
        // (old - latest). Both sides read the local clock text the same way, so the shift is exact.
        {"PLTPAbspVorStartSetzen",
         "UPDATE PLTitelPool SET LetztesAbspiel = datetime(strftime('%s', ?2) + (strftime('%s', LetztesAbspiel) - "
         "strftime('%s', ?1)), 'unixepoch') WHERE LetztesAbspiel > ?3",
         false, 0},
    };
}

// A function-local static, so only DB() and GibDBFrei reach the instance, and it starts empty.
std::unique_ptr<DataEnvironment>& Instanz()
{
    static std::unique_ptr<DataEnvironment> db;
    return db;
}

} // namespace

DataEnvironment::DataEnvironment()
{
    // Table commands go in first, then the SQL texts. Befehl returns the first command with a
    // given name, so the names must stay unique.
    auto tabelle = [this](const char* name, const char* table, bool nurLesen, jet::Connection& c) {
        jet::Command cmd = jet::Command::Table(c, name, table);
        if (nurLesen)
            cmd.SetLockType(jet::LockType::ReadOnly);
        befehle_.push_back(std::move(cmd));
    };
    tabelle("tblTitel", "tblTitel", false, TitelDB);
    tabelle("tblInterpreten", "tblInterpreten", false, TitelDB);
    tabelle("tblAlben", "tblAlben", false, TitelDB);
    tabelle("tblListenTitel", "tblListenTitel", false, TitelDB);
    // The command is named tblCrossqueryn while its table is tblCrossquery; the wrapper
    // tblCrossqueryn looks it up by the command name.
    tabelle("tblCrossqueryn", "tblCrossquery", false, TitelDB);
    tabelle("tblKomponisten", "tblKomponisten", false, TitelDB);
    tabelle("TagesTipps", "tblTips", true, TitelDB);
    // Only tblSprachen uses the ZQSprachen connection; every other command uses TitelDB.
    tabelle("tblSprachen", "tblSprachen", false, ZQSprachen);
    for (const Text& t : Texte()) {
        jet::Command cmd(TitelDB, t.name, t.sql);
        if (t.nurLesen)
            cmd.SetLockType(jet::LockType::ReadOnly);
        cmd.SetMaxRecords(t.maxRecords);
        befehle_.push_back(std::move(cmd));
    }
}

// Destruction closes both connections, so GibDBFrei closes them too.
DataEnvironment::~DataEnvironment() { SchliesseVerbindungen(); }

void DataEnvironment::SchliesseVerbindungen() noexcept
{
    // Each connection is closed inside its own try. A failure on one still lets the other close,
    // and nothing escapes the noexcept.
    for (jet::Connection* c : {&TitelDB, &ZQSprachen}) {
        try {
            if (c->IsOpen())
                c->Close();
        } catch (...) {
        }
    }
}

const jet::Command& DataEnvironment::Befehl(const std::string& name) const
{
    // A linear search by name; an unknown name throws a JetError with errArgument.
    for (const auto& c : befehle_)
        if (c.Name() == name)
            return c;
    throw jet::JetError(jet::errArgument, "no command named " + name);
}

void DataEnvironment::Oeffne(jet::Recordset& rs, const std::string& name, const std::vector<jet::Value>& params)
{
    // An open recordset makes this throw instead of being replaced, so callers close it first, as
    // FuelleGenreListe and FrischeRecordset do.
    if (rs.IsOpen())
        throw jet::JetError(jet::errGeneric, "the recordset of " + name + " is already open");
    rs = Befehl(name).Open(params);
}

std::int64_t DataEnvironment::Fuehre(const std::string& name, const std::vector<jet::Value>& params)
{
    return Befehl(name).Execute(params);
}

void DataEnvironment::tblTitel() { Oeffne(rstblTitel, "tblTitel"); }
void DataEnvironment::TitelInLog(const jet::Value& a, const jet::Value& b) { Oeffne(rsTitelInLog, "TitelInLog", {a, b}); }
void DataEnvironment::cmdUserFormDaten(const jet::Value& a, const jet::Value& b)
{
    Oeffne(rscmdUserFormDaten, "cmdUserFormDaten", {a, b});
}
void DataEnvironment::tblInterpreten() { Oeffne(rstblInterpreten, "tblInterpreten"); }
void DataEnvironment::HoleTitelAusLog(const jet::Value& a, const jet::Value& b)
{
    Oeffne(rsHoleTitelAusLog, "HoleTitelAusLog", {a, b});
}
void DataEnvironment::PlaylistLogCheck(const jet::Value& a, const jet::Value& b, const jet::Value& c, const jet::Value& d)
{
    Oeffne(rsPlaylistLogCheck, "PlaylistLogCheck", {a, b, c, d});
}
void DataEnvironment::HoleLogDaten(const jet::Value& a, const jet::Value& b, const jet::Value& c, const jet::Value& d)
{
    Oeffne(rsHoleLogDaten, "HoleLogDaten", {a, b, c, d});
}
void DataEnvironment::TitelImZeitraum(const jet::Value& a, const jet::Value& b, const jet::Value& c, const jet::Value& d)
{
    Oeffne(rsTitelImZeitraum, "TitelImZeitraum", {a, b, c, d});
}
void DataEnvironment::AlleTitelDaten() { Oeffne(rsAlleTitelDaten, "AlleTitelDaten"); }
// Like Oeffne, this fails while the recordset is still open. It takes the same connection, text
// and lock as AlleTitelDaten but opens through OpenInSteps.
void DataEnvironment::AlleTitelDatenInSchritten()
{
    if (rsAlleTitelDaten.IsOpen())
        throw jet::JetError(jet::errGeneric, "the recordset of AlleTitelDaten is already open");
    const jet::Command& cmd = Befehl("AlleTitelDaten");
    rsAlleTitelDaten.OpenInSteps(cmd.ActiveConnection(), cmd.CommandText(), {}, cmd.Lock());
}
void DataEnvironment::tblAlben() { Oeffne(rstblAlben, "tblAlben"); }
void DataEnvironment::tblListen() { Oeffne(rstblListen, "tblListen"); }
void DataEnvironment::GleicherTitelUndInterpret() { Oeffne(rsGleicherTitelUndInterpret, "GleicherTitelUndInterpret"); }
void DataEnvironment::SuchenAuswahl(const jet::Value& a) { Oeffne(rsSuchenAuswahl, "SuchenAuswahl", {a}); }
void DataEnvironment::AlleTitelAusListe(const jet::Value& a) { Oeffne(rsAlleTitelAusListe, "AlleTitelAusListe", {a}); }
void DataEnvironment::tblListenTitel() { Oeffne(rstblListenTitel, "tblListenTitel"); }
void DataEnvironment::AlleGenres() { Oeffne(rsAlleGenres, "AlleGenres"); }
void DataEnvironment::tblCrossqueryn() { Oeffne(rstblCrossqueryn, "tblCrossqueryn"); }
void DataEnvironment::VorrangVorDatumCheck(const jet::Value& a)
{
    Oeffne(rsVorrangVorDatumCheck, "VorrangVorDatumCheck", {a});
}
void DataEnvironment::tblKomponisten() { Oeffne(rstblKomponisten, "tblKomponisten"); }
void DataEnvironment::TagesTipps() { Oeffne(rsTagesTipps, "TagesTipps"); }
void DataEnvironment::tblSprachen() { Oeffne(rstblSprachen, "tblSprachen"); }
void DataEnvironment::HoleVorgaenger(const jet::Value& a, const jet::Value& b)
{
    // The catalogue name carries the umlaut (HoleVorgänger) while the method name does not; the
    // lookup needs the exact spelling.
    Oeffne(rsHoleVorgaenger, "HoleVorgänger", {a, b});
}
void DataEnvironment::PL_MitTitelDaten() { Oeffne(rsPL_MitTitelDaten, "PL_MitTitelDaten"); }
void DataEnvironment::HolePLVorgaenger(const jet::Value& a, const jet::Value& b)
{
    // As with HoleVorgaenger, the catalogue name is spelled with the umlaut.
    Oeffne(rsHolePLVorgaenger, "HolePLVorgänger", {a, b});
}
// Opens the single latest play in PLTitelPool that comes after a.
void DataEnvironment::MaxAbspInPLTitelPool(const jet::Value& a)
{
    Oeffne(rsMaxAbspInPLTitelPool, "MaxAbspInPLTitelPool", {a});
}

// Not a catalogue command: the planner works on the TitelDB connection, and its result is
// returned.
std::int64_t DataEnvironment::ErzeugePlaylistenLog() { return planung::ErzeugePlaylistLog(TitelDB); }
std::int64_t DataEnvironment::PL_LoescheLogsVonBis(const jet::Value& a, const jet::Value& b)
{
    // Deletes the playlist plays from a, inclusive, up to b, exclusive.
    return Fuehre("PL_LöscheLogsVonBis", {a, b});
}
// Logs title a with the current local time.
std::int64_t DataEnvironment::TitelIDJetztInLog(const jet::Value& a) { return Fuehre("TitelIDJetztInLog", {a}); }
// Copies each pool title's LetztesAbspiel into StreamingLog as its Einsatz.
std::int64_t DataEnvironment::TLogInStreamingLog() { return Fuehre("TLogInStreamingLog"); }
std::int64_t DataEnvironment::FreieTPoolTitelAbspieleSetzen(const jet::Value& a)
{
    return Fuehre("FreieTPoolTitelAbspieleSetzen", {a});
}
std::int64_t DataEnvironment::PLTPAbspVorStartSetzen(const jet::Value& a, const jet::Value& b, const jet::Value& c)
{
    // a binds ?1 (the latest play), b binds ?2 (the start) and c binds ?3 (the lower bound of the
    // rows moved). For example, with latest 20:00 and start 18:00, a play at 19:30 moves to 17:30.
    return Fuehre("PLTPAbspVorStartSetzen", {a, b, c});
}

namespace {

// A user action that meets a database held by another program waits at most the busy timeout in
// all, however many statements it runs: the budget of the waits is renewed each time the
// user-interface thread goes back to waiting for events, which is where one action ends.
void BindeWartegrenzeAnDieAktion()
{
    // QPointer clears itself when the dispatcher is destroyed, so a later dispatcher is bound
    // anew. The equality check keeps the same dispatcher from getting a second connection.
    static QPointer<QAbstractEventDispatcher> gebunden;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application or a dispatcher, nothing is bound.
    QAbstractEventDispatcher* verteiler = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!verteiler || gebunden == verteiler)
        return;
    gebunden = verteiler;
    // A first budget starts right away, covering the work done before the event loop first waits.
    jet::StartBusyBudget(jet::kBusyTimeoutMs);
    // DirectConnection runs the renewal in the dispatcher's own thread, just before it blocks.
    QObject::connect(verteiler, &QAbstractEventDispatcher::aboutToBlock, verteiler,
                     [] { jet::StartBusyBudget(jet::kBusyTimeoutMs); }, Qt::DirectConnection);
}

} // namespace

DataEnvironment& DB()
{
    auto& db = Instanz();
    if (!db) {
        // The wait limit is bound before the instance is built, and only on the call that creates
        // it.
        BindeWartegrenzeAnDieAktion();
        db = std::make_unique<DataEnvironment>();
    }
    return *db;
}

// Destroys the instance, whose destructor closes both connections. The next DB() builds a fresh
// instance with every command recreated.
void GibDBFrei() { Instanz().reset(); }
