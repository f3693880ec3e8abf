// Typed and saved conditions are outside input: the translator and the recordset criterion
// parser must answer any text with a result or a JetError, never a crash.
#include "jet/Condition.h"
#include "jet/Error.h"
#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One recordset built once per process and reused for every input; its rows mix a non-ASCII name,
// NULLs in every typed column, a '%' in text and a DATETIME column holding 'x'.
jet::Recordset& Titles()
{
    static jet::Recordset rs = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("fuzz-criterion-" + std::to_string(::getpid()) + ".db")).string();
        std::filesystem::remove(path);
        sqlite3* db = jet::OpenDatabaseFile(path, "", jet::OpenMode::Create);
        sqlite3_exec(db,
                     "CREATE TABLE t(TitelID INTEGER PRIMARY KEY, TagTitel TEXT COLLATE JETTEXT, BPM REAL, Einsatz DATETIME);"
                     "INSERT INTO t VALUES(1,'Ärzte',120.5,'2026-12-12 17:05:00'),(2,NULL,NULL,NULL),(3,'100%',0,'x');",
                     nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        // Static, so the connection and the recordset on it live for the whole process.
        static jet::Connection conn;
        conn.Open("Data Source=" + path);
        std::filesystem::remove(path);   // the open connection keeps the file
        return conn.OpenRecordset("SELECT * FROM t");
    }();
    return rs;
}

} // namespace

// Fuzzer entry point: each stage catches only JetError, so any other exception or a crash reaches
// the fuzzer; the return value is always 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        jet::TranslateCondition(text);
    } catch (const jet::JetError&) {
    }
    jet::Recordset& rs = Titles();
    try {
        // Nothing resets the filter or sort between inputs, so each input starts from whatever the
        // last one left.
        rs.SetFilter(text);
        while (!rs.Eof())
            rs.MoveNext();
    } catch (const jet::JetError&) {
    }
    try {
        rs.Find(text, 0, jet::SearchDirection::Forward, jet::FindStart::First);
    } catch (const jet::JetError&) {
    }
    try {
        rs.SetSort(text);
    } catch (const jet::JetError&) {
    }
    return 0;
}
