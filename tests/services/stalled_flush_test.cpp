// A disk that stalls under the WAL's flush: an operator's bulk load, committing again and again, is stopped
// while it syncs the WAL and so holds the lock that every commit waits for, a lock that neither a cancel nor
// a terminate interrupts. The players' draws meanwhile are left in doubt and land once the disk answers,
// with the database reachable throughout. Each is done once, and no read that a game is answered shows the
// balance from before a draw that then lands.

#include <fmt/format.h>
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "net/backend_protocol.h"
#include "net/sockets/socket_connector.h"
#include "process/server_process.h"
#include "services/backend/backend_client.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 4;
constexpr auto kStall = 12s;

// A session of the test's own on the cluster.
struct Session {
  explicit Session(const std::string& connection) : connection(PQconnectdb(connection.c_str())) {
    EXPECT_EQ(PQstatus(this->connection), CONNECTION_OK) << PQerrorMessage(this->connection);
  }
  ~Session() { PQfinish(connection); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The first column of the first row, or nothing.
  std::optional<std::string> Ask(const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    std::optional<std::string> value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) value = PQgetvalue(result, 0, 0);
    EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK)
        << sql << ": " << PQerrorMessage(connection);
    PQclear(result);
    return value;
  }

  PGconn* connection;
};

struct Player {
  explicit Player(const std::string& url, const Path& loginFile)
      : connector(url), client(connector, loginFile) {}

  net::SocketConnector connector;
  BackendClient client;
  bool isSignedIn = false;
  // What the draw was answered.
  std::optional<std::string> drawn;
  // The coins of the record read once the draw had been answered: a read that fails is asked for again a
  // second later, as a player would.
  std::optional<int> coinsRead;
  std::optional<Clock::time_point> readAgainAt;
};

void ReadRecord(Player& player) {
  player.client.Send(protocol::kEvent, {{"key", "GetPlayerInfo"}}, [&player](const BackendReply& record) {
    if (record.success)
      player.coinsRead = JsonView(record.data)["player_Info"]["coin"].Int();
    else
      player.readAgainAt = Clock::now() + 1s;
  });
}

void PollAll(std::vector<std::unique_ptr<Player>>& players) {
  const auto now = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now());
  for (const auto& player : players) {
    if (player->readAgainAt && Clock::now() >= *player->readAgainAt) {
      player->readAgainAt.reset();
      ReadRecord(*player);
    }
    player->client.Poll(now);
  }
}

bool Await(std::vector<std::unique_ptr<Player>>& players, const std::function<bool()>& condition,
           Clock::duration patience = 60s) {
  for (const Clock::time_point end = Clock::now() + patience; Clock::now() < end;) {
    PollAll(players);
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(StalledFlushTest, ADrawLeftInDoubtLandsOnceAndNoReadShowsTheBalanceBeforeIt) {
  TemporaryFolder folder;
  // With room enough in the WAL's buffers that no write of the players' waits for the WAL to be written out
  // before its commit: their sessions are held at the commit's flush, whose commit lands once the disk
  // answers.
  PostgresCluster cluster({.isDurable = true, .settings = {"wal_buffers=64MB"}});
  cluster.MakeDatabase("stalled");
  const std::string database = cluster.ConnectionTo("stalled");
  ServerProcess server(folder.path() / "server", std::nullopt,
                       {"--database", database, "--database-wait", "1"});

  std::vector<std::unique_ptr<Player>> players;
  for (int index = 0; index < kPlayers; ++index) {
    players.push_back(std::make_unique<Player>(server.url(), folder.path() / fmt::format("login{}", index)));
    Player& player = *players.back();
    player.client.Send(protocol::kDeviceSignIn, {{"deviceId", player.client.deviceId()}},
                       [&player](const BackendReply& reply) { player.isSignedIn = reply.success; });
  }
  ASSERT_TRUE(
      Await(players, [&] { return std::ranges::all_of(players, [](auto& p) { return p->isSignedIn; }); }));

  // The operator's load, one commit of some 600 KB of WAL after another.
  const std::string superuser =
      fmt::format("host={} port={} user={} dbname=stalled", cluster.SocketFolder().string(), cluster.Port(),
                  PostgresCluster::Superuser());
  Session loader(superuser);
  loader.Ask("CREATE TABLE bulk (n INTEGER, filler TEXT)");
  const pid_t loading = PQbackendPID(loader.connection);
  std::atomic<bool> isLoading = true;
  std::thread load([&] {
    while (isLoading)
      loader.Ask("INSERT INTO bulk SELECT n, repeat('x', 200) FROM generate_series(1, 2000) AS n");
  });

  // Stopped as it syncs the WAL, or writes it: either way within the lock of the WAL's writes.
  Session watcher(superuser);
  const std::string waitOfLoad =
      fmt::format("SELECT wait_event FROM pg_stat_activity WHERE pid = {}", loading);
  const auto isInFlush = [&] {
    const std::optional<std::string> wait = watcher.Ask(waitOfLoad);
    return wait == "WALSync" || wait == "WALWrite";
  };
  bool isStopped = false;
  for (const Clock::time_point end = Clock::now() + 60s; !isStopped && Clock::now() < end;) {
    if (!isInFlush()) continue;
    kill(loading, SIGSTOP);
    // Stopped, it says what it was waiting for at that moment.
    std::this_thread::sleep_for(20ms);
    isStopped = isInFlush();
    if (!isStopped) kill(loading, SIGCONT);
  }
  ASSERT_TRUE(isStopped) << "The load was never seen in the WAL's flush";
  const Clock::time_point stoppedAt = Clock::now();

  // Each player draws a pack for coins, and once told anything, reads its record.
  for (auto& entry : players) {
    Player& player = *entry;
    player.client.Send(
        protocol::kEvent,
        {{"key", "Gacha"},
         {"attributes",
          JsonObject{
              {"purchaseType", 1}, {"drawCount", 1}, {"amount", 5}, {"paidCurrency", "50"}, {"id", 1}}}},
        [&player](const BackendReply& reply) {
          player.drawn = reply.success ? "done" : JsonView(reply.data)["error"].String();
          ReadRecord(player);
        });
  }
  Await(
      players, [&] { return Clock::now() >= stoppedAt + kStall; }, kStall + 1s);
  kill(loading, SIGCONT);
  isLoading = false;
  load.join();

  ASSERT_TRUE(Await(players, [&] {
    return std::ranges::all_of(players, [](auto& p) { return p->coinsRead.has_value(); });
  }));
  // The draws have landed by now, and the players' tries have settled.
  for (auto& entry : players) {
    const Player& player = *entry;
    SCOPED_TRACE(fmt::format("{} drew and was told {}", player.client.userId(), *player.drawn));
    const std::string account =
        fmt::format("(SELECT id FROM accounts WHERE user_id = '{}')", player.client.userId());
    const int coins =
        std::stoi(watcher.Ask(fmt::format("SELECT coins FROM accounts WHERE id = {}", account)).value());
    const int draws = std::stoi(
        watcher
            .Ask(fmt::format(
                "SELECT COUNT(DISTINCT request) FROM ledger WHERE account = {} AND cause = 'Gacha'", account))
            .value());
    // A draw told done was done once; one refused did nothing; after a time-out either may be so, and the
    // record read after it says which. None is left in doubt for the caller.
    EXPECT_NE(*player.drawn, protocol::kNotConfirmed);
    EXPECT_EQ(draws, *player.drawn == "done" ? 1 : *player.drawn == "timeout" ? draws : 0);
    EXPECT_LE(draws, 1);
    EXPECT_EQ(coins, 200 - 50 * draws);
    EXPECT_EQ(*player.coinsRead, coins);
  }
}

}  // namespace
}  // namespace gemward
