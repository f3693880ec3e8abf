/*
 * Exercises workgroup account management through the Workgroup API: the built-in accounts of a new
 * file, adding and deleting users and groups, memberships seen from both sides, changes shared
 * between handles, and refusal of wrong files. Names are looked up case-insensitively, including
 * non-ASCII letters, while listings keep the spelling and the order of creation. Users and groups
 * share one namespace, so no user may carry a group's name. Failed calls are checked through
 * ErrorOf against specific jet error codes and must leave the accounts unchanged.
 */
#include "SecurityFixture.h"

#include "jet/Keying.h"

#include <fstream>

using jet::Workgroup;
using sectest::ErrorOf;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Adds no members; it only gives these tests their suite name on top of sectest::WorkgroupTest.
class Accounts : public sectest::WorkgroupTest {};

TEST_F(Accounts, NewFileHoldsTheBuiltInsWhichCannotBeDeleted)
{
    EXPECT_EQ(wg->UserNames(), Names{"admin"});
    EXPECT_EQ(wg->GroupNames(), (Names{"Admins", "Users"}));
    EXPECT_EQ(wg->GroupsOfUser("admin"), (Names{"Admins", "Users"}));
    EXPECT_TRUE(wg->Authenticate("admin", ""));

    // The lookup is case-insensitive, so "ADMIN" and "admins" reach the built-ins and fail as
    // built-in, not as not found.
    EXPECT_EQ(ErrorOf([&] { wg->DeleteUser("ADMIN"); }), jet::errBuiltIn);
    EXPECT_EQ(ErrorOf([&] { wg->DeleteGroup("admins"); }), jet::errBuiltIn);
    EXPECT_EQ(ErrorOf([&] { wg->DeleteGroup("Users"); }), jet::errBuiltIn);
    // Unlike Admins, the built-in admin's membership in Users is protected.
    EXPECT_EQ(ErrorOf([&] { wg->RemoveFromGroup("users", "admin"); }), jet::errBuiltIn);
    // Leaving "Admins" is allowed: a workgroup can be secured by moving administration elsewhere.
    wg->RemoveFromGroup("Admins", "admin");
    EXPECT_EQ(wg->GroupsOfUser("admin"), Names{"Users"});
}

TEST_F(Accounts, AddDeleteAndListInCreationOrder)
{
    wg->AddUser("Zeno", "pw");
    wg->AddGroup("Editors");
    wg->AddUser("anna");
    // A case-insensitive sort would put "anna" before "Zeno", and "Editors" before "Users"; the
    // expected lists follow the order of the Add calls instead.
    EXPECT_EQ(wg->UserNames(), (Names{"admin", "Zeno", "anna"}));
    EXPECT_EQ(wg->GroupNames(), (Names{"Admins", "Users", "Editors"}));
    EXPECT_TRUE(wg->UserExists("ZENO"));
    EXPECT_FALSE(wg->GroupExists("zeno")) << "a user is no group";

    wg->DeleteUser("zeno");
    wg->DeleteGroup("EDITORS");
    EXPECT_EQ(wg->UserNames(), (Names{"admin", "anna"}));
    EXPECT_EQ(wg->GroupNames(), (Names{"Admins", "Users"}));
}

TEST_F(Accounts, ErrorsOfAccountChanges)
{
    wg->AddUser("Jörg");
    wg->AddGroup("Editors");
    // "member twice" fails because every new user is already in Users; "JÖRG" matching "Jörg"
    // shows that case folding covers non-ASCII letters.
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"same user, other case", [&] { wg->AddUser("JÖRG"); }, jet::errExists},
        {"group named like a user", [&] { wg->AddGroup("jörg"); }, jet::errExists},
        {"user named like a group", [&] { wg->AddUser("editors"); }, jet::errExists},
        {"user named like a built-in", [&] { wg->AddUser("Admin"); }, jet::errExists},
        {"delete missing user", [&] { wg->DeleteUser("nobody"); }, jet::errNotFound},
        {"delete a group as user", [&] { wg->DeleteUser("Editors"); }, jet::errNotFound},
        {"delete missing group", [&] { wg->DeleteGroup("nogroup"); }, jet::errNotFound},
        {"empty name", [&] { wg->AddUser(""); }, jet::errArgument},
        {"control character", [&] { wg->AddGroup("a\tb"); }, jet::errArgument},
        {"broken UTF-8", [&] { wg->AddUser("a\xff"); }, jet::errArgument},
        {"member of missing group", [&] { wg->AddToGroup("nogroup", "jörg"); }, jet::errNotFound},
        {"missing member", [&] { wg->AddToGroup("Editors", "nobody"); }, jet::errNotFound},
        {"member twice", [&] { wg->AddToGroup("Users", "JÖRG"); }, jet::errExists},
        {"remove a non-member", [&] { wg->RemoveFromGroup("Editors", "jörg"); }, jet::errNotFound},
    };
    // Each call runs on its own, and ErrorOf yields the error code it raised.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
    EXPECT_EQ(wg->UserNames(), (Names{"admin", "Jörg"})) << "failed calls change nothing";
    EXPECT_EQ(wg->GroupNames(), (Names{"Admins", "Users", "Editors"}));
}

TEST_F(Accounts, MembershipsBothWaysAndWithDeletion)
{
    wg->AddUser("anna");
    wg->AddUser("bert");
    wg->AddGroup("Editors");
    EXPECT_EQ(wg->GroupsOfUser("anna"), Names{"Users"}) << "every new user is in Users";

    wg->AddToGroup("editors", "ANNA");
    wg->AddToGroup("Editors", "bert");
    wg->AddToGroup("Admins", "bert");
    EXPECT_EQ(wg->UsersInGroup("Editors"), (Names{"anna", "bert"}));
    // Bert joined Editors before Admins, yet groups are listed in creation order: Admins, Users,
    // Editors.
    EXPECT_EQ(wg->GroupsOfUser("bert"), (Names{"Admins", "Users", "Editors"}));
    EXPECT_EQ(wg->UsersInGroup("Users"), (Names{"admin", "anna", "bert"}));

    wg->RemoveFromGroup("Editors", "anna");
    EXPECT_EQ(wg->UsersInGroup("Editors"), Names{"bert"});

    // Deleting a user also drops that user's memberships in Editors and Admins.
    wg->DeleteUser("bert");
    EXPECT_TRUE(wg->UsersInGroup("Editors").empty());
    EXPECT_EQ(wg->UsersInGroup("Admins"), Names{"admin"});

    wg->AddToGroup("Editors", "anna");
    // Deleting a group drops its memberships, so re-creating the name at 103 revives none of them.
    wg->DeleteGroup("Editors");
    EXPECT_EQ(wg->GroupsOfUser("anna"), Names{"Users"});
    wg->AddGroup("Editors");
    EXPECT_TRUE(wg->UsersInGroup("Editors").empty()) << "a new group of an old name starts empty";
}

TEST_F(Accounts, ChangesLastAndAreSeenByAnotherHandle)
{
    wg->AddUser("anna", "secret");
    wg->AddGroup("Editors");
    wg->AddToGroup("Editors", "anna");
    // A second handle is opened while the first is still open, and it sees the first handle's
    // changes at once.
    auto other = Workgroup::Open(wgPath);
    EXPECT_EQ(other->GroupsOfUser("Anna"), (Names{"Users", "Editors"}));
    EXPECT_TRUE(other->Authenticate("anna", "secret"));

    // Both handles are released before reopening, so the final check reads only what reached the
    // file.
    wg.reset();
    other.reset();
    auto reopened = Workgroup::Open(wgPath);
    EXPECT_EQ(reopened->UserNames(), (Names{"admin", "anna"}));
}

TEST_F(Accounts, OpenAndCreateRefuseWrongFiles)
{
    const std::string plainDb = (dir / "plain.db").string();
    // This makes a valid SQLite file that is no workgroup, which Open must reject as
    // errNotADatabase.
    sqlite3_close_v2(jet::OpenDatabaseFile(plainDb, "", jet::OpenMode::Create));
    const std::string text = (dir / "notes.txt").string();
    std::ofstream(text) << "not a database at all, just some text that is long enough to look like a header";

    EXPECT_EQ(ErrorOf([&] { Workgroup::Open((dir / "missing.mdw").string()); }), jet::errFileNotFound);
    EXPECT_EQ(ErrorOf([&] { Workgroup::Open(plainDb); }), jet::errNotADatabase);
    EXPECT_EQ(ErrorOf([&] { Workgroup::Open(text); }), jet::errNotADatabase);
    // Create refuses a path that already exists.
    EXPECT_EQ(ErrorOf([&] { Workgroup::Create(wgPath); }), jet::errExists);
    EXPECT_TRUE(wg->UserExists("admin")) << "the existing file is untouched";
    // A failed Open must not create the missing file.
    EXPECT_FALSE(fs::exists(dir / "missing.mdw"));
}

} // namespace
