// States of a PostgreSQL database that fail or slow the server's writes until an operator mends them, such as
// a standby reached after a switchover or a synchronous standby that has gone: each is answered as the
// request's own, and told of in the log as a warning, once a minute at most, with its cause.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "databases/postgres_cluster.h"
#include "databases/test_database.h"
#include "server/backend/backend_bench.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Player = BackendBench::Player;

// What the log said, by level.
class Logged {
 public:
  // The lines of a level that hold `text`.
  int Count(LogLevel level, std::string_view text) {
    const std::lock_guard<std::mutex> guard(lock_);
    int found = 0;
    for (const auto& [at, line] : lines_)
      found += at == level && line.find(text) != std::string::npos ? 1 : 0;
    return found;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
  const LogTap tap_{[this](LogLevel level, std::string_view line) {
    const std::lock_guard<std::mutex> guard(lock_);
    lines_.emplace_back(level, line);
  }};
};

std::string DatabaseNameOf(const std::string& connection) {
  const size_t at = connection.find("dbname=") + std::string_view("dbname=").size();
  return connection.substr(at, connection.find(' ', at) - at);
}

std::string ErrorOf(const Json& answer) {
  return JsonView(answer).Has("error") ? JsonView(answer)["error"].String() : "";
}

Json Rename(BackendBench& bench, const Player& player, const std::string& name) {
  return bench.Ask(player, protocol::kChangeDetails, JsonObject{{"displayName", name}});
}

std::string StoredName(const std::string& connection, const Player& player) {
  Database database({}, connection);
  Database::Statement stored = database.Query("SELECT display_name FROM accounts WHERE id = ?", player.id);
  return stored->Step() ? stored->Text(0) : "";
}

// The sessions of the database are ended, as at a switchover, and those had again take its defaults.
void EndSessionsOf(const std::string& database) {
  RunOnTestCluster(
      fmt::format("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '{}' AND pid <> "
                  "pg_backend_pid()",
                  database));
}

TEST(DatabaseStatesTest, ADatabaseThatTakesNoWritesAnswersThemBusyAndServesTheRest) {
  const std::string connection = PostgresTestDatabaseFor({});
  const std::string name = DatabaseNameOf(connection);
  BackendBench bench({}, SmallOptions(), connection, 2s);
  std::vector<Player> players;
  for (int index = 0; index < 3; ++index) players.push_back(bench.Guest());
  Logged logged;
  RunOnTestCluster(fmt::format("ALTER DATABASE {} SET default_transaction_read_only = on", name));
  EndSessionsOf(name);
  int writesRefused = 0;
  int readsServed = 0;
  for (int round = 0; round < 10; ++round) {
    for (const Player& player : players) {
      const std::string refused = ErrorOf(Rename(bench, player, fmt::format("n{}", round)));
      EXPECT_EQ(refused, "busy");
      writesRefused += refused == "busy" ? 1 : 0;
      readsServed += ErrorOf(bench.Event(player, "GetPlayerInfo")).empty() ? 1 : 0;
    }
  }
  EXPECT_EQ(writesRefused, 30);
  EXPECT_EQ(readsServed, 30);
  EXPECT_EQ(logged.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(logged.Count(LogLevel::Warning, "takes no writes"), 1);

  // Once it takes them again, the writes are done.
  RunOnTestCluster(fmt::format("ALTER DATABASE {} RESET default_transaction_read_only", name));
  EndSessionsOf(name);
  std::string again = "busy";
  for (int tries = 0; again == "busy" && tries < 3; ++tries)
    again = ErrorOf(Rename(bench, players[0], "back"));
  EXPECT_EQ(again, "");
  EXPECT_EQ(StoredName(connection, players[0]), "back");
}

// A disk with room for so much and no more: each file of the cluster may hold 32 MB and 4 KB, so that the
// write of the page that crosses that is cut short, as one to a full disk is.
constexpr int64_t kRoom = (int64_t{32} << 20) + 4096;

TEST(DatabaseStatesTest, AFullDiskAnswersTheWritesThatNeedRoomBusyAndIsWarnedOfOnce) {
  PostgresCluster cluster({.fileSizeLimit = kRoom});
  cluster.MakeDatabase("filled");
  const std::string connection = cluster.ConnectionTo("filled");
  BackendBench bench({}, SmallOptions(), connection, 2s);
  const Player ann = bench.Guest();
  // Other accounts fill the room, in parts that each stay: large ones, then smaller and smaller ones of the
  // least that an account holds, which take what is left on each page and what an aborted part took, until a
  // single one finds none.
  std::string full;
  int filler = 0;
  const std::pair<int, const char*> parts[] = {
      {10'000, "repeat('1003,1004,', 30)"}, {1'000, "''"}, {100, "''"}, {10, "''"}, {1, "''"}};
  for (const auto& [part, decks] : parts) {
    for (int tries = 0; tries < 1'000; ++tries, filler += part) {
      try {
        cluster.Admin(
            fmt::format("INSERT INTO accounts (user_id, display_name, decks) SELECT 'f' || g, '', {} "
                        "FROM generate_series({}, {}) g",
                        decks, filler, filler + part - 1),
            "filled");
      } catch (const std::runtime_error& failure) {
        full = failure.what();
        break;
      }
    }
  }
  ASSERT_NE(full.find("could not extend file"), std::string::npos) << full;
  Logged logged;
  // A page that an aborted write left may be pruned and found again, so now and then one fits after all;
  // the rest are busy, and none is a fault.
  int refused = 0;
  for (int index = 0; index < 10; ++index) {
    Player player = bench.Connect();
    const std::string error =
        ErrorOf(bench.Ask(player, protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}));
    EXPECT_THAT(error, testing::AnyOf("busy", "")) << index;
    refused += error == "busy" ? 1 : 0;
  }
  EXPECT_GE(refused, 8);
  EXPECT_EQ(ErrorOf(bench.Event(ann, "GetPlayerInfo")), "");
  EXPECT_EQ(logged.Count(LogLevel::Warning, "Check free disk space"), 1);
  EXPECT_EQ(logged.Count(LogLevel::Error, ""), 0);
}

// The cluster waits for a synchronous standby that is not there, while the test runs.
class GoneStandby {
 public:
  GoneStandby() { Set("'gone'", "gone"); }
  ~GoneStandby() { Set("''", ""); }

 private:
  static void Set(const std::string& value, const std::string& shown) {
    RunOnTestCluster("ALTER SYSTEM SET synchronous_standby_names = " + value);
    RunOnTestCluster("SELECT pg_reload_conf()");
    // A new session sees it once the server has read it again, and has told its sessions to.
    for (const Clock::time_point until = Clock::now() + 10s; Clock::now() < until;
         std::this_thread::sleep_for(20ms))
      if (RunOnTestCluster("SHOW synchronous_standby_names") == std::vector<std::string>{shown}) return;
    ADD_FAILURE() << "synchronous_standby_names was not read again";
  }
};

TEST(DatabaseStatesTest, ACommitThatNoSynchronousStandbyConfirmsIsDoneHereAtTheBoundAndWarnedOf) {
  constexpr auto kWait = 1s;
  const std::string connection = PostgresTestDatabaseFor({});
  // The tests' cluster commits without waiting, where a server's database waits for its disk and its standby.
  RunOnTestCluster(fmt::format("ALTER DATABASE {} SET synchronous_commit = on", DatabaseNameOf(connection)));
  BackendBench bench({}, SmallOptions(), connection, kWait);
  const Player ann = bench.Guest();
  Logged logged;
  Clock::duration longest{};
  {
    const GoneStandby gone;
    for (int round = 0; round < 3; ++round) {
      const Clock::time_point sent = Clock::now();
      EXPECT_EQ(ErrorOf(Rename(bench, ann, fmt::format("n{}", round))), "");
      longest = std::max(longest, Clock::now() - sent);
    }
  }
  EXPECT_LE(longest, kWait + 1s) << std::chrono::duration<double>(longest).count() << " s";
  EXPECT_EQ(logged.Count(LogLevel::Warning, "synchronous replication"), 1);
  EXPECT_EQ(logged.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(StoredName(connection, ann), "n2");
  fmt::print("Each commit that no standby confirmed was answered done within {:.2f} s at a bound of {} s\n",
             std::chrono::duration<double>(longest).count(), std::chrono::seconds(kWait).count());
}

}  // namespace
}  // namespace gemward::server
