/*
 * Tests SecurityCatalog, which changes the workgroup on behalf of one user and checks that user's
 * standing first. Only Admins members may manage accounts, group membership, other users'
 * passwords and rights. A user may change their own password only with the old one. A user may
 * pass on rights only for objects where they hold WritePermissions.
 */
#include "SecurityFixture.h"

#include "jet/SecurityCatalog.h"

using jet::AccountKind;
using jet::ObjectType;
using jet::PermissionAction;
using jet::SecurityCatalog;
using sectest::ErrorOf;
namespace R = jet::Rights;

namespace {

class Catalog : public sectest::WorkgroupTest {
protected:
    void SetUp() override
    {
        WorkgroupTest::SetUp();
        wg->AddUser("anna", "pw");
        wg->AddUser("bert", "pw2");
        wg->AddGroup("Editors");
    }
};

TEST_F(Catalog, OnlyAdminsManageAccounts)
{
    SecurityCatalog asAnna(wg, "anna");
    SecurityCatalog asAdmin(wg, "Admin");
    // The cases run in order, so a user or group is added before it is deleted, and admin leaving
    // Admins comes last.
    struct Case {
        const char* what;
        std::function<void(SecurityCatalog&)> call;
    } cases[] = {
        {"add user", [](SecurityCatalog& c) { c.AddUser("carl"); }},
        {"add group", [](SecurityCatalog& c) { c.AddGroup("Readers"); }},
        {"join group", [](SecurityCatalog& c) { c.AddToGroup("Admins", "anna"); }},
        {"delete user", [](SecurityCatalog& c) { c.DeleteUser("carl"); }},
        {"delete group", [](SecurityCatalog& c) { c.DeleteGroup("Readers"); }},
        {"another user's password", [](SecurityCatalog& c) { c.ChangePassword("bert", "pw2", "x"); }},
        {"rights on a table", [](SecurityCatalog& c) {
             c.SetPermissions(AccountKind::User, "anna", "tblA", ObjectType::Table, PermissionAction::Set, R::Full);
         }},
        {"leave group", [](SecurityCatalog& c) { c.RemoveFromGroup("Admins", "admin"); }}, // last: admin leaves
    };
    // anna is refused every call, and the checks after this show that nothing changed.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { c.call(asAnna); }), jet::errAccessDenied) << c.what;
    EXPECT_EQ(wg->UserNames(), (std::vector<std::string>{"admin", "anna", "bert"}));
    // anna belongs only to Users, so joining Admins was refused.
    EXPECT_EQ(wg->GroupsOfUser("anna"), std::vector<std::string>{"Users"});
    EXPECT_TRUE(wg->Authenticate("bert", "pw2"));

    // The same calls as Admin all succeed; "Admin" matches the account "admin".
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { c.call(asAdmin); }), 0) << c.what;
    // After the last case admin is no longer in Admins and loses account management.
    EXPECT_EQ(ErrorOf([&] { asAdmin.AddUser("dora"); }), jet::errAccessDenied) << "admin left Admins";
}

TEST_F(Catalog, OwnPasswordAndDelegatedPermissions)
{
    // "ANNA" matches the account anna without regard to case.
    SecurityCatalog asAnna(wg, "ANNA");
    EXPECT_EQ(ErrorOf([&] { asAnna.ChangePassword("anna", "wrong", "new"); }), jet::errAccessDenied);
    asAnna.ChangePassword("anna", "pw", "new");
    EXPECT_TRUE(wg->Authenticate("anna", "new"));

    // WritePermissions on tblA lets anna grant rights on it; "TBLA" names the same table.
    wg->SetPermissions(AccountKind::User, "anna", "tblA", ObjectType::Table, PermissionAction::Set,
                       R::Read | R::WritePermissions);
    asAnna.SetPermissions(AccountKind::Group, "Editors", "TBLA", ObjectType::Table, PermissionAction::Grant, R::Insert);
    EXPECT_EQ(asAnna.GetPermissions(AccountKind::Group, "Editors", "tblA", ObjectType::Table), R::Insert);
    EXPECT_EQ(ErrorOf([&] {
                  // anna has no WritePermissions on tblB.
                  asAnna.SetPermissions(AccountKind::Group, "Editors", "tblB", ObjectType::Table,
                                        PermissionAction::Grant, R::Insert);
              }),
              jet::errAccessDenied);
    EXPECT_EQ(ErrorOf([&] {
                  // anna cannot raise her own rights on the database.
                  asAnna.SetPermissions(AccountKind::User, "anna", std::nullopt, ObjectType::Database,
                                        PermissionAction::Set, R::Full);
              }),
              jet::errAccessDenied);
}

} // namespace
