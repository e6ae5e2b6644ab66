#include "net/ticket.h"
#include "services/network_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The backend's passes for the pair of in-game ids 11 (the creator) and 22 (the joiner).
class FriendRoomTest : public NetworkTest {
 protected:
  static constexpr int kCreator = 11;
  static constexpr int kJoiner = 22;

  std::string Pass(const std::string& userId, int creator = kCreator, int joiner = kJoiner,
                   net::Time expiry = net::Time::max()) {
    return net::SignTicket(net::FriendMatchSeat(userId, creator, joiner), expiry,
                           network.settings().ticketKey);
  }

  static RoomOptions FriendRoom(std::string pass) {
    return {.settings = {.playerTtl = 70s, .emptyRoomTtl = 20s},
            .properties = {{"C0", 2}, {"C1", kCreator}, {"C2", kJoiner}},
            .pass = std::move(pass)};
  }

  static constexpr const char* kFilter = "C0 = 2 AND C1 = 11 AND C2 = 22";
  using NetworkTest::Pass;
};

TEST_F(FriendRoomTest, OnlyThePairThatThePassesNameSitsInTheRoom) {
  Player& ann = InLobby("ann");
  Player& bob = InLobby("bob");
  Player& eve = InLobby("eve");

  // Nobody makes the pair's room without a pass to it.
  eve.client.CreateRoom(FriendRoom(""));
  NetworkTest::Pass();
  EXPECT_FALSE(eve.client.isInRoom());

  ann.client.CreateRoom(FriendRoom(Pass("ann")));
  NetworkTest::Pass();
  ASSERT_THAT(ann.TakeNotices(), ElementsAre("joined 1"));

  // A third player who knows both ids, with no pass, another's pass, a pass to another pair, or a lapsed one.
  for (const std::string& pass : {std::string(), Pass("bob"), Pass("eve", kCreator, 33),
                                  Pass("eve", kCreator, kJoiner, network.now())}) {
    eve.client.JoinRandomRoom(kFilter, 2, pass);
    NetworkTest::Pass();
  }
  EXPECT_THAT(eve.TakeNotices(), ElementsAre("no match 7", "no match 7", "no match 7", "no match 7"));

  bob.client.JoinRandomRoom(kFilter, 2, Pass("bob"));
  NetworkTest::Pass();
  EXPECT_THAT(bob.TakeNotices(), ElementsAre("joined 2"));
  EXPECT_THAT(ann.TakeNotices(), ElementsAre("entered 2"));

  // A dropped member comes back without a pass; a stranger takes no place by the room's name.
  bob.wire.DropAll();
  NetworkTest::Pass(5s);
  eve.client.RejoinRoom(ann.client.room()->name);
  ASSERT_TRUE(bob.client.ReconnectAndRejoin());
  NetworkTest::Pass();
  EXPECT_THAT(eve.TakeNotices(), ElementsAre("no rejoin 6"));
  EXPECT_THAT(bob.TakeNotices(), testing::Contains("joined 2"));
}

// What a room is for is fixed when it is made: one of a third player's, or of another pair's, cannot be
// relabelled as the pair's room, for the pair's search to find it and take them to her.
TEST_F(FriendRoomTest, NoRoomBecomesThePairsAfterItIsMade) {
  Player& ann = InLobby("ann");
  Player& eve = InLobby("eve");
  for (const RoomOptions& made :
       {MatchRoom(), RoomOptions{.properties = {{"C0", 2}, {"C1", kCreator}, {"C2", 33}},
                     .pass = Pass("eve", kCreator, 33)}}) {
    eve.client.CreateRoom(made);
    NetworkTest::Pass();
    ASSERT_THAT(eve.TakeNotices(), ElementsAre("joined 1"));
    eve.client.SetRoomProperties({{"C0", 2}, {"C1", kCreator}, {"C2", kJoiner}});
    NetworkTest::Pass();
    EXPECT_THAT(eve.TakeNotices(), ElementsAre("disconnected 3"));

    ann.client.JoinRandomRoom(kFilter, 2, Pass("ann"));
    NetworkTest::Pass();
    EXPECT_THAT(ann.TakeNotices(), ElementsAre("no match 4"));
    eve.client.Connect("1");
    NetworkTest::Pass();
    eve.client.JoinLobby("GameLobby");
    NetworkTest::Pass();
    eve.TakeNotices();
  }
}

}  // namespace
}  // namespace gemward
