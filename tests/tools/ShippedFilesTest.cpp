// The files the build ships: the empty main database, the workgroup file and the language database.
#include "QuilvarenCredentials.h"

#include "jet/Connection.h"
#include "jet/Error.h"
#include "jet/Keying.h"
#include "jet/Recordset.h"
#include "jet/Workgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

namespace cred = quilvaren::credentials;

// QUILVAREN_SHARE_DIR overrides the build tree, for example "ZQ.mdb" becomes "<binary
// dir>/share/quilvaren/ZQ.mdb".
std::string Geliefert(const char* name)
{
    const char* share = std::getenv("QUILVAREN_SHARE_DIR");
    return (std::filesystem::path(share ? share : QUILVAREN_BINARY_DIR "/share/quilvaren") / name).string();
}

// A copy, so that no test changes what the build made.
class Lieferung : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test name together keep one test's folder apart from another's.
        ordner_ = std::filesystem::temp_directory_path() /
                  ("quilvaren-shipped-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever a run with the same seed and test left behind.
        std::filesystem::remove_all(ordner_);
        std::filesystem::create_directories(ordner_);
        // copy_file throws when a shipped file is missing, so SetUp fails before any test body
        // runs.
        for (const char* name : {"ZQ.mdb", "velmor.mdw", "_ZQSprachen.mdb"})
            std::filesystem::copy_file(Geliefert(name), ordner_ / name);
    }
    void TearDown() override { std::filesystem::remove_all(ordner_); }
    std::string Pfad(const char* name) const { return (ordner_ / name).string(); }

    // Every connection goes through the copied workgroup file with the shared user password; a
    // failed Open throws jet::JetError, which the tests expect where a key or right is wrong.
    jet::Connection Verbinde(const char* datei, const std::string& key, const std::string& user)
    {
        jet::Connection c;
        c.SetProperty("Data Source", Pfad(datei));
        c.SetProperty("Jet OLEDB:System database", Pfad("velmor.mdw"));
        c.SetProperty("Jet OLEDB:Database Password", key);
        c.SetProperty("User ID", user);
        c.SetProperty("Password", cred::kDBBenutzerPW);
        c.Open();
        return c;
    }

    std::filesystem::path ordner_;
};

TEST_F(Lieferung, MainDatabaseCarriesTheShippingKeyAndItsTables)
{
    // The main database is refused with kDBPasswort and opens with kDBPasswortAlt.
    EXPECT_THROW(Verbinde("ZQ.mdb", cred::kDBPasswort, cred::kDBBenutzer), jet::JetError);
    jet::Connection c = Verbinde("ZQ.mdb", cred::kDBPasswortAlt, cred::kDBBenutzer);
    jet::Recordset tabellen = c.OpenRecordset(
        "SELECT group_concat(name, ',') AS t FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
        "AND name NOT LIKE 'sqlite%' ORDER BY name)");
    // group_concat over an ordered subquery turns the table list into one string, so one check
    // covers names and count; the engine's own sqlite tables are left out.
    EXPECT_EQ(tabellen.GetValue("t").AsText(),
              "tblAlben,tblCrossquery,tblID3Genres,tblInterpreten,tblKomponisten,tblListen,tblListenTitel,tblLogs,"
              "tblTips,tblTitel,tblTitelLog,tblUserFormDaten");
    jet::Connection ohneWorkgroup;
    ohneWorkgroup.Open("Data Source=" + Pfad("ZQ.mdb") + ";Jet OLEDB:Database Password=" + cred::kDBPasswortAlt);
    EXPECT_EQ(ohneWorkgroup.OpenRecordset("PRAGMA user_version").Fields(0).GetValue().AsInt(), 1);
    jet::Recordset genres = c.OpenRecordset("SELECT COUNT(*) AS n, MIN(GenreID) AS lo, MAX(GenreID) AS hi FROM tblID3Genres");
    EXPECT_EQ(genres.GetValue("n").AsInt(), 148);
    EXPECT_EQ(genres.GetValue("lo").AsInt(), 0);
    EXPECT_EQ(genres.GetValue("hi").AsInt(), 147);
    EXPECT_EQ(c.OpenRecordset("SELECT Genre FROM tblID3Genres WHERE GenreID = 17").GetValue("Genre").AsText(), "Rock");
    jet::Recordset tips = c.OpenRecordset("SELECT \"1033_TipTexte\" AS t FROM tblTips");
    ASSERT_GT(tips.RecordCount(), 0);
    const std::string tip = tips.GetValue("t").AsText();
    // The shipped English tip text holds exactly two '\x01' characters.
    EXPECT_EQ(std::count(tip.begin(), tip.end(), '\x01'), 2);
    EXPECT_EQ(c.OpenRecordset("SELECT COUNT(*) AS n FROM tblTitel").GetValue("n").AsInt(), 0);
}

TEST_F(Lieferung, TextComparesWithoutCaseAndPathsExactly)
{
    jet::Connection c = Verbinde("ZQ.mdb", cred::kDBPasswortAlt, cred::kDBBenutzer);
    c.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, TagTitel) VALUES ('A.mp3', '/m/A.mp3', 'Ärzte')");
    // A name that differs only in case is accepted when its path differs.
    EXPECT_NO_THROW(c.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad) VALUES ('a.mp3', '/m/a.mp3')"));
    // A row repeating the path '/m/a.mp3' is expected to be refused.
    EXPECT_THROW(c.Execute("INSERT INTO tblTitel (VollerPfad) VALUES ('/m/a.mp3')"), jet::JetError);
    // 'ärzte' finds 'Ärzte', so the case folding reaches beyond ASCII.
    EXPECT_EQ(c.OpenRecordset("SELECT COUNT(*) AS n FROM tblTitel WHERE TagTitel = 'ärzte'").GetValue("n").AsInt(), 1);
    // Only the lower-case row matches, so Dateiname compares exactly even though 'A.mp3' exists.
    EXPECT_EQ(c.OpenRecordset("SELECT COUNT(*) AS n FROM tblTitel WHERE Dateiname = 'a.mp3'").GetValue("n").AsInt(), 1);
}

TEST_F(Lieferung, WorkgroupUsersAndRights)
{
    auto wg = jet::Workgroup::Open(Pfad("velmor.mdw"));
    EXPECT_TRUE(wg->Authenticate(cred::kDBBenutzer, cred::kDBBenutzerPW));
    EXPECT_TRUE(wg->Authenticate(cred::kDBAdmin, cred::kDBBenutzerPW));
    EXPECT_FALSE(wg->Authenticate("admin", ""));
    const auto gruppen = wg->GroupsOfUser(cred::kDBAdmin);
    EXPECT_NE(std::find(gruppen.begin(), gruppen.end(), "Admins"), gruppen.end());
    // The user has no admin rights, yet the steps below still write and make tables.
    EXPECT_FALSE(wg->RightsOf(cred::kDBBenutzer).IsAdmin());

    // The database user reads and writes every table and makes and drops scratch tables.
    jet::Connection c = Verbinde("ZQ.mdb", cred::kDBPasswortAlt, cred::kDBBenutzer);
    EXPECT_NO_THROW(c.Execute("INSERT INTO tblLogs (UserName, Ort) VALUES ('u', 'Start')"));
    EXPECT_NO_THROW(c.Execute("CREATE TABLE TempLog (TitLogID INTEGER, TitelID INTEGER, Einsatz DATETIME TEXT)"));
    EXPECT_NO_THROW(c.Execute("INSERT INTO TempLog VALUES (1, 2, '2024-01-01 00:00:00')"));
    EXPECT_NO_THROW(c.Execute("DROP TABLE TempLog"));
}

TEST_F(Lieferung, LanguageDatabaseIsPlainAndReadOnly)
{
    // The language database takes an empty key; it is reopened with Mode set to Read, so the
    // DELETE at the end must throw.
    jet::Connection c = Verbinde("_ZQSprachen.mdb", "", cred::kDBBenutzer);
    c.Close();
    c.SetProperty("Mode", "Read");
    c.Open();
    jet::Recordset rs = c.OpenRecordset(
        "SELECT \"1033_LabelText\" AS t FROM tblSprachen WHERE Formular = 'basDB_Ops' AND ControlIndex = 21");
    ASSERT_FALSE(rs.Eof());
    EXPECT_NE(rs.GetValue("t").AsText().find("wrong password"), std::string::npos);
    EXPECT_THROW(c.Execute("DELETE FROM tblSprachen"), jet::JetError);
}

} // namespace
