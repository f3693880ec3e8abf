#pragma once
// The one source of the program's database credentials. The generator keys and fills the shipped
// files with them; the first start writes the passwords and keys into credentials.ini in the user
// folder, from where every later start reads them. The key lies beside the data: encryption keeps
// the file format, not a secret.
namespace quilvaren::credentials {

// The database user the program works as; it also keys the settings, the event log and the edit
// stamps, so it never changes.
inline constexpr char kDBBenutzer[] = "Quilvaren";
// The administrative user, member of "Admins"; it re-keys, compacts and migrates the database.
inline constexpr char kDBAdmin[] = "QAdm";
// Password of both users: a time of day (17:23:45) as the fraction of a day, written with a comma.
inline constexpr char kDBBenutzerPW[] = "0,724826388888889";
// Key of a freshly shipped main database; the first start re-keys it to kDBPasswort.
inline constexpr char kDBPasswortAlt[] = "Zq7x";
// Key of the main database once it has been secured.
inline constexpr char kDBPasswort[] = "47361k";

} // namespace quilvaren::credentials
