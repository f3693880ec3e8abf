#pragma once
// A folder with a workgroup file and a database made through the library, and helpers to open
// connections as a given user.
#include "vaultsmith/clsCreateDB.h"

#include "jet/Recordset.h"
#include "jet/Workgroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vstest {

namespace fs = std::filesystem;

// Rows of `table`, read through `cn` (throws what the read throws).
inline std::int64_t Count(const jet::Connection& cn, const std::string& table)
{
    jet::Connection c = cn;
    jet::Recordset rs = c.OpenRecordset("SELECT count(*) AS n FROM " + table);
    return rs.GetValue("n").AsInt();
}

class VaultsmithTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("vaultsmith-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = (dir / "ZQ.mdb").string();
        mdw = (dir / "velmor.mdw").string();
        workgroup = jet::Workgroup::Create(mdw);
        lib.SetErrorMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Text(const std::string& user = "admin", const std::string& password = "",
                     const std::string& key = "") const
    {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + ";Jet OLEDB:System database=" + mdw +
               ";User ID=" + user + ";Password=" + password + ";Jet OLEDB:Database Password=" + key;
    }
    jet::Connection Closed(const std::string& user = "admin", const std::string& password = "",
                           const std::string& key = "") const
    {
        jet::Connection cn;
        cn.SetConnectionString(Text(user, password, key));
        return cn;
    }
    jet::Connection Opened(const std::string& user = "admin", const std::string& password = "",
                           const std::string& key = "") const
    {
        jet::Connection cn = Closed(user, password, key);
        cn.Open();
        return cn;
    }

    // Makes the database through the library; the object keeps its catalog on it.
    void MakeDatabase(const std::string& key = "")
    {
        jet::Connection cn = Closed("admin", "", key);
        ASSERT_TRUE(lib.CreateDB(db, cn));
    }

    fs::path dir;
    std::string db, mdw;
    std::shared_ptr<jet::Workgroup> workgroup;
    vaultsmith::clsCreateDB lib;
    std::vector<std::string> messages;
};

} // namespace vstest
