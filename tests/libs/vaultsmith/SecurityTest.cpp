/*
 * Tests the account and permission methods of clsCreateDB against a fresh database and workgroup
 * file. Each Security test starts from a database made through the library, holding one table with
 * one row. It creates groups and users through the library and checks the outcome three ways:
 * through the library's own readers, directly against the workgroup, and by opening connections as
 * the new users. The fixture's handler collects the library's error texts, so tests that call
 * ShowErrorMsg(true) also assert whether a failure was reported.
 */
#include "VaultsmithFixture.h"

#include "jet/Error.h"

#include <functional>

using namespace vaultsmith;
using vstest::VaultsmithTest;

namespace {

// Returns false only for a JetError, and that error must be errAccessDenied; any other failure
// also fails the calling test.
bool CanRead(const jet::Connection& cn, const std::string& table)
{
    try {
        jet::Connection c = cn;
        c.OpenRecordset("SELECT * FROM " + table);
        return true;
    } catch (const jet::JetError& e) {
        EXPECT_EQ(e.Number(), jet::errAccessDenied) << e.what();
        return false;
    }
}

// The size check comes first so that s.size() - tail.size() cannot wrap for a shorter s: with "ab"
// and "abc" it returns false before compare runs.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

class Security : public VaultsmithTest {
protected:
    void SetUp() override
    {
        VaultsmithTest::SetUp();
        // MakeDatabase must come first, since the library creates the table and column through the
        // catalog it keeps on that database.
        MakeDatabase();
        ASSERT_TRUE(lib.CreateTable("tblTitel"));
        ASSERT_TRUE(lib.CreateColumn("tblTitel", "TitelID", adInteger, 255, true));
        // Opened() connects as admin with an empty password; the single row gives CanRead a table
        // to read.
        Opened().Execute("INSERT INTO tblTitel DEFAULT VALUES");
    }
    std::uint32_t ViewRights(jet::AccountKind kind, const std::string& name) const
    {
        // Reads the rights the workgroup holds for the account on objects of type View, with no
        // object name given.
        return workgroup->GetPermissions(kind, name, std::nullopt, jet::ObjectType::View);
    }
};

TEST(ShowRightsEnum, NamesTheBitsInTableOrderAfterAdRightNone)
{
    // Every expected list begins with adRightNone, and the other names follow this table's order,
    // not the order of their bit values.
    const std::vector<std::string> all = {
        "adRightNone", "adRightDrop", "adRightExclusive", "adRightReadDesign", "adRightWriteDesign",
        "adRightWithGrant", "adRightReference", "adRightCreate", "adRightInsert", "adRightDelete",
        "adRightReadPermissions", "adRightWritePermissions", "adRightWriteOwner", "adRightMaximumAllowed",
        "adRightFull", "adRightExecute", "adRightUpdate", "adRightRead"};
    // For adRightRead | adRightInsert | 0x3, the low bits 0x3 name nothing, so the result is None,
    // then Insert before Read, as the table lists them.
    const struct {
        std::int32_t wert;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"adRightNone"}},
        {0x10000000, {"adRightNone", "adRightFull"}},
        {-1, all},
        {1, {"adRightNone"}},  // a bit the table does not hold
        {adRightRead | adRightInsert | 0x3, {"adRightNone", "adRightInsert", "adRightRead"}},
    };
    clsCreateDB lib;
    for (const auto& c : cases)
        EXPECT_EQ(lib.ShowRightsEnum(c.wert), c.names) << c.wert;
}

TEST_F(Security, NewGroupAndNewUserSetRightsAlsoOnExistingAccounts)
{
    // A second NewGroup on the same name still returns true and replaces the rights: afterwards
    // only adRightInsert is held, not Read | Insert.
    EXPECT_TRUE(lib.NewGroup("Chefs", adRightRead));
    EXPECT_TRUE(lib.NewGroup("Chefs", adRightInsert)) << "an existing group is treated as new";
    EXPECT_EQ(ViewRights(jet::AccountKind::Group, "Chefs"), static_cast<std::uint32_t>(adRightInsert));

    EXPECT_TRUE(lib.NewUser("anna", adRightRead, "geheim-1"));
    EXPECT_TRUE(workgroup->Authenticate("anna", "geheim-1"));
    // Refused for an existing user with a password, yet the rights still become adRightUpdate and
    // the old password keeps working.
    EXPECT_FALSE(lib.NewUser("anna", adRightUpdate, "geheim-2")) << "its password is not empty, so it stays";
    EXPECT_EQ(ViewRights(jet::AccountKind::User, "anna"), static_cast<std::uint32_t>(adRightUpdate));
    EXPECT_TRUE(workgroup->Authenticate("anna", "geheim-1"));
    // Built-in accounts come first, then the new ones in the order they were made.
    EXPECT_EQ(lib.AllGroupNames(), (std::vector<std::string>{"Admins", "Users", "Chefs"}));
    EXPECT_EQ(lib.AllUserNames(), (std::vector<std::string>{"admin", "anna"}));
}

TEST_F(Security, NewUserRefusesWeakPasswordsAndDeletesOnlyWhatExists)
{
    lib.ShowErrorMsg(true);
    const struct {
        const char* what;
        std::function<bool()> call;
        bool result;
        bool reported;
    } cases[] = {
        {"password omitted: refused", [&] { return lib.NewUser("bert"); }, false, true},
        {"password equal to the name: refused", [&] { return lib.NewUser("bert", 0, "BERT"); }, false, true},
        {"missing user deleted: False", [&] { return lib.NewUser("fehlt", 0, "", true); }, false, true},
        {"built-in user deleted: False", [&] { return lib.NewUser("admin", 0, "", true); }, false, true},
        {"missing group deleted: True", [&] { return lib.NewGroup("fehlt", 0, true); }, true, false},
        {"built-in group deleted: True, it stays", [&] { return lib.NewGroup("Users", 0, true); }, true, false},
        {"missing group joined: True", [&] { return lib.UserToGroup("fehlt", "admin"); }, true, false},
        {"missing user joined: True", [&] { return lib.UserToGroup("Admins", "fehlt"); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each call, so the message count belongs to that call alone.
        messages.clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(messages.size(), c.reported ? 1u : 0u);
    }
    EXPECT_FALSE(workgroup->UserExists("bert"));
    EXPECT_TRUE(workgroup->UserExists("admin"));
    EXPECT_TRUE(workgroup->GroupExists("Users"));
    EXPECT_EQ(workgroup->UsersInGroup("Admins"), std::vector<std::string>{"admin"});

    messages.clear();
    lib.NewUser("fehlt", 0, "", true);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 checks for a prefix: the text must start with "Error ", the
    // errNotFound number and " (".
    EXPECT_EQ(messages[0].rfind("Error " + std::to_string(jet::errNotFound) + " (", 0), 0u) << messages[0];
    EXPECT_TRUE(EndsWith(messages[0], ") in procedure NewUser of Klassenmodul clsCreateDB")) << messages[0];
}

TEST_F(Security, DeleteAllRemovesEveryAccountButTheBuiltInOnes)
{
    for (const char* g : {"g1", "g2", "g3"})
        ASSERT_TRUE(lib.NewGroup(g));
    for (const char* u : {"u1", "u2"})
        ASSERT_TRUE(lib.NewUser(u, 0, std::string("pw-") + u));
    ASSERT_TRUE(lib.UserToGroup("g2", "u1"));
    lib.ShowErrorMsg(true);
    // Built-in groups are refused silently; the refused deletion of admin is the only one that
    // leaves a message.
    EXPECT_TRUE(lib.DeleteAllUDGroups());
    EXPECT_TRUE(messages.empty()) << "refused group deletions are not reported";
    EXPECT_TRUE(lib.DeleteAllUDUsers());
    EXPECT_EQ(messages.size(), 1u) << "the refused deletion of admin is reported";
    EXPECT_EQ(lib.AllGroupNames(), (std::vector<std::string>{"Admins", "Users"}));
    EXPECT_EQ(lib.AllUserNames(), std::vector<std::string>{"admin"});
}

TEST_F(Security, PermissionsReadBackWhatWasSet)
{
    const std::int32_t rights = adRightRead | adRightInsert | adRightUpdate;
    ASSERT_TRUE(lib.NewGroup("Leser"));
    ASSERT_TRUE(lib.NewUser("anna", 0, "pw-anna"));
    EXPECT_EQ(lib.SetPermission(CDB_Group, "Leser", rights), 0);
    EXPECT_EQ(lib.GetPermission(CDB_Group, "Leser"), rights);
    EXPECT_EQ(lib.SetPermission(CDB_User, "anna", adRightRead), 0);
    EXPECT_EQ(lib.GetPermission(CDB_User, "anna"), adRightRead);

    lib.ShowErrorMsg(true);
    // The value 2 is neither CDB_Group nor CDB_User. GetPermission answers 0 for it and
    // SetPermission answers non-zero, without a message and without touching Leser's rights.
    const auto other = static_cast<CDB_GrpUsr>(2);
    EXPECT_EQ(lib.GetPermission(other, "Leser"), 0);
    EXPECT_NE(lib.SetPermission(other, "Leser", adRightFull), 0) << "nothing set is a failure";
    EXPECT_TRUE(messages.empty()) << "member 2 is answered without a message";
    EXPECT_EQ(lib.GetPermission(CDB_Group, "Leser"), rights);
    EXPECT_NE(lib.SetPermission(CDB_User, "fehlt", adRightRead), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Security, RightsSetOnAGroupAreEnforcedOnItsMembers)
{
    // This takes the rights away from Users, the group every new user lands in, so anna starts
    // with no way to read.
    ASSERT_TRUE(lib.NoRightsForUsersGroup());
    ASSERT_TRUE(lib.NewGroup("Leser"));
    ASSERT_TRUE(lib.NewUser("anna", 0, "pw-anna"));
    // This connection is opened before any grant, which checks that later changes reach a
    // connection that is already open.
    jet::Connection anna = Opened("anna", "pw-anna");
    EXPECT_FALSE(CanRead(anna, "tblTitel")) << "no right on the tables";

    ASSERT_EQ(lib.SetPermission(CDB_Group, "Leser", adRightRead), 0);
    EXPECT_FALSE(CanRead(anna, "tblTitel")) << "not yet a member";
    ASSERT_TRUE(lib.UserToGroup("Leser", "anna"));
    EXPECT_TRUE(CanRead(anna, "tblTitel"));
    EXPECT_TRUE(CanRead(Opened("anna", "pw-anna"), "tblTitel"));

    ASSERT_EQ(lib.SetPermission(CDB_Group, "Leser", adRightNone), 0);
    EXPECT_FALSE(CanRead(anna, "tblTitel")) << "taken away on the open connection";
    EXPECT_FALSE(CanRead(Opened("anna", "pw-anna"), "tblTitel"));
}

TEST_F(Security, OnlyAdministratorsManageAccounts)
{
    ASSERT_TRUE(lib.NewUser("anna", 0, "pw-anna"));
    clsCreateDB asAnna;
    // asAnna works on a connection as anna that has not yet been opened, so each of its calls runs
    // with her rights.
    asAnna.DBConnection(Closed("anna", "pw-anna"));
    EXPECT_FALSE(asAnna.NewGroup("Eigene"));
    EXPECT_NE(asAnna.SetPermission(CDB_User, "anna", adRightFull), 0);
    // Returns true even though the membership is refused; the check below shows anna is still only
    // in Users.
    EXPECT_TRUE(asAnna.UserToGroup("Admins", "anna")) << "a refused membership is ignored";
    EXPECT_FALSE(workgroup->GroupExists("Eigene"));
    EXPECT_EQ(workgroup->GroupsOfUser("anna"), std::vector<std::string>{"Users"});
    EXPECT_TRUE(asAnna.ChangePW("anna", "pw-anna", "pw-anna-2")) << "a user changes its own password";
    EXPECT_FALSE(lib.ChangePW("anna", "falsch", "x")) << "the old password must be right";
    EXPECT_TRUE(workgroup->Authenticate("anna", "pw-anna-2"));
}

TEST_F(Security, AdministratorLosesRightsAndGroupsAndGetsARandomPassword)
{
    ASSERT_TRUE(lib.NewGroup("Extra"));
    ASSERT_TRUE(lib.UserToGroup("Extra", "admin"));
    std::string password = "unchanged";
    // With an empty admin password, the call writes a new password of at least 32 characters into
    // the out parameter, leaves admin only in Users, and clears its View rights.
    EXPECT_TRUE(lib.NoRightsForADMINISTRATOR(&password));
    EXPECT_EQ(workgroup->GroupsOfUser("admin"), std::vector<std::string>{"Users"});
    EXPECT_EQ(ViewRights(jet::AccountKind::User, "admin"), 0u);
    EXPECT_GE(password.size(), 32u);
    EXPECT_TRUE(workgroup->Authenticate("admin", password));
    EXPECT_FALSE(workgroup->Authenticate("admin", ""));
}

TEST_F(Security, AdministratorWithAPasswordKeepsIt)
{
    // The password is set directly in the workgroup, before the library connects, so the library
    // must log in as admin with "alt".
    workgroup->ChangePassword("admin", "", "alt");
    clsCreateDB withPassword;
    withPassword.DBConnection(Closed("admin", "alt"));
    std::string password = "unchanged";
    EXPECT_TRUE(withPassword.NoRightsForADMINISTRATOR(&password));
    // When admin already has a password, the out parameter is emptied and the old password stays
    // valid.
    EXPECT_TRUE(password.empty());
    EXPECT_TRUE(workgroup->Authenticate("admin", "alt"));
}
