#pragma once
// Conditions that a user typed or that were saved, in Jet syntax, and how they run.
#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jet {

// Rewrites a Jet condition into SQLite text of the same meaning: #date# (ISO, M/D/YYYY, D.M.YYYY,
// with or without a time) becomes quoted ISO text, a & b becomes IFNULL(a,'') || IFNULL(b,''),
// True/False become 1/0, * and ? in LIKE patterns become % and _, "text" and 'text' become
// 'text' COLLATE JETTEXT (case-insensitive as in Jet, also against an expression), and
// LEFT( / RIGHT( are quoted so that the engine calls the functions. Nothing inside a literal is
// touched. Throws JetError errSyntax for an unclosed literal, an unbalanced parenthesis, an
// empty & operand or a date it cannot read.
std::string TranslateCondition(std::string_view jetCondition);

// Checks, without running it, that `sql` is exactly one statement that only reads: prepared under
// the read-only authorizer and never stepped, so the check costs no read of its own. Throws
// ConditionError: errSyntax for a second statement or bad SQL, errAccessDenied for a statement
// that writes or calls a function a condition may not call.
void PruefeNurLesen(const Connection& connection, std::string_view sql);

// The one way a statement holding a condition that a user typed or saved is run. While its
// statement is prepared and stepped, the guard holds: the read-only authorizer, one statement
// only, a time limit that stops the statement once it has gone the limit without delivering its
// next row, a limit for each step of reading as a whole (a result that keeps delivering rows is
// read in steps, each of them bounded), a length limit for every value the statement builds and
// a bound of its temporary files. The guard is the connection's only while the rows are read, so
// the rows' later writes run without it; Requery reads under it again. `lock` and
// `updatableTable` as Recordset::Open: a title list over a condition stays editable. Refusals are
// ConditionError (errSyntax, errAccessDenied, errTimeout, errTooBig, errDiskFull). `firstRows` > 0
// reads that many rows and leaves the rest to come in steps (Recordset::FetchMore), each step
// under the guard again.
Recordset OpenCondition(const Connection& connection, std::string_view sql, const std::vector<Value>& params = {},
                        LockType lock = LockType::ReadOnly, std::string_view updatableTable = {},
                        std::size_t firstRows = 0);
// OpenCondition whose first step is bounded by time as the later ones are: it reads the rows that
// come within `firstSlice` (at least one; ReadingClock decides when it is over) and leaves the
// rest to come in steps. A condition is then refused by the limit it breaks, wherever its slow
// rows lie; RequeryInSteps reads its first step the same way.
Recordset OpenCondition(const Connection& connection, std::string_view sql, const std::vector<Value>& params,
                        LockType lock, std::string_view updatableTable, std::chrono::milliseconds firstSlice);

// OpenCondition with read-only rows.
Recordset OpenReadOnly(const Connection& connection, std::string_view sql, const std::vector<Value>& params = {});

// How long a guarded statement may go without delivering a row (default 5 s).
void SetConditionTimeLimit(std::chrono::milliseconds limit);
// How long one step of reading a guarded statement may take as a whole, rows or not (default
// 15 s): the first reading (Open, OpenCondition with or without `firstRows`), one FetchMore, one
// ReadOn, a FetchAll.
void SetConditionStepLimit(std::chrono::milliseconds limit);
// The clock by which the two limits above run out: the steady clock, or the one a test sets (an
// empty function puts the steady clock back). A test's clock is read on the thread that steps.
void SetConditionClock(ReadingClockFunction clock);
// The longest value in bytes a guarded statement may build or read (the engine bounds a stored
// row as a whole). Default 64 MiB: above the longest row the program stores, a title with its
// tag comment (the longest text; a comment packet of an Ogg file is read up to 64 MiB, and real
// comments, saved conditions and paths stay far below). A step that builds a value up to the
// limit takes well under a second, so the time limit still holds.
void SetConditionSizeLimit(std::int64_t bytes);
std::int64_t ConditionSizeLimit();

// The engine memory in bytes that one guarded statement may hold for its sorts and temporary
// tables while it runs; what goes beyond it is written to a temporary file beside the database.
std::int64_t ConditionMemoryLimit();

// What the temporary files of one guarded statement may hold together, in bytes (default 256 MiB;
// 0 puts the default back); a statement is never given more than half the space free in their
// folder when it starts. A write past it stops the statement with errDiskFull.
void SetConditionSpillLimit(std::int64_t bytes);
std::int64_t ConditionSpillLimit();
// The most that the temporary files of the guarded statement started last held at once, in bytes.
std::int64_t ConditionSpillPeak();
// The space free for the unprivileged in a folder, in bytes (nothing when it cannot be told), as
// the bound above sees it: the file system's figure, or the one a test sets (an empty function
// puts the file system's back).
using FreeSpaceFunction = std::function<std::optional<std::int64_t>(const std::string& folder)>;
void SetConditionFreeSpace(FreeSpaceFunction freeSpace);

} // namespace jet
