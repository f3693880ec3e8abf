#include "ConditionGuard.h"

#include "AuthorizerRegistry.h"
#include "SqlTokens.h"
#include "jet/Condition.h"
#include "Statement.h"
#include "jet/Error.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sys/statvfs.h>
#include <thread>

namespace jet {

namespace {

std::chrono::milliseconds& TimeLimit()
{
    static std::chrono::milliseconds limit = std::chrono::seconds(5);
    return limit;
}

// A step of reading as a whole: a condition that delivers each row just within the limit above
// would otherwise hold the program for as many times that limit as it has rows.
std::chrono::milliseconds& StepLimit()
{
    static std::chrono::milliseconds limit = std::chrono::seconds(15);
    return limit;
}

// The clock the limits run on; a test's clock is read on the stepping thread only, by the
// progress handler, and the watchdog leaves the limits to it meanwhile.
ReadingClockFunction& GuardClockHolder()
{
    static ReadingClockFunction clock;
    return clock;
}
std::atomic<bool> guardClockSet{false};

std::chrono::steady_clock::rep GuardNow()
{
    const ReadingClockFunction& clock = GuardClockHolder();
    return (clock ? clock() : std::chrono::steady_clock::now()).time_since_epoch().count();
}

std::chrono::steady_clock::rep GuardNowPlus(std::chrono::milliseconds d)
{
    return GuardNow() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(d).count();
}

// The engine memory a guarded statement may hold: half for the sorter's records (the engine sorts
// one such run in a step that never asks back, so the run also bounds how late the limit can
// stop it), the rest for the page cache it reads through and its temporary tables' caches.
constexpr std::int64_t kConditionMemory = std::int64_t{16} * 1024 * 1024;

// What the temporary files of a guarded statement may hold together: what goes beyond the memory
// bound lands there, and a typed condition must not fill the disk that other writers share. Never
// more than half the space free in their folder when the statement starts.
constexpr std::int64_t kConditionSpill = std::int64_t{256} * 1024 * 1024;

std::int64_t& SpillLimit()
{
    static std::int64_t limit = kConditionSpill;
    return limit;
}

// The budget of the guarded statement started last, for its high-water mark.
std::shared_ptr<SpillBudget>& LastSpill()
{
    static std::shared_ptr<SpillBudget> last;
    return last;
}

FreeSpaceFunction& FreeSpaceHolder()
{
    static FreeSpaceFunction freeSpace;
    return freeSpace;
}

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
    // A chain of thousands of AND and OR terms nests as deeply as parentheses do.
    if (message.find("Expression tree is too large") != std::string::npos || message.find("parser stack overflow") != std::string::npos)
        Refuse(errSyntax, ConditionRefusal::ExpressionDepth, "condition: the expression is nested too deeply (" + message + ")");
    if ((code & 0xff) == SQLITE_AUTH || number == errAccessDenied)
        Refuse(errAccessDenied, ConditionRefusal::NoPermission, "condition: " + message, message);
    Refuse(number, ConditionRefusal::Engine, message, message);
}

} // namespace

void SetConditionTimeLimit(std::chrono::milliseconds limit) { TimeLimit() = limit; }
void SetConditionSizeLimit(std::int64_t bytes) { SizeLimit() = bytes; }
std::int64_t ConditionSizeLimit() { return SizeLimit(); }
std::int64_t ConditionMemoryLimit() { return kConditionMemory; }
void SetConditionStepLimit(std::chrono::milliseconds limit) { StepLimit() = limit; }

void SetConditionClock(ReadingClockFunction clock)
{
    guardClockSet = static_cast<bool>(clock);
    GuardClockHolder() = std::move(clock);
}
void SetConditionSpillLimit(std::int64_t bytes) { SpillLimit() = bytes > 0 ? bytes : kConditionSpill; }
std::int64_t ConditionSpillLimit() { return SpillLimit(); }
std::int64_t ConditionSpillPeak()
{
    const std::shared_ptr<SpillBudget>& last = LastSpill();
    return last ? last->peak : 0;
}
void SetConditionFreeSpace(FreeSpaceFunction freeSpace) { FreeSpaceHolder() = std::move(freeSpace); }

// ---- SpillScope ----

namespace {

int PragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

bool SetPragma(sqlite3* db, const std::string& pragma)
{
    return sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The engine's temporary files go into the folder of `db`'s database: the user's own folder, where
// the database lies, and not a shared one. The engine takes the folder when it opens a file.
void TemporaryFilesBeside(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return;
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty() || (sqlite3_temp_directory && folder == sqlite3_temp_directory))
        return;
    char* before = sqlite3_temp_directory;
    sqlite3_temp_directory = sqlite3_mprintf("%s", folder.c_str());
    sqlite3_free(before);
}

std::optional<std::int64_t> FreeSpace(const std::string& folder)
{
    if (const FreeSpaceFunction& f = FreeSpaceHolder())
        return f(folder);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

// The bound of a statement's temporary files: the named size, or half the space free where they
// go, in whole megabytes, whichever is less.
std::shared_ptr<SpillBudget> NewSpillBudget()
{
    std::int64_t bound = SpillLimit();
    std::error_code ec;
    const std::string folder = sqlite3_temp_directory ? std::string(sqlite3_temp_directory)
                                                      : std::filesystem::temp_directory_path(ec).string();
    if (const std::optional<std::int64_t> free = folder.empty() ? std::nullopt : FreeSpace(folder)) {
        constexpr std::int64_t kMB = 1024 * 1024;
        const std::int64_t half = *free / 2;
        bound = std::min(bound, half / kMB * kMB);
    }
    auto budget = std::make_shared<SpillBudget>(bound);
    LastSpill() = budget;
    return budget;
}

// ORDER BY or GROUP BY anywhere in the statement.
bool SortsByText(std::string_view sql)
{
    const std::vector<SqlToken> toks = TokenizeSql(sql);
    for (std::size_t i = 0; i + 1 < toks.size(); ++i)
        if ((IsWord(toks[i], "ORDER") || IsWord(toks[i], "GROUP")) && IsWord(toks[i + 1], "BY"))
            return true;
    return false;
}

// Whether the engine sorts for `sql` (ORDER BY, GROUP BY, DISTINCT in a temporary b-tree), as its
// plan says, without running it: a statement whose order an index gives sorts nothing and reads
// through the whole page cache, as the same query does unguarded. Where the plan cannot be had,
// the text decides.
bool Sorts(sqlite3* db, std::string_view sql)
{
    InternalScope internal(db);
    const std::string plan = "EXPLAIN QUERY PLAN " + std::string(sql);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, plan.c_str(), static_cast<int>(plan.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return SortsByText(sql);
    }
    bool sorts = false;
    while (!sorts && sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* schritt = sqlite3_column_text(st, 3))
            sorts = std::string_view(reinterpret_cast<const char*>(schritt)).find("TEMP B-TREE") != std::string_view::npos;
    sqlite3_finalize(st);
    return sorts;
}

} // namespace

SpillScope::SpillScope(sqlite3* db, bool sorts) : db_(db)
{
    InternalScope internal(db_);
    const int store = PragmaValue(db_, "PRAGMA temp_store");
    // A file, not memory: the engine then writes a sort's records beyond its threshold to a file
    // and keeps a temporary table's pages in a cache of its own size.
    if (store != 1) {
        TemporaryFilesBeside(db_);
        if (SetPragma(db_, "PRAGMA temp_store = FILE"))
            tempStore_ = store;
    }
    if (sorts) {
        cacheSize_ = PragmaValue(db_, "PRAGMA cache_size");
        const int kib = static_cast<int>(kConditionMemory / 2 / 1024);
        const std::int64_t bytes = cacheSize_ < 0 ? std::int64_t{-cacheSize_} * 1024 : std::int64_t{cacheSize_} * 1024;
        if (bytes > kConditionMemory / 2)
            cacheSet_ = SetPragma(db_, "PRAGMA cache_size = -" + std::to_string(kib));
    }
}

SpillScope::~SpillScope()
{
    InternalScope internal(db_);
    if (cacheSet_)
        SetPragma(db_, "PRAGMA cache_size = " + std::to_string(cacheSize_));
    if (tempStore_ >= 0)
        SetPragma(db_, "PRAGMA temp_store = " + std::to_string(tempStore_));
}

// ---- Watchdog ----

// One thread for every guard: it stops a guarded step that has gone the time limit without a
// row, or the limit of the step as a whole. The engine sorts a run of records, and does some other work, without asking back through
// the progress handler; sqlite3_interrupt reaches further. The interrupt stays set on the
// connection until none of its statements runs, so the watchdog interrupts only while the
// guarded statement is inside sqlite3_step, and only when no other statement of the connection
// is under way (a list still reading its rows would fail with it); otherwise it lets the progress
// handler stop the step.
class Watchdog {
public:
    static Watchdog& Instance()
    {
        static Watchdog w;
        return w;
    }

    void Register(ConditionGuard* g)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            g->outer_ = active_;
            active_ = g;
        }
        cv_.notify_one();
    }
    void Unregister(ConditionGuard* g)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            if (active_ == g)
                active_ = g->outer_;
        }
        cv_.notify_one();
    }
    void Enter(ConditionGuard* g, sqlite3_stmt* st)
    {
        if (!g->othersChecked_) {
            bool others = false;
            for (sqlite3_stmt* p = sqlite3_next_stmt(g->db_, nullptr); p && !others; p = sqlite3_next_stmt(g->db_, p))
                others = p != st && sqlite3_stmt_busy(p);
            g->othersChecked_ = true;
            std::lock_guard<std::mutex> l(m_);
            g->mayInterrupt_ = !others;
        }
        std::lock_guard<std::mutex> l(m_);
        g->inStep_ = true;
    }
    // True when the watchdog stopped the step.
    bool Leave(ConditionGuard* g)
    {
        std::lock_guard<std::mutex> l(m_);
        g->inStep_ = false;
        return g->interrupted_;
    }

private:
    Watchdog()
    {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a thread the progress handler alone keeps the limit.
        }
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            quit_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock<std::mutex> l(m_);
        while (!quit_) {
            ConditionGuard* g = active_;
            if (!g || guardClockSet) {
                cv_.wait(l);
                continue;
            }
            const Clock::time_point end{Clock::duration(std::min(g->end_.load(), g->stepEnd_))};
            const Clock::time_point now = Clock::now();
            if (now < end) {
                cv_.wait_until(l, end);
                continue;
            }
            if (g->inStep_ && !g->interrupted_) {
                g->PastLimit(now.time_since_epoch().count());
                if (g->mayInterrupt_) {
                    sqlite3_interrupt(g->db_);
                    g->interrupted_ = true;
                }
            }
            // Past the limit outside a step, or stopped: look again shortly.
            cv_.wait_for(l, std::chrono::milliseconds(5));
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    ConditionGuard* active_ = nullptr;
    bool quit_ = false;
    std::thread thread_;
};

// ---- ConditionGuard ----

ConditionGuard::ConditionGuard(sqlite3* db, std::string_view sql, std::shared_ptr<SpillBudget> spill)
    : db_(db), spill_(db, Sorts(db, sql)), scope_(db), length_(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1)),
      workers_(sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0)), spill_budget_(std::move(spill)),
      end_(GuardNowPlus(TimeLimit())), stepEnd_(GuardNowPlus(StepLimit()))
{
    // The engine opens a sort's files on the thread that steps, where they are counted.
    if (!spill_budget_)
        spill_budget_ = NewSpillBudget();
    // The engine asks back only between steps of its program: one step that builds a huge value
    // (randomblob, zeroblob, replace) never returns to the time limit, so values are kept short.
    // The limit bounds every value built and every stored row read (its whole payload), so it
    // lies above the longest row the program stores.
    const std::int64_t size = SizeLimit();
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<std::int64_t>(size, length_)));
    sqlite3_progress_handler(db_, 1000, &ConditionGuard::Progress, this);
    Watchdog::Instance().Register(this);
}

ConditionGuard::~ConditionGuard()
{
    Watchdog::Instance().Unregister(this);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, length_);
    sqlite3_limit(db_, SQLITE_LIMIT_WORKER_THREADS, workers_);
}

bool ConditionGuard::PastLimit(std::chrono::steady_clock::rep now)
{
    if (stop_ != kRunning)
        return true;
    const std::chrono::steady_clock::rep end = end_.load();
    if (now < end && now < stepEnd_)
        return false;
    // Rows still came within their limit: the step as a whole took too long.
    int running = kRunning;
    stop_.compare_exchange_strong(running, now < end ? kStepTooLong : kNoRow);
    return true;
}

int ConditionGuard::Progress(void* p)
{
    auto* g = static_cast<ConditionGuard*>(p);
    return g->PastLimit(GuardNow()) ? 1 : 0;
}

void ConditionGuard::RowDelivered()
{
    end_ = GuardNowPlus(TimeLimit());
}

bool ConditionGuard::Step(Statement& st)
{
    Watchdog& w = Watchdog::Instance();
    w.Enter(this, st.get());
    bool row = false;
    try {
        const SpillCounting counting(spill_budget_);
        row = st.Step();
    } catch (...) {
        w.Leave(this);
        throw;
    }
    // Interrupted as the step delivered its row: the statement is stopped all the same, and
    // goes before the connection runs anything else.
    if (w.Leave(this))
        throw JetError(errTimeout, "interrupted");
    if (row)
        RowDelivered();
    return row;
}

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
        // A step that built a value past the limit may also have outlasted the time limit; the
        // engine's own failure names the cause.
        if ((sqlite3_errcode(db_) & 0xff) == SQLITE_TOOBIG) {
            const std::string mb = Number(static_cast<double>(SizeLimit()) / (1024.0 * 1024.0));
            Refuse(errTooBig, ConditionRefusal::SizeLimit, "the condition builds a value larger than " + mb + " MB", mb);
        }
        // A write of a temporary file was refused for the bound: the engine says the disk is full.
        if (spill_budget_ && spill_budget_->refused) {
            const std::string mb = Number(static_cast<double>(spill_budget_->bound) / (1024.0 * 1024.0));
            Refuse(errDiskFull, ConditionRefusal::SpillLimit,
                   "the condition needs more than " + mb + " MB of temporary storage and was stopped", mb);
        }
        if (stop_ == kStepTooLong) {
            const std::string seconds = Number(std::chrono::duration<double>(StepLimit()).count());
            Refuse(errTimeout, ConditionRefusal::StepLimit,
                   "reading the condition's rows took longer than " + seconds + " seconds at a stretch and was stopped",
                   seconds);
        }
        if (stop_ == kNoRow) {
            const std::string seconds = Number(std::chrono::duration<double>(TimeLimit()).count());
            Refuse(errTimeout, ConditionRefusal::TimeLimit,
                   "the condition ran longer than " + seconds +
                       " seconds without delivering a row and was stopped; a condition that repeats without end cannot run",
                   seconds);
        }
        if (e.Number() == errSyntax || e.Number() == errGeneric || e.Number() == errAccessDenied)
            RefuseEngine(e.Number(), e.Number() == errAccessDenied ? SQLITE_AUTH : SQLITE_ERROR, e.what());
        throw;
    }
}

} // namespace jet
