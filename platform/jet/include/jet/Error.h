#pragma once
// Errors of the database platform. Texts never carry a password or key.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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
    errTooBig = 19,          // a user's condition built a value longer than allowed
};

// what() is an English text for logs and tests. A program shows the error by its number in the
// user's language, with EngineText(): the database engine's own words where the error came from
// the engine and they say more than the number (empty otherwise).
class JetError : public std::runtime_error {
public:
    JetError(int number, const std::string& text, std::string engineText = {})
        : std::runtime_error(text), number_(number), engineText_(std::move(engineText))
    {
    }
    int Number() const noexcept { return number_; }
    const std::string& EngineText() const noexcept { return engineText_; }

private:
    int number_;
    std::string engineText_;
};

// What a condition that a user typed or saved was refused for. The program words each reason in
// the user's language with the detail (the refused piece, a number); what() stays the English
// text for logs.
enum class ConditionRefusal {
    TextNotClosed,
    DateNotClosed,
    NotADate,          // detail: the date as written
    NameNotClosed,
    Comment,           // detail: "/*" or "--"
    With,
    NestedTooDeeply,
    CloseWithoutOpen,
    OpenNotClosed,
    OperandMissing,    // an operand of & is missing
    SecondStatement,   // detail: the start of the second statement
    Writes,            // the statement is no query, or changes the database
    Function,          // detail: the function's name
    NoPermission,      // detail: the engine's text
    Engine,            // the engine refused the text; detail: its text
    TimeLimit,         // detail: the seconds
    SizeLimit,         // detail: the megabytes
    ExpressionDepth,   // the engine's expression tree or parser stack is too deep
    StepLimit,         // a step of reading took too long as a whole; detail: the seconds
    SpillLimit,        // the temporary files grew past their bound; detail: the megabytes
};

class ConditionError : public JetError {
public:
    ConditionError(int number, ConditionRefusal reason, const std::string& text, std::string detail = {},
                   bool detailCut = false)
        : JetError(number, text), reason_(reason), detail_(std::move(detail)), detailCut_(detailCut)
    {
    }
    ConditionRefusal Reason() const noexcept { return reason_; }
    const std::string& Detail() const noexcept { return detail_; }
    // The detail is the start of a longer text.
    bool DetailCut() const noexcept { return detailCut_; }

private:
    ConditionRefusal reason_;
    std::string detail_;
    bool detailCut_;
};

// How many characters of a refused text a message quotes.
constexpr std::size_t kQuotedCharacters = 200;

// The first `n` characters (not bytes) of UTF-8 `text`; `cut` tells whether anything was left off.
std::string FirstCharacters(std::string_view text, std::size_t n, bool* cut = nullptr);

} // namespace jet
