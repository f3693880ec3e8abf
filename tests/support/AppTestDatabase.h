#pragma once
// For widget tests of the program: the one application object, the program's own with its last
// net for errors, and an empty main database made from the shipped schema and opened as the data
// environment's main connection.
#include "core/Anwendung.h"
#include "core/db/DataEnvironment.h"
#include "jet/Keying.h"

#include <QApplication>

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline void SorgeFuerApplication(const char* programm)
{
    static int argc = 1;
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    if (QApplication::instance())
        return;
    name = programm;
    argv[0] = name.data();
    new Anwendung(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
}

// Creates `pfad` with the schema and opens it as DB().TitelDB; false when the schema failed.
inline bool OeffneLeereHauptdatenbank(const std::string& pfad)
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
    const bool ok = sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    if (!ok)
        return false;
    DB().TitelDB.Open("Data Source=" + pfad);
    DB().TitelDB.Execute("PRAGMA synchronous=OFF");
    return true;
}

} // namespace testsupport
