/*
 * Gives tests a server and its clients in one process, with time that moves when a test moves it.
 * Each client turns the callbacks it gets into short lines of text, and a test compares these
 * lines, in order, with what it expects. Callbacks are gathered while the fixture steps the
 * network's clock and polls the clients, so a test makes its requests, lets time pass and then
 * takes the lines.
 */
#pragma once

#include <fmt/format.h>

#include <deque>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "base/log.h"
#include "certificates/certificate.h"
#include "server/memory_network.h"
#include "services/rooms/room_client.h"

namespace gemward {

using namespace std::chrono_literals;

// A backend that sends each message back by way of the slow lane.
class EchoService : public server::Service {
 public:
  explicit EchoService(server::ServiceHost& host) : host_(host) {}

  static std::unique_ptr<Service> Make(server::ServiceHost& host, const server::Settings&) {
    return std::make_unique<EchoService>(host);
  }

  void Open(net::ConnectionId, const std::string&, net::Time) override {}
  void Close(net::ConnectionId, net::Time) override {}
  // A message named "shared" is answered by a frame such as many connections share, whose body is the
  // message's `text` repeated `times` over, which may be longer than any that a client may send.
  void Receive(net::ConnectionId connection, net::Message message, net::Time) override {
    // The first function has no work to do; the answer goes out in the second. That one holds its
    // own copy of the message, since it may run after this call has returned.
    host_.RunSlow([] {},
                  [this, connection, message](net::Time) {
                    if (message.op == "shared")
                      host_.SendShared(connection, std::make_shared<const std::string>(
                                                       net::Encode(SharedAnswer(message))));
                    else
                      host_.Send(connection, message);
                  });
  }

  // Keeps the op and id of the message: a text of "ab" with times 3 gives "ababab", and times of 0
  // or less gives an empty string.
  static net::Message SharedAnswer(const net::Message& message) {
    const JsonView body(message.body);
    std::string repeated;
    for (int64_t count = 0; count < body["times"].Int(); ++count) repeated += body["text"].String();
    return {message.op, message.id, Json(std::move(repeated))};
  }

 private:
  server::ServiceHost& host_;
};

// A room client that writes down what it is told.
class Guest : public RoomListener {
 public:
  using Lines = std::vector<std::string>;

  // The ticket function copies name and key, so it can sign again long after the constructor's
  // arguments are gone. The client is given this object's address, so a Guest must stay where it
  // was built.
  Guest(net::Connector& connector, const std::string& name, const std::string& key)
      : client(connector, [=] { return net::SignTicket(name, net::Time::max(), key); }) {
    client.AddListener(*this);
  }

  // Empties the list as well, so the next call returns just what came after this one.
  Lines TakeNotices() { return std::exchange(notices, {}); }

  RoomClient client;
  Lines notices;

 private:
  void OnConnectedToMaster() override { notices.push_back("master"); }
  void OnDisconnected(DisconnectCause cause) override { Note("disconnected", cause); }
  void OnJoinedRoom() override { Note("joined", client.localPlayer().actorNumber); }
  void OnJoinRandomFailed(net::RoomError error) override { Note("no match", error); }
  void OnRejoinFailed(net::RoomError error) override { Note("no rejoin", error); }
  void OnLeftRoom() override { notices.push_back("left"); }
  void OnPlayerEntered(const net::RoomPlayer& player) override { Note("entered", player.actorNumber); }
  void OnPlayerLeft(const net::RoomPlayer& player) override {
    Note(player.isInactive ? "dropped" : "gone", player.actorNumber);
  }
  void OnRoomPropertiesChanged(const net::Properties& changes) override {
    notices.push_back(ToText(changes.ToJson()));
  }
  void OnRoomEvent(const RoomEvent& event) override {
    notices.push_back(
        fmt::format("{} raised {} {}", event.senderId, event.code, event.content.value_or("-")));
  }

  // Takes plain numbers and enums alike; the cast writes an enum as its number.
  void Note(std::string_view what, auto number) {
    notices.push_back(fmt::format("{} {}", what, static_cast<int>(number)));
  }
};

// Guests of a server on the in-memory network.
class NetworkTest : public testing::Test {
 protected:
  static constexpr net::Duration kFrame = 20ms;

  struct Player : Guest {
    Player(net::MemoryConnector& wire, const std::string& name, const std::string& key)
        : Guest(wire, name, key), wire(wire) {}

    net::MemoryConnector& wire;
  };

  // Moves in whole frames, so a time between two frames is rounded up: 200ms takes 10 steps, 50ms
  // takes 3 and ends at 60ms. In each step the network goes first, then every player polls at the
  // new time.
  void Pass(net::Duration time = 200ms) {
    for (const net::Time end = network.now() + time; network.now() < end;) {
      network.Advance(network.now() + kFrame);
      for (Player& player : players) player.client.Poll(network.now());
    }
  }

  // Signs with the server's own ticket key. The notices are taken here, so a test starts with an
  // empty list for this player, though players made earlier are polled meanwhile too.
  Player& InLobby(const std::string& name, const std::string& version = "1") {
    Player& player = players.emplace_back(network.NewClient(), name, network.settings().ticketKey);
    player.client.Connect(version);
    Pass();
    player.client.JoinLobby("GameLobby");
    Pass();
    EXPECT_THAT(player.TakeNotices(), testing::ElementsAre("master"));
    return player;
  }

  static RoomOptions MatchRoom() {
    return {.settings = {.playerTtl = 70s, .emptyRoomTtl = 20s}, .properties = {{"C0", 1}}};
  }

  // Actors 1 and 2 of one room.
  std::pair<Player&, Player&> InOneRoom() {
    Player& ann = InLobby("ann");
    Player& bob = InLobby("bob");
    // Ann's request goes first, so that Bob's filter, which matches the C0 of MatchRoom, finds her
    // room and the actor numbers come out as 1 and 2.
    ann.client.CreateRoom(MatchRoom());
    bob.client.JoinRandomRoom("C0 = 1");
    Pass();
    EXPECT_THAT(ann.TakeNotices(), testing::ElementsAre("joined 1", "entered 2"));
    EXPECT_THAT(bob.TakeNotices(), testing::ElementsAre("joined 2"));
    return {ann, bob};
  }

  // Declared ahead of the network, so it is listening before the server starts and until after it
  // is destroyed; one line at level Error fails the test.
  LogCapture log{[](LogLevel level, std::string_view line) { EXPECT_NE(level, LogLevel::Error) << line; }};
  server::MemoryNetwork network{{}, EchoService::Make, net::Time(1000h)};
  // A deque, because adding a player at its end leaves references to the earlier ones valid.
  // Declared after the network, so the players are destroyed before the connectors they refer to.
  std::deque<Player> players;
};

}  // namespace gemward
