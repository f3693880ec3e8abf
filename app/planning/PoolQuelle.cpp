/*
 * Copies the pool's source rows into a private table in an in-memory SQLite database, so that
 * later selections run on those stored values. Fuelle takes the eight columns of kSpalten from a
 * recordset in one transaction, but only when every value is a whole number or null. Waehle then
 * runs a condition string with bound values over that table. It returns every matching TitelID,
 * and separately the ones flagged as unplanbar.
 */
#include "planning/PoolQuelle.h"

#include "jet/Keying.h"

namespace planung {
namespace {

using Anweisung = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Prepares `sql`, or throws the engine's error. The returned holder finalizes the statement on
// every exit, including a throw.
Anweisung Bereite(sqlite3* h, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        jet::ThrowEngineError(h, sqlite3_errcode(h), "PoolQuelle");
    return Anweisung(st, sqlite3_finalize);
}

void Fuehre(sqlite3* h, const char* sql)
{
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        jet::ThrowEngineError(h, sqlite3_errcode(h), "PoolQuelle");
}

// Must match the eight columns of kSpalten and the eight placeholders of the INSERT in Fuelle.
constexpr int kSpaltenZahl = 8;

} // namespace

// The second column is a computed flag that lands in Unplanbar. It is 1 when Vorrang is null,
// below 0 or above 10, or when InterpretID is null. For example, Vorrang 11 gives 1 and Vorrang 5
// with an interpreter gives 0.
const char* const PoolQuelle::kSpalten =
    "tblTitel.TitelID, (tblTitel.Vorrang IS NULL OR tblTitel.Vorrang < 0 OR tblTitel.Vorrang > 10 OR "
    "tblTitel.InterpretID IS NULL), tblTitel.Vorrang, tblTitel.Def2, tblTitel.Def3, tblTitel.Def4, tblTitel.Def5, "
    "tblTitel.DauerInSeks";

// Each instance opens its own ":memory:" database, which sqlite3_close_v2 discards together with
// the object.
PoolQuelle::PoolQuelle() : db_(jet::OpenDatabaseFile(":memory:", "", jet::OpenMode::Create), sqlite3_close_v2)
{
    // The declared types of tblTitel, so that a value compares as it does there.
    Fuehre(db_.get(), "CREATE TABLE tblTitel (TitelID INTEGER, Unplanbar INTEGER, Vorrang SMALLINT, Def2 SMALLINT, "
                      "Def3 SMALLINT, Def4 SMALLINT, Def5 SMALLINT, DauerInSeks INTEGER)");
}

PoolQuelle::~PoolQuelle() = default;

bool PoolQuelle::Fuelle(jet::Recordset& rs)
{
    sqlite3* h = db_.get();
    // All rows go in as one transaction, so a refused or failed fill leaves the table as it was
    // before the call.
    Fuehre(h, "BEGIN");
    try {
        Anweisung ein = Bereite(h, "INSERT INTO tblTitel VALUES (?,?,?,?,?,?,?,?)");
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < kSpaltenZahl; ++i) {
                const jet::Value v = rs[i].GetValue();
                // A float or text in any column ends the fill with a rollback and false. The
                // recordset stays at the row where it stopped.
                if (v.Type() == jet::ValueType::Integer)
                    sqlite3_bind_int64(ein.get(), i + 1, v.AsInt());
                else if (v.IsNull())
                    sqlite3_bind_null(ein.get(), i + 1);
                else {
                    Fuehre(h, "ROLLBACK");
                    return false;
                }
            }
            if (sqlite3_step(ein.get()) != SQLITE_DONE)
                jet::ThrowEngineError(h, sqlite3_errcode(h), "PoolQuelle");
            // A reset keeps the old bindings. Each column is bound again on every row, so no value
            // carries over from the previous row.
            sqlite3_reset(ein.get());
        }
        Fuehre(h, "COMMIT");
    } catch (...) {
        // The rollback's own result is ignored, so the exception that is rethrown is always the
        // original one.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

void PoolQuelle::Waehle(const std::string& bedingungen, const std::vector<jet::Value>& werte,
                        std::vector<long long>& titel, std::vector<long long>& unplanbar) const
{
    sqlite3* h = db_.get();
    // "WHERE 1" lets `bedingungen` start with " AND ...". An empty string selects every row.
    Anweisung st = Bereite(h, "SELECT TitelID, Unplanbar FROM tblTitel WHERE 1" + bedingungen);
    for (std::size_t i = 0; i < werte.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const jet::Value& w = werte[i];
        if (w.Type() == jet::ValueType::Integer)
            sqlite3_bind_int64(st.get(), n, w.AsInt());
        else if (w.Type() == jet::ValueType::Float)
            sqlite3_bind_double(st.get(), n, w.AsDouble());
        else if (w.IsNull())
            sqlite3_bind_null(st.get(), n);
        else {
            // SQLITE_TRANSIENT makes SQLite copy the text, because `t` ends with this block,
            // before the statement runs.
            const std::string t = w.AsText();
            sqlite3_bind_text(st.get(), n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        titel.push_back(sqlite3_column_int64(st.get(), 0));
        // Each ID in `unplanbar` is also pushed to `titel`. Both vectors are appended to, not
        // cleared.
        if (sqlite3_column_int64(st.get(), 1) != 0)
            unplanbar.push_back(titel.back());
    }
    if (rc != SQLITE_DONE)
        jet::ThrowEngineError(h, rc, "PoolQuelle");
}

} // namespace planung
