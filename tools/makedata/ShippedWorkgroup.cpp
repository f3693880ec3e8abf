/*
 * Builds the workgroup file with the program's two users, the database user's rights on tables,
 * and a new password for the built-in admin. The file is written as "<target>.new" inside a block,
 * so the workgroup object is gone before the rename puts it over the target. If a step throws, the
 * rename is never reached and the old target stays as it was.
 */
#include "ShippedWorkgroup.h"

#include "QuilvarenCredentials.h"

#include "jet/Workgroup.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace makedata {

namespace {

// The built-in "admin" is in "Admins" and has an empty password: anyone could sign in with every
// right. It gets a random password that nobody keeps.
std::string UnknownPassword()
{
    // The 24 random bytes become 48 hex digits, high nibble first: the byte 0xA7 writes "a7".
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for the admin password");
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace

void MakeWorkgroup(const std::filesystem::path& target)
{
    namespace cred = quilvaren::credentials;
    const std::filesystem::path temp = target.string() + ".new";
    // Clears a file left by an earlier failed run; if there is none, remove just returns false.
    std::filesystem::remove(temp);
    {
        auto wg = jet::Workgroup::Create(temp.string());
        wg->AddUser(cred::kDBBenutzer, cred::kDBBenutzerPW);
        wg->AddUser(cred::kDBAdmin, cred::kDBBenutzerPW);
        wg->AddToGroup("Admins", cred::kDBAdmin);
        wg->SetPermissions(jet::AccountKind::User, cred::kDBBenutzer, std::nullopt, jet::ObjectType::Table,
                           jet::PermissionAction::Set, jet::Rights::Full, jet::Inheritance::Objects);
        wg->SetPermissions(jet::AccountKind::User, cred::kDBBenutzer, std::nullopt, jet::ObjectType::Table,
                           jet::PermissionAction::Set, jet::Rights::Create | jet::Rights::Drop, jet::Inheritance::None);
        wg->ChangePassword("admin", "", UnknownPassword());
    }
    std::filesystem::rename(temp, target);
}

} // namespace makedata
