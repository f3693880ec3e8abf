/*
 * Wraps a shared Workgroup for one acting user, checks before each change whether that user may
 * make it, then forwards the call unchanged. Account and group changes need admin rights through
 * RequireAdmin; a password change needs them only for another user's account; a permission change
 * needs admin rights or a granting right on its target.
 */
#include "jet/SecurityCatalog.h"

#include "WorkgroupNames.h"
#include "jet/Error.h"

namespace jet {

namespace {

// Holding any one of these bits on the target lets a non-admin change its permissions.
constexpr std::uint32_t kGrantingRights =
    Rights::WritePermissions | Rights::WithGrant | Rights::Full | Rights::MaximumAllowed;

} // namespace

SecurityCatalog::SecurityCatalog(std::shared_ptr<Workgroup> workgroup, std::string actingUser)
    : wg_(std::move(workgroup)), actor_(std::move(actingUser))
{
    // Rejecting a null workgroup here lets every other member use wg_ without a check.
    if (!wg_)
        throw JetError(errArgument, "a security catalog needs a workgroup");
}

void SecurityCatalog::RequireAdmin(const char* what) const
{
    // Rights are read from the workgroup on every call, so a change in the actor's memberships
    // counts at once.
    if (!wg_->RightsOf(actor_).IsAdmin())
        throw JetError(errAccessDenied, "user \"" + actor_ + "\" may not " + what);
}

void SecurityCatalog::AddUser(const std::string& name, const std::string& password)
{
    RequireAdmin("add users");
    wg_->AddUser(name, password);
}

void SecurityCatalog::AddGroup(const std::string& name)
{
    RequireAdmin("add groups");
    wg_->AddGroup(name);
}

void SecurityCatalog::DeleteUser(const std::string& name)
{
    RequireAdmin("delete users");
    wg_->DeleteUser(name);
}

void SecurityCatalog::DeleteGroup(const std::string& name)
{
    RequireAdmin("delete groups");
    wg_->DeleteGroup(name);
}

void SecurityCatalog::AddToGroup(const std::string& group, const std::string& user)
{
    RequireAdmin("change group memberships");
    wg_->AddToGroup(group, user);
}

void SecurityCatalog::RemoveFromGroup(const std::string& group, const std::string& user)
{
    RequireAdmin("change group memberships");
    wg_->RemoveFromGroup(group, user);
}

void SecurityCatalog::ChangePassword(const std::string& user, const std::string& oldPassword,
                                     const std::string& newPassword)
{
    bool self = false;
    // If AccountKey throws for either name, the call is not treated as the user's own and falls to
    // the admin check.
    try {
        self = AccountKey(user) == AccountKey(actor_);
    } catch (const JetError&) {
        self = false;
    }
    if (!self)
        RequireAdmin("change the passwords of other users");
    wg_->ChangePassword(user, oldPassword, newPassword);
}

void SecurityCatalog::SetPermissions(AccountKind kind, const std::string& account,
                                     const std::optional<std::string>& objectName, ObjectType type,
                                     PermissionAction action, std::uint32_t rights, Inheritance inheritance)
{
    const EffectiveRights held = wg_->RightsOf(actor_);
    const bool named = objectName && !objectName->empty();
    // Database rights for the Database type, the named object's rights when a non-empty name is
    // given, otherwise the container's rights; an empty name counts as no name.
    const std::uint32_t onTarget = type == ObjectType::Database ? held.OnDatabase()
                                   : named                      ? held.OnObject(*objectName)
                                                                : held.OnContainer();
    if (!held.IsAdmin() && (onTarget & kGrantingRights) == 0)
        throw JetError(errAccessDenied, "user \"" + actor_ + "\" may not change these permissions");
    wg_->SetPermissions(kind, account, objectName, type, action, rights, inheritance);
}

} // namespace jet
