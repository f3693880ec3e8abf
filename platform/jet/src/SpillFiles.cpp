#include "SpillFiles.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace jet {

namespace {

thread_local std::shared_ptr<SpillBudget> tCurrent;

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gLayer;

// A counted temporary file: the system layer's file lies behind it in the same allocation.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::shared_ptr<SpillBudget>* budget;
    std::int64_t size;   // the highest byte written, as counted
};

constexpr std::size_t kHeader = (sizeof(CountedFile) + 15) & ~std::size_t{15};

CountedFile* Of(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f); }

int Close(sqlite3_file* f)
{
    CountedFile* c = Of(f);
    (*c->budget)->Give(c->size);
    c->size = 0;
    delete c->budget;
    c->budget = nullptr;
    return c->real->pMethods ? c->real->pMethods->xClose(c->real) : SQLITE_OK;
}

int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xRead(r, buf, amount, offset);
}

int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    CountedFile* c = Of(f);
    const std::int64_t end = offset + amount;
    if (end > c->size) {
        if (!(*c->budget)->Take(end - c->size))
            return SQLITE_FULL;
        c->size = end;
    }
    return c->real->pMethods->xWrite(c->real, buf, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    CountedFile* c = Of(f);
    const int rc = c->real->pMethods->xTruncate(c->real, size);
    if (rc == SQLITE_OK && size < c->size) {
        (*c->budget)->Give(c->size - size);
        c->size = size;
    }
    return rc;
}

int Sync(sqlite3_file* f, int flags)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xSync(r, flags);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xFileSize(r, size);
}

int Lock(sqlite3_file* f, int level)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xLock(r, level);
}

int Unlock(sqlite3_file* f, int level)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xUnlock(r, level);
}

int CheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xCheckReservedLock(r, out);
}

int FileControl(sqlite3_file* f, int op, void* arg)
{
    // A size hint or chunk size would let the system layer grow the file past what is counted.
    if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE)
        return SQLITE_OK;
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xFileControl(r, op, arg);
}

int SectorSize(sqlite3_file* f)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xSectorSize(r);
}

int DeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* r = Of(f)->real;
    return r->pMethods->xDeviceCharacteristics(r);
}

// Version 1: no shared memory and no memory mapping, so every byte goes through Write.
const sqlite3_io_methods kCounted = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL;

// Room left in our file for a layer that another part of the process put in front of the
// system's as the default (a test that injects faults does), so that its files fit below ours.
constexpr int kRoomForAnotherLayer = 128;

// The layer files open on: the default one as it stands when the file opens, where its files fit
// into `room`, else the system's.
sqlite3_vfs* Below(int room)
{
    sqlite3_vfs* d = sqlite3_vfs_find(nullptr);
    return d && d != &gLayer && d->szOsFile <= room ? d : gReal;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    const std::shared_ptr<SpillBudget>& budget = tCurrent;
    // Other files are the layer's below, in the same place.
    if (!budget || !(flags & kTemporary)) {
        sqlite3_vfs* below = Below(gLayer.szOsFile);
        return below->xOpen(below, name, f, flags, outFlags);
    }
    sqlite3_vfs* below = Below(gLayer.szOsFile - static_cast<int>(kHeader));
    CountedFile* c = Of(f);
    c->base.pMethods = nullptr;
    c->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeader);
    c->real->pMethods = nullptr;
    c->size = 0;
    c->budget = nullptr;
    const int rc = below->xOpen(below, name, c->real, flags, outFlags);
    // The engine closes a file whose methods are set, also after a failed open.
    if (rc != SQLITE_OK && !c->real->pMethods)
        return rc;
    c->budget = new std::shared_ptr<SpillBudget>(budget);
    c->base.pMethods = &kCounted;
    return rc;
}

} // namespace

bool SpillBudget::Take(std::int64_t bytes)
{
    if (stepping && used + bytes > bound) {
        refused = true;
        return false;
    }
    used += bytes;
    peak = std::max(peak, used);
    return true;
}

const char* SpillFileSystem()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The system's own layer: a layer in front of it may go again while we stay.
        gReal = sqlite3_vfs_find("unix");
        if (!gReal)
            gReal = sqlite3_vfs_find(nullptr);
        gLayer = *gReal;
        gLayer.zName = "quilvaren-zwischenspeicher";
        gLayer.szOsFile = static_cast<int>(kHeader) + gReal->szOsFile + kRoomForAnotherLayer;
        gLayer.pNext = nullptr;
        gLayer.xOpen = Open;
        sqlite3_vfs_register(&gLayer, 0);
    });
    return gLayer.zName;
}

SpillCounting::SpillCounting(const std::shared_ptr<SpillBudget>& budget) : before_(tCurrent), budget_(budget)
{
    tCurrent = budget_;
    if (budget_)
        budget_->stepping = true;
}

SpillCounting::~SpillCounting()
{
    if (budget_)
        budget_->stepping = false;
    tCurrent = before_;
}

} // namespace jet
