#include "server/backend/crash_each_write.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"

namespace gemward::server {
namespace {

// The child's countdown: armed, it kills the process when it reaches zero.
bool armed = false;
int writesLeft = 0;

void CountWrite() {
  if (armed && --writesLeft <= 0) std::raise(SIGKILL);
}

// A file of the database whose writes and syncs are counted before they are passed on.
struct CountedFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_io_methods countedMethods;

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<CountedFile*>(file)->real; }

int CountedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* counted = reinterpret_cast<CountedFile*>(file);
  counted->real = static_cast<sqlite3_file*>(std::malloc(realVfs->szOsFile));
  const int result = realVfs->xOpen(realVfs, name, counted->real, flags, outFlags);
  if (result != SQLITE_OK) {
    std::free(counted->real);
    counted->base.pMethods = nullptr;
    return result;
  }
  const sqlite3_io_methods& real = *counted->real->pMethods;
  countedMethods = real;
  countedMethods.xClose = [](sqlite3_file* file) {
    const int result = Real(file)->pMethods->xClose(Real(file));
    std::free(Real(file));
    return result;
  };
  countedMethods.xRead = [](sqlite3_file* file, void* data, int size, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), data, size, offset);
  };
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

// Every database that the process opens from now on has its writes counted.
void CountWrites() {
  static sqlite3_vfs counted;
  realVfs = sqlite3_vfs_find(nullptr);
  counted = *realVfs;
  counted.zName = "counted";
  counted.szOsFile = sizeof(CountedFile);
  counted.xOpen = CountedOpen;
  sqlite3_vfs_register(&counted, /*makeDflt=*/1);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(+[](sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(
        db, [](void*, int, const char*, const char*, sqlite3_int64) { CountWrite(); }, nullptr);
    return SQLITE_OK;
  }));
}

// Everything that the request may change, in an order that does not depend on how it was written; the
// sign-in's own traces (its token, the moments of entering and leaving) are left out, since they differ
// from run to run.
std::string Dump(Database& database) {
  std::string dump;
  SQLite::Statement tables = database.Query(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT IN ('tokens') ORDER BY name");
  while (tables.executeStep()) {
    const std::string table = tables.getColumn(0).getString();
    SQLite::Statement rows = database.Query("SELECT * FROM " + table);
    std::vector<std::string> lines;
    while (rows.executeStep()) {
      std::string line;
      for (int column = 0; column < rows.getColumnCount(); ++column) {
        const std::string name = rows.getColumnName(column);
        if (table == "accounts" && (name == "entered_token" || name == "entered_device" ||
                                    name == "last_seen" || name == "logout_time"))
          continue;
        line += name + "=" + rows.getColumn(column).getString() + " ";
      }
      lines.push_back(std::move(line));
    }
    std::ranges::sort(lines);
    dump += "[" + table + "]\n";
    for (const std::string& line : lines) dump += line + "\n";
  }
  return dump;
}

void CopyFolder(const Path& from, const Path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// How the child ended: killed at its write, or done without reaching it.
enum class Run { Killed, Finished };

Run RunRequest(const CrashCase& crash, const Path& folder, int killAtWrite) {
  const pid_t child = fork();
  if (child == 0) {
    CountWrites();
    writesLeft = killAtWrite;
    {
      BackendBench bench(folder, crash.options());
      crash.request(bench, [killAtWrite] { armed = killAtWrite > 0; });
    }
    std::_Exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Run::Killed;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "The request failed in its child process";
  return Run::Finished;
}

}  // namespace

int CrashAtEachWrite(const CrashCase& crash) {
  const TemporaryFolder root;
  const Path prepared = root.path() / "prepared";
  const Path working = root.path() / "working";
  std::filesystem::create_directories(prepared);
  std::string before;
  {
    BackendBench bench(prepared, crash.options());
    crash.prepare(bench);
    before = Dump(*std::make_unique<Database>(prepared));
  }

  CopyFolder(prepared, working);
  RunRequest(crash, working, 0);
  const std::string after = Dump(*std::make_unique<Database>(working));
  EXPECT_NE(before, after) << "The request changed nothing";

  int kills = 0;
  for (int write = 1; !testing::Test::HasFailure(); ++write) {
    CopyFolder(prepared, working);
    if (RunRequest(crash, working, write) == Run::Finished) break;
    ++kills;
    Database database(working);
    EXPECT_EQ(database.connection().execAndGet("PRAGMA integrity_check").getString(), "ok")
        << "kill " << write;
    EXPECT_EQ(AuditLedger(database), std::vector<std::string>()) << "kill " << write;
    const std::string found = Dump(database);
    EXPECT_TRUE(found == before || found == after)
        << "After a kill at write " << write << " the request is neither whole nor absent:\n"
        << found << "\nbefore:\n"
        << before << "\nafter:\n"
        << after;
  }
  return kills;
}

}  // namespace gemward::server
