// Clients that try to take what the other players need, over real sockets to a server in this process, while
// honest players go on being served.

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "net/backend_protocol.h"
#include "net/rooms/protocol.h"
#include "net/sockets/socket_connector.h"
#include "process/raw_client.h"
#include "server/backend/backend.h"
#include "server/socket_host.h"
#include "services/backend/backend_client.h"
#include "services/network_test.h"

namespace gemward {
namespace {

using Clock = std::chrono::steady_clock;

// A line break, text turned around, and names of nothing visible.
constexpr const char* kHidingNames[] = {"next\u0085line", "\u202Enna", "\u200B\u200B\u200B", "\u0301\u0301",
                                        "ann\u2028bob"};

net::Time WallNow() { return std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()); }

// Polls in real time until the condition holds. False when it takes absurdly long.
bool Await(const std::function<bool()>& condition, auto&... clients) {
  for (const auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
    (clients.Poll(WallNow()), ...);
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

class AbuseTest : public testing::Test {
 protected:
  AbuseTest() { settings.bounds.countsLoopback = true; }

  void Start() { host.emplace(settings, server::MakeBackend); }

  std::string Ticket(const std::string& userId) {
    return net::SignTicket(userId, WallNow() + net::backend::kTicketLife, settings.ticketKey);
  }

  // A room client from 127.0.0.1 that has said hello.
  std::unique_ptr<Guest> Honest(const std::string& name) {
    auto guest = std::make_unique<Guest>(*connector, name, settings.ticketKey);
    guest->client.Connect("1");
    EXPECT_TRUE(Await([&] { return guest->client.isConnected(); }, guest->client));
    return guest;
  }

  // Two honest players meet through matchmaking and pass an event: the time that it takes.
  Clock::duration HonestMatch(const std::string& names) {
    const auto start = Clock::now();
    std::unique_ptr<Guest> ann = Honest(names + "a");
    std::unique_ptr<Guest> bob = Honest(names + "b");
    ann->client.CreateRoom({.properties = {{"C0", 7}}});
    EXPECT_TRUE(Await([&] { return ann->client.isInRoom(); }, ann->client)) << names;
    bob->client.JoinRandomRoom("C0 = 7");
    EXPECT_TRUE(
        Await([&] { return bob->client.isInRoom() && ann->client.otherPlayer(); }, ann->client, bob->client))
        << names;
    ann->client.RaiseEvent(8, "hello");
    EXPECT_TRUE(Await([&] { return std::ranges::count(bob->notices, "1 raised 8 hello") == 1; }, ann->client,
                      bob->client))
        << names;
    return Clock::now() - start;
  }

  // An honest player signs in with a new device: the time that it takes.
  Clock::duration HonestSignIn() {
    const auto start = Clock::now();
    BackendClient honest(*connector, folder.path() / fmt::format("login{}", ++signIns_));
    honest.Send(net::backend::kDeviceSignIn, {{"deviceId", honest.deviceId()}, {"displayName", "Ann"}},
                [](const BackendReply&) {});
    EXPECT_TRUE(Await([&] { return !honest.roomTicket().empty(); }, honest));
    return Clock::now() - start;
  }

  // Hello, then the server's answer.
  std::optional<net::Message> SayHello(RawClient& client, const std::string& userId) {
    client.Send(net::room_op::kHello, JsonObject{{"ticket", Ticket(userId)}, {"version", "1"}});
    return client.NextAnswer();
  }

  // Creates a room in the lobby of the honest players, and gives the answer.
  static std::optional<net::Message> Create(RawClient& client, JsonObject properties,
                                            JsonObject roomSettings = {}) {
    client.Send(net::room_op::kCreate, JsonObject{{"lobby", "GameLobby"},
                                                  {"maxPlayers", 2},
                                                  {"properties", std::move(properties)},
                                                  {"settings", std::move(roomSettings)},
                                                  {"player", JsonObject{}}});
    return client.NextAnswer();
  }

  LogCapture log{[](LogLevel level, std::string_view line) { EXPECT_NE(level, LogLevel::Error) << line; }};
  TemporaryFolder folder;
  server::Settings settings{.dataFolder = folder.path() / "data"};
  std::optional<server::SocketHost> host;
  std::optional<net::SocketConnector> connector;
  int signIns_ = 0;
};

TEST_F(AbuseTest, OneAddressWithManyAccountsCannotFillTheRoomsOrKeepThemOpen) {
  settings.bounds.rooms = 60;
  Start();
  connector.emplace(host->url());
  const Clock::duration usual = HonestMatch("before");

  // Each account makes room after room, asking for them to be kept for ten minutes once empty.
  int created = 0;
  int refused = 0;
  for (int account = 0; account < 20; ++account) {
    RawClient attacker(host->url(), net::Endpoint::Rooms, "127.0.0.9");
    ASSERT_EQ(SayHello(attacker, fmt::format("attacker{}", account))->op, net::room_op::kWelcome);
    for (int room = 0; room < 8; ++room) {
      const std::optional<net::Message> answer =
          Create(attacker, {{"C0", 1}}, {{"emptyRoomTtl", 600'000}, {"playerTtl", 600'000}});
      ASSERT_TRUE(answer);
      if (answer->op == net::room_op::kFailed) {
        EXPECT_EQ(answer->body.at("code"), static_cast<int>(net::RoomError::TooManyRooms));
        ++refused;
        continue;
      }
      ++created;
      attacker.Send(net::room_op::kLeave, JsonObject{});
      EXPECT_EQ(attacker.NextAnswer()->op, net::room_op::kLeft);
    }
  }
  // Four open rooms to an account, and thirty a minute to the address.
  EXPECT_EQ(created, settings.bounds.roomsPerAddress);
  EXPECT_EQ(refused, 20 * 8 - created);
  EXPECT_LT(HonestMatch("during"), usual + 2s);
}

TEST_F(AbuseTest, WhatAFlooderHadQueuedIsDroppedWithIt) {
  Start();
  connector.emplace(host->url());
  const std::string deviceId(40, 'f');
  const auto signIn = [&](RawClient& client) {
    client.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", deviceId}, {"displayName", "Start"}}, 1);
    std::optional<net::Message> reply = client.Next();
    EXPECT_EQ(reply.value().op, net::backend::kReply);
    return std::string(reply->body.at("displayName").as_string());
  };
  {
    RawClient flooder(host->url(), net::Endpoint::Backend, "127.0.0.9");
    signIn(flooder);
    // More at once than a connection may send: it is cut off at the 101st, read with the rest.
    flooder.Burst([&] {
      for (int count = 0; count < 101; ++count) {
        flooder.Send(net::backend::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", count)}},
                     10 + count);
      }
    });
    while (flooder.Next()) {
    }
  }
  // The honest are answered meanwhile, and the flood's requests that still waited were never run. How many
  // ran before it was cut off is a matter of threads; the server's own test counts them.
  EXPECT_LT(HonestSignIn(), 2s);
  RawClient later(host->url(), net::Endpoint::Backend, "127.0.0.9");
  EXPECT_NE(signIn(later), "n99");
}

TEST_F(AbuseTest, ABusyAccountWaitsForItsOwnWorkAndTheRestAreServed) {
  Start();
  connector.emplace(host->url());
  // One account on many connections, each of which sends as many writes as it may at once.
  const std::string deviceId(40, 'b');
  std::vector<std::unique_ptr<RawClient>> busy;
  for (int index = 0; index < 40; ++index) {
    auto& client =
        *busy.emplace_back(std::make_unique<RawClient>(host->url(), net::Endpoint::Backend, "127.0.0.9"));
    client.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", deviceId}}, 1);
    ASSERT_EQ(client.Next()->op, net::backend::kReply);
  }
  for (int count = 0; count < 60; ++count) {
    for (auto& client : busy)
      client->Send(net::backend::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", count)}},
                   2 + count);
  }
  const auto start = Clock::now();
  EXPECT_LT(HonestSignIn(), 1s);

  // Each busy request is answered, many of them with "busy", and none waits long.
  int busyRefusals = 0;
  for (auto& client : busy) {
    for (int count = 0; count < 60; ++count) {
      const std::optional<net::Message> answer = client->Next();
      ASSERT_TRUE(answer);
      busyRefusals += answer->op == net::backend::kRefusal;
    }
  }
  EXPECT_GT(busyRefusals, 0);
  EXPECT_LT(Clock::now() - start, 10s);
}

// Many connections of one address, each within its own bound, that sign in again and again: the address
// reaches its share of the backend's queue, and a player from another address is answered in full.
TEST_F(AbuseTest, OneAddressCannotCrowdAnotherOutOfTheBackend) {
  Start();
  const JsonObject crowdDevice{{"deviceId", std::string(40, 'c')}};
  std::vector<std::unique_ptr<RawClient>> crowd;
  crowd.reserve(200);
  for (int index = 0; index < 200; ++index)
    crowd.push_back(std::make_unique<RawClient>(host->url(), net::Endpoint::Backend, "127.0.0.9"));
  crowd.front()->Send(net::backend::kDeviceSignIn, crowdDevice, 1);
  ASSERT_EQ(crowd.front()->Next()->op, net::backend::kReply);
  RawClient honest(host->url(), net::Endpoint::Backend, "127.0.0.1");
  honest.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", std::string(40, 'h')}}, 1);
  ASSERT_EQ(honest.Next()->op, net::backend::kReply);

  constexpr int kEach = 64;
  int asked = 0;
  for (size_t index = 0; index < crowd.size(); ++index) {
    crowd[index]->Burst([&] {
      for (int count = 0; count < kEach; ++count)
        crowd[index]->Send(net::backend::kDeviceSignIn, crowdDevice, 2);
    });
    if (index % 10 == 9) {
      for (int count = 0; count < 3; ++count)
        honest.Send(net::backend::kProperty, JsonObject{{"code", "EnterGameCheck"}}, 10 + asked++);
    }
  }
  int answered = 0;
  for (int count = 0; count < asked; ++count) {
    const std::optional<net::Message> answer = honest.Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->op, net::backend::kReply) << ToText(answer->body);
    answered += answer->op == net::backend::kReply;
  }
  EXPECT_EQ(answered, 60);
  int busy = 0;
  for (auto& client : crowd) {
    for (int count = 0; count < kEach; ++count) {
      const std::optional<net::Message> answer = client->Next();
      ASSERT_TRUE(answer);
      busy += answer->op == net::backend::kRefusal && answer->body.at("error") == "busy";
    }
  }
  EXPECT_GT(busy, 0);
}

TEST_F(AbuseTest, AskingForALongRoomListOverAndOverIsBoundedAndDelaysNobody) {
  settings.bounds.countsLoopback = false;
  Start();
  connector.emplace(host->url());
  for (int account = 0; account < 100; ++account) {
    RawClient creator(host->url(), net::Endpoint::Rooms, "127.0.0.9");
    ASSERT_EQ(SayHello(creator, fmt::format("creator{}", account))->op, net::room_op::kWelcome);
    for (int room = 0; room < 4; ++room) {
      ASSERT_EQ(Create(creator, {{"C0", 1}, {"name", std::string(200, 'r')}})->op, net::room_op::kJoined);
      creator.Send(net::room_op::kLeave, JsonObject{});
      ASSERT_EQ(creator.NextAnswer()->op, net::room_op::kLeft);
    }
  }
  const Clock::duration usual = HonestMatch("before");

  // Watchers re-enter the lobby every 10 ms for three seconds, and read what they are sent.
  std::vector<std::thread> watchers;
  std::vector<int> lists(10);
  for (size_t index = 0; index < lists.size(); ++index) {
    watchers.emplace_back([&, index] {
      RawClient watcher(host->url(), net::Endpoint::Rooms, "127.0.0.8");
      ASSERT_EQ(SayHello(watcher, fmt::format("watcher{}", index))->op, net::room_op::kWelcome);
      std::atomic<bool> isAsking = true;
      std::thread reader([&] {
        while (std::optional<net::Message> message = watcher.Next()) {
          if (message->op == net::room_op::kRoomList && message->body.at("rooms").as_array().size() > 100)
            ++lists[index];
          if (!isAsking && message->op == net::room_op::kLobbyJoined) break;
        }
      });
      for (const auto end = Clock::now() + 3s; Clock::now() < end;) {
        watcher.Send(net::room_op::kJoinLobby, JsonObject{{"lobby", "GameLobby"}});
        std::this_thread::sleep_for(10ms);
      }
      isAsking = false;
      watcher.Send(net::room_op::kJoinLobby, JsonObject{{"lobby", "GameLobby"}});
      reader.join();
    });
  }
  EXPECT_LT(HonestMatch("during"), usual + 1s);
  for (std::thread& watcher : watchers) watcher.join();
  // A whole list at once, and then one every two seconds at most.
  for (const int count : lists) {
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
  }
}

// However the player's access ends, from its own client or by an operator's hand in the database, the
// rooms close its connections and refuse its ticket, while the others play on.
TEST_F(AbuseTest, SigningOutOrABanEndsTheRoomAccessOfItsTicket) {
  Start();
  connector.emplace(host->url());
  const Clock::duration usual = HonestMatch("before");
  const std::function<void(BackendClient&)> ends[] = {
      [&](BackendClient& backend) {
        bool isSignedOut = false;
        backend.Send(net::backend::kSignOut, {}, [&](const BackendReply&) { isSignedOut = true; });
        EXPECT_TRUE(Await([&] { return isSignedOut; }, backend));
      },
      [&](BackendClient& backend) {
        SQLite::Database(folder.path() / "data" / "accounts.db", SQLite::OPEN_READWRITE, 5000)
            .exec(fmt::format("UPDATE accounts SET is_banned = 1 WHERE user_id = '{}'", backend.userId()));
      },
  };
  for (size_t way = 0; way < std::size(ends); ++way) {
    BackendClient backend(*connector, folder.path() / fmt::format("ended{}", way));
    backend.Send(net::backend::kDeviceSignIn, {{"deviceId", backend.deviceId()}, {"displayName", "Ann"}},
                 [](const BackendReply&) {});
    ASSERT_TRUE(Await([&] { return !backend.roomTicket().empty(); }, backend));
    std::string ticket = backend.roomTicket();
    RoomClient rooms(*connector, [&] { return ticket; });
    rooms.Connect("1");
    ASSERT_TRUE(Await([&] { return rooms.isConnected(); }, rooms));

    const auto start = Clock::now();
    ends[way](backend);
    EXPECT_TRUE(Await([&] { return !rooms.isConnected(); }, backend, rooms)) << way;
    EXPECT_LT(Clock::now() - start, 4s) << way;
    RawClient again(host->url(), net::Endpoint::Rooms, "127.0.0.1");
    again.Send(net::room_op::kHello, JsonObject{{"ticket", ticket}, {"version", "1"}});
    const std::optional<net::Message> answer = again.Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->op, net::room_op::kFailed) << way;
    EXPECT_EQ(answer->body.at("code"), static_cast<int>(net::RoomError::BadTicket)) << way;
  }
  EXPECT_LT(HonestMatch("after"), usual + 1s);
}

// Names that would turn or break the line that others read them on, or show nothing, are refused wherever a
// player gives one, and what was kept stays.
TEST_F(AbuseTest, NamesThatHideOrBreakTheirLineAreRefusedOnTheWire) {
  Start();
  connector.emplace(host->url());
  RawClient client(host->url(), net::Endpoint::Backend, "127.0.0.9");
  const auto ask = [&](std::string_view op, JsonObject body) {
    client.Send(op, std::move(body), 1);
    std::optional<net::Message> answer = client.Next();
    EXPECT_TRUE(answer);
    return answer.value_or(net::Message{});
  };
  const auto isRefused = [](const net::Message& answer, std::string_view field) {
    const JsonView body(answer.body);
    return answer.op == net::backend::kRefusal && body["error"].String() == "bad request" &&
           body["field"].String() == field;
  };
  Json sample;
  const auto saveDeck = [&](std::string_view name) {
    const JsonObject deck{{"deckId", "d"},
                          {"deckName", name},
                          {"champId", sample.at("champId")},
                          {"deckCardsId", sample.at("deckCardsId")}};
    return ask(
        net::backend::kEvent,
        {{"key", "SaveDeckList"}, {"attributes", JsonObject{{"deckList", JsonArray{Json(ToText(deck))}}}}});
  };
  const std::string deviceId(40, 'n');
  for (const char* bad : kHidingNames) {
    EXPECT_TRUE(isRefused(ask(net::backend::kDeviceSignIn, {{"deviceId", deviceId}, {"displayName", bad}}),
                          "displayName"))
        << bad;
  }
  ASSERT_EQ(ask(net::backend::kDeviceSignIn, {{"deviceId", deviceId}, {"displayName", "Zoë"}}).op,
            net::backend::kReply);
  // A deck that keeps to the rules, of cards that every new account owns.
  sample = ask(net::backend::kEvent, {{"key", "GetSampleDecks"}}).body.at("sampleDeck1");
  for (const char* bad : kHidingNames) {
    EXPECT_TRUE(isRefused(ask(net::backend::kChangeDetails, {{"displayName", bad}}), "displayName")) << bad;
    EXPECT_TRUE(isRefused(saveDeck(bad), "deckName")) << bad;
  }
  EXPECT_EQ(saveDeck("Zoë's").op, net::backend::kReply);

  RawClient later(host->url(), net::Endpoint::Backend, "127.0.0.9");
  later.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", deviceId}}, 1);
  EXPECT_EQ(later.Next().value().body.at("displayName"), "Zoë");
}

// Accounts cost nothing, so that an address that makes them without end would have rooms without end.
TEST_F(AbuseTest, OneAddressCanMakeOnlySoManyAccounts) {
  Start();
  connector.emplace(host->url());
  const Clock::duration usual = HonestSignIn();
  RawClient maker(host->url(), net::Endpoint::Backend, "127.0.0.9");
  int made = 0;
  for (int device = 0; device < 30; ++device) {
    maker.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", fmt::format("{:040}", device)}},
               1 + device);
    const std::optional<net::Message> answer = maker.Next();
    ASSERT_TRUE(answer);
    if (answer->op == net::backend::kReply) {
      ++made;
    } else {
      EXPECT_EQ(answer->body.at("error"), "too many attempts");
    }
  }
  EXPECT_EQ(made, settings.bounds.signUpsPerAddress);
  // A device that has its account signs in again, and another address is served as usual.
  maker.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", fmt::format("{:040}", 0)}}, 99);
  EXPECT_EQ(maker.Next().value().op, net::backend::kReply);
  EXPECT_LT(HonestSignIn(), usual + 1s);
}

}  // namespace
}  // namespace gemward
