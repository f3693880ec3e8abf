/*
 * Tests permission entries keyed by account kind and name, object name and ObjectType.
 * SetPermissions changes an entry's rights bitmask by Set, Grant or Revoke, and GetPermissions
 * reads it back. RightsOf joins a user's own entries with those of its groups, and it follows
 * later changes of membership. A null or empty object name addresses the container of an object
 * type, where entries that differ only in Inheritance are kept apart and read back together. The
 * fixture adds user anna to group Editors before each test.
 */
#include "SecurityFixture.h"

using jet::AccountKind;
using jet::Inheritance;
using jet::ObjectType;
using jet::PermissionAction;
using sectest::ErrorOf;
namespace R = jet::Rights;

namespace {

class Permissions : public sectest::WorkgroupTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, because the account calls below need the workgroup it
        // prepares.
        WorkgroupTest::SetUp();
        wg->AddUser("anna");
        wg->AddGroup("Editors");
        wg->AddToGroup("Editors", "anna");
    }
};

TEST_F(Permissions, ActionsOnOneEntry)
{
    struct Step {
        PermissionAction action;
        std::uint32_t rights;
        std::uint32_t after;
    } steps[] = {
        {PermissionAction::Set, R::Read | R::Insert, R::Read | R::Insert},
        {PermissionAction::Grant, R::Update, R::Read | R::Insert | R::Update},
        {PermissionAction::Revoke, R::Insert | R::Delete, R::Read | R::Update},
        {PermissionAction::Set, R::Delete, R::Delete},
        {PermissionAction::Grant, R::Full, R::Delete | R::Full},
        {PermissionAction::Revoke, R::Full, 0},   // revoking full rights takes every right
        {PermissionAction::Grant, R::Read, R::Read},
        {PermissionAction::Set, 0, 0},
    };
    // Trace: Set replaces the mask, Grant ORs bits in, and Revoke clears only the given bits. So
    // Read|Insert gains Update, then losing Insert|Delete leaves Read|Update, because Delete was
    // never set.
    for (const auto& s : steps) {
        wg->SetPermissions(AccountKind::User, "anna", "tblTitel", ObjectType::Table, s.action, s.rights);
        // Account and object names are given in other letter cases, so both must compare
        // case-insensitively.
        EXPECT_EQ(wg->GetPermissions(AccountKind::User, "ANNA", "TBLTITEL", ObjectType::Table), s.after)
            << "action " << static_cast<int>(s.action) << " rights " << std::hex << s.rights;
    }
}

TEST_F(Permissions, EntriesAreKeptApartByObjectAndAccount)
{
    wg->SetPermissions(AccountKind::Group, "Editors", std::nullopt, ObjectType::View, PermissionAction::Set, R::Read,
                       Inheritance::Objects);
    wg->SetPermissions(AccountKind::Group, "Editors", std::nullopt, ObjectType::View, PermissionAction::Set, R::Create,
                       Inheritance::None);
    wg->SetPermissions(AccountKind::Group, "Editors", "", ObjectType::Database, PermissionAction::Set, R::Full);
    wg->SetPermissions(AccountKind::User, "anna", "tblA", ObjectType::Table, PermissionAction::Set, R::Insert);

    struct Case {
        AccountKind kind;
        const char* account;
        std::optional<std::string> object;
        ObjectType type;
        std::uint32_t rights;
    } cases[] = {
        {AccountKind::Group, "Editors", std::nullopt, ObjectType::View, R::Read | R::Create}, // both entries
        {AccountKind::Group, "Editors", std::string(), ObjectType::View, R::Read | R::Create}, // "" = no name
        {AccountKind::Group, "Editors", std::nullopt, ObjectType::Table, 0}, // not the View entry
        {AccountKind::Group, "Editors", std::nullopt, ObjectType::Database, R::Full},
        {AccountKind::Group, "Editors", "tblA", ObjectType::Table, 0},
        {AccountKind::User, "anna", "tblA", ObjectType::Table, R::Insert},
        {AccountKind::User, "anna", "tblB", ObjectType::Table, 0},
        {AccountKind::User, "anna", std::nullopt, ObjectType::View, 0}, // a group's entry is not the user's
    };
    for (const auto& c : cases)
        EXPECT_EQ(wg->GetPermissions(c.kind, c.account, c.object, c.type), c.rights)
            << c.account << " " << c.object.value_or("(null)") << " type " << static_cast<int>(c.type);
}

TEST_F(Permissions, EffectiveRightsJoinUserAndGroupsAndFollowMemberships)
{
    wg->SetPermissions(AccountKind::User, "anna", "tblA", ObjectType::Table, PermissionAction::Set, R::Insert);
    wg->SetPermissions(AccountKind::Group, "Editors", "TBLA", ObjectType::View, PermissionAction::Set, R::Read);
    wg->SetPermissions(AccountKind::Group, "Users", std::nullopt, ObjectType::Table, PermissionAction::Set, R::Update,
                       Inheritance::Both);
    wg->SetPermissions(AccountKind::Group, "Users", std::nullopt, ObjectType::Table, PermissionAction::Set, R::Create,
                       Inheritance::None);

    auto rights = wg->RightsOf("Anna");
    EXPECT_FALSE(rights.IsAdmin());
    // Insert comes from anna's own tblA entry and Update from the Users container entry. Read
    // comes from Editors' TBLA entry even though that entry is of type View, so OnObject matches
    // by name alone.
    EXPECT_EQ(rights.OnObject("tbla"), R::Insert | R::Read | R::Update);
    EXPECT_EQ(rights.OnObject("tblOther"), R::Update) << "the container's inheritable rights reach every table";
    // Only Create, from the Inheritance::None entry, shows here; the Update of the
    // Inheritance::Both entry does not.
    EXPECT_EQ(rights.OnContainer(), R::Create);

    wg->RemoveFromGroup("Editors", "anna");
    // Leaving Editors takes away the Read it gave.
    EXPECT_EQ(wg->RightsOf("anna").OnObject("tblA"), R::Insert | R::Update);

    wg->AddToGroup("Admins", "anna");
    rights = wg->RightsOf("anna");
    EXPECT_TRUE(rights.IsAdmin());
    // Membership in Admins gives R::All on any object name.
    EXPECT_EQ(rights.OnObject("anything"), R::All);

    // An unknown user yields no rights rather than an error.
    EXPECT_EQ(wg->RightsOf("nobody").OnObject("tblA"), 0u);
    wg->DeleteUser("anna");
    EXPECT_FALSE(wg->RightsOf("anna").IsAdmin());
    wg->AddUser("anna");
    // The deleted user's own Insert entry is gone; Update still arrives through the Users group,
    // which the new user joins.
    EXPECT_EQ(wg->RightsOf("anna").OnObject("tblA"), R::Update) << "a new user of an old name inherits nothing";
}

// Deny is refused, and so are cast values outside the accepted actions and object types, and a
// name given with the wrong account kind.
TEST_F(Permissions, RefusedRequests)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"deny", [&] { wg->SetPermissions(AccountKind::User, "anna", "t", ObjectType::Table, PermissionAction::Deny, R::Read); }, jet::errArgument},
        {"unknown action", [&] { wg->SetPermissions(AccountKind::User, "anna", "t", ObjectType::Table, static_cast<PermissionAction>(7), R::Read); }, jet::errArgument},
        {"column type", [&] { wg->SetPermissions(AccountKind::User, "anna", "t", static_cast<ObjectType>(2), PermissionAction::Set, R::Read); }, jet::errArgument},
        {"read column type", [&] { wg->GetPermissions(AccountKind::User, "anna", "t", static_cast<ObjectType>(4)); }, jet::errArgument},
        {"group as user", [&] { wg->SetPermissions(AccountKind::User, "Editors", "t", ObjectType::Table, PermissionAction::Set, R::Read); }, jet::errNotFound},
        {"user as group", [&] { wg->GetPermissions(AccountKind::Group, "anna", "t", ObjectType::Table); }, jet::errNotFound},
        {"missing account", [&] { wg->GetPermissions(AccountKind::User, "nobody", std::nullopt, ObjectType::Table); }, jet::errNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
    // None of the refused calls left an entry behind.
    EXPECT_EQ(wg->GetPermissions(AccountKind::User, "anna", "t", ObjectType::Table), 0u);
}

} // namespace
