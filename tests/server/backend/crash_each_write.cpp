#include "server/backend/crash_each_write.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "crash/write_countdown.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"

namespace gemward::server {
namespace {

// Everything that the request may change, in an order that does not depend on how it was written; the
// sign-in's own traces (its token, the moments of entering and leaving) and the digest of what the request
// asked for are left out, since they differ from run to run.
std::string Dump(Database& database) {
  std::string dump;
  for (const std::string& table : database.Tables()) {
    if (table == "tokens") continue;
    Database::Statement rows = database.Query("SELECT * FROM " + table);
    std::vector<std::string> lines;
    while (rows->Step()) {
      std::string line;
      for (int column = 0; column < rows->Columns(); ++column) {
        const std::string name = rows->ColumnName(column);
        if (table == "accounts" && (name == "entered_token" || name == "entered_device" ||
                                    name == "last_seen" || name == "logout_time"))
          continue;
        // Of what the request asked for, which may differ from run to run, as a receipt made anew does.
        if (table == "requests" && name == "digest") continue;
        line += name + "=" + rows->Text(column) + " ";
      }
      lines.push_back(std::move(line));
    }
    std::ranges::sort(lines);
    dump += "[" + table + "]\n";
    for (const std::string& line : lines) dump += line + "\n";
  }
  return dump;
}

// How the child ended: killed at its write, or done without reaching it.
enum class Run { Killed, Finished };

Run RunRequest(const CrashCase& crash, const Path& folder, int killAtWrite) {
  const pid_t child = fork();
  if (child == 0) {
    CountDatabaseWrites();
    {
      BackendBench bench(folder, crash.options());
      // As the game's, so that what is kept of the request is whole or absent with it.
      bench.isNamingEvents = true;
      crash.request(bench, [killAtWrite] { KillAtWrite(killAtWrite); });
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
    before = Dump(*std::make_unique<Database>(prepared, TestDatabaseFor(prepared)));
  }

  CopyTestDatabase(prepared, working);
  RunRequest(crash, working, 0);
  const std::string after = Dump(*std::make_unique<Database>(working, TestDatabaseFor(working)));
  EXPECT_NE(before, after) << "The request changed nothing";

  int kills = 0;
  for (int write = 1; !testing::Test::HasFailure(); ++write) {
    CopyTestDatabase(prepared, working);
    if (RunRequest(crash, working, write) == Run::Finished) break;
    ++kills;
    Database database(working, TestDatabaseFor(working));
    EXPECT_EQ(database.Damage(), "") << "kill " << write;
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
