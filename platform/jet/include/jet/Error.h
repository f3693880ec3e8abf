#pragma once
// Errors of the database platform. Texts never carry a password or key.
#include <stdexcept>
#include <string>

namespace jet {

enum ErrorNumber : int {
    errGeneric = 1,
    errNotADatabase = 2,     // "wrong password or not a database"
    errFileNotFound = 3,
    errDatabaseInUse = 4,    // busy timeout ran out, or another connection holds the file
    errAccessDenied = 5,     // the workgroup rights forbid it, or an unknown user / wrong password
    errReadOnly = 6,
    errDiskFull = 7,
    errSyntax = 8,           // SQL or criterion text the engine cannot read
    errClosed = 9,           // operation on a closed connection or recordset
    errNoCurrentRecord = 10, // BOF or EOF
    errConstraint = 11,
    errIo = 12,
    errNotFound = 13,        // a named object (table, column, index, user, group) is missing
    errExists = 14,          // a named object exists already
    errArgument = 15,
    errBuiltIn = 16,         // a built-in user or group cannot be deleted, nor a user leave "Users"
    errRowChanged = 17,      // the row behind a recordset's current row is gone
    errTimeout = 18,         // a user's condition ran longer than allowed and was stopped
};

class JetError : public std::runtime_error {
public:
    JetError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int Number() const noexcept { return number_; }

private:
    int number_;
};

} // namespace jet
