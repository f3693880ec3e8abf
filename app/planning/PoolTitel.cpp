/*
 * Reads one pool table into PoolTitel records in rowid order and checks each row as it goes.
 * Vorrang must lie in 0..10 and InterpretID must be present; otherwise a PlanungsFehler stops the
 * load. LetztesAbspiel is parsed by ZeitAus, and the load can report whether every stored time was
 * text of 19 characters with a space at index 10. One overload returns a new vector, and the other
 * refills a vector the caller owns.
 */
#include "planning/PoolTitel.h"

#include "jet/Keying.h"
#include "jet/Value.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"

#include <algorithm>
#include <memory>

namespace planung {

namespace {

// One column of the current row as the recordset would give it.
jet::Value Spalte(sqlite3_stmt* st, int i)
{
    // Integers, floats and nulls map to their own Value kinds. Any other storage class becomes a
    // text of the column's byte count.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return static_cast<long long>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_NULL: return {};
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    }
    }
}

} // namespace

// Read forward, row by row: a pool holds every title of a library, and the planners load it at
// each start.
std::vector<PoolTitel> LadePool(const jet::Connection& db, const std::string& tabelle, bool* nurIsoZeiten)
{
    std::vector<PoolTitel> pool;
    LadePool(db, tabelle, pool, nurIsoZeiten);
    return pool;
}

void LadePool(const jet::Connection& db, const std::string& tabelle, std::vector<PoolTitel>& pool, bool* nurIsoZeiten)
{
    // Clears first, so a reused vector holds only this table's rows. After a throw it keeps the
    // rows read up to that point.
    pool.clear();
    bool iso = true;
    const std::string t = PoolTabelleName(tabelle);
    sqlite3* h = db.Handle();
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, InterpretID, "
                            "KomponistID, LetztesAbspiel FROM " + t + " ORDER BY rowid";
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        jet::ThrowEngineError(h, sqlite3_errcode(h), "LadePool");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> halter(st, sqlite3_finalize);
    {
        // Room for every row at once: a pool of a whole library would otherwise be moved to new
        // memory a dozen times while it grows.
        sqlite3_stmt* z = nullptr;
        // The count only sizes the reservation. If the count fails, no reservation is made, and a
        // negative count is clamped to 0. Finalizing a null statement does nothing.
        if (sqlite3_prepare_v2(h, ("SELECT count(*) FROM " + t).c_str(), -1, &z, nullptr) == SQLITE_OK &&
            sqlite3_step(z) == SQLITE_ROW)
            pool.reserve(static_cast<std::size_t>(std::max<sqlite3_int64>(0, sqlite3_column_int64(z, 0))));
        sqlite3_finalize(z);
    }
    // Integers and texts straight from the engine; any other storage goes the recordset's way.
    const auto ganz = [st](int i) {
        // A non-integer storage class, such as a number stored as text, goes through Spalte and
        // Value::AsInt.
        return sqlite3_column_type(st, i) == SQLITE_INTEGER ? static_cast<std::int64_t>(sqlite3_column_int64(st, i))
                                                           : Spalte(st, i).AsInt();
    };
    const auto text = [st](int i) {
        if (sqlite3_column_type(st, i) != SQLITE_TEXT)
            return Spalte(st, i).AsText();
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    };
    // The connection's lock is taken once for the whole read, not again for every column.
    sqlite3_mutex* sperre = sqlite3_db_mutex(h);
    // The lock is left when `gesperrt` goes out of scope, which includes a thrown PlanungsFehler.
    // On a connection without a mutex, SQLite's enter and leave calls do nothing.
    sqlite3_mutex_enter(sperre);
    std::unique_ptr<sqlite3_mutex, void (*)(sqlite3_mutex*)> gesperrt(sperre, sqlite3_mutex_leave);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        PoolTitel p;
        p.titelID = ganz(0);
        if (sqlite3_column_type(st, 1) != SQLITE_NULL)
            p.tagTitel = text(1);
        if (sqlite3_column_type(st, 2) != SQLITE_NULL)
            p.dauer = ganz(2);
        p.pfad = text(3);
        if (sqlite3_column_type(st, 4) != SQLITE_NULL)
            p.bpm = static_cast<int>(ganz(4));
        // An integer Vorrang is range-checked directly. Other storage goes through Value, where
        // null or a value outside 0..10 throws code 2. For example, TitelID 7 with Vorrang 12
        // throws the text TitelID 7: Vorrang "12".
        if (sqlite3_column_type(st, 5) == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(st, 5);
            if (v < 0 || v > 10)
                throw PlanungsFehler("basPlanung", 2, "TitelID " + std::to_string(p.titelID) + ": Vorrang \"" + std::to_string(v) + "\"");
            p.vorrang = static_cast<int>(v);
        } else {
            const jet::Value v = Spalte(st, 5);
            if (v.IsNull() || v.AsInt() < 0 || v.AsInt() > 10)
                throw PlanungsFehler("basPlanung", 2, "TitelID " + std::to_string(p.titelID) + ": Vorrang \"" + v.AsText() + "\"");
            p.vorrang = static_cast<int>(v.AsInt());
        }
        // A row without InterpretID stops the whole load with code 3, rather than skipping the
        // title.
        if (sqlite3_column_type(st, 6) == SQLITE_NULL)
            throw PlanungsFehler("basPlanung", 3, "TitelID " + std::to_string(p.titelID));
        p.interpretID = ganz(6);
        if (sqlite3_column_type(st, 7) != SQLITE_NULL)
            p.komponistID = ganz(7);
        // A null time leaves the flag unchanged, and so does an empty table, which reports true. A
        // non-text stored time always clears the flag. A text time clears it unless it is 19
        // characters long with a space at index 10.
        if (sqlite3_column_type(st, 8) != SQLITE_NULL) {
            if (sqlite3_column_type(st, 8) == SQLITE_TEXT) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 8));
                const std::string_view text(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 8)));
                p.letztesAbspiel = ZeitAus(text, "LetztesAbspiel");
                iso = iso && text.size() == 19 && text[10] == ' ';
            } else {
                p.letztesAbspiel = ZeitAus(Spalte(st, 8).AsText(), "LetztesAbspiel");
                iso = false;
            }
        }
        pool.push_back(std::move(p));
    }
    // The step loop also ends on an error code, which is thrown here. In that case `nurIsoZeiten`
    // is left unwritten.
    if (rc != SQLITE_DONE)
        jet::ThrowEngineError(h, rc, "LadePool");
    // `nurIsoZeiten` may be null. It is written only after the whole table has been read
    // successfully.
    if (nurIsoZeiten)
        *nurIsoZeiten = iso;
}

} // namespace planung
