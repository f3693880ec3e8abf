// The authorizer of a connection opened as a workgroup user, and the scope of platform/jet's own
// statements.
#include "AuthorizerRegistry.h"
#include "jet/Error.h"
#include "jet/Workgroup.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace jet {

namespace {

std::atomic<std::uint64_t> g_generation{1};

// The scopes open on each handle.
struct ScopeDepths {
    int internal = 0;
    int readOnly = 0;
};
std::mutex g_scopeMutex;
std::unordered_map<sqlite3*, ScopeDepths> g_scopes;

ScopeDepths ScopesOn(sqlite3* db)
{
    std::lock_guard lock(g_scopeMutex);
    const auto it = g_scopes.find(db);
    return it == g_scopes.end() ? ScopeDepths{} : it->second;
}

void ChangeScope(sqlite3* db, int ScopeDepths::*depth, int delta)
{
    std::lock_guard lock(g_scopeMutex);
    ScopeDepths& d = g_scopes[db];
    d.*depth += delta;
    if (d.internal <= 0 && d.readOnly <= 0)
        g_scopes.erase(db);
}

// One per handle; lives until the handle is closed.
struct AuthorizerContext {
    sqlite3* db = nullptr;
    std::shared_ptr<const Workgroup> workgroup; // none: no user, only the read-only scope applies
    std::string user;
    // Read and written only inside the callback, which runs under the handle's mutex.
    std::optional<EffectiveRights> rights;
    std::uint64_t revision = 0;
    // Guards `alive` against the handle closing while its statements are being expired.
    std::mutex lifeMutex;
    bool alive = true;
    // Set under the handle's mutex when another authorizer takes the handle over.
    bool replaced = false;
};

std::mutex g_registryMutex;
std::vector<std::shared_ptr<AuthorizerContext>> g_registry;

bool Named(const char* s, const char* name) { return s && std::strcmp(s, name) == 0; }

bool IsEngineTable(const char* table)
{
    return table && std::strncmp(table, "sqlite_", 7) == 0;
}

const EffectiveRights* CurrentRights(AuthorizerContext& ctx)
{
    const std::uint64_t revision = ctx.workgroup->Revision();
    if (!ctx.rights || revision != ctx.revision) {
        ctx.rights = ctx.workgroup->RightsOf(ctx.user);
        ctx.revision = revision;
    }
    return &*ctx.rights;
}

int Verdict(bool allowed) { return allowed ? SQLITE_OK : SQLITE_DENY; }

int Decide(AuthorizerContext& ctx, int action, const char* a1, const char* a2, const char* dbName)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TEMP_TRIGGER:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Copying a database out is the compaction's job.
        return Verdict(!Named(a2, "sqlcipher_export"));
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY; // platform/jet's own statements run inside an InternalScope
    default:
        break;
    }

    // The autonumber counters of every table lie in one engine table: only who may read every
    // table may read a counter. The names stay readable, since the engine's own statements that
    // rename or drop a table look them up; its bookkeeping of an insert is not asked about.
    if (action == SQLITE_READ && Named(a1, "sqlite_sequence") && !Named(a2, "name")) {
        constexpr std::uint32_t kRead = Rights::Read | Rights::Full | Rights::MaximumAllowed;
        const EffectiveRights* rights = CurrentRights(ctx);
        return Verdict(rights->IsAdmin() || (rights->OnEveryObject() & kRead) != 0);
    }
    // The engine's own tables (schema, sequences, statistics): it reads them for everyone and
    // writes them for its own bookkeeping of the statements allowed below; it refuses a direct
    // write to its schema table by itself, so a direct write can only move counters or statistics.
    if (IsEngineTable(a1) && (action == SQLITE_READ || action == SQLITE_INSERT || action == SQLITE_UPDATE ||
                              action == SQLITE_DELETE))
        return SQLITE_OK;
    // The temporary schema belongs to the connection alone (ALTER names the schema first).
    if (Named(action == SQLITE_ALTER_TABLE ? a1 : dbName, "temp"))
        return SQLITE_OK;

    const char* object = nullptr; // the table or view whose rights decide
    std::uint32_t needed = 0;     // any one of these rights suffices
    bool onContainer = false;
    switch (action) {
    case SQLITE_READ: object = a1, needed = Rights::Read; break;
    case SQLITE_INSERT: object = a1, needed = Rights::Insert; break;
    case SQLITE_UPDATE: object = a1, needed = Rights::Update; break;
    // Dropping empties the table first; who may drop it may empty it.
    case SQLITE_DELETE: object = a1, needed = Rights::Delete | Rights::Drop | Rights::WriteDesign; break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW: onContainer = true, needed = Rights::Create; break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_VIEW: object = a1, needed = Rights::Drop | Rights::WriteDesign; break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE: object = a2, needed = Rights::WriteDesign; break;
    // Rebuilding an index changes no data; the engine asks for it after CREATE INDEX.
    case SQLITE_REINDEX: return SQLITE_OK;
    default:
        // ANALYZE, virtual tables and anything newer: Admins only.
        return Verdict(CurrentRights(ctx)->IsAdmin());
    }

    const EffectiveRights* rights = CurrentRights(ctx);
    if (rights->IsAdmin())
        return SQLITE_OK;
    const std::uint32_t held = onContainer ? rights->OnContainer() : object ? rights->OnObject(object) : 0u;
    // Full and MaximumAllowed stand for every right.
    return Verdict((held & (needed | Rights::Full | Rights::MaximumAllowed)) != 0);
}

// What a user's condition may do. Beside exporting and loading code, printf is refused: past the
// length limit it does not fail but yields Null, so a blown-up width would pass unnoticed.
bool IsRead(int action, const char* a2)
{
    return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_RECURSIVE ||
           (action == SQLITE_FUNCTION && !Named(a2, "sqlcipher_export") && !Named(a2, "load_extension") &&
            !Named(a2, "printf"));
}

int Callback(void* data, int action, const char* a1, const char* a2, const char* dbName, const char*)
{
    auto& ctx = *static_cast<AuthorizerContext*>(data);
    const ScopeDepths scopes = ScopesOn(ctx.db);
    if (scopes.internal > 0)
        return SQLITE_OK;
    if (scopes.readOnly > 0 && !IsRead(action, a2))
        return SQLITE_DENY;
    if (!ctx.workgroup)
        return SQLITE_OK;
    try {
        return Decide(ctx, action, a1, a2, dbName);
    } catch (...) {
        // A workgroup that cannot be read grants nothing.
        ctx.rights.reset();
        return SQLITE_DENY;
    }
}

// The handle owns its context through this holder; the engine destroys it when the handle closes.
void ReleaseContext(void* p)
{
    auto* holder = static_cast<std::shared_ptr<AuthorizerContext>*>(p);
    {
        std::lock_guard life((*holder)->lifeMutex);
        (*holder)->alive = false;
    }
    {
        std::lock_guard lock(g_registryMutex);
        std::erase(g_registry, *holder);
    }
    if (!(*holder)->replaced) {
        // A scope left open on a closed handle must not open a later handle at the same address.
        std::lock_guard lock(g_scopeMutex);
        g_scopes.erase((*holder)->db);
    }
    delete holder;
}

void NoOp(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }

constexpr const char* kHolderFunction = "jet_authorizer_holder";

// Setting the authorizer again expires the handle's prepared statements. The handle's mutex is
// only tried, never waited for while holding `lifeMutex`, because a closing handle holds its
// mutex when it releases the context.
void Expire(const std::shared_ptr<AuthorizerContext>& ctx)
{
    // A handle busy for longer keeps its statements; they are still checked at their next prepare.
    for (int attempt = 0; attempt < 5000; ++attempt) {
        {
            std::lock_guard life(ctx->lifeMutex);
            if (!ctx->alive)
                return;
            sqlite3_mutex* m = sqlite3_db_mutex(ctx->db);
            if (!m || sqlite3_mutex_try(m) == SQLITE_OK) {
                sqlite3_set_authorizer(ctx->db, Callback, ctx.get());
                if (m)
                    sqlite3_mutex_leave(m);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

namespace {

bool Readable(const EffectiveRights& rights, const std::string& table)
{
    constexpr std::uint32_t kRead = Rights::Read | Rights::Full | Rights::MaximumAllowed;
    return (rights.OnObject(table) & kRead) != 0;
}

// The tables of the main database that a statement's program opens for reading, by root page.
std::vector<std::string> TablesOpenedForReading(sqlite3* db, const char* sql)
{
    std::vector<std::string> tables;
    sqlite3_stmt* explain = nullptr;
    const std::string text = std::string("EXPLAIN ") + sql;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &explain, nullptr) != SQLITE_OK) {
        sqlite3_finalize(explain);
        return tables; // the statement itself was prepared; nothing to add
    }
    sqlite3_stmt* byRoot = nullptr;
    sqlite3_prepare_v2(db, "SELECT tbl_name FROM main.sqlite_master WHERE rootpage = ?", -1, &byRoot, nullptr);
    while (sqlite3_step(explain) == SQLITE_ROW) {
        const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(explain, 1));
        if (!Named(opcode, "OpenRead") || sqlite3_column_int(explain, 4) != 0)
            continue;
        sqlite3_reset(byRoot);
        sqlite3_bind_int64(byRoot, 1, sqlite3_column_int64(explain, 3));
        if (byRoot && sqlite3_step(byRoot) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(byRoot, 0));
            if (name && !IsEngineTable(name))
                tables.emplace_back(name);
        }
    }
    sqlite3_finalize(byRoot);
    sqlite3_finalize(explain);
    return tables;
}

} // namespace

void CheckTablesRead(sqlite3* db, const char* sql)
{
    if (!db || !sql || ScopesOn(db).internal > 0)
        return;
    std::shared_ptr<AuthorizerContext> ctx;
    {
        std::lock_guard lock(g_registryMutex);
        for (const auto& c : g_registry)
            if (c->db == db && !c->replaced)
                ctx = c;
    }
    if (!ctx || !ctx->workgroup)
        return;
    // The context's rights are kept under the handle's (recursive) mutex, as in the callback.
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m)
        sqlite3_mutex_enter(m);
    struct Leave {
        sqlite3_mutex* m;
        ~Leave() { if (m) sqlite3_mutex_leave(m); }
    } leave{m};
    const EffectiveRights* rights = CurrentRights(*ctx);
    constexpr std::uint32_t kRead = Rights::Read | Rights::Full | Rights::MaximumAllowed;
    if (rights->IsAdmin() || (rights->OnEveryObject() & kRead) != 0)
        return;
    for (const std::string& table : TablesOpenedForReading(db, sql))
        if (!Readable(*rights, table))
            throw JetError(errAccessDenied, "no permission: reading table " + table);
}

std::uint64_t SecurityGeneration() { return g_generation.load(); }

void SecurityChanged()
{
    g_generation.fetch_add(1);
    std::vector<std::shared_ptr<AuthorizerContext>> contexts;
    {
        std::lock_guard lock(g_registryMutex);
        contexts = g_registry;
    }
    for (const auto& ctx : contexts)
        Expire(ctx);
}

namespace {

void Install(sqlite3* db, std::shared_ptr<const Workgroup> workgroup, const std::string& user)
{
    auto ctx = std::make_shared<AuthorizerContext>();
    ctx->db = db;
    ctx->workgroup = std::move(workgroup);
    ctx->user = user;
    auto* holder = new std::shared_ptr<AuthorizerContext>(ctx);
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m)
        sqlite3_mutex_enter(m);
    {
        std::lock_guard lock(g_registryMutex);
        for (const auto& earlier : g_registry)
            if (earlier->db == db)
                earlier->replaced = true;
    }
    // Registering the holder again replaces (and releases) an earlier authorizer's context.
    const int rc = sqlite3_create_function_v2(db, kHolderFunction, 0, SQLITE_UTF8, holder, NoOp, nullptr, nullptr,
                                              ReleaseContext);
    if (rc == SQLITE_OK) {
        std::lock_guard lock(g_registryMutex);
        g_registry.push_back(ctx);
        sqlite3_set_authorizer(db, Callback, ctx.get());
    }
    if (m)
        sqlite3_mutex_leave(m);
    // On failure the engine has already released the holder.
    if (rc != SQLITE_OK)
        throw JetError(errGeneric, "cannot install the authorizer");
}

bool HasAuthorizer(sqlite3* db)
{
    std::lock_guard lock(g_registryMutex);
    for (const auto& ctx : g_registry)
        if (ctx->db == db)
            return true;
    return false;
}

} // namespace

InternalScope::InternalScope(sqlite3* db) : db_(db) { ChangeScope(db_, &ScopeDepths::internal, +1); }
InternalScope::~InternalScope() { ChangeScope(db_, &ScopeDepths::internal, -1); }

ReadOnlyScope::ReadOnlyScope(sqlite3* db) : db_(db)
{
    if (!db_)
        throw JetError(errArgument, "a read-only scope needs a handle");
    if (!HasAuthorizer(db_))
        Install(db_, nullptr, std::string());
    ChangeScope(db_, &ScopeDepths::readOnly, +1);
}
ReadOnlyScope::~ReadOnlyScope() { ChangeScope(db_, &ScopeDepths::readOnly, -1); }

void InstallAuthorizer(sqlite3* db, std::shared_ptr<const Workgroup> workgroup, const std::string& user)
{
    if (!db || !workgroup)
        throw JetError(errArgument, "an authorizer needs a handle and a workgroup");
    Install(db, std::move(workgroup), user);
}

} // namespace jet
