// Encrypting the database file and securing a database with a new administrator.
#include "CreateDBImpl.h"
#include "ConnectionText.h"
#include "DatabaseEncryptor.h"
#include "Names.h"

#include "jet/Error.h"

#include <algorithm>

namespace vaultsmith {

bool clsCreateDB::EncryptDB(const std::string& PW) { return impl_->Encrypt(PW, nullptr); }

bool clsCreateDB::Impl::Encrypt(const std::string& key, const SignIn* signIn)
{
    if (!connection) {
        reporter.InProcedure("EncryptDB", jet::errClosed, "no database connection is set");
        return false;
    }
    try {
        jet::Connection& cn = *connection;
        // Taken while the connection is open: a relative path resolves against its file's folder.
        jet::Connection source = ConnectionLike(cn);
        if (cn.State() == jet::ObjectState::Open)
            cn.Close();
        if (signIn) {
            source.SetProperty("User ID", signIn->user);
            source.SetProperty("Password", signIn->password);
        }
        DatabaseEncryptor encryptor(source);
        encryptor.SignInAndClearLeftover();
        encryptor.Run(key);
        return true;
    } catch (const std::exception& e) {
        reporter.InProcedure("EncryptDB", e);
        return false;
    }
}

bool clsCreateDB::SecureDB(const std::string& NewAdminGrpName, const std::string& NewAdminName,
                           const std::string& NewAdminPW, const std::string& DBPW)
{
    if (!impl_->OpenCatalog())
        return false;
    if (NewAdminName.empty() || NewAdminGrpName.empty())
        return false;
    if (NewAdminPW.empty() || SameName(NewAdminPW, NewAdminName)) {
        impl_->reporter.InProcedure("SecureDB", jet::errArgument,
                                    "the administrator's password must be neither empty nor the administrator's name");
        return false;
    }
    // Every step must hold before "admin" loses its rights, or nobody would administer the database.
    if (!NewGroup(NewAdminGrpName, adRightFull))
        return false;
    const bool databaseRights = impl_->Security("SecureDB", [&](jet::SecurityCatalog& s) {
        s.SetPermissions(jet::AccountKind::Group, NewAdminGrpName, std::string(), jet::ObjectType::Database,
                         jet::PermissionAction::Set, static_cast<std::uint32_t>(adRightFull), jet::Inheritance::None);
    });
    if (!databaseRights || !NewUser(NewAdminName, adRightMaximumAllowed, NewAdminPW))
        return false;
    UserToGroup(NewAdminGrpName, NewAdminName);
    // Only members of "Admins" manage users and groups: the new administrator must be one, or
    // nobody could add a user once "admin" has left it.
    UserToGroup("Admins", NewAdminName);
    const bool joined = impl_->Security("SecureDB", [&](jet::SecurityCatalog& s) {
        const auto groups = s.GroupsOfUser(NewAdminName);
        for (const std::string& needed : {NewAdminGrpName, std::string("Admins")})
            if (std::none_of(groups.begin(), groups.end(), [&](const std::string& g) { return SameName(g, needed); }))
                throw jet::JetError(jet::errNotFound, "the new administrator is not in the group " + needed);
    });
    if (!joined || !NoRightsForUsersGroup() || !NoRightsForAdminsGroup() || !NoRightsForADMINISTRATOR())
        return false;
    // The catalog's connection would hold the file that EncryptDB replaces.
    impl_->catalog.reset();
    // "admin", whom the connection may name, has a new password now: the new administrator signs in.
    const Impl::SignIn newAdmin{NewAdminName, NewAdminPW};
    return impl_->Encrypt(DBPW, &newAdmin);
}

} // namespace vaultsmith
