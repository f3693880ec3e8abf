/*
 * Implements the shared fixtures. SichereApp creates the application once per process.
 * MacheDatenbank builds a database from the shipped schema plus optional SQL. MitBenutzerordner
 * points QUILVAREN_HOME at a fresh temporary folder and resets the user globals. MitHauptdatenbank
 * also builds ZQ.mdb in that folder and opens TitelDB on it. TearDown releases the data
 * environment and clears the message target and the encrypter.
 */
#include "TestUmgebung.h"

#include "core/Anwendung.h"
#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"

#include "jet/Keying.h"

#include <QApplication>

#include <fstream>
#include <sstream>

namespace testumgebung {

void SichereApp()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static.
    static int argc = 1;
    static char name[] = "test_app_core";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new Anwendung(argc, argv);   // the program's, with its last net for errors
        QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    }
}

std::string Schema()
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream text;
    // If the file cannot be opened, nothing is read and the schema is empty.
    text << in.rdbuf();
    return text.str();
}

void MacheDatenbank(const std::string& pfad, const std::string& sql)
{
    sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
    // The schema runs first and the caller's SQL second; an empty `sql` runs nothing.
    for (const std::string& teil : {Schema(), sql}) {
        char* fehler = nullptr;
        if (sqlite3_exec(db, teil.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
            // The error text is copied before sqlite3_free, and the handle is closed before the
            // throw.
            const std::string text = fehler ? fehler : "?";
            sqlite3_free(fehler);
            sqlite3_close_v2(db);
            throw std::runtime_error(text);
        }
    }
    sqlite3_close_v2(db);
}

void MitBenutzerordner::SetUp()
{
    SichereApp();
    ASSERT_TRUE(ordner_.isValid());
    qputenv("QUILVAREN_HOME", ordner_.path().toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basGlobal::StatusBits = 0;
}

void MitBenutzerordner::TearDown()
{
    GibDBFrei();
    Systemmeldung::SetzeZiel({});
    basDB_Ops::SetzeVerschluesseler({});
}

void MitHauptdatenbank::SetUp()
{
    MitBenutzerordner::SetUp();
    const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
    MacheDatenbank(pfad);
    DB().TitelDB.Open("Data Source=" + pfad);
}

void MitHauptdatenbank::Sql(const std::string& sql)
{
    char* fehler = nullptr;
    // A failed ASSERT here only returns from Sql, not from the test body that called it.
    ASSERT_EQ(sqlite3_exec(DB().TitelDB.Handle(), sql.c_str(), nullptr, nullptr, &fehler), SQLITE_OK)
        << (fehler ? fehler : "");
}

jet::Connection& MitHauptdatenbank::TitelDB() { return DB().TitelDB; }

} // namespace testumgebung
