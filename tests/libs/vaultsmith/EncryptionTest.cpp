/*
 * Tests how clsCreateDB re-keys a database file with EncryptDB and takes it over with SecureDB, on
 * a fixture database keyed "alt" that holds 300 titles and one log row. HoldsEverything and
 * OpensWith reopen the file under a given key, and Files lists the test folder. The same file
 * carries on across these checks, so each test must leave it in a state the next check can open.
 * ScopedFault injects an EIO at one copy step or one swap step, then removes it when its scope
 * ends. Each test then checks that the database still opens under the expected key and that no
 * copy is left behind.
 */
#include "VaultsmithFixture.h"

#include "DatabaseEncryptor.h"

#include "jet/Error.h"
#include "jet/FileSwap.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <set>

using namespace vaultsmith;
using vstest::VaultsmithTest;
namespace fs = std::filesystem;

namespace {

// A failure injected at one step: of the compaction into the copy, or of the swap after it.
struct Fault {
    const char* what;
    // When set, the compaction into the copy fails with EIO at this step.
    std::optional<jet::SwapStep> copyStep;
    // When set, the swap after the copy fails with EIO at this step.
    std::optional<EncryptStep> swapStep;
};

// Arms the faults named in a Fault for as long as it lives, so that a case's fault cannot reach
// the checks that follow it.
class ScopedFault {
public:
    explicit ScopedFault(const Fault& f)
    {
        if (f.copyStep)
            copy_.emplace(*f.copyStep, EIO);
        if (f.swapStep) {
            const EncryptStep at = *f.swapStep;
            // The hook returns EIO only for the chosen step and 0 for all other steps, so the
            // steps before it run normally.
            SetEncryptFaultHook([at](EncryptStep step) { return step == at ? EIO : 0; });
        }
    }
    // Clearing the hook here means that a later case, or a re-key done back to "alt", runs without
    // the fault.
    ~ScopedFault() { SetEncryptFaultHook({}); }

private:
    // Empty unless a copy step was chosen, and released together with the ScopedFault.
    std::optional<jet::ScopedSwapFault> copy_;
};

} // namespace

class Encryption : public VaultsmithTest {
protected:
    // Builds the shared database, keyed "alt", that every test starts from.
    void SetUp() override
    {
        VaultsmithTest::SetUp();
        {
            clsCreateDB setup;
            jet::Connection cn = Closed("admin", "", "alt");
            ASSERT_TRUE(setup.CreateDB(db, cn));
            ASSERT_TRUE(setup.CreateTable("tblTitel"));
            ASSERT_TRUE(setup.CreateColumn("tblTitel", "TitelID", adInteger, 255, true));
            ASSERT_TRUE(setup.CreateColumn("tblTitel", "TagTitel", adVarWChar, 100, false, true));
            ASSERT_TRUE(setup.CreateIndex("tblTitel", "ixTagTitel", "TagTitel"));
            ASSERT_TRUE(setup.CreateTable("tblLogs"));
            ASSERT_TRUE(setup.CreateColumn("tblLogs", "LogDaten", adVarWChar, 50, false, true));
        }
        jet::Connection cn = Opened("admin", "", "alt");
        // All 301 inserts go into one transaction.
        cn.BeginTrans();
        // HoldsEverything checks for exactly these counts: 300 titles and 1 log row.
        for (int i = 0; i < 300; ++i)
            cn.Execute("INSERT INTO tblTitel(TagTitel) VALUES (?)", {"Titel " + std::to_string(i)});
        cn.Execute("INSERT INTO tblLogs(LogDaten) VALUES ('Start')");
        cn.CommitTrans();
    }

    // The database opens with `key` and holds every row it was given.
    ::testing::AssertionResult HoldsEverything(const std::string& key, const std::string& user = "admin",
                                               const std::string& password = "") const
    {
        // An open that fails turns into an assertion failure that carries the error text, so the
        // test goes on instead of throwing.
        try {
            jet::Connection cn = Opened(user, password, key);
            const auto titles = vstest::Count(cn, "tblTitel");
            const auto logs = vstest::Count(cn, "tblLogs");
            if (titles != 300 || logs != 1)
                return ::testing::AssertionFailure() << titles << " titles, " << logs << " logs";
            return ::testing::AssertionSuccess();
        } catch (const jet::JetError& e) {
            return ::testing::AssertionFailure() << e.what();
        }
    }
    // Only checks that the open succeeds. The connection is dropped straight away, so it does not
    // keep holding the file.
    bool OpensWith(const std::string& key) const
    {
        try {
            Opened("admin", "", key);
            return true;
        } catch (const jet::JetError&) {
            return false;
        }
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        // Lists only the top level of the folder, by file name.
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // After any EncryptDB, whether it succeeds or fails, the folder must hold just these two
    // files.
    const std::set<std::string> kOnlyTheFiles{"ZQ.mdb", "velmor.mdw"};
};

TEST_F(Encryption, ReplacesTheFileWithACopyUnderTheNewPassword)
{
    // The passes run in sequence: "alt" to "neu-1" from an open connection, then "neu-1" to
    // "neu-2" from a closed one. The second pass therefore relies on the first.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open connection, closed first" : "closed connection");
        const std::string oldKey = open ? "alt" : "neu-1";
        const std::string newKey = open ? "neu-1" : "neu-2";
        clsCreateDB lib;
        jet::Connection cn = open ? Opened("admin", "", oldKey) : Closed("admin", "", oldKey);
        lib.DBConnection(cn);
        ASSERT_TRUE(lib.EncryptDB(newKey));
        // In both passes, the connection that was handed over ends up closed.
        EXPECT_EQ(cn.State(), jet::ObjectState::Closed);
        EXPECT_TRUE(HoldsEverything(newKey));
        EXPECT_FALSE(OpensWith(oldKey));
        EXPECT_EQ(Files(), kOnlyTheFiles) << "no .crp file is left";
    }
}

// Uses the fixture's own lib.
TEST_F(Encryption, OmittedPasswordGivesAnUnencryptedFile)
{
    lib.DBConnection(Closed("admin", "", "alt"));
    // With no argument, the copy is written without a key.
    ASSERT_TRUE(lib.EncryptDB());
    EXPECT_TRUE(HoldsEverything(""));
    std::ifstream in(db, std::ios::binary);
    // An unkeyed file starts with SQLite's plain header, which shows the copy was written without
    // encryption.
    std::string header(15, '\0');
    in.read(header.data(), 15);
    EXPECT_EQ(header, "SQLite format 3");
}

TEST_F(Encryption, RefusedWhileAnotherConnectionHoldsTheFile)
{
    // With error display on, each refusal adds one entry to messages.
    lib.ShowErrorMsg(true);
    {
        jet::Connection holder = Opened("admin", "", "alt");
        lib.DBConnection(Closed("admin", "", "alt"));
        EXPECT_FALSE(lib.EncryptDB("neu"));
    }
    // The object's own catalog holds it as well.
    ASSERT_TRUE(lib.CreateTable("tblMehr"));
    // After CreateTable, lib's own catalog holds the file, so the file is refused a second time.
    EXPECT_FALSE(lib.EncryptDB("neu"));
    ASSERT_EQ(messages.size(), 2u);
    // The first message names the procedure and the class module.
    EXPECT_NE(messages[0].find("in procedure EncryptDB of Klassenmodul clsCreateDB"), std::string::npos);
    EXPECT_TRUE(HoldsEverything("alt"));
    EXPECT_EQ(Files(), kOnlyTheFiles);
}

TEST_F(Encryption, LeftoverCopyIsRemovedOnlyWhenTheDatabaseOpens)
{
    const struct {
        const char* what;
        std::string connectionKey;
        bool result;
        bool copyLeft;
    } cases[] = {
        {"wrong password in the connection: False, both files stay", "falsch", false, true},
        {"database opens: the leftover goes and the export runs", "alt", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Plants a stale ".crp" copy next to the database before each case.
        std::ofstream(db + ".crp") << "unfinished export";
        clsCreateDB lib;
        lib.DBConnection(Closed("admin", "", c.connectionKey));
        // With a wrong key the call returns false before the leftover is touched. With the right
        // key the leftover is removed and the export runs.
        EXPECT_EQ(lib.EncryptDB("neu"), c.result);
        EXPECT_EQ(fs::exists(db + ".crp"), c.copyLeft);
        EXPECT_TRUE(HoldsEverything(c.result ? "neu" : "alt"));
    }
}

TEST_F(Encryption, FailureAtEachStepLeavesADatabaseThatOpensUnderItsName)
{
    const struct {
        Fault fault;
        bool result;
        const char* keyAfter;
    } cases[] = {
        {{"making the copy", jet::SwapStep::CreateTemp, {}}, false, "alt"},
        {{"export into the copy", jet::SwapStep::Write, {}}, false, "alt"},
        {{"verifying the copy", jet::SwapStep::Verify, {}}, false, "alt"},
        {{"syncing the copy", jet::SwapStep::SyncFile, {}}, false, "alt"},
        {{"naming the copy .crp", jet::SwapStep::Rename, {}}, false, "alt"},
        {{"renaming the copy over the database", {}, EncryptStep::Rename}, false, "alt"},
        // The rename stands; the caller must now use the new password.
        {{"folder sync after the rename", {}, EncryptStep::SyncFolder}, true, "neu"},
    };
    // Every case starts from "alt". The fault's scope closes before the checks, so HoldsEverything
    // reopens the file without the fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.what);
        clsCreateDB lib;
        lib.DBConnection(Closed("admin", "", "alt"));
        {
            ScopedFault fault(c.fault);
            EXPECT_EQ(lib.EncryptDB("neu"), c.result);
        }
        EXPECT_TRUE(HoldsEverything(c.keyAfter));
        // Even a failure partway through the copy leaves no ".crp" behind.
        EXPECT_EQ(Files(), kOnlyTheFiles);
        // Only the folder-sync case succeeds. It is re-keyed back to "alt" so that the fixture's
        // key holds again.
        if (c.result) {
            clsCreateDB back;
            back.DBConnection(Closed("admin", "", "neu"));
            ASSERT_TRUE(back.EncryptDB("alt"));
        }
    }
}

class Securing : public Encryption {
protected:
    // Puts users, groups ("group X") and admin's memberships ("admin in X") into one list, so that
    // a single comparison can show the workgroup is unchanged.
    std::vector<std::string> Accounts() const
    {
        auto names = workgroup->UserNames();
        for (const auto& g : workgroup->GroupNames())
            names.push_back("group " + g);
        for (const auto& g : workgroup->GroupsOfUser("admin"))
            names.push_back("admin in " + g);
        return names;
    }
};

TEST_F(Securing, RefusesWithoutNamesOrWithAWeakPasswordAndChangesNothing)
{
    // A missing name is refused without a message. A missing password, or one equal to the user
    // name ignoring case ("Boss" against "boss"), is refused with one message.
    const struct {
        const char* what;
        std::string group, user, password;
        bool reported;
    } cases[] = {
        {"no group name", "", "boss", "pw-boss", false},
        {"no user name", "Chefs", "", "pw-boss", false},
        {"password omitted", "Chefs", "boss", "", true},
        {"password equal to the name", "Chefs", "boss", "Boss", true},
    };
    const auto before = Accounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsCreateDB lib;
        lib.ShowErrorMsg(true);
        std::vector<std::string> shown;
        lib.SetErrorMessageHandler([&](const std::string& text) { shown.push_back(text); });
        lib.DBConnection(Closed("admin", "", "alt"));
        EXPECT_FALSE(lib.SecureDB(c.group, c.user, c.password, "neu"));
        EXPECT_EQ(shown.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(Accounts(), before);
    }
    EXPECT_TRUE(HoldsEverything("alt"));
}

TEST_F(Securing, GivesTheDatabaseANewAdministratorAndPassword)
{
    lib.DBConnection(Closed("admin", "", "alt"));
    ASSERT_TRUE(lib.SecureDB("Chefs", "boss", "pw-boss", "neu"));
    // The new account is in Admins, Users and the new group, in that order. admin is left only in
    // Users and can no longer sign in with an empty password.
    EXPECT_EQ(workgroup->GroupsOfUser("boss"), (std::vector<std::string>{"Admins", "Users", "Chefs"}));
    EXPECT_EQ(workgroup->GroupsOfUser("admin"), std::vector<std::string>{"Users"});
    EXPECT_FALSE(workgroup->Authenticate("admin", ""));
    EXPECT_EQ(Files(), kOnlyTheFiles);

    jet::Connection boss = Opened("boss", "pw-boss", "neu");
    EXPECT_EQ(vstest::Count(boss, "tblTitel"), 300);
    EXPECT_NO_THROW(boss.OpenRecordset("SELECT * FROM tblTitel"));
    // The file is now keyed "neu", so the old key no longer opens it.
    EXPECT_THROW(Opened("boss", "pw-boss", "alt"), jet::JetError);
}

TEST_F(Securing, NewAdministratorIsInAdminsAndCanAddAUser)
{
    lib.DBConnection(Closed("admin", "", "alt"));
    ASSERT_TRUE(lib.SecureDB("Chefs", "boss", "pw-boss", "neu"));
    const auto groups = workgroup->GroupsOfUser("boss");
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Admins"), groups.end());

    // A second object signed in as boss shows that the new administrator can manage accounts.
    clsCreateDB asBoss;
    asBoss.SetErrorMessageHandler([this](const std::string& text) { messages.push_back(text); });
    asBoss.ShowErrorMsg(true);
    asBoss.DBConnection(Closed("boss", "pw-boss", "neu"));
    EXPECT_TRUE(asBoss.NewUser("neuling", adRightNone, "pw-neuling"));
    EXPECT_TRUE(asBoss.UserToGroup("Chefs", "neuling"));
    EXPECT_TRUE(workgroup->UserExists("neuling"));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(Securing, FailingEncryptionIsAFailure)
{
    // The open holder makes the encryption step fail.
    jet::Connection holder = Opened("admin", "", "alt");
    lib.DBConnection(Closed("admin", "", "alt"));
    EXPECT_FALSE(lib.SecureDB("Chefs", "boss", "pw-boss", "neu"));
    // SecureDB is not all-or-nothing: the accounts it made before the encryption failed remain.
    EXPECT_TRUE(workgroup->UserExists("boss")) << "the account steps before it stay done";
    holder.Close();
    // The file stays keyed "alt" but now opens for boss.
    EXPECT_TRUE(HoldsEverything("alt", "boss", "pw-boss"));
}
