#include "ConditionGuard.h"

#include "AuthorizerRegistry.h"
#include "SqlTokens.h"
#include "jet/Condition.h"
#include "jet/Error.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace jet {

namespace {

std::chrono::milliseconds& TimeLimit()
{
    static std::chrono::milliseconds limit = std::chrono::seconds(5);
    return limit;
}

// The engine memory a guarded statement may hold: half for the sorter's records, the rest for the
// page cache it reads through and its temporary tables' caches.
constexpr std::int64_t kConditionMemory = std::int64_t{16} * 1024 * 1024;

std::int64_t& SizeLimit()
{
    static std::int64_t limit = std::int64_t{64} * 1024 * 1024;
    return limit;
}

// A number with at most three decimals, without trailing zeros, with a '.' whatever the process's
// numeric locale: the program shows it in the user's form.
std::string Number(double value)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string s(text, r.ptr);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string Trimmed(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (std::isspace(static_cast<unsigned char>(s[b])) || s[b] == ';'))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

[[noreturn]] void Refuse(int number, ConditionRefusal reason, const std::string& text, std::string_view detail = {})
{
    bool cut = false;
    std::string start = FirstCharacters(detail, kQuotedCharacters, &cut);
    throw ConditionError(number, reason, text, std::move(start), cut);
}

// An engine refusal while the statement is prepared or stepped, by its result code and text.
[[noreturn]] void RefuseEngine(int number, int code, const std::string& message)
{
    static const std::string kFunction = "not authorized to use function: ";
    // The engine reports a function the authorizer denied as an error of the statement's text.
    if (const std::size_t f = message.find(kFunction); f != std::string::npos) {
        const std::string name = message.substr(f + kFunction.size());
        Refuse(errAccessDenied, ConditionRefusal::Function, "condition: the function " + name + " may not be used in a condition",
               name);
    }
    if ((code & 0xff) == SQLITE_AUTH || number == errAccessDenied)
        Refuse(errAccessDenied, ConditionRefusal::NoPermission, "condition: " + message, message);
    Refuse(number, ConditionRefusal::Engine, message, message);
}

} // namespace

void SetConditionTimeLimit(std::chrono::milliseconds limit) { TimeLimit() = limit; }
void SetConditionSizeLimit(std::int64_t bytes) { SizeLimit() = bytes; }
std::int64_t ConditionSizeLimit() { return SizeLimit(); }
std::int64_t ConditionMemoryLimit() { return kConditionMemory; }

ConditionGuard::ConditionGuard(sqlite3* db)
    : db_(db), scope_(db), length_(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1)),
      end_(std::chrono::steady_clock::now() + TimeLimit())
{
    // The engine asks back only between steps of its program: one step that builds a huge value
    // (randomblob, zeroblob, replace) never returns to the time limit, so values are kept short.
    // The limit bounds every value built and every stored row read (its whole payload), so it
    // lies above the longest row the program stores.
    const std::int64_t size = SizeLimit();
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<std::int64_t>(size, length_)));
    sqlite3_progress_handler(db_, 1000, &ConditionGuard::Progress, this);
}

ConditionGuard::~ConditionGuard()
{
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, length_);
}

int ConditionGuard::Progress(void* p)
{
    auto* g = static_cast<ConditionGuard*>(p);
    g->stopped_ = g->stopped_ || std::chrono::steady_clock::now() >= g->end_;
    return g->stopped_ ? 1 : 0;
}

void ConditionGuard::RowDelivered() { end_ = std::chrono::steady_clock::now() + TimeLimit(); }

void ConditionGuard::Check(std::string_view sql)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        RefuseEngine((rc & 0xff) == SQLITE_ERROR ? errSyntax : errGeneric, rc, sqlite3_errmsg(db_));
    }
    struct Finish {
        sqlite3_stmt* st;
        ~Finish() { sqlite3_finalize(st); }
    } finish{st};
    const std::string rest = tail ? Trimmed(std::string_view(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail)))
                                  : std::string();
    if (!rest.empty())
        Refuse(errSyntax, ConditionRefusal::SecondStatement, "only one statement is allowed", rest);
    if (!st)
        Refuse(errSyntax, ConditionRefusal::Engine, "the statement is empty");
    const std::vector<SqlToken> toks = TokenizeSql(sql);
    const bool query = !toks.empty() && (IsWord(toks[0], "SELECT") || IsWord(toks[0], "WITH") || IsWord(toks[0], "VALUES"));
    if (!query || !sqlite3_stmt_readonly(st))
        Refuse(errAccessDenied, ConditionRefusal::Writes, "only a statement that reads is allowed here");
    try {
        CheckTablesRead(db_, sqlite3_sql(st));
    } catch (const JetError& e) {
        Refuse(errAccessDenied, ConditionRefusal::NoPermission, e.what(), e.what());
    }
}

void ConditionGuard::Rethrow() const
{
    try {
        throw;
    } catch (const ConditionError&) {
        throw;
    } catch (const JetError& e) {
        if (stopped_) {
            const std::string seconds = Number(std::chrono::duration<double>(TimeLimit()).count());
            Refuse(errTimeout, ConditionRefusal::TimeLimit,
                   "the condition ran longer than " + seconds +
                       " seconds without delivering a row and was stopped; a condition that repeats without end cannot run",
                   seconds);
        }
        if ((sqlite3_errcode(db_) & 0xff) == SQLITE_TOOBIG) {
            const std::string mb = Number(static_cast<double>(SizeLimit()) / (1024.0 * 1024.0));
            Refuse(errTooBig, ConditionRefusal::SizeLimit, "the condition builds a value larger than " + mb + " MB", mb);
        }
        if (e.Number() == errSyntax || e.Number() == errGeneric || e.Number() == errAccessDenied)
            RefuseEngine(e.Number(), e.Number() == errAccessDenied ? SQLITE_AUTH : SQLITE_ERROR, e.what());
        throw;
    }
}

} // namespace jet
