// Several real servers on one PostgreSQL database: clients spread over them, one account's claims raced
// across them, a server killed in the middle of its writes, and what one server tells the players of another.

#include <fmt/format.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "net/rooms/protocol.h"
#include "net/ticket.h"
#include "process/await.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The servers, each with a data folder of its own, one key for the tickets, and the rooms of the region on
// the first, which the others send their players on to.
class Servers {
 public:
  Servers(const Path& folder, int count)
      : folder_(folder),
        database_(PostgresTestDatabaseFor(folder / "accounts")),
        keyFile_(folder / "ticket.key") {
    if (!WriteFile(keyFile_, key_ + "\n", FileAccess::OwnerOnly)) throw std::runtime_error("no key file");
    for (int index = 0; index < count; ++index) servers_.push_back(Start(index));
  }

  int count() const { return std::ssize(servers_); }
  const std::string& url(int index) const { return servers_.at(index)->url(); }
  const std::string& key() const { return key_; }
  server::Database Open() const { return server::Database({}, database_); }
  const std::string& database() const { return database_; }

  void Kill(int index) { servers_.at(index)->Stop(SIGKILL); }
  void Restart(int index) { servers_.at(index) = Start(index); }

 private:
  std::unique_ptr<ServerProcess> Start(int index) {
    std::vector<std::string> options = {"--database", database_, "--ticket-key", keyFile_.string()};
    options.push_back("--region");
    options.push_back(index == 0 ? "asia" : fmt::format("asia={}", url(0)));
    return std::make_unique<ServerProcess>(folder_ / fmt::format("server-{}", index), std::nullopt, options);
  }

  Path folder_;
  std::string database_;
  Path keyFile_;
  std::string key_ = net::NewTicketKey();
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// A connection to a server's backend, which asks one thing at a time and keeps the pushes that come between.
class Player {
 public:
  explicit Player(const std::string& url) : client_(url, net::Endpoint::Backend, "127.0.0.1") {}

  // The reply or refusal; empty once the connection has ended or nothing came in time.
  std::optional<net::Message> Ask(std::string_view op, JsonObject body) {
    client_.Send(op, std::move(body), ++lastId_);
    for (std::optional<net::Message> message = client_.NextAnswer(); message;
         message = client_.NextAnswer()) {
      if (message->op == protocol::kPush) {
        pushes.push_back(std::move(*message));
      } else if (message->id == lastId_) {
        return message;
      }
    }
    return std::nullopt;
  }

  // The game tries a request again that the server was too busy for.
  std::optional<net::Message> AskUntilNotBusy(std::string_view op, const JsonObject& body) {
    for (int attempt = 0;; ++attempt) {
      std::optional<net::Message> answer = Ask(op, body);
      if (!answer || ErrorOf(*answer) != "busy" || attempt == 20) return answer;
      std::this_thread::sleep_for(50ms);
    }
  }

  std::optional<net::Message> Event(std::string_view key, JsonObject attributes = {}) {
    return AskUntilNotBusy(protocol::kEvent, {{"key", key}, {"attributes", std::move(attributes)}});
  }

  // Returns the user id, or empty.
  std::string SignIn(const std::string& deviceId) {
    const std::optional<net::Message> answer =
        AskUntilNotBusy(protocol::kDeviceSignIn, {{"deviceId", deviceId}});
    if (!answer || answer->op != protocol::kReply) return {};
    JsonView body(answer->body);
    token = body["authToken"].String();
    ticket = body["roomTicket"].String();
    return body["userId"].String();
  }

  // The next push, waiting for it as long as the client waits.
  std::optional<net::Message> NextPush() {
    if (!pushes.empty()) {
      net::Message push = std::move(pushes.front());
      pushes.erase(pushes.begin());
      return push;
    }
    for (std::optional<net::Message> message = client_.NextAnswer(); message; message = client_.NextAnswer())
      if (message->op == protocol::kPush) return message;
    return std::nullopt;
  }

  static std::string ErrorOf(const net::Message& answer) {
    return answer.op == protocol::kRefusal ? JsonView(answer.body)["error"].String() : "";
  }

  std::string token;
  std::string ticket;
  std::vector<net::Message> pushes;

 private:
  RawClient client_;
  int64_t lastId_ = 0;
};

bool IsReply(const std::optional<net::Message>& answer) { return answer && answer->op == protocol::kReply; }

int64_t Number(server::Database& database, const std::string& query, const std::string& value = {}) {
  server::Database::Statement statement =
      value.empty() ? database.Query(query) : database.Query(query, value);
  return statement->Step() ? statement->Int64(0) : -1;
}

// What the requests of these causes booked for the account, item by item.
std::map<std::string, int64_t> Booked(server::Database& database, const std::string& userId) {
  server::Database::Statement rows = database.Query(
      "SELECT ledger.item_type, ledger.item, SUM(ledger.change) FROM ledger JOIN accounts ON accounts.id = "
      "ledger.account WHERE accounts.user_id = ? AND ledger.cause IN ('CLAIM_GIFT_AND_USERGIFT_V2', "
      "'UpdatePlayerAfterBattle_2') GROUP BY ledger.item_type, ledger.item",
      userId);
  std::map<std::string, int64_t> booked;
  while (rows->Step()) booked[fmt::format("{}/{}", rows->Int(0), rows->Text(1))] = rows->Int64(2);
  return booked;
}

// A request number that two accounts or two causes share was handed out twice.
void ExpectEachRequestNumberOnce(server::Database& database) {
  EXPECT_EQ(Number(database,
                   "SELECT COUNT(*) FROM (SELECT request FROM ledger WHERE request > 0 GROUP BY request "
                   "HAVING COUNT(DISTINCT account) > 1 OR COUNT(DISTINCT cause) > 1) AS shared"),
            0);
}

// The gifts, and a match against the computer after a long search, started and reported. A search that
// began `later` than another overlapped it, since both waited until now.
struct Claims {
  JsonObject gifts{{"GIFTIDLIST", JsonArray{1, 2, 3}}};
  JsonObject start;
  JsonObject report;

  Claims(const Servers& servers, const std::string& userId, const std::string& game,
         net::Duration later = {}) {
    const net::MatchReceipt receipt{
        .userId = userId,
        .room = game,
        .mode = 1,
        .since =
            std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now() - 30min) + later};
    start = {{"battleMode", 4},
             {"gameID", game},
             {"enemyID", 0},
             {"receipt", net::SignReceipt(receipt, servers.key())}};
    report = {{"battleMode", 4}, {"gameID", game}, {"isWin", 1}, {"silverCoin", 20}};
  }

  // True when each was answered.
  bool Make(Player& player) const {
    return player.Event("CLAIM_GIFT_AND_USERGIFT_V2", gifts) &&
           player.Event("UpdatePlayerBeforeBattle", start) &&
           player.Event("UpdatePlayerAfterBattle_2", report);
  }
};

class ManyServersTest : public testing::TestWithParam<int> {
 protected:
  TemporaryFolder folder;
};

TEST_P(ManyServersTest, OneAccountsClaimsRacedAcrossTheServersPayOnce) {
  Servers servers(folder.path(), GetParam());

  // What the claims pay when they are made once, on one server.
  Player alone(servers.url(0));
  const std::string control = alone.SignIn(protocol::NewSecret());
  ASSERT_FALSE(control.empty());
  ASSERT_TRUE(Claims(servers, control, "control").Make(alone));

  // Accounts made on every server, whose claims each server then makes at once: each its own match against
  // the computer, of a search of its own that overlapped the others, as from several devices.
  constexpr int kAccounts = 6;
  std::vector<std::string> userIds;
  std::vector<std::thread> racers;
  std::atomic<int> unanswered = 0;
  for (int account = 0; account < kAccounts; ++account) {
    const std::string deviceId = protocol::NewSecret();
    Player maker(servers.url(account % servers.count()));
    userIds.push_back(maker.SignIn(deviceId));
    ASSERT_FALSE(userIds.back().empty());
    for (int server = 0; server < servers.count(); ++server) {
      const Claims claims(servers, userIds.back(), fmt::format("race-{}-{}", account, server), server * 1s);
      racers.emplace_back([&, url = servers.url(server), deviceId, claims] {
        Player racer(url);
        if (racer.SignIn(deviceId).empty() || !claims.Make(racer)) ++unanswered;
      });
    }
  }
  for (std::thread& racer : racers) racer.join();
  EXPECT_EQ(unanswered, 0);

  server::Database database = servers.Open();
  const std::map<std::string, int64_t> once = Booked(database, control);
  ASSERT_FALSE(once.empty());
  for (const std::string& userId : userIds) EXPECT_EQ(Booked(database, userId), once) << userId;
  EXPECT_EQ(server::AuditLedger(database), std::vector<std::string>());
  ExpectEachRequestNumberOnce(database);
}

INSTANTIATE_TEST_SUITE_P(TwoAndFour, ManyServersTest, testing::Values(2, 4));

// A player's account as a writer made it, and how far its requests were answered.
struct Made {
  int server = 0;
  std::string userId;
  std::string deviceId;
  bool areClaimsAnswered = false;
};

// Signs accounts up one after another on one server and makes their claims, until told to stop or the server
// goes away.
class Writer {
 public:
  Writer(const Servers& servers, int server, std::vector<Made>& made, std::mutex& mutex)
      : thread_([this, &servers, server, url = servers.url(server), &made, &mutex] {
          try {
            for (int round = 0; !stop_; ++round) {
              Player player(url);
              const std::string deviceId = protocol::NewSecret();
              const std::string userId = player.SignIn(deviceId);
              if (userId.empty()) return;
              size_t mine = 0;
              {
                const std::lock_guard hold(mutex);
                mine = made.size();
                made.push_back({server, userId, deviceId});
              }
              if (!Claims(servers, userId, fmt::format("write-{}", round)).Make(player)) return;
              const std::lock_guard hold(mutex);
              made[mine].areClaimsAnswered = true;
            }
          } catch (const std::exception&) {
            // The server has gone: a connection cannot be had.
          }
        }) {}
  ~Writer() { Stop(); }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(ManyServersKillTest, AServerKilledInItsWritesLosesNothingThatItAnsweredAndLeavesNothingHalfDone) {
  const TemporaryFolder folder;
  Servers servers(folder.path(), 2);
  std::vector<Made> made;
  std::mutex mutex;
  {
    std::vector<std::unique_ptr<Writer>> writers;
    writers.reserve(4);
    // How many accounts had their claims answered, of those that a server made from the given one on.
    const auto answeredSince = [&](int server, size_t from) {
      const std::lock_guard hold(mutex);
      return std::count_if(
          made.begin() + static_cast<std::ptrdiff_t>(std::min(from, made.size())), made.end(),
          [&](const Made& account) { return account.server == server && account.areClaimsAnswered; });
    };
    for (int index = 0; index < 4; ++index)
      writers.push_back(std::make_unique<Writer>(servers, index % 2, made, mutex));
    // Killed once each server has answered a few, while its writers go on.
    for (const int server : {0, 1})
      ASSERT_TRUE(Await([&] { return answeredSince(server, 0) >= 4; }))
          << "server " << server << " answered too few";
    servers.Kill(0);
    servers.Restart(0);
    const size_t restartedAt = [&] {
      const std::lock_guard hold(mutex);
      return made.size();
    }();
    // The restarted server takes writers again beside the one that went on.
    for (int index = 0; index < 2; ++index)
      writers.push_back(std::make_unique<Writer>(servers, 0, made, mutex));
    for (const int server : {0, 1}) {
      ASSERT_TRUE(Await([&] { return answeredSince(server, restartedAt) >= 2; }))
          << "server " << server << " answered too few after the restart";
    }
  }

  server::Database database = servers.Open();
  int answered = 0;
  const std::map<std::string, int64_t> paid = [&] {
    for (const Made& account : made)
      if (account.areClaimsAnswered) return Booked(database, account.userId);
    return std::map<std::string, int64_t>();
  }();
  ASSERT_FALSE(paid.empty());
  for (const Made& account : made) {
    EXPECT_EQ(Number(database, "SELECT COUNT(*) FROM accounts WHERE user_id = ?", account.userId), 1)
        << account.userId;
    if (!account.areClaimsAnswered) continue;
    ++answered;
    EXPECT_EQ(Booked(database, account.userId), paid) << account.userId;
  }
  EXPECT_GT(answered, 8);
  EXPECT_EQ(server::AuditLedger(database), std::vector<std::string>());
  ExpectEachRequestNumberOnce(database);

  // An account that the killed server made is there for the one started in its place.
  const auto first = std::ranges::find(made, 0, &Made::server);
  ASSERT_NE(first, made.end());
  Player again(servers.url(0));
  EXPECT_EQ(again.SignIn(first->deviceId), first->userId);
}

int64_t InGameId(server::Database& database, const std::string& userId);

// Other clients that write one account's row again and again, each in a transaction that holds the row for
// a while, and the other waiting for it, as a busy player's requests on other servers may: a serializable
// transaction that writes the row meanwhile fails however often it is run again at once.
class RowWriters {
 public:
  RowWriters(const std::string& database, int64_t account) {
    for (int writer = 0; writer < 2; ++writer) {
      threads_.emplace_back([this, connection = PQconnectdb(database.c_str()), account] {
        const std::string update =
            fmt::format("BEGIN; UPDATE accounts SET push_id = push_id WHERE id = {}", account);
        while (!stop_) {
          PQclear(PQexec(connection, update.c_str()));
          ++updates_;
          std::this_thread::sleep_for(20ms);
          PQclear(PQexec(connection, "COMMIT"));
        }
        PQfinish(connection);
      });
    }
  }
  ~RowWriters() { Stop(); }

  // Once both writers have written the row, and one holds it.
  bool AwaitHeld() {
    return Await([this] { return updates_ >= 2; });
  }

  void Stop() {
    stop_ = true;
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::atomic<int> updates_ = 0;
  std::vector<std::thread> threads_;
};

// Meanwhile the server tries them a few at a time, and its other players are answered as ever.
TEST(ManyServersContentionTest, TheTimesOfLogoutsThatMeetConflictsAreStoredOnceTheyEnd) {
  const TemporaryFolder folder;
  Servers servers(folder.path(), 2);
  server::Database database = servers.Open();
  constexpr int kPlayers = 16;
  Player bystander(servers.url(1));
  ASSERT_FALSE(bystander.SignIn(protocol::NewSecret()).empty());
  std::vector<std::unique_ptr<Player>> players;
  std::vector<int64_t> accounts;
  for (int index = 0; index < kPlayers; ++index) {
    players.push_back(std::make_unique<Player>(servers.url(1)));
    accounts.push_back(InGameId(database, players.back()->SignIn(protocol::NewSecret())));
  }
  const auto unstored = [&] {
    return Number(database, fmt::format("SELECT COUNT(*) FROM accounts WHERE logout_time = 0 AND id IN ({})",
                                        fmt::join(accounts, ", ")));
  };
  ASSERT_EQ(unstored(), kPlayers);

  {
    std::vector<std::unique_ptr<RowWriters>> writers;
    writers.reserve(accounts.size());
    for (const int64_t account : accounts)
      writers.push_back(std::make_unique<RowWriters>(servers.database(), account));
    for (const auto& writer : writers) ASSERT_TRUE(writer->AwaitHeld()) << "a row's writers did not start";
    players.clear();
    // The tries that the server makes meet the writers.
    std::chrono::steady_clock::duration longest{};
    for (const auto end = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < end;) {
      const auto asked = std::chrono::steady_clock::now();
      const std::optional<net::Message> answer =
          bystander.Ask(protocol::kEvent, {{"key", "GetPlayerInfo"}, {"attributes", JsonObject()}});
      longest = std::max(longest, std::chrono::steady_clock::now() - asked);
      ASSERT_TRUE(IsReply(answer)) << (answer ? ToText(answer->body) : "no answer");
      // Within what the server takes from one connection.
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_LT(longest, 1s) << std::chrono::duration<double>(longest).count() << " s";
  }
  Await([&] { return unstored() == 0; });
  EXPECT_EQ(unstored(), 0);
}

int64_t InGameId(server::Database& database, const std::string& userId) {
  return Number(database, "SELECT id FROM accounts WHERE user_id = ?", userId);
}

// Whether the viewer sees the player online, once it does or the patience is out: a server tells the
// database who is online there ten times a second.
bool IsOnlineTo(Player& viewer, int64_t id, bool expected) {
  bool isOnline = !expected;
  Await(
      [&] {
        const std::optional<net::Message> found = viewer.Event("SEARCH_PLAYER", {{"inGameID", id}});
        isOnline = found && JsonView(found->body)["player_Info"]["isOnline"].Bool();
        return isOnline == expected;
      },
      60s, 50ms);
  return isOnline;
}

TEST(ManyServersPushTest, WhatOneServerDoesReachesThePlayersAndRoomsOfAnother) {
  const TemporaryFolder folder;
  Servers servers(folder.path(), 2);
  server::Database database = servers.Open();

  // Signed in on the first server, seen online from the second, and offline once it has gone.
  const std::string deviceId = protocol::NewSecret();
  Player older(servers.url(0));
  const std::string userId = older.SignIn(deviceId);
  ASSERT_TRUE(IsReply(older.Event("OnPlayerEnterGame", {{"deviceID", deviceId}})));
  Player friendly(servers.url(1));
  ASSERT_FALSE(friendly.SignIn(protocol::NewSecret()).empty());
  EXPECT_TRUE(IsOnlineTo(friendly, InGameId(database, userId), true));
  auto brief = std::make_unique<Player>(servers.url(0));
  const int64_t briefId = InGameId(database, brief->SignIn(protocol::NewSecret()));
  EXPECT_TRUE(IsOnlineTo(friendly, briefId, true));
  brief.reset();
  EXPECT_FALSE(IsOnlineTo(friendly, briefId, false));

  // The same player entering the game on the second server sends the first one's session back to the title.
  Player newer(servers.url(1));
  ASSERT_EQ(newer.SignIn(deviceId), userId);
  ASSERT_TRUE(IsReply(newer.Event("OnPlayerEnterGame", {{"deviceID", protocol::NewSecret()}})));
  std::optional<net::Message> push = older.NextPush();
  // Its own entering comes first.
  while (push && JsonView(push->body)["latestAuthToken"].String() == protocol::Digest(older.token))
    push = older.NextPush();
  ASSERT_TRUE(push);
  EXPECT_EQ(JsonView(push->body)["type"].String(), "EnterGame");
  EXPECT_EQ(JsonView(push->body)["latestAuthToken"].String(), protocol::Digest(newer.token));

  // The password attempts for one name are counted across the servers together.
  for (int attempt = 0; attempt < 6; ++attempt) {
    Player guesser(servers.url(attempt % 2));
    const std::optional<net::Message> answer =
        guesser.Ask(protocol::kPasswordSignIn, {{"userName", "nobody-here"}, {"password", "guess"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(Player::ErrorOf(*answer), attempt < 5 ? "unrecognised" : "too many attempts") << attempt;
  }

  // The second server sends the player to the region's rooms on the first, which take its ticket, and its
  // signing out there ends its access to them.
  RawClient door(servers.url(1), net::Endpoint::Rooms, "127.0.0.1");
  door.Send(net::room_op::kHello, JsonObject{{"ticket", newer.ticket}, {"version", "1"}, {"region", "asia"}});
  const std::optional<net::Message> redirect = door.NextAnswer();
  ASSERT_TRUE(redirect);
  ASSERT_EQ(redirect->op, net::room_op::kRedirect);
  EXPECT_EQ(JsonView(redirect->body)["address"].String(), servers.url(0));
  RawClient rooms(servers.url(0), net::Endpoint::Rooms, "127.0.0.1");
  rooms.Send(net::room_op::kHello, JsonObject{{"ticket", newer.ticket}, {"version", "1"}});
  const std::optional<net::Message> welcome = rooms.NextAnswer();
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->op, net::room_op::kWelcome);
  const auto signedOutAt = Clock::now();
  ASSERT_TRUE(IsReply(newer.Ask(protocol::kSignOut, {})));
  for (std::optional<net::Message> message = rooms.Next(); message; message = rooms.Next()) {
  }
  EXPECT_LT(Clock::now() - signedOutAt, 5s);
}

}  // namespace
}  // namespace gemward
