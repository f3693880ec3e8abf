/*
 * Makes the engine's default file layer refuse writes to temporary files. The constructor copies
 * the current default layer, swaps in its own open call and registers the copy as the new default.
 * The open call gives each file a small header, then lets the old layer open the real file in the
 * space right after it and points the file at one shared method table. That table passes every
 * call on to the real file. The one exception is a write to a file marked at open, which is
 * counted and answered with SQLITE_FULL.
 */
#pragma once
// A full disk for the program's temporary files: while an object of this class lives, the
// database engine's default file layer answers every write into a file whose name carries the
// temporary marker as a full disk does (the engine's own answer to ENOSPC), wherever in the
// engine's work the write comes. Files opened before it keep their file layer; other files write.
#include <sqlite3.h>

#include <cstring>

namespace testsupport {

class VolleTemporaerdateien {
public:
    VolleTemporaerdateien()
    {
        // Taken before registering, so it is the previous default and not this object's own layer.
        Unten() = sqlite3_vfs_find(nullptr);
        // Copying every entry means all calls other than xOpen go straight to the layer below.
        vfs_ = *Unten();
        vfs_.zName = "quilvaren-volle-temporaerdateien";
        // The engine gives each open file this many bytes: a Datei first, then the lower layer's
        // file, which Oeffne reaches as d + 1.
        vfs_.szOsFile = static_cast<int>(sizeof(Datei)) + Unten()->szOsFile;
        vfs_.pAppData = nullptr;
        vfs_.xOpen = &Oeffne;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~VolleTemporaerdateien() { sqlite3_vfs_unregister(&vfs_); }
    VolleTemporaerdateien(const VolleTemporaerdateien&) = delete;
    VolleTemporaerdateien& operator=(const VolleTemporaerdateien&) = delete;

    // Writes answered as a full disk so far.
    static int& Abgewiesen()
    {
        // Static and never reset here, so it keeps counting across objects and tests; a test
        // compares it before and after or resets it through the returned reference.
        static int n = 0;
        return n;
    }

private:
    // basis must stay first, because the engine's sqlite3_file* is read as a Datei*.
    struct Datei {
        sqlite3_file basis;
        sqlite3_file* echt;
        bool voll;
    };

    // Static, so the captureless lambdas and the static Oeffne can reach the lower layer.
    static sqlite3_vfs*& Unten()
    {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* E(sqlite3_file* f) { return reinterpret_cast<Datei*>(f)->echt; }
    static const sqlite3_io_methods* M(sqlite3_file* f) { return E(f)->pMethods; }

    static int Oeffne(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* d = reinterpret_cast<Datei*>(f);
        // Left null until the lower open succeeds, so a failed open gets no calls through the
        // wrapper.
        d->basis.pMethods = nullptr;
        d->echt = reinterpret_cast<sqlite3_file*>(d + 1);
        // The marker may stand anywhere in the path; a null name (an unnamed file) is never full.
        // For example "/tmp/a.quilvaren-tmp-7" is refused, "ZQ.mdb" writes.
        d->voll = name && std::strstr(name, ".quilvaren-tmp-") != nullptr;
        const int rc = Unten()->xOpen(Unten(), name, d->echt, flags, outFlags);
        if (d->echt->pMethods)
            d->basis.pMethods = &Methoden();
        return rc;
    }

    static const sqlite3_io_methods& Methoden()
    {
        // Shared-memory and fetch calls check the lower file's version. Below 2, map and lock give
        // SQLITE_IOERR, the barrier does nothing and unmap succeeds. Below 3, fetch reports no
        // mapping, so the engine reads through xRead.
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return M(f)->xClose(E(f)); },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return M(f)->xRead(E(f), p, n, o); },
            [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                // Checked before forwarding, so no byte of a refused write reaches the real file.
                if (reinterpret_cast<Datei*>(f)->voll) {
                    ++Abgewiesen();
                    return SQLITE_FULL;
                }
                return M(f)->xWrite(E(f), p, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 n) { return M(f)->xTruncate(E(f), n); },
            [](sqlite3_file* f, int flags) { return M(f)->xSync(E(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* n) { return M(f)->xFileSize(E(f), n); },
            [](sqlite3_file* f, int art) { return M(f)->xLock(E(f), art); },
            [](sqlite3_file* f, int art) { return M(f)->xUnlock(E(f), art); },
            [](sqlite3_file* f, int* aus) { return M(f)->xCheckReservedLock(E(f), aus); },
            [](sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(E(f), op, arg); },
            [](sqlite3_file* f) { return M(f)->xSectorSize(E(f)); },
            [](sqlite3_file* f) { return M(f)->xDeviceCharacteristics(E(f)); },
            [](sqlite3_file* f, int i, int n, int b, void volatile** p) {
                return M(f)->iVersion >= 2 ? M(f)->xShmMap(E(f), i, n, b, p) : SQLITE_IOERR;
            },
            [](sqlite3_file* f, int o, int n, int flags) {
                return M(f)->iVersion >= 2 ? M(f)->xShmLock(E(f), o, n, flags) : SQLITE_IOERR;
            },
            [](sqlite3_file* f) {
                if (M(f)->iVersion >= 2)
                    M(f)->xShmBarrier(E(f));
            },
            [](sqlite3_file* f, int loeschen) { return M(f)->iVersion >= 2 ? M(f)->xShmUnmap(E(f), loeschen) : SQLITE_OK; },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                if (M(f)->iVersion >= 3)
                    return M(f)->xFetch(E(f), o, n, p);
                *p = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return M(f)->iVersion >= 3 ? M(f)->xUnfetch(E(f), o, p) : SQLITE_OK; },
        };
        return m;
    }

    // The engine keeps this address while it is registered, which is why copying is deleted.
    sqlite3_vfs vfs_{};
};

} // namespace testsupport
