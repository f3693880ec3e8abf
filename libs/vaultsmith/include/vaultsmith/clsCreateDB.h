#pragma once
// Vaultsmith: schema and user-level security of one database, and its encryption.
//
// The caller names every database, table, column, key, index, group and user. Operations never
// throw: a failed operation returns False (0 for a Long result, an empty list for a list result).
// With ShowErrorMsg set, a trapped error is handed to the error-message callback; the library has
// no user interface of its own. Schema errors carry the description alone; security and
// encryption errors read "Error <number> (<description>) in procedure <name> of Klassenmodul
// clsCreateDB". No text ever carries a password or key.
//
// The object opens a catalog of its own on DBConnection's connection text (a connection beside the
// caller's) at the first operation that needs one, and keeps it until it is released or SecureDB
// releases it.
#include "jet/Connection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaultsmith {

enum CDB_GrpUsr : int { CDB_Group = 0, CDB_User = 1 };

// Column types, by their ADOX numbers.
enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum AllowNullsEnum : int {
    adIndexNullsAllow = 0,
    adIndexNullsDisallow = 1,
    adIndexNullsIgnore = 2,
    adIndexNullsIgnoreAny = 4,
};

// Rights bits (a signed 32-bit Long, as callers pass them).
enum RightsEnum : std::int32_t {
    adRightNone = 0,
    adRightDrop = 0x100,
    adRightExclusive = 0x200,
    adRightReadDesign = 0x400,
    adRightWriteDesign = 0x800,
    adRightWithGrant = 0x1000,
    adRightReference = 0x2000,
    adRightCreate = 0x4000,
    adRightInsert = 0x8000,
    adRightDelete = 0x10000,
    adRightReadPermissions = 0x20000,
    adRightWritePermissions = 0x40000,
    adRightWriteOwner = 0x80000,
    adRightMaximumAllowed = 0x2000000,
    adRightFull = 0x10000000,
    adRightExecute = 0x20000000,
    adRightUpdate = 0x40000000,
    adRightRead = -2147483647 - 1, // 0x80000000
};

class clsCreateDB {
public:
    using ErrorMessageHandler = std::function<void(const std::string& text)>;

    clsCreateDB();
    ~clsCreateDB();
    clsCreateDB(const clsCreateDB&) = delete;
    clsCreateDB& operator=(const clsCreateDB&) = delete;

    // Where error messages go when ShowErrorMsg is set (typically the program's message box).
    void SetErrorMessageHandler(ErrorMessageHandler handler);

    bool ShowErrorMsg() const;
    void ShowErrorMsg(bool show);

    // Copies of a jet::Connection are the same connection: the object refers to the caller's.
    // It is neither opened nor tested here; a catalog already open stays as it is.
    const std::optional<jet::Connection>& DBConnection() const;
    void DBConnection(const jet::Connection& cn);

    // Schema. An existing file DBName is replaced only when KillOldDB is set, and only once the
    // new database is made (it is made under a temporary name). `cn` gets DBName as its data source
    // and becomes DBConnection; its connection text supplies the database password.
    bool CreateDB(const std::string& DBName, jet::Connection& cn, bool KillOldDB = true);
    bool CreateTable(const std::string& TabNam, bool DELETE_IT = false);
    // Size applies to the variable-length types (above 199) only; AutoInc to adInteger only.
    // Nullable False makes the column required.
    bool CreateColumn(const std::string& TabNam, const std::string& ColNam, DataTypeEnum Typ,
                      std::int16_t Size = 255, bool AutoInc = false, bool Nullable = false,
                      bool DELETE_IT = false);
    // Foreign key TabNam(ColNam) -> VTabNam(VColNam); updates cascade, deletes are restricted.
    bool CreateConstraintKey(const std::string& TabNam, const std::string& KeyNam, const std::string& ColNam,
                             const std::string& VTabNam, const std::string& VColNam, bool DELETE_IT = false);
    // The primary key is the index "PrimaryKey" of its table.
    bool CreatePrimaryKey(const std::string& TabNam, const std::string& ColNam, bool DELETE_IT = false);
    bool CreateIndex(const std::string& TabNam, const std::string& IDXNam, const std::string& ColNam,
                     bool nodoubles = false, AllowNullsEnum Indexnull = adIndexNullsAllow, bool DELETE_IT = false);

    // Users, groups and permissions of the workgroup that DBConnection signs in with.
    bool NoRightsForUsersGroup();
    bool NoRightsForAdminsGroup();
    // "admin" loses its rights and every group but "Users", and gets a random password (handed
    // back through NewAdminPW when given; left empty when the old password was not empty).
    bool NoRightsForADMINISTRATOR(std::string* NewAdminPW = nullptr);
    bool NewGroup(const std::string& grpName, std::int32_t rights = adRightNone, bool DELETE_IT = false);
    // A new user needs a password that is neither empty nor the user's name.
    bool NewUser(const std::string& userName, std::int32_t rights = adRightNone, const std::string& PW = {},
                 bool DELETE_IT = false);
    bool UserToGroup(const std::string& grpName, const std::string& userName, bool DELETE_IT = false);
    // Built-in groups and users stay.
    bool DeleteAllUDGroups();
    bool DeleteAllUDUsers();
    std::vector<std::string> AllGroupNames();
    std::vector<std::string> AllUserNames();
    // Names of the rights bits in `wert`, always led by "adRightNone".
    std::vector<std::string> ShowRightsEnum(std::int32_t wert) const;
    // Rights of a group or user on the tables (all present and future tables).
    std::int32_t GetPermission(CDB_GrpUsr member, const std::string& name);
    // Sets them; 0 on success, else the error number.
    std::int32_t SetPermission(CDB_GrpUsr member, const std::string& name, std::int32_t rights);
    bool ChangePW(const std::string& usrName, const std::string& oldPW, const std::string& NewPW);

    // Closes DBConnection and puts an encrypted copy with the database password PW in place of
    // the database file (an empty PW gives an unencrypted file). The file is replaced in one step;
    // refused while another connection holds it, including this object's catalog.
    bool EncryptDB(const std::string& PW = {});
    // New administrators' group and administrator, no rights for "Users", "Admins" and "admin",
    // then EncryptDB with DBPW. False at the first step that fails.
    bool SecureDB(const std::string& NewAdminGrpName, const std::string& NewAdminName,
                  const std::string& NewAdminPW = {}, const std::string& DBPW = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vaultsmith
