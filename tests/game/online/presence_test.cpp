/*
 * Checks how an online match treats a player who is no longer heard from: a long silence counts as
 * a drop, and either a minute without a return or a fourth drop decides the match. A sign-in
 * elsewhere is covered too. The game's singletons follow whichever client is current, so a test
 * asks for a client before it reads or triggers anything there.
 */
#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "net/rooms/protocol.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Result = GameSceneMgr::EndGameState;
using testing::HasSubstr;

// Nothing that the client raises reaches the room, while its connection stays up.
void Silence(const Seat& seat, bool isSilent) {
  net::MemoryConnector& connection = seat.client().connection();
  // An empty filter ends the loss, and events flow again.
  if (!isSilent) return connection.Lose({});
  connection.Lose([](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
    return direction == net::Direction::ToServer && endpoint == net::Endpoint::Rooms &&
           message.op == net::room_op::kEvents;
  });
}

// Asking the seat for its client makes that client current, so the instance read next is its own
// match. Later singleton reads then refer to that client too.
GameSceneMgr& MatchOf(const Seat& seat) {
  seat.client();
  return *GameSceneMgr::instance;
}

enum class Going { Killed, LeftTheRoom, Silent };

class OpponentGoneTest : public testing::TestWithParam<Going> {};
INSTANTIATE_TEST_SUITE_P(Ways, OpponentGoneTest,
                         testing::Values(Going::Killed, Going::LeftTheRoom, Going::Silent));

TEST_P(OpponentGoneTest, AnOpponentWhoNeverReturnsConcedesAfterAMinuteOfSilence) {
  Duel duel(DuelForm::Online, {});
  switch (GetParam()) {
    case Going::Killed: duel.enemy().client().Kill(); break;
    case Going::LeftTheRoom:
      // Makes the enemy's client current, so that the room left below is the enemy's.
      duel.enemy().client();
      Services::Get().rooms().LeaveRoom();
      break;
    case Going::Silent: Silence(duel.enemy(), true); break;
  }
  World& world = duel.world();
  // Nothing shows after 4.5 s of silence; by 6 s the first drop is counted and the popup reads 53.
  world.Run(4.5);
  Client& me = duel.mine().client();
  EXPECT_FALSE(me.Shows("EnemyStatusPopup"));
  world.Run(1.5);
  EXPECT_EQ(MatchOf(duel.mine()).enemyDisconnectCount, 1);
  EXPECT_THAT(me.TextOf("EnemyStatusPopup"), HasSubstr("(53) 1/3"));

  // At 56 s there is still one drop and no result; the next five seconds pass the minute.
  world.Run(50);
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());
  EXPECT_EQ(MatchOf(duel.mine()).enemyDisconnectCount, 1);
  world.Run(5);
  EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Win);
  me.WaitFor("BattleResultPage");
  // Time ran out here, not the number of drops, so the notice of the limit stays away.
  EXPECT_FALSE(me.Shows("@GameScene/EnemyMaxDisconnect_Text"));
}

TEST(PresenceTest, EachLongSilenceCountsOnceAndTheFourthEndsTheMatch) {
  Duel duel(DuelForm::Online, {});
  World& world = duel.world();
  for (int silence = 1; silence <= 3; ++silence) {
    Silence(duel.enemy(), true);
    world.Run(6);
    // The silent client still hears from the room how often it has dropped.
    EXPECT_EQ(MatchOf(duel.enemy()).myDisconnectCount, silence);
    EXPECT_THAT(duel.enemy().client().TextOf("MyStatusPopup"), HasSubstr(fmt::format("{}/3", silence)));
    // Eight seconds of silence in all still make one drop. Speaking again takes the popup down but
    // keeps the count.
    world.Run(2);
    Silence(duel.enemy(), false);
    world.Run(1);
    EXPECT_EQ(MatchOf(duel.mine()).enemyDisconnectCount, silence);
    EXPECT_FALSE(duel.mine().client().Shows("EnemyStatusPopup"));
    world.Run(4);
  }
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());
  EXPECT_FALSE(MatchOf(duel.enemy()).HasEnded());

  Silence(duel.enemy(), true);
  // The fourth drop decides the match as soon as it is counted, without the minute's wait.
  world.Run(5.5);
  EXPECT_EQ(MatchOf(duel.mine()).enemyDisconnectCount, 4);
  EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Win);
  duel.mine().client().WaitFor("@GameScene/EnemyMaxDisconnect_Text");
  EXPECT_FALSE(duel.mine().client().Shows("EnemyStatusPopup"));
  duel.enemy().client().WaitFor("@GameScene/MeMaxDisconnect_Text");
  EXPECT_TRUE(MatchOf(duel.enemy()).HasEnded());
}

TEST(PresenceTest, ASignInElsewhereConcedesARunningMatchButOnlyConfirmsTheOpeningHand) {
  World world;
  Table table(world, DuelForm::Online);
  table.Open(Table::Plain());
  for (Client* client : table.clients()) client->WaitFor("ConfirmHand");
  table.ClientOf(Side::Mine);
  (*GameSparksManager::OnMultiLoginDetected)();
  // The enemy alone taps: the sign-in has already confirmed the other hand, or round 1 would not
  // be reached.
  table.ClientOf(Side::Enemy).Tap("ConfirmHand");
  table.Settle();
  table.ClientOf(Side::Mine);
  EXPECT_FALSE(GameSceneMgr::instance->HasEnded());
  EXPECT_GE(GameSceneMgr::instance->GetRoundNum(), 1);

  (*GameSparksManager::OnMultiLoginDetected)();
  // Now that the match is running, the same signal loses it.
  world.Run(1);
  EXPECT_EQ(GameSceneMgr::instance->finalResult, Result::Lose);
  table.ClientOf(Side::Enemy);
  EXPECT_EQ(GameSceneMgr::instance->finalResult, Result::Win);
}

}  // namespace
}  // namespace gemward
