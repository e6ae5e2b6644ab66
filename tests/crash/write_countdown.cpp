/*
 * Counts a process's database writes and raises SIGKILL when an armed countdown runs out. For
 * SQLite, a VFS wrapped around the default one counts file writes, truncations and syncs, and an
 * update hook on each new connection counts changed rows; for PostgreSQL a hook does the counting.
 * They all feed one counter, which KillAtWrite sets. CountDatabaseWrites has to run before a
 * database is opened, since a connection keeps the VFS that it was opened with.
 */
#include "crash/write_countdown.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>

#include "server/backend/store/database.h"

namespace gemward {
namespace {

// Armed, it kills the process when it reaches zero.
bool armed = false;
int writesLeft = 0;

// Unarmed, it leaves the counter alone. After KillAtWrite(3) the counter goes to 2, then 1, and
// the third call brings it to 0 and kills.
void CountWrite() {
  if (armed && --writesLeft <= 0) std::raise(SIGKILL);
}

// A file of the database whose writes and syncs are counted before they are passed on.
struct CountedFile {
  // Has to stay first: SQLite knows the file by a pointer to this member, which Real casts back to
  // the whole struct.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_io_methods countedMethods;

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<CountedFile*>(file)->real; }

// SQLite calls this for each file that it opens through the wrapper. The real VFS opens the file
// in memory of its own, and the counted file keeps a pointer to it for the methods to pass their
// calls on to.
int CountedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* counted = reinterpret_cast<CountedFile*>(file);
  // SQLite's own buffer has room for a CountedFile and no more, so the real file, whose size its
  // VFS states, gets a separate one, freed in xClose.
  counted->real = static_cast<sqlite3_file*>(std::malloc(realVfs->szOsFile));
  const int result = realVfs->xOpen(realVfs, name, counted->real, flags, outFlags);
  if (result != SQLITE_OK) {
    std::free(counted->real);
    // Null methods tell SQLite that there is nothing to close, so xClose does not run on the
    // memory just freed.
    counted->base.pMethods = nullptr;
    return result;
  }
  const sqlite3_io_methods& real = *counted->real->pMethods;
  // The copy brings the real table's iVersion along, by which SQLite knows whether the shared
  // memory and fetch methods may be called.
  countedMethods = real;
  countedMethods.xClose = [](sqlite3_file* file) {
    const int result = Real(file)->pMethods->xClose(Real(file));
    std::free(Real(file));
    return result;
  };
  countedMethods.xRead = [](sqlite3_file* file, void* data, int size, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), data, size, offset);
  };
  // Counts before it passes the write on, so the write that ends the countdown does not reach the
  // file; truncations and syncs do the same.
  countedMethods.xWrite = [](sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
    CountWrite();
    return Real(file)->pMethods->xWrite(Real(file), data, size, offset);
  };
  countedMethods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
    CountWrite();
    return Real(file)->pMethods->xTruncate(Real(file), size);
  };
  countedMethods.xSync = [](sqlite3_file* file, int flags) {
    CountWrite();
    return Real(file)->pMethods->xSync(Real(file), flags);
  };
  countedMethods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
  };
  countedMethods.xLock = [](sqlite3_file* file, int lock) {
    return Real(file)->pMethods->xLock(Real(file), lock);
  };
  countedMethods.xUnlock = [](sqlite3_file* file, int lock) {
    return Real(file)->pMethods->xUnlock(Real(file), lock);
  };
  countedMethods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
  };
  countedMethods.xFileControl = [](sqlite3_file* file, int op, void* argument) {
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
  };
  countedMethods.xSectorSize = [](sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
  };
  countedMethods.xDeviceCharacteristics = [](sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
  };
  // The WAL's index lives in shared memory, which a killed process leaves behind as it is.
  countedMethods.xShmMap = [](sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
  };
  countedMethods.xShmLock = [](sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
  };
  countedMethods.xShmBarrier = [](sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); };
  countedMethods.xShmUnmap = [](sqlite3_file* file, int remove) {
    return Real(file)->pMethods->xShmUnmap(Real(file), remove);
  };
  countedMethods.xFetch = [](sqlite3_file* file, sqlite3_int64 offset, int size, void** out) {
    return Real(file)->pMethods->xFetch(Real(file), offset, size, out);
  };
  countedMethods.xUnfetch = [](sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
  };
  counted->base.pMethods = &countedMethods;
  return SQLITE_OK;
}

}  // namespace

void CountDatabaseWrites() {
  server::SetPostgresWriteHook([](bool) { CountWrite(); });
  static sqlite3_vfs counted;
  // Looked up before the wrapper is registered as the default; afterwards this would find the
  // wrapper, and CountedOpen would call itself.
  realVfs = sqlite3_vfs_find(nullptr);
  // What is not replaced below, such as deleting a file, stays the real VFS's function and is not
  // counted.
  counted = *realVfs;
  counted.zName = "counted";
  counted.szOsFile = sizeof(CountedFile);
  counted.xOpen = CountedOpen;
  sqlite3_vfs_register(&counted, /*makeDflt=*/1);
  // An update hook belongs to one connection, so it is set by an auto extension, which SQLite runs
  // for each connection as it opens.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(+[](sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(
        db, [](void*, int, const char*, const char*, sqlite3_int64) { CountWrite(); }, nullptr);
    return SQLITE_OK;
  }));
}

void KillAtWrite(int writes) {
  armed = writes > 0;
  writesLeft = writes;
}

}  // namespace gemward
