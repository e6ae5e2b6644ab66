// The backend's queue: what waits, what is refused, and whose turn comes next. The requests pile up before
// the backend is let run, so the bounds are met exactly.

#include <fmt/format.h>

#include "base/log.h"
#include "server/backend/backend_bench.h"

namespace gemward::server {
namespace {

constexpr size_t kForAnAccount = 64;
constexpr size_t kInAll = 8192;

class QueueTest : public testing::Test, public BackendBench {
 protected:
  Player SignedIn(const std::string& peer, const std::string& deviceId) {
    Player player = Connect(peer);
    player.deviceId = deviceId;
    SignIn(player, protocol::kDeviceSignIn, {{"deviceId", deviceId}});
    return player;
  }

  // Sends the requests and gives how many were refused at once as busy.
  size_t Queue(const Player& player, size_t count, int64_t firstId = 1) {
    size_t refused = 0;
    for (size_t index = 0; index < count; ++index) {
      backend.Receive(player.connection,
                      {std::string(protocol::kProperty), firstId + static_cast<int64_t>(index),
                       JsonObject{{"code", "EnterGameCheck"}}},
                      now);
    }
    for (const net::Message& reply : TakeSent()) refused += IsBusy(reply);
    return refused;
  }

  static bool IsBusy(const net::Message& reply) {
    return reply.op == protocol::kRefusal && JsonView(reply.body)["error"].String() == "busy";
  }

  // What the backend sent before it was let run.
  std::vector<net::Message> TakeSent() {
    std::vector<net::Message> sent = std::move(sentBefore_);
    sentBefore_.clear();
    return sent;
  }

  void Send(ConnectionId connection, const net::Message& message) override {
    if (isHolding_) return sentBefore_.push_back(message);
    BackendBench::Send(connection, message);
  }
  void Later(std::function<void(net::Time)> job) override {
    if (isHolding_) return held_.push_back(std::move(job));
    BackendBench::Later(std::move(job));
  }

  // Holds the backend's turns until Release.
  void Hold() { isHolding_ = true; }
  std::vector<net::Message> Release() {
    isHolding_ = false;
    for (auto& job : std::exchange(held_, {})) BackendBench::Later(std::move(job));
    return RunWaiting();
  }

  bool isHolding_ = false;
  std::vector<net::Message> sentBefore_;
  std::vector<std::function<void(net::Time)>> held_;
  LogCapture log{[](LogLevel level, std::string_view line) { EXPECT_NE(level, LogLevel::Error) << line; }};
  Player ann = Guest();
};

// Many addresses fill the shared bound; what comes after is refused at once, from a connection with nothing
// waiting too, and the server serves on. A connection that goes drops what it had waiting, once.
TEST_F(QueueTest, AFullQueueRefusesBusyAndServesOn) {
  Hold();
  const size_t addresses = kInAll / settings.bounds.waitingPerAddress + 1;
  const size_t connections = settings.bounds.waitingPerAddress / kForAnAccount;
  size_t refused = 0;
  std::vector<Player> players;
  for (size_t address = 0; address < addresses; ++address) {
    for (size_t connection = 0; connection < connections; ++connection) {
      players.push_back(Connect(fmt::format("198.51.100.{}", address)));
      refused += Queue(players.back(), kForAnAccount);
    }
  }
  EXPECT_EQ(refused, addresses * connections * kForAnAccount - kInAll);
  const Player late = Connect("203.0.113.1");
  EXPECT_EQ(Queue(late, 1), 1u);
  EXPECT_EQ(Queue(late, 1), 1u);
  backend.Close(players.front().connection, now);
  backend.Close(players.back().connection, now);

  const std::vector<net::Message> answered = Release();
  EXPECT_EQ(answered.size(), kInAll - kForAnAccount);
  EXPECT_TRUE(std::ranges::none_of(answered, IsBusy));
  EXPECT_EQ(ErrorOf(Ask(late, protocol::kProperty, JsonObject{{"code", "EnterGameCheck"}})), "not signed in");
  EXPECT_TRUE(
      Holds(Ask(ann, protocol::kProperty, JsonObject{{"code", "EnterGameCheck"}}), R"({"minVer": 1})"));
}

// One address, however many connections it opens, holds only its own share of the queue; other addresses,
// and loopback unless it is counted, are served beside it.
TEST_F(QueueTest, OneAddressCannotTakeTheWholeQueue) {
  Hold();
  const size_t share = settings.bounds.waitingPerAddress;
  const auto flood = [&](const std::string& peer, size_t connections) {
    size_t taken = 0;
    for (size_t connection = 0; connection < connections; ++connection)
      taken += kForAnAccount - Queue(Connect(peer), kForAnAccount);
    return taken;
  };
  EXPECT_EQ(flood("198.51.100.9", kInAll / kForAnAccount + 2), share);
  EXPECT_EQ(flood("198.51.100.10", 1), kForAnAccount);
  EXPECT_EQ(flood("127.0.0.1", share / kForAnAccount + 2), share + 2 * kForAnAccount);
  settings.bounds.countsLoopback = true;
  EXPECT_EQ(flood("127.0.0.2", share / kForAnAccount + 2), share);
  EXPECT_EQ(Release().size(), 3 * share + 3 * kForAnAccount);
}

// Addresses take turns, whatever number of connections and accounts each has, and within an address so do
// its accounts, whatever number of connections each has.
TEST_F(QueueTest, AddressesAndTheirAccountsTakeTurns) {
  constexpr size_t kEach = 4;
  const Player many = SignedIn("198.51.100.2", std::string(40, 'm'));
  std::vector<Player> manyConnections{many};
  for (size_t index = 1; index < kEach; ++index)
    manyConnections.push_back(SignedIn("198.51.100.2", many.deviceId));
  const Player one = SignedIn("198.51.100.2", std::string(40, 'o'));
  Hold();
  for (int connection = 0; connection < 8; ++connection)
    Queue(Connect("198.51.100.1"), kEach, 100 + connection * 10);
  for (const Player& player : manyConnections) Queue(player, kEach, 200);
  Queue(one, kEach, 300);

  const std::vector<net::Message> answered = Release();
  ASSERT_EQ(answered.size(), 8 * kEach + kEach * kEach + kEach);
  std::string order;
  for (size_t index = 0; index < 4 * kEach; ++index)
    order += answered[index].id < 200 ? 'x' : answered[index].id < 300 ? 'm' : 'o';
  EXPECT_EQ(order, "xmxoxmxoxmxoxmxo");
}

}  // namespace
}  // namespace gemward::server
