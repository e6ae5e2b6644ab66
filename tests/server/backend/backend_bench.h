#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "server/backend/small_content.h"
#include "server/settings.h"

namespace gemward::server {

namespace protocol = net::backend;

// A backend with the small content, fed directly with messages.
class BackendBench : public ServiceHost {
 public:
  // One connection.
  struct Player {
    ConnectionId connection = 0;
    std::string deviceId = protocol::NewSecret();
    std::string token;
    std::string userId;
    int id = 0;
  };

  // The accounts are where the tests keep them, unless a connection string names a database.
  explicit BackendBench(Path dataFolder = {}, BackendOptions options = SmallOptions(),
                        std::optional<std::string> database = std::nullopt,
                        std::chrono::milliseconds databaseWait = Settings().databaseWait)
      : settings{.dataFolder = dataFolder,
                 .database = database.value_or(TestDatabaseFor(dataFolder)),
                 .databaseWait = databaseWait},
        backend(*this, settings, std::move(options)) {}

  Player Connect(const std::string& peer = "127.0.0.1") {
    backend.Open(++lastConnection_, peer, now);
    return {lastConnection_};
  }

  Player Guest(std::string deviceId = protocol::NewSecret()) {
    Player player = Connect();
    player.deviceId = std::move(deviceId);
    SignIn(player, protocol::kDeviceSignIn, {{"deviceId", player.deviceId}});
    return player;
  }

  Json SignIn(Player& player, std::string_view op, JsonObject body) {
    Json reply = Ask(player, op, std::move(body));
    if (!JsonView(reply).Has("authToken")) return reply;
    player.token = JsonView(reply)["authToken"].String();
    player.userId = JsonView(reply)["userId"].String();
    player.id = backend.AccountOf(player.userId).id;
    return reply;
  }

  // The body of the one reply or refusal.
  Json Ask(const Player& player, std::string_view op, Json body) {
    replies_.clear();
    backend.Receive(player.connection, {std::string(op), 1, std::move(body)}, now);
    const std::vector<net::Message> replies = RunWaiting();
    EXPECT_EQ(replies.size(), 1u);
    const net::Message& reply = replies.at(0);
    EXPECT_EQ(reply.op == protocol::kRefusal, JsonView(reply.body).Has("error"));
    return reply.body;
  }

  // Runs what the backend left for later until nothing is left, and gives what it sent meanwhile.
  std::vector<net::Message> RunWaiting() {
    while (!slow_.empty()) {
      for (const auto& then : std::exchange(slow_, {})) then(now);
    }
    return std::exchange(replies_, {});
  }

  Json Event(const Player& player, std::string_view key, JsonObject attributes = {}) {
    JsonObject body{{"key", key}, {"attributes", std::move(attributes)}};
    if (!requestId.empty()) body["requestId"] = requestId;
    if (requestId.empty() && isNamingEvents) body["requestId"] = fmt::format("event-{}", ++eventsNamed_);
    if (isSentAgain) body["isSentAgain"] = true;
    return Ask(player, protocol::kEvent, std::move(body));
  }

  Json Record(const Player& player) { return Event(player, "GetPlayerInfo").at("player_Info"); }

  // What a rooms host with the same key gives: of the pair's room, when the opponent is a player, or else of
  // a search that has waited long enough to be offered the computer. One wait pays one match against the
  // computer, so each such search begins after the last and the bench's clock moves on by its wait. Mode 4
  // takes a casual search's.
  std::string Receipt(const Player& player, int mode, const std::string& room,
                      const Player* opponent = nullptr) {
    const net::Time since = opponent ? now : now + std::chrono::seconds(1);
    if (!opponent) now = since + kSearchWait;
    const net::MatchReceipt receipt{.userId = player.userId,
                                    .room = room,
                                    .mode = mode == 4 ? 1 : mode,
                                    .opponent = opponent ? opponent->userId : "",
                                    .since = since};
    return net::SignReceipt(receipt, settings.ticketKey);
  }

  // As the game starts a match, in a room of its own. Against the computer the game's name is the computer's
  // kind, "SinglePlay_" and a number. The attributes given stay.
  Json StartMatch(const Player& player, int mode, const std::string& game, const Player* opponent = nullptr,
                  JsonObject attributes = {}) {
    attributes.emplace("battleMode", mode);
    attributes.emplace("gameID", game);
    attributes.emplace("enemyID", opponent ? opponent->id : 0);
    if (!attributes.contains("receipt"))
      attributes["receipt"] =
          Receipt(player, mode, opponent ? game : "search-" + protocol::NewSecret(), opponent);
    return Event(player, "UpdatePlayerBeforeBattle", std::move(attributes));
  }

  void SendEncoded(ConnectionId connection, std::string frame) override {
    Send(connection, net::Decode(frame).value());
  }
  void Send(ConnectionId connection, const net::Message& message) override {
    if (message.op == protocol::kPush)
      pushes[connection].push_back(message.body);
    else
      replies_.push_back(message);
  }
  void EndRoomAccess(const std::string& userId, std::optional<net::Time>) override {
    endedRoomAccess.push_back(userId);
  }
  void Disconnect(ConnectionId) override { ADD_FAILURE() << "The backend closed a connection"; }
  void Later(std::function<void(net::Time)> job) override { slow_.push_back(std::move(job)); }
  void RunSlow(std::function<void()> work, std::function<void(net::Time)> then) override {
    work();
    slow_.push_back(std::move(then));
  }

  // What each event goes with while they are set, as the game's go with an id of their own, and with whether
  // this is a try after the first.
  std::string requestId;
  bool isSentAgain = false;
  // Whether each event is given an id of its own otherwise, numbered in the order sent.
  bool isNamingEvents = false;
  net::Time now{std::chrono::seconds(kSmallContentStart)};
  std::map<ConnectionId, std::vector<Json>> pushes;
  std::vector<std::string> endedRoomAccess;
  Settings settings;
  Backend backend;

 private:
  // The small content's wait before the computer is offered, and a second.
  static constexpr net::Duration kSearchWait = std::chrono::seconds(61);

  ConnectionId lastConnection_ = 0;
  int eventsNamed_ = 0;
  std::vector<net::Message> replies_;
  std::vector<std::function<void(net::Time)>> slow_;
};

// Empty for a success.
inline std::string ErrorOf(const Json& reply) { return JsonView(reply)["error"].String(); }

// Whether the record has each key of the expected JSON object, with that value.
inline testing::AssertionResult Holds(const Json& record, std::string_view expected) {
  const Json wanted = ParseJson(expected).value();
  for (const auto& [key, value] : JsonView(wanted).Entries())
    if (JsonView(record)[key].json() != value.json())
      return testing::AssertionFailure() << key << " differs in " << ToText(record);
  return testing::AssertionSuccess();
}

class BackendTest : public testing::Test, public BackendBench {
 protected:
  Player ann = Guest();
};

}  // namespace gemward::server
