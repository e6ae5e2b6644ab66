/*
 * Plays several room clients against one server on a test network whose time moves on only when a
 * test calls Pass, so an hour's or a minute's wait costs nothing. Most tests seat ann and bob as
 * actors 1 and 2 of one room, disturb a client or its wire, let time go by, and then compare the
 * notices that each player gathered. TakeNotices empties that record, while reading notices leaves
 * it to grow, so an expectation on notices covers all since the last taking. Where a test must
 * send what the client itself cannot, it opens a bare link and writes the frames by hand.
 */
#include "services/network_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using RoomTest = NetworkTest;

TEST_F(RoomTest, EventsGoToTheOthersAndChangesToAllInTheOrderSent) {
  auto [ann, bob] = InOneRoom();
  // The key has to be in the room before the change below can delete it, and the notices are then
  // cleared so that this first change is not counted.
  ann.client.SetRoomProperties({{"gone", true}});
  Pass();
  ann.TakeNotices();
  bob.TakeNotices();
  ann.client.RaiseEvent(8, "play");
  // A null value deletes its key: the notice still carries "gone":null, but the room's properties
  // end without it. Other keys, such as C0, stay, as a change is merged in and does not replace
  // the whole set.
  ann.client.SetRoomProperties({{"turn", 1}, {"gone", nullptr}});
  ann.client.RaiseEvent(106);
  // Even the sender gets its notice of a change only once time passes, which gives all players the
  // same order.
  EXPECT_THAT(ann.notices, IsEmpty());
  Pass();
  EXPECT_THAT(ann.TakeNotices(), ElementsAre(R"({"gone":null,"turn":1})"));
  EXPECT_THAT(bob.TakeNotices(),
              ElementsAre("1 raised 8 play", R"({"gone":null,"turn":1})", "1 raised 106 -"));
  EXPECT_EQ(bob.client.room()->properties, (net::Properties{{"C0", 1}, {"turn", 1}}));
}

TEST_F(RoomTest, PropertiesKeepTheirTypes) {
  auto [ann, bob] = InOneRoom();
  // The awkward values are those that text could blur: 3.0f must not come back as the integer 3,
  // nor the string "1" as a number.
  const net::Properties values{
      {"score", -7}, {"whole", 3.0f}, {"time", 1234567.0f}, {"flag", false}, {"text", "1"}};
  ann.client.SetRoomProperties(values);
  Pass();
  net::Properties expected = values;
  expected.Set("C0", 1);
  EXPECT_EQ(bob.client.room()->properties, expected);
}

TEST_F(RoomTest, AWriterReadsItsLatestValueAndRacingWritersAgree) {
  auto [ann, bob] = InOneRoom();
  // The delay holds for each direction, so bob's 0 reaches ann while later writes of her own are
  // still on their way. It must not show through: after each frame she reads the count that she
  // wrote last.
  ann.wire.SetDelay(100ms);
  bob.client.SetRoomProperties({{"count", 0}});
  for (int count = 1; count < 20; ++count) {
    ann.client.SetRoomProperties({{"count", count}});
    Pass(kFrame);
    EXPECT_EQ(ann.client.room()->properties.Get<int>("count"), count);
  }
  // This write races with the last of ann's, still in flight. Either value may win; what counts is
  // that both clients end with the same one.
  bob.client.SetRoomProperties({{"count", 0}});
  Pass(1s);
  EXPECT_EQ(ann.client.room()->properties, bob.client.room()->properties);
}

TEST_F(RoomTest, PulsesTravelInBatchesAndTheLastOnesOutliveLeaving) {
  auto [ann, bob] = InOneRoom();
  int batches = 0;
  // The hook only counts: returning false lets each message through.
  ann.wire.Lose([&](net::Direction, net::Endpoint, const net::Message& message) {
    batches += message.op == net::room_op::kEvents;
    return false;
  });
  for (int frame = 0; frame < 50; ++frame) {
    Pass(kFrame);
    // The last event is raised right before LeaveRoom with no time between, so leaving must send
    // the waiting batch first. Fifty events in at most 26 messages means about two to a message.
    ann.client.RaiseEvent(106);
  }
  ann.client.LeaveRoom();
  Pass();
  EXPECT_LE(batches, 26);
  EXPECT_THAT(ann.notices, ElementsAre("left", "master"));
  EXPECT_THAT(bob.notices, testing::Contains("1 raised 106 -").Times(50));
  // Ann's departure comes after all fifty events, so none was overtaken by it.
  EXPECT_EQ(bob.notices.back(), "gone 1");
  EXPECT_TRUE(bob.client.isMasterClient());
}

TEST_F(RoomTest, ADroppedPlayerStaysListedAndComesBackAsItself) {
  auto [ann, bob] = InOneRoom();
  ann.wire.DropAll();
  // Sixty seconds is within the time that a dropped player's place is kept, so the rejoin below
  // can still succeed.
  Pass(60s);
  EXPECT_TRUE(bob.client.otherPlayer()->isInactive);
  EXPECT_EQ(ann.client.localPlayer().actorNumber, -1);

  // Set while disconnected, the property travels with the rejoin: bob finds it on the player who
  // entered and gets no separate notice of a change.
  ann.client.SetPlayerProperties({{"rj", true}});
  ASSERT_TRUE(ann.client.ReconnectAndRejoin());
  Pass();
  EXPECT_THAT(ann.notices, ElementsAre("disconnected 3", "joined 1"));
  EXPECT_THAT(bob.notices, ElementsAre("dropped 1", "entered 1"));
  EXPECT_EQ(bob.client.otherPlayer()->properties.Get<bool>("rj"), true);
  // Exactly one of the two is master after the return, whichever it is.
  EXPECT_NE(ann.client.isMasterClient(), bob.client.isMasterClient());
  EXPECT_NEAR(ann.client.serverTime(), 60'380, kFrame.count());
  EXPECT_NEAR(bob.client.serverTime(), ann.client.serverTime(), kFrame.count());
}

TEST_F(RoomTest, APulledCableIsNoticedAtBothEnds) {
  auto [ann, bob] = InOneRoom();
  // A stalled wire carries nothing and does not report a close, so each end can tell only by the
  // silence. The client gives up within 5 s, and bob hears of it within 10 s.
  ann.wire.SetStalled(true);
  Pass(5s);
  EXPECT_THAT(ann.notices, ElementsAre("disconnected 3"));
  Pass(5s);
  EXPECT_THAT(bob.notices, ElementsAre("dropped 1"));
}

TEST_F(RoomTest, OnlyItsOwnPlayerTakesAPlaceOverFromALiveConnection) {
  auto [ann, bob] = InOneRoom();
  Player& stranger = InLobby("eve");
  // A second connection of the same user, while the first is still live. Its rejoin takes over
  // actor number 1 and ends the first connection; eve, who asks for the same place, is refused.
  Player& annAgain = InLobby("ann");
  ASSERT_EQ(annAgain.client.roomList().size(), 1);
  for (Player* player : {&stranger, &annAgain}) player->client.RejoinRoom(player->client.roomList()[0].name);
  Pass();
  EXPECT_THAT(stranger.notices, ElementsAre("no rejoin 6"));
  EXPECT_THAT(annAgain.notices, ElementsAre("joined 1"));
  EXPECT_THAT(ann.notices, ElementsAre("disconnected 3"));
  EXPECT_THAT(bob.notices, ElementsAre("dropped 1", "entered 1"));
}

TEST_F(RoomTest, ARoomIsListedUntilItsPlacesAndThenItsOwnTimeHaveLapsed) {
  auto [ann, bob] = InOneRoom();
  Player& watcher = InLobby("eve");
  ann.client.Disconnect();
  bob.client.Disconnect();
  // The places lapse first and only then does the empty room's own time start. With 70 s and 20 s,
  // both players still count at 69 s, the room is listed empty at 89 s, and it is gone at 91 s.
  Pass(69s);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 2);
  Pass(20s);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 0);
  Pass(2s);
  EXPECT_THAT(watcher.client.roomList(), IsEmpty());
  ann.client.ReconnectAndRejoin();
  Pass();
  // A disconnect that was asked for gives 0, where a lost connection gives 3. The failed rejoin
  // leaves the client connected, ready to look for another room.
  EXPECT_THAT(ann.notices, ElementsAre("disconnected 0", "no rejoin 32758", "master"));
}

// The game looks in the list for the room of its dropped match alone, and the server sends it no more.
TEST_F(RoomTest, AClientThatNamesItsRoomsHearsOfThoseAloneUntilTheyAreOver) {
  auto [ann, bob] = InOneRoom();
  const std::string matchRoom = ann.client.room()->name;
  Player& other = InLobby("carl");
  other.client.CreateRoom(MatchRoom());
  Player& everything = InLobby("eve");
  Pass();
  EXPECT_EQ(everything.client.roomList().size(), 2);

  // Built by hand and not through InLobby, as the counter must be on the wire before the first
  // list and the lobby must be joined with names.
  Player& watcher = players.emplace_back(network.NewClient(), "dan", network.settings().ticketKey);
  int lists = 0;
  watcher.wire.Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
    lists += direction == net::Direction::ToClient && message.op == net::room_op::kRoomList;
    return false;
  });
  watcher.client.Connect("1");
  Pass();
  // A name that no room bears is no error; it just adds nothing to the list.
  watcher.client.JoinLobby("GameLobby", std::vector<std::string>{matchRoom, "gone"});
  Pass();
  ASSERT_EQ(watcher.client.roomList().size(), 1);
  EXPECT_EQ(watcher.client.roomList().at(0).name, matchRoom);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 2);
  EXPECT_EQ(lists, 1);

  // Another room's changes are not for it; its own room's are, to its end.
  other.client.LeaveRoom();
  Pass(1s);
  EXPECT_EQ(lists, 1);
  ann.client.Disconnect();
  bob.client.Disconnect();
  Pass(89s);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 0);
  Pass(2s);
  EXPECT_THAT(watcher.client.roomList(), IsEmpty());
  // One list on entering, one when the count falls from 2 to 0, and one when the room ends. The
  // disconnects alone send none, since kept places still count.
  EXPECT_EQ(lists, 3);
}

TEST_F(RoomTest, NamesThatAreNotAShortListOfNamesEndTheConnection) {
  const std::string ticket = net::SignTicket("eve", net::Time::max(), network.settings().ticketKey);
  // Nine names, a bare string, a number among the names, and a name of 65 characters.
  for (const Json& watched : {Json(JsonArray{"a", "b", "c", "d", "e", "f", "g", "h", "i"}), Json("a"),
                              Json(JsonArray{1}), Json(JsonArray{std::string(65, 'a')})}) {
    const std::unique_ptr<net::Link> link = network.NewClient().Connect(net::Endpoint::Rooms, "");
    link->Send(
        net::Encode({.op = net::room_op::kHello, .body = JsonObject{{"ticket", ticket}, {"version", "1"}}}));
    link->Send(net::Encode(
        {.op = net::room_op::kJoinLobby, .body = JsonObject{{"lobby", "GameLobby"}, {"watch", watched}}}));
    Pass();
    std::vector<std::string> answers;
    while (const std::optional<std::string> frame = link->Receive())
      answers.push_back(net::Decode(*frame)->op);
    // The welcome shows that the hello was accepted, so the failure is the answer to the list of
    // names.
    EXPECT_THAT(answers, ElementsAre(net::room_op::kWelcome, net::room_op::kFailed)) << ToText(watched);
    EXPECT_EQ(link->state(), net::LinkState::Closed) << ToText(watched);
  }
}

TEST_F(RoomTest, TheServerKeepsPlacesAndRoomsNoLongerThanItsOwnTimeToLives) {
  auto [ann, bob] = InOneRoom();
  Player& watcher = InLobby("watcher");
  // An hour is asked for, yet the places lapse between 69 s and 71 s and the room is gone by 91 s:
  // the server's own limits cap what a client sets.
  ann.client.ConfigureRoom({.playerTtl = 3600s, .emptyRoomTtl = 3600s});
  bob.wire.DropAll();
  ann.wire.DropAll();
  Pass(69s);
  ASSERT_EQ(watcher.client.roomList().size(), 1);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 2);
  Pass(2s);
  EXPECT_EQ(watcher.client.roomList().at(0).playerCount, 0);
  Pass(20s);
  EXPECT_THAT(watcher.client.roomList(), IsEmpty());
}

TEST_F(RoomTest, ClosingARoomForgetsTheDroppedPlayerAtOnce) {
  auto [ann, bob] = InOneRoom();
  bob.wire.DropAll();
  Pass();
  // With a zero time to live bob's place is dropped at once, so when ann leaves nothing holds the
  // room and his rejoin finds none.
  ann.client.ConfigureRoom({.isOpen = false, .isVisible = false, .playerTtl = 0s, .emptyRoomTtl = 0s});
  ann.client.LeaveRoom();
  Pass();
  bob.client.ReconnectAndRejoin();
  Pass();
  EXPECT_THAT(bob.notices, testing::Contains("no rejoin 32758"));
}

TEST_F(RoomTest, MatchmakingPassesOverRoomsWhereNobodySuitableWaits) {
  auto [ann, bob] = InOneRoom();
  bob.client.LeaveRoom();
  Player& otherVersion = InLobby("old", "0");
  Player& closed = InLobby("closed");
  Player& dropped = InLobby("dropped");
  Player& self = InLobby("eve");
  for (Player* host : {&otherVersion, &closed, &dropped, &self}) host->client.CreateRoom(MatchRoom());
  Pass();
  closed.client.ConfigureRoom({.isOpen = false});
  dropped.wire.DropAll();

  // The seeker has the same user id as the host of one room, and a player must not be matched with
  // itself.
  Player& seeker = InLobby("eve");
  EXPECT_EQ(seeker.client.roomList().size(), 4);
  // The second filter breaks off after OR. It is reported with 3, apart from the 4 of a sound
  // filter that finds nothing.
  for (const char* filter : {"C0 = 1", "C0 = 1 OR"}) {
    seeker.client.JoinRandomRoom(filter);
    Pass();
  }
  EXPECT_THAT(seeker.notices, ElementsAre("no match 4", "no match 3"));
}

TEST_F(RoomTest, PlayersWhoSearchAtTheSameMomentStillMeet) {
  Player& ann = InLobby("ann");
  Player& bob = InLobby("bob");
  for (Player* player : {&ann, &bob}) player->client.JoinRandomRoom("C0 = 1");
  // Both searches must fail before either room is made. Bob's CreateRoom then seats him in the
  // room that ann has just made, as actor 2, and does not leave each waiting alone.
  Pass();
  for (Player* player : {&ann, &bob}) player->client.CreateRoom(MatchRoom());
  bob.client.SetPlayerProperties({{"sd", true}});
  Pass();
  EXPECT_THAT(bob.notices, ElementsAre("no match 4", "joined 2"));
  EXPECT_EQ(ann.client.otherPlayer()->properties.Get<bool>("sd"), true);
}

TEST_F(RoomTest, HeldMessagesWaitAndTheConnectionStaysAlive) {
  auto [ann, bob] = InOneRoom();
  bob.client.HoldMessages(true);
  ann.client.RaiseEvent(1);
  // Far longer than the silence that ends a stalled connection, so holding back messages must not
  // stop the signs of life.
  Pass(30s);
  EXPECT_THAT(bob.notices, IsEmpty());
  bob.client.HoldMessages(false);
  Pass();
  EXPECT_THAT(bob.notices, ElementsAre("1 raised 1 -"));
}

TEST_F(RoomTest, EachFailedAttemptIsReportedAndARestartedServerHasNoRooms) {
  auto [ann, bob] = InOneRoom();
  network.Restart();
  ann.wire.SetRefused(true);
  Player& forger = players.emplace_back(network.NewClient(), "ann", "another key");
  forger.client.Connect("1");
  Pass();
  for (Player* player : {&ann, &bob}) player->client.ReconnectAndRejoin();
  Pass();
  EXPECT_THAT(ann.notices, ElementsAre("disconnected 3", "disconnected 1"));
  EXPECT_THAT(bob.notices, ElementsAre("disconnected 3", "no rejoin 32758", "master"));
  EXPECT_THAT(forger.notices, ElementsAre("disconnected 2"));
}

TEST_F(RoomTest, RegionsAreListedWithTheirRoundTrip) {
  network.settings().regions = {server::Region::Parse("eu"), server::Region::Parse("us=ws://us.example.org")};
  // The server is restarted so that it takes up the changed regions.
  network.Restart();
  Player& ann = InLobby("ann");
  ann.wire.SetDelay(60ms);
  std::vector<RegionPing> pings;
  ann.client.PingRegions([&](std::vector<RegionPing> regions) { pings = std::move(regions); });
  Pass(1s);
  // The 60 ms delay counts once each way, hence 120.
  EXPECT_THAT(pings, ElementsAre(testing::FieldsAre(net::RegionCode::Eu, 120),
                                 testing::FieldsAre(net::RegionCode::Us, 120)));
}

TEST_F(RoomTest, AHostileClientIsCutOffWhileOthersPlayOn) {
  auto [ann, bob] = InOneRoom();
  const std::string ticket = net::SignTicket("eve", net::Time::max(), network.settings().ticketKey);
  const std::string hello = net::Encode({"hello", 0, JsonObject{{"ticket", ticket}, {"version", "1"}}});
  const std::string create = R"(["create",0,{"lobby":"","maxPlayers":2,"properties":{},"player":{}}])";
  const auto ping = [](const std::string& body) { return R"(["ping",0,)" + body + "]"; };
  const auto set = [](char key) {
    // The width pads an empty string to 10,000 spaces, and the doubled braces stand for single
    // ones in the JSON.
    return fmt::format(R"(["roomProperties",0,{{"{}":"{:10000}"}}])", key, "");
  };
  // The flag tells whether the server must close the link. The sound case sets one key twice, so
  // the room holds 10,000 characters; the hoarding case sets two keys, holds 20,000 and is cut
  // off. The limit is thus on what is kept, not on what was sent.
  const std::tuple<std::string, std::vector<std::string>, bool> cases[] = {
      {"sound", {hello, create, set('a'), set('a'), ping("[[1]]")}, false},
      {"malformed", {"{"}, true},
      {"oversized", {ping('"' + std::string(net::kMaxFrameBytes, 'x') + '"')}, true},
      {"too deep", {ping(std::string(30, '[') + std::string(30, ']'))}, true},
      {"flooding", std::vector<std::string>(1100, ping("0")), true},
      {"flooding with bytes", std::vector<std::string>(30, ping('"' + std::string(200'000, 'x') + '"')),
       true},
      {"unauthenticated", {create}, true},
      {"out of order", {hello, R"(["events",0,[[1]]])"}, true},
      {"in two rooms", {hello, create, create}, true},
      {"not an event", {hello, create, R"(["events",0,[[256]]])"}, true},
      {"not a property", {hello, create, R"(["roomProperties",0,{"a":[]}])"}, true},
      {"hoarding", {hello, create, set('a'), set('b')}, true},
  };
  for (const auto& [name, frames, isCutOff] : cases) {
    const std::unique_ptr<net::Link> link = network.NewClient().Connect(net::Endpoint::Rooms, {});
    for (const std::string& frame : frames) link->Send(frame);
    // Raised while the frames of the case are waiting to be handled, and named after it, so that
    // bob's single notice proves that the room played on through this very case.
    ann.client.RaiseEvent(1, name);
    Pass();
    while (link->Receive()) {
    }
    EXPECT_EQ(link->state() == net::LinkState::Closed, isCutOff) << name;
    EXPECT_THAT(bob.TakeNotices(), ElementsAre("1 raised 1 " + name));
  }
}

}  // namespace
}  // namespace gemward
