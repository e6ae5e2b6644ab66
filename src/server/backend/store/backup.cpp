#include "server/backend/store/backup.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "base/log.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

// The name under which the data folder keeps the accounts.
constexpr const char* kAccountsFile = "accounts.db";
// Kept in the data folder while a server of it serves the accounts from PostgreSQL.
constexpr const char* kServedElsewhereFile = "served-from-postgresql";
constexpr int kBusyMilliseconds = 5000;
// A server's checkpoint or a reader's recovery of the journal holds a reader back only for a moment.
constexpr auto kPatience = 30s;

// Made here, as the server makes its own, because SQLite would let everyone read it.
Path MakeDraft(const Path& file) {
  std::string draft = (file.parent_path() / (file.filename().string() + ".XXXXXX")).string();
  const int descriptor = mkstemp(draft.data());
  if (descriptor < 0)
    throw std::system_error(errno, std::generic_category(),
                            fmt::format("Cannot write beside {}", file.string()));
  close(descriptor);
  return draft;
}

void CopyAll(SQLite::Database& from, SQLite::Database& to) {
  // The whole file in one step, so that it is one read transaction and one moment's accounts.
  SQLite::Backup backup(to, from);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (int result = backup.executeStep(); result != SQLITE_DONE; result = backup.executeStep()) {
    if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error(fmt::format("The accounts could not be read: {}", sqlite3_errstr(result)));
    std::this_thread::sleep_for(20ms);
  }
}

bool IsWithin(const Path& path, const Path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// The copy is written beside its file and renamed over it, so that anywhere in the data folder it could take
// the place of what the server keeps there: the accounts, their journal, the lock. Its place is found by the
// real path of its folder, and of itself, whatever links lead there.
bool IsInFolder(const Path& file, const Path& dataFolder) {
  const Path folder = std::filesystem::canonical(dataFolder);
  const Path absolute = std::filesystem::absolute(file).lexically_normal();
  return IsWithin(std::filesystem::weakly_canonical(absolute), folder) ||
         IsWithin(std::filesystem::weakly_canonical(absolute.parent_path()) / absolute.filename(), folder);
}

// So that the new name, too, outlasts a loss of power.
void SyncFolder(const Path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

BackedUp BackUpAccounts(const Path& dataFolder, const Path& file) {
  const Path source = dataFolder / kAccountsFile;
  if (std::filesystem::exists(dataFolder / kServedElsewhereFile))
    throw std::runtime_error(fmt::format(
        "A server of {} serves its accounts from PostgreSQL, and {} holds them only as they were before they "
        "moved there: back up the database with pg_dump instead",
        dataFolder.string(), source.string()));
  if (!std::filesystem::is_regular_file(source))
    throw std::runtime_error(fmt::format("{} holds no accounts", dataFolder.string()));
  if (IsInFolder(file, dataFolder))
    throw std::runtime_error(fmt::format(
        "{} is in the data folder, where the copy could replace what the server keeps", file.string()));
  if (std::filesystem::is_directory(file))
    throw std::runtime_error(
        fmt::format("{} is a folder that exists: --to names the copy's own file, such as {}", file.string(),
                    (file / kAccountsFile).string()));
  // Read and write, to share the server's index of its journal, though nothing is written to it.
  SQLite::Database from(source, SQLite::OPEN_READWRITE, kBusyMilliseconds);
  const Path absolute = std::filesystem::absolute(file);
  const Path draft = MakeDraft(absolute);
  BackedUp copied;
  try {
    {
      SQLite::Database to(draft, SQLite::OPEN_READWRITE, kBusyMilliseconds);
      CopyAll(from, to);
      copied.accounts = to.execAndGet("SELECT COUNT(*) FROM accounts").getInt64();
    }
    copied.bytes = std::filesystem::file_size(draft);
    std::filesystem::rename(draft, absolute);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
    throw;
  }
  SyncFolder(absolute.parent_path());
  return copied;
}

void CheckFolderOfAccounts(const Path& dataFolder, Database& accounts) {
  const Path mark = dataFolder / kServedElsewhereFile;
  if (!accounts.IsPostgres()) {
    std::error_code ignored;
    std::filesystem::remove(mark, ignored);
    return;
  }
  const Path file = dataFolder / kAccountsFile;
  if (std::filesystem::is_regular_file(file)) {
    // Its accounts are all in the database once its newest is: copy-to keeps their ids.
    int64_t count = 0, newest = 0;
    std::string newestUser;
    try {
      SQLite::Database held(file, SQLite::OPEN_READONLY, kBusyMilliseconds);
      SQLite::Statement query(held, "SELECT COUNT(*), id, user_id FROM accounts ORDER BY id DESC LIMIT 1");
      if (query.executeStep() && query.getColumn(0).getInt64() > 0) {
        count = query.getColumn(0).getInt64();
        newest = query.getColumn(1).getInt64();
        newestUser = query.getColumn(2).getString();
      }
    } catch (const std::exception& failure) {
      LogWarning("{} cannot be read to learn whether the database has its accounts: {}", file.string(),
                 failure.what());
    }
    if (count > 0) {
      Database::Statement found =
          accounts.Query("SELECT COUNT(*) FROM accounts WHERE id = ? AND user_id = ?", newest, newestUser);
      if (!found->Step() || found->Int64(0) == 0)
        throw std::runtime_error(fmt::format(
            "{} holds {} accounts that the PostgreSQL database has not got (not even its newest, player {}), "
            "whose players would come back as new guests: move them into the database first with "
            "`gemward-server copy-to --data {} --database ...`, with no server on the folder, or move {} out "
            "of "
            "the folder to serve the database without them",
            file.string(), count, newestUser, dataFolder.string(), file.filename().string()));
    }
  }
  if (!std::filesystem::exists(mark) &&
      !WriteFile(mark,
                 "A server of this folder serves its accounts from PostgreSQL: accounts.db, where there "
                 "is one, holds them as they were before they moved there.\n",
                 FileAccess::OwnerOnly))
    throw std::runtime_error(fmt::format("Cannot write {}", mark.string()));
}

}  // namespace gemward::server
