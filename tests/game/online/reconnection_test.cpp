#include <gmock/gmock.h>

#include "game/data/cards/card_data_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/match_hold.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/skills/action_manager.h"
#include "game/skills/skill_texts.h"
#include "net/memory_connector.h"
#include "net/message.h"
#include "net/rooms/protocol.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Result = GameSceneMgr::EndGameState;
using testing::ElementsAre;
using testing::SizeIs;

GameSceneMgr& MatchOf(const Seat& seat) {
  seat.client();
  return *GameSceneMgr::instance;
}

// Returns once the client has noticed.
void DropConnection(Duel& duel, const Seat& seat) {
  seat.client().connection().Drop(net::Endpoint::Rooms);
  duel.world().RunUntil([&] {
    seat.client();
    return !GameTurnMgr::instance->isRecovered;
  });
}

// Nothing that the client raises reaches the room.
void LoseRaisedEvents(const Seat& seat) {
  seat.client().connection().Lose(
      [](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
        return direction == net::Direction::ToServer && endpoint == net::Endpoint::Rooms &&
               message.op == net::room_op::kEvents;
      });
}

void WaitForReconnection(Duel& duel, const Seat& seat) {
  duel.world().RunUntil(
      [&] {
        seat.client();
        return !GameTurnMgr::instance->isDisconnecting;
      },
      "the reconnection");
}

// Sets the flag once the seat's client has asked for a recovery.
void WatchForRequest(const Seat& seat, bool& hasAsked) {
  seat.client().connection().Lose(
      [&hasAsked](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
        if (direction == net::Direction::ToServer && endpoint == net::Endpoint::Rooms &&
            message.op == net::room_op::kEvents) {
          for (const JsonView event : JsonView(message.body).Items())
            hasAsked |= event.At(0).Int() == static_cast<int>(EventCode::EvEnemyRecoverStart);
        }
        return false;
      });
}

// A pawn whose death echo fires a bolt at the other champion, which lands a while after its move.
const Piece kEcho =
    Minion(1, 1)
        .Skill(skill_texts::Do(
            "DealXDmg", "1", skill_texts::kFoeHero + skill_texts::On("DeathEcho") + ", effectName: RedBolt"))
        .Named("echo");

// On the current client, as the board does when the pawn of that side has died.
void QueueEcho(Side side) {
  ActionManager::instance->OnAction(
      {.type = ActionManager::SkillActionOf(side),
       .cardId = "echo",
       .skillData = CardDataManager::instance->GetCardDataById("echo")->skillList[0]});
}

void WaitForRecovery(Duel& duel) {
  duel.world().RunUntil(
      [&] {
        return std::ranges::all_of(duel.table().clients(), [](Client* client) {
          client->Use();
          return GameTurnMgr::instance->isRecovered && !client->Shows("BlockPopup");
        });
      },
      "both clients to recover");
  duel.Settle();
}

class DroppedPlayerTest : public testing::TestWithParam<Side> {};
INSTANTIATE_TEST_SUITE_P(Seats, DroppedPlayerTest, testing::Values(Side::Mine, Side::Enemy),
                         [](const auto& info) { return IsMine(info.param) ? "TurnOwner" : "Waiting"; });

TEST_P(DroppedPlayerTest, ADroppedPlayerComesBackAndTheMatchGoesOn) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2), Minion(1, 4)}},
                               .enemy = {.board = {Minion(1, 1)}, .health = 15}});
  duel.mine().Play(0);
  const Seat& dropped = IsMine(GetParam()) ? duel.mine() : duel.enemy();
  const Seat& connected = IsMine(GetParam()) ? duel.enemy() : duel.mine();
  DropConnection(duel, dropped);
  WaitForRecovery(duel);
  // Back in its room, the client is not rejoining any more: a search from the menu later makes a new match.
  dropped.client();
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
  Client& watcher = connected.client();
  watcher.Tap("MenuButton");
  watcher.Tap("InGameMainMenu/LogButton");
  EXPECT_TRUE(watcher.Shows("@GameScene/Log_OtherPlayerDisconnected"));
  watcher.Tap("InGameMainMenu/Resume");

  duel.mine().Attack(0, duel.enemy().champion());
  duel.mine().Play(0);
  duel.mine().EndTurn();
  EXPECT_EQ(duel.enemy().health(), 12);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2", "1/4"));
}

TEST(ReconnectionTest, WhenBothPlayersDropAtOnceOneServesTheSnapshotAndTheMatchGoesOn) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2), Minion(1, 4)}},
                               .enemy = {.board = {Minion(1, 1)}, .health = 15}});
  duel.mine().Play(0);
  for (const Seat* seat : {&duel.mine(), &duel.enemy()})
    seat->client().connection().Drop(net::Endpoint::Rooms);
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
    duel.world().RunUntil([&] {
      seat->client();
      return !GameTurnMgr::instance->isRecovered;
    });
  }
  WaitForRecovery(duel);
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) EXPECT_FALSE(MatchOf(*seat).HasEnded());
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));

  duel.mine().Attack(0, duel.enemy().champion());
  duel.mine().EndTurn();
  EXPECT_EQ(duel.enemy().health(), 12);
}

// Both drop; the waiting player comes back first, finds the turn owner away and rebuilds from the routine
// snapshot, which the turn owner then also takes while it still listens for its opponent's pulses.
TEST(ReconnectionTest, APlayerThatRecoveredWhileListeningDoesNotAskForAnotherRecovery) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2), Minion(1, 4)}},
                               .enemy = {.board = {Minion(1, 1)}, .health = 15}});
  duel.mine().Play(0);
  net::MemoryConnector& late = duel.mine().client().connection();
  late.SetRefused(true);
  for (const Seat* seat : {&duel.mine(), &duel.enemy()})
    seat->client().connection().Drop(net::Endpoint::Rooms);
  const auto waitUntilDisconnected = [&](const Seat& seat, bool isDisconnected) {
    duel.world().RunUntil([&] {
      seat.client();
      return GameTurnMgr::instance->isDisconnecting == isDisconnected;
    });
  };
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) waitUntilDisconnected(*seat, true);
  waitUntilDisconnected(duel.enemy(), false);
  // Slow enough that the waiting player's snapshot reaches the turn owner while that one still listens.
  duel.enemy().client().connection().SetDelay(std::chrono::milliseconds(600));
  late.SetRefused(false);
  WaitForRecovery(duel);
  duel.enemy().client().connection().SetDelay({});

  duel.mine().Attack(0, duel.enemy().champion());
  duel.mine().EndTurn();
  // Past the end of the turn owner's listening.
  duel.world().Run(5);
  duel.Settle();
  EXPECT_EQ(duel.enemy().health(), 12);
  duel.enemy().EndTurn();
  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2", "1/4"));
}

// The turn owner's backend is gone for a while, so a save that it makes waits to be sent. It plays on, its
// move reaches the opponent, and then it drops: its waiting save, landing after the opponent's snapshot for
// the recovery, would put back the match from before that move.
TEST(ReconnectionTest, ASaveThatReachesTheBackendLateTakesNoPlaceOfTheRecoverysSnapshot) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  net::MemoryConnector& connection = duel.mine().client().connection();
  const auto isBackendReply = [](net::Direction direction, net::Endpoint endpoint, const net::Message&) {
    return direction == net::Direction::ToClient && endpoint == net::Endpoint::Backend;
  };
  connection.Lose(isBackendReply);
  connection.Drop(net::Endpoint::Backend);
  duel.world().Run(0.5);
  MatchOf(duel.mine()).SetSnapShot(false);
  duel.mine().Play(0);
  DropConnection(duel, duel.mine());
  // Back in the room, past its listening; then the backend takes it again, and the waiting save lands.
  duel.world().Run(3);
  connection.Lose({});
  connection.Drop(net::Endpoint::Backend);
  WaitForRecovery(duel);
  duel.world().Run(2);
  duel.Settle();
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));
}

TEST(ReconnectionTest, AReturningPlayerCannotActBeforeItHasRebuilt) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2)}}});
  DropConnection(duel, duel.mine());
  // Its fetch of the snapshot is lost, so the opponent ends its part of the recovery long before.
  const auto isSnapshotFetch = [](net::Direction direction, net::Endpoint endpoint,
                                  const net::Message& message) {
    return direction == net::Direction::ToServer && endpoint == net::Endpoint::Backend &&
           net::Encode(message).find("GetMatchSnapshot") != std::string::npos;
  };
  duel.mine().client().connection().Lose(isSnapshotFetch);
  // The opponent saves, rebuilds from its own snapshot and says it is done.
  for (const bool isRecovered : {false, true}) {
    duel.world().RunUntil([&] {
      duel.enemy().client();
      return GameTurnMgr::instance->isRecovered == isRecovered;
    });
  }
  duel.world().Run(3);
  duel.mine().client();
  EXPECT_FALSE(GameTurnMgr::instance->isRecovered);
  EXPECT_TRUE(duel.mine().client().Shows("BlockPopup"));
}

// A play that was under way when the connection went may set off more once the client is back in the room,
// and its move may go out after the request for the snapshot. The opponent would take that move after its
// save, and the bolt would land there after its rebuild.
TEST(ReconnectionTest, AReturningPlayerSetsOffNothingBeforeItHasRebuilt) {
  Duel duel(DuelForm::Online, {.enemy = {.health = 15}, .cards = {kEcho}});
  bool hasAsked = false;
  WatchForRequest(duel.mine(), hasAsked);
  DropConnection(duel, duel.mine());
  WaitForReconnection(duel, duel.mine());
  // The opponent's save and fetch of the snapshot take a while.
  duel.enemy().client().connection().SetDelay(std::chrono::milliseconds(100));
  duel.mine().client();
  std::optional<MatchHold> playUnderWay = MatchHold();
  QueueEcho(Side::Mine);
  duel.world().RunUntil([&] { return hasAsked; }, "the request for a recovery");
  playUnderWay.reset();
  WaitForRecovery(duel);
  // Whatever was still in flight has landed by then.
  duel.world().Run(2);
  duel.Settle();
  EXPECT_EQ(duel.enemy().health(), 15);
}

// The turn owner plays on while the other client is back in the room and waits for the snapshot. What it
// plays is in the snapshot: a move replayed on the waiting client as well would strike twice there.
TEST(ReconnectionTest, AReturningPlayerTakesNoMoveBeforeItHasRebuilt) {
  Duel duel(DuelForm::Online, {.enemy = {.health = 15}, .cards = {kEcho}});
  duel.mine().client();
  const int seenBeforeTheDrop = GameTurnMgr::instance->GetActionCount();
  bool hasAsked = false;
  WatchForRequest(duel.enemy(), hasAsked);
  DropConnection(duel, duel.enemy());
  WaitForReconnection(duel, duel.enemy());
  // So many moves that the next is not taken for one that the waiting client has already seen.
  duel.mine().client();
  for (int i = 0; i < seenBeforeTheDrop; ++i)
    ActionManager::instance->OnAction({.type = ActionType::AddToGraveyard, .cardId = "echo"});
  duel.world().Run(1);
  duel.mine().client();
  std::optional<MatchHold> playUnderWay = MatchHold();
  QueueEcho(Side::Enemy);
  duel.world().RunUntil([&] { return hasAsked; }, "the request for a recovery");
  playUnderWay.reset();
  WaitForRecovery(duel);
  // Whatever was still in flight has landed by then.
  duel.world().Run(2);
  duel.Settle();
  EXPECT_EQ(duel.mine().health(), 19);
}

TEST(ReconnectionTest, WhatNeverReachedTheOpponentIsUndoneOnReturn) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2)}}});
  LoseRaisedEvents(duel.mine());
  EXPECT_THROW(duel.mine().Play(0), ClientsDiffer);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
  DropConnection(duel, duel.mine());
  duel.mine().client().connection().Lose({});
  WaitForRecovery(duel);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3"));
  EXPECT_THAT(duel.mine().hand(), SizeIs(1));
}

TEST(ReconnectionTest, APlayerWhoCannotComeBackLosesTheMatch) {
  Duel duel(DuelForm::Online, {});
  duel.enemy().client().connection().SetRefused(true);
  DropConnection(duel, duel.enemy());
  duel.world().Run(40);
  EXPECT_TRUE(duel.enemy().client().Shows("BlockPopup"));
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());
  duel.world().Run(25);
  duel.enemy().client().WaitFor("@GameScene/NotInRoom_Text");
  EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Win);
  // The rejoin that never came is over once the battle is left.
  Client& enemy = duel.enemy().client();
  EXPECT_TRUE(RoomLauncher::instance->isRejoining);
  enemy.connection().SetRefused(false);
  enemy.Tap("ConfirmPopup/OK");
  enemy.WaitForScene(kMainScene);
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
}

TEST(ReconnectionTest, APlayerAtTheDisconnectLimitLeavesInsteadOfReconnecting) {
  Duel duel(DuelForm::Online, {});
  duel.enemy().client();
  SetRoomProperty(room_key::DisconnectCount(MatchOf(duel.mine()).PlayerIdOf(Side::Mine)), 3);
  duel.world().Run(1);
  EXPECT_EQ(MatchOf(duel.mine()).myDisconnectCount, 3);
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());

  DropConnection(duel, duel.mine());
  duel.mine().client().WaitFor("@GameScene/MeMaxDisconnect_Text");
  duel.world().Run(3);
  duel.mine().client();
  EXPECT_FALSE(Services::Get().rooms().isConnected());
}

TEST(ReconnectionTest, ADropBeforeTheFirstTurnCallsTheMatchOffForBoth) {
  World world;
  Table table(world, DuelForm::Online);
  table.Open(Table::Plain());
  Client& ada = table.ClientOf(Side::Mine);
  Client& bram = table.ClientOf(Side::Enemy);
  bram.WaitFor("ConfirmHand");
  bram.connection().Drop(net::Endpoint::Rooms);
  bram.WaitFor("@GameScene/NotInRoom_Text");
  ada.WaitFor("@GameScene/GameCantStart_text");
  ada.Use();
  EXPECT_EQ(GameSceneMgr::instance->finalResult, Result::Suspend);
}

TEST(ReconnectionTest, AServerRestartEndsTheMatchForBothWithANoticeAndTheMenu) {
  Duel duel(DuelForm::Online, {}, {.lastingAccounts = true});
  duel.world().network().Restart();
  // The rooms are gone with it, and the accounts stay: neither player can come back to the match.
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
    Client& client = seat->client();
    client.WaitFor("@GameScene/NotInRoom_Text");
    client.Tap("ConfirmPopup/OK");
    client.WaitForScene(kMainScene);
  }
}

}  // namespace
}  // namespace gemward
