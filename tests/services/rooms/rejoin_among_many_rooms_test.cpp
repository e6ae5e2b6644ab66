// A player whose game went away in a match comes back to a server that holds thousands of rooms, over real
// sockets: its lobby shows it its own room alone, and it takes its place there again.

#include <fmt/format.h>

#include <atomic>
#include <thread>

#include "net/rooms/protocol.h"
#include "net/sockets/socket_connector.h"
#include "process/await.h"
#include "process/raw_client.h"
#include "server/backend/backend.h"
#include "server/socket_host.h"
#include "services/network_test.h"

namespace gemward {
namespace {

constexpr int kRooms = 5000;
constexpr int kMakers = 8;

net::Time WallNow() { return std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()); }

// Polls the clients in real time until the condition holds.
bool Until(const std::function<bool()>& condition, auto&... clients) {
  return Await([&] { return (clients.Poll(WallNow()), ...), condition(); }, 30s, 1ms);
}

TEST(RejoinAmongManyRoomsTest, TheDroppedPlayersLobbyHoldsItsRoomAloneAndItRejoins) {
  server::Settings settings;
  const server::SocketHost host(settings, server::MakeBackend);
  const auto ticket = [&](const std::string& userId) {
    return net::SignTicket(userId, WallNow() + std::chrono::hours(1), settings.ticketKey);
  };

  // Rooms whose makers dropped from them, their places kept; many addresses of loopback share the ports.
  std::atomic<int> made = 0;
  std::vector<std::thread> makers;
  for (int maker = 0; maker < kMakers; ++maker) {
    makers.emplace_back([&, maker] {
      for (int room = maker; room < kRooms; room += kMakers) {
        RawClient client(host.url(), net::Endpoint::Rooms,
                         fmt::format("127.2.{}.{}", room / 250 + 1, room % 250 + 1));
        client.Send(net::room_op::kHello,
                    JsonObject{{"ticket", ticket(fmt::format("maker{}", room))}, {"version", "1"}});
        client.NextAnswer();
        client.Send(net::room_op::kCreate, JsonObject{{"lobby", "GameLobby"},
                                                      {"maxPlayers", 2},
                                                      {"properties", JsonObject{{"C0", 0}, {"C1", 1}}},
                                                      {"settings", JsonObject{}},
                                                      {"player", JsonObject{}}});
        const std::optional<net::Message> joined = client.NextAnswer();
        if (joined && joined->op == net::room_op::kJoined) ++made;
      }
    });
  }
  for (std::thread& maker : makers) maker.join();
  ASSERT_EQ(made, kRooms);

  net::SocketConnector connector(host.url());
  Guest ann(connector, "ann", settings.ticketKey);
  Guest bob(connector, "bob", settings.ticketKey);
  for (Guest* player : {&ann, &bob}) player->client.Connect("1");
  ASSERT_TRUE(
      Until([&] { return ann.client.isConnected() && bob.client.isConnected(); }, ann.client, bob.client));
  for (Guest* player : {&ann, &bob}) player->client.JoinLobby("GameLobby", std::vector<std::string>{});
  ann.client.CreateRoom({.properties = {{"C0", 1}}});
  ASSERT_TRUE(Until([&] { return ann.client.isInRoom(); }, ann.client));
  bob.client.JoinRandomRoom("C0 = 1");
  ASSERT_TRUE(
      Until([&] { return ann.client.otherPlayer() && bob.client.isInRoom(); }, ann.client, bob.client));
  const std::string room = ann.client.room()->name;
  ann.client.Disconnect();

  // The game started again names the room of its match as it enters the lobby.
  Guest again(connector, "ann", settings.ticketKey);
  again.client.Connect("1");
  ASSERT_TRUE(Until([&] { return again.client.isConnected(); }, again.client, bob.client));
  again.client.JoinLobby("GameLobby", std::vector<std::string>{room});
  ASSERT_TRUE(Until([&] { return !again.client.roomList().empty(); }, again.client, bob.client));
  ASSERT_EQ(again.client.roomList().size(), 1);
  EXPECT_EQ(again.client.roomList().at(0).name, room);
  EXPECT_EQ(again.client.roomList().at(0).playerCount, 2);

  again.client.RejoinRoom(room);
  ASSERT_TRUE(Until([&] { return again.client.isInRoom(); }, again.client, bob.client));
  EXPECT_EQ(again.client.localPlayer().actorNumber, 1);
  EXPECT_TRUE(
      Until([&] { return std::ranges::count(bob.notices, "entered 1") == 1; }, again.client, bob.client));
}

}  // namespace
}  // namespace gemward
