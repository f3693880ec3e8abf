/*
 * Checks password handling: authentication of a table of name and password pairs, ChangePassword
 * requiring the old password, error texts without passwords, and storage as salted hashes. The
 * Passwords fixture also reads the workgroup file directly through SQLite, so it can inspect the
 * stored hash and the raw bytes without going through Workgroup.
 */
#include "SecurityFixture.h"

#include "jet/Keying.h"

#include <fstream>
#include <iterator>

using sectest::ErrorOf;

namespace {

class Passwords : public sectest::WorkgroupTest {
protected:
    // The stored hash of a user, read from the file behind the library's back.
    std::string StoredHash(const std::string& user)
    {
        sqlite3* db = jet::OpenDatabaseFile(wgPath, "", jet::OpenMode::ReadOnly);
        sqlite3_stmt* st = nullptr;
        // hex() turns the stored blob into hex text, so a 32-byte hash reads back as 64
        // characters, as checked at 236.
        sqlite3_prepare_v2(db, "SELECT hex(pw_hash) FROM accounts WHERE name = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        std::string hash;
        // If there is no row for the name, or the hash is NULL, the result stays empty.
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            hash = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return hash;
    }
    // The whole file is read in binary so it can be searched for a password in the clear.
    std::string FileBytes()
    {
        std::ifstream in(wgPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Passwords, Authenticate)
{
    wg->AddUser("Jörg", "0,4815162342");
    wg->AddUser("nopw");
    struct Case {
        const char* user;
        const char* password;
        bool ok;
    } cases[] = {
        {"Jörg", "0,4815162342", true},
        {"JÖRG", "0,4815162342", true},   // user names compare case-insensitively
        {"Jörg", "0,4815162343", false},
        {"Jörg", "0,4815162342 ", false},
        {"Jörg", "", false},
        {"jorg", "0,4815162342", false},   // accents count
        {"nopw", "", true},                // an empty password is a real password
        {"nopw", "x", false},
        {"admin", "", true},
        {"nobody", "", false},
        {"", "", false},
        {"Users", "", false},              // a group cannot sign in
    };
    // An exact match is needed: a trailing space, an empty string or a lost accent fails. A user
    // added without a password signs in with "".
    for (const auto& c : cases)
        EXPECT_EQ(wg->Authenticate(c.user, c.password), c.ok) << c.user << " / " << c.password;
}

TEST_F(Passwords, ChangeNeedsTheOldPassword)
{
    wg->AddUser("anna", "first");
    // A wrong old password is refused as errAccessDenied, and the check at 204 shows the password
    // is unchanged.
    EXPECT_EQ(ErrorOf([&] { wg->ChangePassword("anna", "wrong", "second"); }), jet::errAccessDenied);
    EXPECT_EQ(ErrorOf([&] { wg->ChangePassword("nobody", "", "x"); }), jet::errNotFound);
    EXPECT_TRUE(wg->Authenticate("anna", "first"));
    EXPECT_FALSE(wg->Authenticate("anna", "second"));

    wg->ChangePassword("ANNA", "first", "second");
    EXPECT_FALSE(wg->Authenticate("anna", "first"));
    EXPECT_TRUE(wg->Authenticate("anna", "second"));

    wg->ChangePassword("admin", "", "adm1n");
    EXPECT_FALSE(wg->Authenticate("admin", ""));
    // A fresh handle sees the admin's new password, so the change is in the file.
    EXPECT_TRUE(jet::Workgroup::Open(wgPath)->Authenticate("admin", "adm1n"));
    wg->ChangePassword("admin", "adm1n", "");
    EXPECT_TRUE(wg->Authenticate("admin", ""));
}

TEST_F(Passwords, ErrorTextsNeverCarryPasswords)
{
    wg->AddUser("anna", "Geheimnis1");
    try {
        wg->ChangePassword("anna", "Falsch2", "Neu3");
        // Reached only if ChangePassword did not throw.
        FAIL() << "a wrong old password was taken";
    } catch (const jet::JetError& e) {
        const std::string text = e.what();
        for (const char* secret : {"Geheimnis1", "Falsch2", "Neu3"})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

TEST_F(Passwords, StoredAsSaltedHashes)
{
    wg->AddUser("anna", "SamePassword77");
    wg->AddUser("bert", "SamePassword77");
    const std::string a = StoredHash("anna"), b = StoredHash("bert");
    EXPECT_EQ(a.size(), 64u);
    // Equal passwords giving unequal hashes show a per-account salt.
    EXPECT_NE(a, b) << "the same password gives different hashes";
    EXPECT_EQ(FileBytes().find("SamePassword77"), std::string::npos) << "password in the clear";

    const std::string before = StoredHash("anna");
    // Changing to the same password still changes the hash, because a new salt is drawn.
    wg->ChangePassword("anna", "SamePassword77", "SamePassword77");
    EXPECT_NE(StoredHash("anna"), before) << "a new salt at every change";
}

} // namespace
