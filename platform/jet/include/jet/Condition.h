#pragma once
// Conditions that a user typed or that were saved, in Jet syntax, and how they run.
#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <chrono>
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
// errSyntax for a second statement or bad SQL, errAccessDenied for a statement that writes.
void PruefeNurLesen(const Connection& connection, std::string_view sql);

// Runs `sql` as a single statement that only reads, and returns its rows read-only. A second
// statement is refused (errSyntax), so is a statement that writes (errAccessDenied).
Recordset OpenReadOnly(const Connection& connection, std::string_view sql, const std::vector<Value>& params = {});

// How long OpenReadOnly lets a statement run before it stops it with errTimeout (default 5 s).
void SetConditionTimeLimit(std::chrono::milliseconds limit);

} // namespace jet
