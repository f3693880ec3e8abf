// Users, groups and permissions of the workgroup the catalog signs in with.
#include "CreateDBImpl.h"
#include "Names.h"
#include "RandomPassword.h"

#include "jet/Error.h"

#include <array>
#include <utility>

namespace vaultsmith {

namespace {

using jet::AccountKind;
using jet::Inheritance;
using jet::ObjectType;
using jet::PermissionAction;

// Takes every right from an account: on views (and through them every table) and on the database.
void TakeAllRights(jet::SecurityCatalog& security, AccountKind kind, const std::string& account)
{
    // Zero rights are set on views twice, once without inheritance and once inherited by objects.
    // They are then set on the database itself, which is named by an empty object name.
    security.SetPermissions(kind, account, std::nullopt, ObjectType::View, PermissionAction::Set, 0, Inheritance::None);
    security.SetPermissions(kind, account, std::nullopt, ObjectType::View, PermissionAction::Set, 0,
                            Inheritance::Objects);
    security.SetPermissions(kind, account, std::string(), ObjectType::Database, PermissionAction::Set, 0,
                            Inheritance::None);
}

// Sets the same bits in two ways, inherited by objects and then without inheritance, mirroring
// TakeAllRights.
void SetViewRights(jet::SecurityCatalog& security, AccountKind kind, const std::string& account, std::int32_t rights)
{
    const auto bits = static_cast<std::uint32_t>(rights);
    security.SetPermissions(kind, account, std::nullopt, ObjectType::View, PermissionAction::Set, bits,
                            Inheritance::Objects);
    security.SetPermissions(kind, account, std::nullopt, ObjectType::View, PermissionAction::Set, bits,
                            Inheritance::None);
}

// Any value other than CDB_Group or CDB_User returns false and leaves kind unset. Callers then
// stop before touching the catalog.
bool KindOf(CDB_GrpUsr member, AccountKind& kind)
{
    if (member == CDB_Group)
        kind = AccountKind::Group;
    else if (member == CDB_User)
        kind = AccountKind::User;
    else
        return false;
    return true;
}

struct RightName {
    const char* name;
    std::uint32_t value;
};

// Name table for ShowRightsEnum. Because adRightNone has the value 0, it matches every input.
constexpr std::array<RightName, 18> kRightNames{{
    {"adRightNone", 0},
    {"adRightDrop", 0x100},
    {"adRightExclusive", 0x200},
    {"adRightReadDesign", 0x400},
    {"adRightWriteDesign", 0x800},
    {"adRightWithGrant", 0x1000},
    {"adRightReference", 0x2000},
    {"adRightCreate", 0x4000},
    {"adRightInsert", 0x8000},
    {"adRightDelete", 0x10000},
    {"adRightReadPermissions", 0x20000},
    {"adRightWritePermissions", 0x40000},
    {"adRightWriteOwner", 0x80000},
    {"adRightMaximumAllowed", 0x2000000},
    {"adRightFull", 0x10000000},
    {"adRightExecute", 0x20000000},
    {"adRightUpdate", 0x40000000},
    {"adRightRead", 0x80000000},
}};

} // namespace

bool clsCreateDB::NoRightsForUsersGroup()
{
    if (!impl_->OpenCatalog())
        return false;
    // A failure is reported under this procedure's own name and returns false.
    return impl_->Security("NoRightsForUsersGroup",
                           [](jet::SecurityCatalog& s) { TakeAllRights(s, AccountKind::Group, "Users"); });
}

bool clsCreateDB::NoRightsForAdminsGroup()
{
    if (!impl_->OpenCatalog())
        return false;
    return impl_->Security("NoRightsForAdminsGroup",
                           [](jet::SecurityCatalog& s) { TakeAllRights(s, AccountKind::Group, "Admins"); });
}

bool clsCreateDB::NoRightsForADMINISTRATOR(std::string* NewAdminPW)
{
    // The output is cleared first, so any failure below leaves it empty.
    if (NewAdminPW)
        NewAdminPW->clear();
    if (!impl_->OpenCatalog())
        return false;
    const bool done = impl_->Security("NoRightsForADMINISTRATOR", [](jet::SecurityCatalog& s) {
        TakeAllRights(s, AccountKind::User, "admin");
        // "Admins" last: leaving it ends the signed-in admin's say over the other memberships.
        std::vector<std::string> leave, admins;
        // Membership of Users is kept. For example, groups [Admins, Users, Staff] are left in the
        // order Staff, then Admins.
        for (const std::string& group : s.GroupsOfUser("admin")) {
            if (SameName(group, "Users"))
                continue;
            (SameName(group, "Admins") ? admins : leave).push_back(group);
        }
        leave.insert(leave.end(), admins.begin(), admins.end());
        for (const std::string& group : leave)
            s.RemoveFromGroup(group, "admin");
    });
    if (!done)
        return false;
    // Only an empty old password is replaced; a failure here changes nothing and is not reported.
    impl_->Quietly([NewAdminPW](jet::SecurityCatalog& s) {
        // The new password reaches NewAdminPW only after ChangePassword succeeds. Otherwise the
        // output stays cleared.
        const std::string password = RandomPassword();
        s.ChangePassword("admin", std::string(), password);
        if (NewAdminPW)
            *NewAdminPW = password;
    });
    // Returns true even when the password change failed, because only the rights removal decides
    // the result.
    return true;
}

bool clsCreateDB::NewGroup(const std::string& grpName, std::int32_t rights, bool DELETE_IT)
{
    if (!impl_->OpenCatalog())
        return false;
    // Deleting never fails visibly: a missing group still gives true.
    if (DELETE_IT) {
        impl_->Quietly([&](jet::SecurityCatalog& s) { s.DeleteGroup(grpName); });
        return true;
    }
    // An existing group keeps its members and gets the rights as if it were new.
    impl_->Quietly([&](jet::SecurityCatalog& s) { s.AddGroup(grpName); });
    // The result depends only on setting the rights. A failed AddGroup is ignored, so a group that
    // does not exist shows up only here.
    return impl_->Security("NewGroup",
                           [&](jet::SecurityCatalog& s) { SetViewRights(s, AccountKind::Group, grpName, rights); });
}

bool clsCreateDB::NewUser(const std::string& userName, std::int32_t rights, const std::string& PW, bool DELETE_IT)
{
    if (!impl_->OpenCatalog())
        return false;
    // Unlike group deletion, a failed user deletion is reported and returns false.
    if (DELETE_IT)
        return impl_->Security("NewUser", [&](jet::SecurityCatalog& s) { s.DeleteUser(userName); });
    if (PW.empty() || SameName(PW, userName)) {
        impl_->reporter.InProcedure("NewUser", jet::errArgument,
                                    "a user's password must be neither empty nor the user's name");
        return false;
    }
    // A new user gets its password at once; an existing one keeps its password unless that is empty.
    const bool added = impl_->Quietly([&](jet::SecurityCatalog& s) { s.AddUser(userName, PW); });
    return impl_->Security("NewUser", [&](jet::SecurityCatalog& s) {
        SetViewRights(s, AccountKind::User, userName, rights);
        if (!added)
            s.ChangePassword(userName, std::string(), PW);
    });
}

bool clsCreateDB::UserToGroup(const std::string& grpName, const std::string& userName, bool DELETE_IT)
{
    if (!impl_->OpenCatalog())
        return false;
    // Any error adding or removing the membership is swallowed, and the function returns true
    // regardless.
    impl_->Quietly([&](jet::SecurityCatalog& s) {
        if (DELETE_IT)
            s.RemoveFromGroup(grpName, userName);
        else
            s.AddToGroup(grpName, userName);
    });
    return true;
}

bool clsCreateDB::DeleteAllUDGroups()
{
    if (!impl_->OpenCatalog())
        return false;
    std::vector<std::string> names;
    // A failed listing leaves names empty, and the function still returns true.
    impl_->Quietly([&](jet::SecurityCatalog& s) { names = s.GroupNames(); });
    for (const std::string& name : names)
        NewGroup(name, adRightNone, true);
    return true;
}

bool clsCreateDB::DeleteAllUDUsers()
{
    if (!impl_->OpenCatalog())
        return false;
    std::vector<std::string> names;
    impl_->Quietly([&](jet::SecurityCatalog& s) { names = s.UserNames(); });
    for (const std::string& name : names)
        NewUser(name, adRightNone, std::string(), true);
    return true;
}

std::vector<std::string> clsCreateDB::AllGroupNames()
{
    std::vector<std::string> names;
    if (impl_->OpenCatalog())
        impl_->Security("AllGroupNames", [&](jet::SecurityCatalog& s) { names = s.GroupNames(); });
    return names;
}

std::vector<std::string> clsCreateDB::AllUserNames()
{
    std::vector<std::string> names;
    if (impl_->OpenCatalog())
        impl_->Security("AllUserNames", [&](jet::SecurityCatalog& s) { names = s.UserNames(); });
    return names;
}

std::vector<std::string> clsCreateDB::ShowRightsEnum(std::int32_t wert) const
{
    // The value is read as unsigned so that adRightRead (0x80000000, the sign bit) matches a
    // negative wert.
    const auto bits = static_cast<std::uint32_t>(wert);
    std::vector<std::string> names;
    for (const RightName& right : kRightNames)
        if ((right.value & bits) == right.value)
            names.emplace_back(right.name);
    return names;
}

std::int32_t clsCreateDB::GetPermission(CDB_GrpUsr member, const std::string& name)
{
    AccountKind kind;
    // An unknown member kind, or a catalog that does not open, gives 0, which looks the same as no
    // rights.
    if (!KindOf(member, kind) || !impl_->OpenCatalog())
        return 0;
    std::uint32_t rights = 0;
    impl_->Security("GetPermission", [&](jet::SecurityCatalog& s) {
        // Reads rights on the Table type with no object name, the same target that SetPermission
        // writes.
        rights = s.GetPermissions(kind, name, std::nullopt, ObjectType::Table);
    });
    return static_cast<std::int32_t>(rights);
}

std::int32_t clsCreateDB::SetPermission(CDB_GrpUsr member, const std::string& name, std::int32_t rights)
{
    AccountKind kind;
    // Returns 0 on success and otherwise an error number: errArgument, errClosed, the jet error's
    // own number, or errGeneric.
    if (!KindOf(member, kind))
        return jet::errArgument;
    if (!impl_->OpenCatalog())
        return jet::errClosed;
    int failure = 0;
    try {
        // Calls the security catalog directly rather than through Impl::Security, so the failing
        // error number can be returned.
        impl_->catalog->Security().SetPermissions(kind, name, std::nullopt, ObjectType::Table, PermissionAction::Set,
                                                  static_cast<std::uint32_t>(rights), Inheritance::Objects);
    } catch (const jet::JetError& e) {
        impl_->reporter.InProcedure("SetPermission", e);
        failure = e.Number();
    } catch (const std::exception& e) {
        impl_->reporter.InProcedure("SetPermission", e);
        failure = jet::errGeneric;
    }
    return failure;
}

bool clsCreateDB::ChangePW(const std::string& usrName, const std::string& oldPW, const std::string& NewPW)
{
    if (!impl_->OpenCatalog())
        return false;
    // The old password must match for the change to succeed. Any failure is reported under
    // ChangePW and returns false.
    return impl_->Security("ChangePW",
                           [&](jet::SecurityCatalog& s) { s.ChangePassword(usrName, oldPW, NewPW); });
}

} // namespace vaultsmith
