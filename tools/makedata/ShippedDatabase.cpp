/*
 * Builds one database file from a schema SQL script and a folder of TSV row files. The file is
 * created under the target's name plus ".new" with the given key. The schema runs first, then each
 * TSV file's rows go in within one transaction. The finished file is then renamed over the target.
 */
#include "ShippedDatabase.h"

#include "TsvTable.h"

#include "jet/Keying.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace makedata {

namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// Doubles each double quote, so a"b becomes "a""b".
std::string Quote(const std::string& name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite may leave message null, hence the fallback text.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One prepared statement per file, its columns taken from the header; each cell is bound as text
// and an absent cell as NULL.
void InsertRows(sqlite3* db, const std::string& table, const TsvTable& rows)
{
    std::string sql = "INSERT INTO " + Quote(table) + " (";
    std::string marks;
    for (std::size_t i = 0; i < rows.columns.size(); ++i) {
        sql += (i ? ", " : "") + Quote(rows.columns[i]);
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(table + ": " + sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, sqlite3_finalize);
    for (const auto& row : rows.rows) {
        // Reset before each row so the statement can run again.
        sqlite3_reset(raw);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (row[i])
                sqlite3_bind_text(raw, index, row[i]->c_str(), static_cast<int>(row[i]->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(raw, index);
        }
        if (sqlite3_step(raw) != SQLITE_DONE)
            throw std::runtime_error(table + ": " + sqlite3_errmsg(db));
    }
}

} // namespace

void MakeDatabase(const std::filesystem::path& schemaSql, const std::filesystem::path& rowsDir,
                  const std::filesystem::path& target, const std::string& key)
{
    const std::filesystem::path temp = target.string() + ".new";
    // A ".new" left by a failed earlier build is removed first.
    std::filesystem::remove(temp);
    {
        Handle db(jet::OpenDatabaseFile(temp.string(), key, jet::OpenMode::Create), sqlite3_close_v2);
        Exec(db.get(), ReadFile(schemaSql));
        // If any insert throws, COMMIT never runs, the handle closes and the target stays as it
        // was.
        Exec(db.get(), "BEGIN");
        if (std::filesystem::is_directory(rowsDir)) {
            for (const auto& entry : std::filesystem::directory_iterator(rowsDir)) {
                // "tblSprachen.frmMain.tsv" adds rows to tblSprachen: one file per window or module.
                if (entry.path().extension() == ".tsv") {
                    const std::string stem = entry.path().stem().string();
                    // The name up to the first dot picks the table: "tblSprachen.frmMain" gives
                    // tblSprachen, "tblTips" stays tblTips.
                    InsertRows(db.get(), stem.substr(0, stem.find('.')), ReadTsv(entry.path()));
                }
            }
        }
        Exec(db.get(), "COMMIT");
    }
    // Only reached after the handle has closed, and it replaces any existing target.
    std::filesystem::rename(temp, target);
}

} // namespace makedata
