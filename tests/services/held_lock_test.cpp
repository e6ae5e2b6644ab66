// Another session holds one account's row locked, as an operator's open transaction or a report that reads
// FOR UPDATE does, while real servers serve players on the same PostgreSQL database: the wait costs that
// account's requests only, each answered within the bound, and leaves nothing running on the database behind
// an answer, however long the lock lasts.

#include <fmt/format.h>
#include <libpq-fe.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "net/backend_protocol.h"
#include "process/await.h"
#include "process/raw_client.h"
#include "process/server_process.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kDatabaseWait = 2s;
constexpr auto kHeld = 30s;
constexpr int kOthers = 8;
constexpr auto kPause = 80ms;

// A session of the test's own on the database.
class Session {
 public:
  explicit Session(const std::string& connection) : connection_(PQconnectdb(connection.c_str()), PQfinish) {
    if (PQstatus(connection_.get()) != CONNECTION_OK)
      throw std::runtime_error(fmt::format("No session: {}", PQerrorMessage(connection_.get())));
  }

  // The first field of the first row, or what went wrong.
  std::string Run(const std::string& sql, const std::vector<std::string>& values = {}) {
    std::vector<const char*> texts;
    for (const std::string& value : values) texts.push_back(value.c_str());
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(connection_.get(), sql.c_str(), std::ssize(texts), nullptr, texts.data(), nullptr,
                     nullptr, 0),
        PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
      return fmt::format("failed: {}", PQresultErrorMessage(result.get()));
    return PQntuples(result.get()) > 0 ? PQgetvalue(result.get(), 0, 0) : "";
  }

  int Pid() const { return PQbackendPID(connection_.get()); }

 private:
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection_;
};

struct Answered {
  std::string error;
  Clock::duration took;
};

std::string ErrorOf(const net::Message& answer) {
  return answer.op == protocol::kRefusal ? JsonView(answer.body)["error"].String() : "";
}

std::vector<std::string> ServerOptions(const std::string& database,
                                       std::chrono::milliseconds wait = kDatabaseWait) {
  return {"--database", database, "--database-wait",
          fmt::format("{}", std::chrono::duration<double>(wait).count())};
}

struct LockCase {
  int maxConnections;
  // Whether a second server starts on the database while the lock is held.
  bool startsAnother;
};

void HoldOneAccountsRow(const LockCase& lockCase) {
  TemporaryFolder folder;
  PostgresCluster cluster({.maxConnections = lockCase.maxConnections});
  cluster.MakeDatabase("held");
  const std::string database = cluster.ConnectionTo("held");
  ServerProcess server(folder.path() / "server", std::nullopt, ServerOptions(database));

  RawClient locked(server.url(), net::Endpoint::Backend, "127.0.0.1");
  locked.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
  const std::optional<net::Message> login = locked.NextAnswer();
  ASSERT_TRUE(login && login->op == protocol::kReply);
  const std::string lockedUserId = JsonView(login->body)["userId"].String();

  // The others save their names and read their records, one request at a time.
  std::atomic<bool> isRunning = true;
  std::atomic<int> signedIn = 0;
  std::mutex lock;
  std::vector<Answered> othersAnswered;
  std::vector<std::thread> others;
  for (int index = 0; index < kOthers; ++index) {
    others.emplace_back([&] {
      RawClient client(server.url(), net::Endpoint::Backend, "127.0.0.1");
      client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
      const std::optional<net::Message> signIn = client.NextAnswer();
      if (!signIn || signIn->op != protocol::kReply) return;
      ++signedIn;
      std::vector<Answered> answered;
      for (int id = 2; isRunning; ++id) {
        const Clock::time_point sent = Clock::now();
        if (id % 2 == 0)
          client.Send(protocol::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", id)}}, id);
        else
          client.Send(protocol::kEvent, JsonObject{{"key", "GetPlayerInfo"}, {"attributes", JsonObject{}}},
                      id);
        const std::optional<net::Message> answer = client.NextAnswer();
        if (!answer || answer->id != id) {
          answered.push_back({"no answer", Clock::now() - sent});
          break;
        }
        answered.push_back({ErrorOf(*answer), Clock::now() - sent});
        std::this_thread::sleep_for(kPause);
      }
      const std::lock_guard<std::mutex> guard(lock);
      othersAnswered.insert(othersAnswered.end(), answered.begin(), answered.end());
    });
  }
  Await([&] { return signedIn == kOthers; });
  ASSERT_EQ(signedIn, kOthers);

  Session holder(database);
  Session watcher(database);
  ASSERT_EQ(holder.Run("BEGIN"), "");
  ASSERT_EQ(
      holder.Run("SELECT id FROM accounts WHERE user_id = $1 FOR UPDATE", {lockedUserId}).find("failed"),
      std::string::npos);
  const std::string notOurs = fmt::format("pid NOT IN ({}, {})", holder.Pid(), watcher.Pid());
  const Clock::time_point heldAt = Clock::now();

  // The locked account renames itself again after each answer, as a player whose draw is refused draws again,
  // as often as the server allows.
  std::vector<Answered> lockedAnswered;
  int mostWaiting = 0;
  int mostSessions = 0;
  std::unique_ptr<ServerProcess> another;
  std::string operatorSaid;
  for (int id = 2; Clock::now() - heldAt < kHeld; ++id) {
    const Clock::time_point sent = Clock::now();
    locked.Send(protocol::kChangeDetails, JsonObject{{"displayName", fmt::format("locked{}", id)}}, id);
    const std::optional<net::Message> answer = locked.NextAnswer();
    if (!answer || answer->id != id) {
      ADD_FAILURE() << "The locked account's request " << id << " had no answer";
      break;
    }
    lockedAnswered.push_back({ErrorOf(*answer), Clock::now() - sent});
    std::this_thread::sleep_until(sent + kPause);
    // Nothing of the server's waits on the lock behind its answer: a statement that waits longer than the
    // server waits for any was left behind.
    mostWaiting = std::max(
        mostWaiting, std::stoi(watcher.Run(fmt::format(
                         "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND {} AND "
                         "clock_timestamp() - query_start > interval '{} ms'",
                         notOurs, std::chrono::milliseconds(kDatabaseWait).count()))));
    mostSessions = std::max(
        mostSessions, std::stoi(watcher.Run(fmt::format(
                          "SELECT count(*) FROM pg_stat_activity WHERE datname = 'held' AND {}", notOurs))));
    if (lockCase.startsAnother && !another && Clock::now() - heldAt > kHeld / 3) {
      try {
        another =
            std::make_unique<ServerProcess>(folder.path() / "another", std::nullopt, ServerOptions(database));
        operatorSaid = Session(database).Run("SELECT 'connected'");
      } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
        break;
      }
    }
  }
  EXPECT_EQ(holder.Run("ROLLBACK"), "");
  isRunning = false;
  for (std::thread& thread : others) thread.join();

  Clock::duration longestLocked{};
  for (const Answered& answer : lockedAnswered) {
    longestLocked = std::max(longestLocked, answer.took);
    EXPECT_EQ(answer.error, "busy");
  }
  EXPECT_LE(longestLocked, kDatabaseWait + 1s);
  Clock::duration longestOther{};
  int othersRefused = 0;
  for (const Answered& answer : othersAnswered) {
    longestOther = std::max(longestOther, answer.took);
    EXPECT_TRUE(answer.error.empty() || answer.error == "busy") << answer.error;
    othersRefused += answer.error.empty() ? 0 : 1;
  }
  ASSERT_FALSE(othersAnswered.empty());
  EXPECT_LE(othersRefused * 20, std::ssize(othersAnswered));
  EXPECT_EQ(mostWaiting, 0);
  // Each server's connection, its listener's and one that asks after a wait, and one that was closed and has
  // not yet left the view: more were left behind.
  const int servers = lockCase.startsAnother ? 2 : 1;
  EXPECT_LE(mostSessions, 3 * servers + 1);
  if (lockCase.startsAnother) {
    EXPECT_TRUE(another);
    EXPECT_EQ(operatorSaid, "connected");
  }
  fmt::print(
      "The locked account was answered {} times, the longest in {:.2f} s; the others {} of {} refused, the "
      "longest in {:.2f} s; at most {} sessions of the servers, {} waiting on the lock after an answer\n",
      lockedAnswered.size(), std::chrono::duration<double>(longestLocked).count(), othersRefused,
      othersAnswered.size(), std::chrono::duration<double>(longestOther).count(), mostSessions, mostWaiting);
}

TEST(HeldLockTest, ALockedRowCostsItsOwnAccountsRequestsOnly) {
  HoldOneAccountsRow({.maxConnections = 200, .startsAnother = false});
}

TEST(HeldLockTest, ALockedRowLeavesRoomForAnotherServerAndAnOperator) {
  HoldOneAccountsRow({.maxConnections = 20, .startsAnother = true});
}

// The locked player keeps several requests waiting at once, so that each transaction of requests meets the
// lock several times over, while other players rename themselves one request at a time: each of theirs is
// answered within the bound of its own arrival, however many waits for the lock come before it, as many of
// them are done as while the locked player was quiet, and what each answer says is what the database holds.
TEST(HeldLockTest, QueuedRequestsAreAnsweredWithinTheBoundOfTheirOwnArrival) {
  constexpr int kPlayers = 3;
  constexpr int kLockedWaiting = 8;
  // The lock is held through all three: the locked player is quiet in the first, keeps its line full in the
  // second, and has gone in the third.
  constexpr auto kPhase = 10s;
  constexpr auto kGonePhase = 6s;
  // Long enough that the waits for the lock that a transaction of requests meets add up past it.
  constexpr auto kWait = 4s;
  // As a stopped database is held to.
  constexpr auto kMargin = 1s;
  // Between two requests of a connection, within the server's bound on messages a second.
  constexpr auto kBetween = 70ms;
  TemporaryFolder folder;
  PostgresCluster cluster({});
  cluster.MakeDatabase("queued");
  const std::string database = cluster.ConnectionTo("queued");
  ServerProcess server(folder.path() / "server", std::nullopt, ServerOptions(database, kWait));
  // As the game does, a sign-in answered busy is tried again, for as long as a request may wait.
  const auto signIn = [&](RawClient& client, const std::string& deviceId = protocol::NewSecret()) {
    for (const Clock::time_point until = Clock::now() + kWait + kMargin;;
         std::this_thread::sleep_for(kBetween)) {
      client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", deviceId}});
      const std::optional<net::Message> login = client.NextAnswer();
      if (login && login->op == protocol::kReply) return JsonView(login->body)["userId"].String();
      if (!login || ErrorOf(*login) != "busy" || Clock::now() > until) return std::string();
    }
  };
  const std::string lockedDevice = protocol::NewSecret();
  auto locked = std::make_unique<RawClient>(server.url(), net::Endpoint::Backend, "127.0.0.1");
  const std::string lockedUserId = signIn(*locked, lockedDevice);
  ASSERT_FALSE(lockedUserId.empty());

  Session holder(database);
  ASSERT_EQ(holder.Run("BEGIN"), "");
  ASSERT_EQ(
      holder.Run("SELECT id FROM accounts WHERE user_id = $1 FOR UPDATE", {lockedUserId}).find("failed"),
      std::string::npos);
  Session reader(database);
  const Clock::time_point heldAt = Clock::now();
  const Clock::time_point floodAt = heldAt + kPhase;
  const Clock::time_point goneAt = floodAt + kPhase;
  const Clock::time_point endAt = goneAt + kGonePhase;
  const auto phaseAt = [&](Clock::time_point sent) { return sent < floodAt ? 0 : sent < goneAt ? 1 : 2; };

  struct Player {
    std::string userId;
    // Each answer, and the phase in which its request was sent.
    std::vector<std::pair<Answered, int>> answered;
    // The last name answered as stored.
    std::string lastDone;
  };
  std::vector<Player> players(kPlayers);
  std::vector<std::thread> threads;
  for (Player& player : players) {
    threads.emplace_back([&] {
      RawClient client(server.url(), net::Endpoint::Backend, "127.0.0.1");
      player.userId = signIn(client);
      for (int id = 2; !player.userId.empty() && Clock::now() < endAt; ++id) {
        const std::string name = fmt::format("p{}", id);
        const Clock::time_point sent = Clock::now();
        client.Send(protocol::kChangeDetails, JsonObject{{"displayName", name}}, id);
        const std::optional<net::Message> answer = client.NextAnswer();
        if (!answer || answer->id != id) {
          player.answered.push_back({{"no answer", Clock::now() - sent}, phaseAt(sent)});
          break;
        }
        player.answered.push_back({{ErrorOf(*answer), Clock::now() - sent}, phaseAt(sent)});
        if (player.answered.back().first.error.empty()) player.lastDone = name;
        std::this_thread::sleep_until(sent + kBetween);
      }
    });
  }
  std::this_thread::sleep_until(floodAt);
  // Who is online is written for the others, whose rows nobody holds.
  EXPECT_EQ(reader.Run("SELECT count(*) FROM presence JOIN accounts ON accounts.id = presence.account WHERE "
                       "accounts.user_id <> $1",
                       {lockedUserId}),
            std::to_string(kPlayers));
  // The locked player keeps its line full: another request for each answer, as often as the server allows.
  std::vector<Answered> lockedAnswered;
  std::map<int64_t, Clock::time_point> lockedSentAt;
  const auto sendLocked = [&] {
    const int64_t id = std::ssize(lockedSentAt) + 2;
    if (!lockedSentAt.empty()) std::this_thread::sleep_until(lockedSentAt.rbegin()->second + kBetween);
    lockedSentAt[id] = Clock::now();
    locked->Send(protocol::kChangeDetails, JsonObject{{"displayName", fmt::format("locked{}", id)}}, id);
  };
  for (int index = 0; index < kLockedWaiting; ++index) sendLocked();
  while (lockedAnswered.size() < lockedSentAt.size()) {
    const std::optional<net::Message> answer = locked->NextAnswer();
    if (!answer || !lockedSentAt.contains(answer->id)) {
      ADD_FAILURE() << "The locked player's requests went unanswered";
      break;
    }
    lockedAnswered.push_back({ErrorOf(*answer), Clock::now() - lockedSentAt.at(answer->id)});
    if (Clock::now() < goneAt) sendLocked();
  }
  // It goes, and the time of its logout waits for the lock.
  locked.reset();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(holder.Run("ROLLBACK"), "");

  // Each of the locked player's is answered busy, with nothing done, within the bound.
  Clock::duration longestLocked{};
  for (const Answered& answer : lockedAnswered) {
    EXPECT_EQ(answer.error, "busy");
    longestLocked = std::max(longestLocked, answer.took);
  }
  EXPECT_LE(longestLocked, kWait + kMargin);

  // By phase: quiet, full, gone.
  std::array<Clock::duration, 3> longest{};
  std::array<int, 3> done{};
  std::array<int, 3> refused{};
  for (const Player& player : players) {
    EXPECT_FALSE(player.userId.empty());
    for (const auto& [answer, phase] : player.answered) {
      EXPECT_TRUE(answer.error.empty() || answer.error == "busy") << answer.error;
      EXPECT_LE(answer.took, kWait + kMargin);
      longest[phase] = std::max(longest[phase], answer.took);
      ++(answer.error.empty() ? done : refused)[phase];
    }
    // What was answered done is stored, and nothing answered busy landed after it.
    const std::string stored =
        reader.Run("SELECT display_name FROM accounts WHERE user_id = $1", {player.userId});
    EXPECT_EQ(stored, player.lastDone);
  }
  EXPECT_GT(done[0], 0);
  // The locked player's requests, or its logout, cost the others' little: most of theirs are done as while it
  // was quiet.
  EXPECT_GE(done[1] * 2, done[0]);
  EXPECT_GE(done[2] * 2 * kPhase.count(), done[0] * kGonePhase.count());
  for (const int phase : {1, 2}) EXPECT_LE(refused[phase] * 20, done[phase] + refused[phase]);
  // Nothing of the locked player's landed once the lock went.
  EXPECT_EQ(reader.Run("SELECT count(*) FROM accounts WHERE display_name LIKE 'locked%'"), "0");

  // Once the lock has gone, the player is served again within the bound, as the game tries again after busy.
  const Clock::time_point freedAt = Clock::now();
  RawClient back(server.url(), net::Endpoint::Backend, "127.0.0.1");
  EXPECT_EQ(signIn(back, lockedDevice), lockedUserId);
  std::string freed;
  for (int64_t id = 1000; freed != "stored" && Clock::now() - freedAt < kWait + kMargin; ++id) {
    back.Send(protocol::kChangeDetails, JsonObject{{"displayName", "freed"}}, id);
    const std::optional<net::Message> answer = back.NextAnswer();
    if (!answer || answer->id != id) break;
    freed = ErrorOf(*answer).empty() ? "stored" : ErrorOf(*answer);
    std::this_thread::sleep_for(kBetween);
  }
  EXPECT_EQ(freed, "stored");
  EXPECT_EQ(reader.Run("SELECT display_name FROM accounts WHERE user_id = $1", {lockedUserId}), "freed");
  // And who is online is written for it too.
  EXPECT_TRUE(Await(
      [&] {
        return reader.Run(
                   "SELECT count(*) FROM presence JOIN accounts ON accounts.id = presence.account WHERE "
                   "accounts.user_id = $1",
                   {lockedUserId}) == "1";
      },
      kWait + kMargin));
  fmt::print(
      "While the locked player was quiet the others had {} requests done and {} refused, the longest in "
      "{:.2f} s; while it sent {} requests, answered busy within {:.2f} s, they had {} done and {} refused, "
      "the longest in {:.2f} s; once it had gone, in {} s, {} done and {} refused, the longest in {:.2f} s; "
      "served again {:.2f} s after the lock went\n",
      done[0], refused[0], std::chrono::duration<double>(longest[0]).count(), lockedSentAt.size(),
      std::chrono::duration<double>(longestLocked).count(), done[1], refused[1],
      std::chrono::duration<double>(longest[1]).count(), kGonePhase.count(), done[2], refused[2],
      std::chrono::duration<double>(longest[2]).count(),
      std::chrono::duration<double>(Clock::now() - freedAt).count());
}

}  // namespace
}  // namespace gemward
