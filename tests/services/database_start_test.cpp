// What an operator is told when a server's start on PostgreSQL cannot go on.

#include <fmt/format.h>
#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "process/server_process.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

std::vector<std::string> ServeArguments(const Path& folder, const std::string& database,
                                        const std::string& wait) {
  return {"--listen",   "127.0.0.1:0", "--data",          folder.string(),
          "--database", database,      "--database-wait", wait};
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A session left holding the schema's lock, as a stuck copy or an operator's would: the start waits for it,
// at the longest wait that the server takes, and says once which session it waits for.
TEST(DatabaseStartTest, AStartThatWaitsForTheSchemasLockNamesItsHolderOnce) {
  const TemporaryFolder folder;
  PostgresCluster cluster({});
  cluster.MakeDatabase("start");
  const std::string database = cluster.ConnectionTo("start");
  PGconn* holder = PQconnectdb(database.c_str());
  ASSERT_EQ(PQstatus(holder), CONNECTION_OK) << PQerrorMessage(holder);
  PGresult* held = PQexec(holder, "SELECT pg_backend_pid(), pg_advisory_lock(7405)");
  ASSERT_EQ(PQresultStatus(held), PGRES_TUPLES_OK) << PQerrorMessage(holder);
  const std::string pid = PQgetvalue(held, 0, 0);
  PQclear(held);

  const ProgramEnd start = RunServerProgram(ServeArguments(folder.path(), database, "86400"), 4s);
  PQfinish(holder);
  EXPECT_EQ(start.status, 128 + SIGKILL) << start.errors;
  EXPECT_EQ(Count(start.errors, "lock on the accounts' schema"), 1) << start.errors;
  EXPECT_THAT(start.errors, HasSubstr(fmt::format("PostgreSQL session {} holds", pid)));
}

// Past a day the wait would be no bound that the clock and a poll can count: the flag says so.
TEST(DatabaseStartTest, AWaitPastADayIsRefusedNamingTheBound) {
  const TemporaryFolder folder;
  PostgresCluster cluster({});
  cluster.MakeDatabase("start");
  for (const char* wait : {"86400.5", "1e10"}) {
    const ProgramEnd start =
        RunServerProgram(ServeArguments(folder.path(), cluster.ConnectionTo("start"), wait));
    EXPECT_TRUE(start.status > 0 && start.status < 128) << wait;
    EXPECT_THAT(start.errors, HasSubstr("--database-wait: takes seconds from 0.1 to 86,400"))
        << wait << start.errors;
  }
}

}  // namespace
}  // namespace gemward
