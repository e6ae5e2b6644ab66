#include <gmock/gmock.h>

#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/match_rejoin.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/position_builder.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The seat's app is gone for good and starts again, signed in, in a menu that offers the rejoin.
void RestartInTheMenu(const Seat& seat, const char* name, bool knowsTheFillers = true) {
  Client& client = seat.client();
  client.Kill();
  client.Relaunch();
  SignInDirectly(client, name);
  // The room holds the fillers that the duel opens with, and a rejoin loads no match with unknown cards.
  if (knowsTheFillers) PositionBuilder(Position{}).DefineCards();
  Node::Create("Menu").Add<MatchRejoin>();
  RoomLauncher::instance->Connect();
}

// Only cards of the game's own: an app that starts again knows no made-up ones.
Camp RealCamp(std::vector<Piece> board, std::vector<Piece> hand) {
  return {.board = std::move(board),
          .hand = std::move(hand),
          .deck = std::vector<Piece>(6, "w_26"),
          .gems = std::vector<Piece>(5, "w_1")};
}

TEST(RejoinTest, APlayerWhoseAppClosedRejoinsFromTheMenuAndTheMatchGoesOn) {
  Camp enemy = RealCamp({"w_13"}, {});
  enemy.health = 15;
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {"w_13", "w_1"}), .enemy = enemy});
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  RestartInTheMenu(duel.enemy(), "Bram");
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  bram.WaitForScene("GameScene");
  duel.world().RunUntil(
      [&] {
        bram.Use();
        return GameSceneMgr::instance && GameTurnMgr::instance->isRecovered &&
               !GameSceneMgr::instance->isRejoin && GameSceneMgr::instance->IsIdle();
      },
      "the rejoin");
  duel.Settle();
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/4", "2/3"));
  EXPECT_EQ(duel.enemy().health(), 12);

  duel.mine().Play(0);
  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
}

// Saves that were tried again may land together with the one for the rejoin, and each raises the ready flag.
TEST(RejoinTest, AReadyFlagRaisedAgainRebuildsTheRejoinedMatchOnce) {
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {"w_13"}), .enemy = RealCamp({}, {})});
  RestartInTheMenu(duel.enemy(), "Bram");
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  duel.mine().client().WaitFor("BlockPopup");
  const int mine = GameSceneMgr::instance->PlayerIdOf(Side::Mine);
  for (int i = 0; i < 2; ++i) SetRoomProperty(room_key::SnapshotReady(mine), true);
  duel.world().RunUntil(
      [&] {
        bram.Use();
        return GameSceneMgr::instance && GameTurnMgr::instance->isRecovered &&
               !GameSceneMgr::instance->isRejoin && GameSceneMgr::instance->IsIdle();
      },
      "the rejoin");
  duel.Settle();

  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/4", "2/3"));
}

TEST(RejoinTest, AnOpponentWithCardsThisGameDoesNotKnowLoadsNoMatch) {
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {}), .enemy = RealCamp({}, {})});
  RestartInTheMenu(duel.enemy(), "Bram", false);
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  bram.WaitFor("@Menu/BackTitle_text");
  EXPECT_FALSE(RoomLauncher::instance->isInGame);
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_NE(Scenes::Get().activeName(), "GameScene");
}

TEST(RejoinTest, ARoomThatIsGoneIsNotOfferedAndIsForgotten) {
  Duel duel(DuelForm::Online, {});
  duel.enemy().client();
  Preferences::Get().SetString(kLastRoomPreference, "no-such-room");
  Client& bram = duel.world().client(1);
  bram.Kill();
  bram.Relaunch();
  SignInDirectly(bram, "Bram");
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "no-such-room");
  Node::Create("Menu").Add<MatchRejoin>();
  RoomLauncher::instance->Connect();
  bram.WaitFor("@MainScene/GameRecover_fail");
  EXPECT_FALSE(bram.Shows("@MainScene/GameRecover_suc"));
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
}

}  // namespace
}  // namespace gemward
