#pragma once
// The users and groups of a catalog opened as a signed-in user: the workgroup's operations,
// checked as Jet checks them before they run.
//  - Accounts and memberships are managed by members of "Admins" only.
//  - Rights on an object (a table or view, the container, the database) are changed by members of
//    "Admins" and by holders of WritePermissions (or WithGrant, or full rights) on that object.
//  - A password is changed by its own user or by a member of "Admins", always with the old one.
//  - Names, memberships and rights may be read by every user.
// A refused call throws JetError errAccessDenied and changes nothing.
#include "jet/Workgroup.h"

#include <memory>
#include <string>

namespace jet {

class SecurityCatalog {
public:
    // `actingUser` signed in already (the connection authenticated it).
    SecurityCatalog(std::shared_ptr<Workgroup> workgroup, std::string actingUser);

    const std::string& ActingUser() const { return actor_; }

    void AddUser(const std::string& name, const std::string& password = {});
    void AddGroup(const std::string& name);
    void DeleteUser(const std::string& name);
    void DeleteGroup(const std::string& name);
    void AddToGroup(const std::string& group, const std::string& user);
    void RemoveFromGroup(const std::string& group, const std::string& user);
    void ChangePassword(const std::string& user, const std::string& oldPassword, const std::string& newPassword);
    void SetPermissions(AccountKind kind, const std::string& account, const std::optional<std::string>& objectName,
                        ObjectType type, PermissionAction action, std::uint32_t rights,
                        Inheritance inheritance = Inheritance::None);

    std::vector<std::string> UserNames() const { return wg_->UserNames(); }
    std::vector<std::string> GroupNames() const { return wg_->GroupNames(); }
    std::vector<std::string> GroupsOfUser(const std::string& user) const { return wg_->GroupsOfUser(user); }
    std::vector<std::string> UsersInGroup(const std::string& group) const { return wg_->UsersInGroup(group); }
    std::uint32_t GetPermissions(AccountKind kind, const std::string& account,
                                 const std::optional<std::string>& objectName, ObjectType type) const
    {
        return wg_->GetPermissions(kind, account, objectName, type);
    }

private:
    void RequireAdmin(const char* what) const;

    std::shared_ptr<Workgroup> wg_;
    std::string actor_;
};

} // namespace jet
