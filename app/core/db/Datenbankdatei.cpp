/*
 * Opens, checks and copies database files through plain SQLite calls, outside the data
 * environment's connections. Every file is opened through Oeffne, and its Handle closes it when it
 * leaves scope. Zahl, Pruefe, Tabellen and Spalten run their queries through the scoped Anweisung,
 * and every engine failure goes to jet::ThrowEngineError with a short verb. Zitiert quotes schema
 * and table names so that they can be put into SQL text.
 */
#include "core/db/Datenbankdatei.h"

#include "jet/Error.h"
#include "jet/Keying.h"

namespace Datenbankdatei {

namespace {

// A prepared statement bound to its scope: the destructor finalizes it even when a later Schritt
// throws, so no statement stays open on the handle.
struct Anweisung {
    Anweisung(sqlite3* db, const std::string& sql) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr);
        if (rc != SQLITE_OK)
            jet::ThrowEngineError(db, rc, "preparing");
    }
    ~Anweisung() { sqlite3_finalize(st_); }
    // True for each row and false at the end, so that `while (Schritt())` stops at the last row;
    // any other result code throws instead of ending the loop quietly.
    bool Schritt()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        jet::ThrowEngineError(db_, rc, "reading");
    }
    std::string Text(int i) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        // A NULL column gives a null pointer here, and it becomes an empty string.
        return t ? t : "";
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Case-insensitive match, since the engine treats table names that way. The sizes are compared
// first, so a prefix never matches: "tblTitel" against "tblTitelLog" fails on size before any
// characters are compared.
bool Gleich(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && sqlite3_strnicmp(a.c_str(), b.c_str(), static_cast<int>(a.size())) == 0;
}

} // namespace

// Wraps a name in double quotes and doubles each quote inside it: a"b becomes "a""b".
std::string Zitiert(const std::string& name)
{
    std::string z = "\"";
    for (char ch : name) {
        if (ch == '"')
            z += '"';
        z += ch;
    }
    return z + "\"";
}

Handle Oeffne(const std::string& pfad, const std::string& schluessel, bool nurLesen)
{
    Handle h(jet::OpenDatabaseFile(pfad, schluessel, nurLesen ? jet::OpenMode::ReadOnly : jet::OpenMode::ReadWrite));
    // Whole-file work (copies, checks) reads every page: with small pages and decryption on every
    // read, a cache of a few megabytes makes it read them many times over.
    sqlite3_exec(h.get(), "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return h;
}

void Fuehre(sqlite3* db, const std::string& sql)
{
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        jet::ThrowEngineError(db, rc, "writing");
}

long long Zahl(sqlite3* db, const std::string& sql)
{
    Anweisung a(db, sql);
    // Reads only column 0 of the first row; a statement with no rows gives 0.
    return a.Schritt() ? sqlite3_column_int64(a.st_, 0) : 0;
}

void KopiereOnline(const std::string& quelle, const std::string& schluessel, const std::string& ziel)
{
    Handle src = Oeffne(quelle, schluessel, true);
    Handle dst = Oeffne(ziel, schluessel, false);
    // Copies the source's main database over the target's main database.
    sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
    if (!b)
        jet::ThrowEngineError(dst.get(), sqlite3_errcode(dst.get()), "copying");
    // A step of -1 copies every page in one call, and SQLITE_DONE means it is complete.
    const int rc = sqlite3_backup_step(b, -1);
    // Finish is called before either result is checked, so the backup object is released even when
    // the step failed; the step's error is reported first.
    const int ende = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        jet::ThrowEngineError(dst.get(), rc, "copying");
    if (ende != SQLITE_OK)
        jet::ThrowEngineError(dst.get(), ende, "copying");
}

const std::vector<std::string>& Programmtabellen()
{
    static const std::vector<std::string> t = {"tblTitel",   "tblInterpreten",  "tblKomponisten", "tblAlben",
                                               "tblID3Genres", "tblListen",     "tblListenTitel", "tblCrossquery",
                                               "tblUserFormDaten", "tblTitelLog", "tblLogs"};
    return t;
}

void Pruefe(const std::string& pfad, const std::string& schluessel)
{
    Handle db = Oeffne(pfad, schluessel, true);
    {
        Anweisung a(db.get(), "PRAGMA integrity_check");
        // A sound file gives the single row "ok". Any problem gives other text, or no row at all,
        // and either fails here.
        if (!a.Schritt() || a.Text(0) != "ok")
            throw jet::JetError(jet::errNotADatabase, "the database file is damaged (integrity check): " + pfad);
    }
    const std::vector<std::string> da = Tabellen(db.get(), "main");
    for (const std::string& t : Programmtabellen()) {
        bool gefunden = false;
        // Checks every required table against the tables in the file, so the first missing one in
        // Programmtabellen order is the one named.
        for (const std::string& d : da)
            gefunden = gefunden || Gleich(d, t);
        if (!gefunden)
            throw jet::JetError(jet::errNotFound, "the database lacks the table " + t + ": " + pfad);
    }
}

long long SchemaVersion(const std::string& pfad, const std::string& schluessel)
{
    Handle db = Oeffne(pfad, schluessel, true);
    return Zahl(db.get(), "PRAGMA user_version");
}

std::vector<std::string> Tabellen(sqlite3* db, const std::string& schema)
{
    std::vector<std::string> t;
    // The escaped underscore matches only itself, so only the engine's own sqlite_ tables are left
    // out; an unescaped _ would match any character.
    Anweisung a(db, "SELECT name FROM " + Zitiert(schema) +
                        ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (a.Schritt())
        t.push_back(a.Text(0));
    return t;
}

std::vector<std::string> Spalten(sqlite3* db, const std::string& schema, const std::string& tabelle)
{
    std::vector<std::string> s;
    Anweisung a(db, "PRAGMA " + Zitiert(schema) + ".table_info(" + Zitiert(tabelle) + ")");
    // Column 1 of table_info holds the column name.
    while (a.Schritt())
        s.push_back(a.Text(1));
    return s;
}

} // namespace Datenbankdatei
