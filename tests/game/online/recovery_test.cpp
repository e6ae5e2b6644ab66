#include <gmock/gmock.h>

#include "game/board/board.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/skill_texts.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The seat's client has lost its state, as after a dropped connection, and asks the other for a snapshot.
void LoseStateAndAskForRecovery(const Seat& seat) {
  seat.client();
  Board::instance->RemoveAllPawn();
  GameSceneMgr::instance->hand(Side::Mine).RemoveAllCards();
  GameTurnMgr::instance->isRecovered = false;
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
}

class ReturningPlayerTest : public testing::TestWithParam<Side> {};
INSTANTIATE_TEST_SUITE_P(Seats, ReturningPlayerTest, testing::Values(Side::Mine, Side::Enemy),
                         [](const auto& info) { return IsMine(info.param) ? "TurnOwner" : "Waiting"; });

TEST_P(ReturningPlayerTest, AClientThatLostItsStateGetsTheMatchBackFromTheOthersSnapshot) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2), Minion(1, 4)}},
                               .enemy = {.board = {Minion(1, 1)}, .hand = {Minion(5, 5)}, .health = 15}});
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  const Seat& returning = IsMine(GetParam()) ? duel.mine() : duel.enemy();
  const Seat& connected = IsMine(GetParam()) ? duel.enemy() : duel.mine();

  LoseStateAndAskForRecovery(returning);
  connected.client().WaitFor("BlockPopup");
  duel.world().RunUntil([&] { return !connected.client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  for (const Seat* seat : {&returning, &connected}) {
    seat->client();
    EXPECT_TRUE(GameTurnMgr::instance->isRecovered);
  }
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
  EXPECT_THAT(duel.mine().hand(), testing::SizeIs(1));
  EXPECT_EQ(duel.enemy().health(), 12);

  // The match goes on from there.
  duel.mine().Play(0);
  duel.mine().EndTurn();
  EXPECT_EQ(duel.table().SeatToAct(), Side::Enemy);
}

TEST(RecoveryTest, AurasOutliveARecoveryAndStillLeaveWithTheirGiver) {
  using namespace skill_texts;
  const auto onPlay = [](Piece minion, std::string_view action, std::string_view info,
                         const std::string& rest) {
    return minion.Skill(Do(action, info, rest + On("Summon_ThatMinion")));
  };
  Piece lord = onPlay(onPlay(Minion(0, 5), "SustainBuffAll", "1,1", kFriends), "SustainSkillBuffAll",
                      "Assassin", kFriends);
  lord = onPlay(lord, "SustainCardBuffAll", "1,0,0", kMyHand);
  const Piece banish =
      Spell(Do("Draw", "1")).Skill(Do("ReturnToDeck", "", Select("Rightmost", "My", "MinionOnly")));
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(1, 1).With(StatusType::Breaker)},
                                        .hand = {lord, banish, Minion(1, 1)}}});
  duel.mine().Play(0);
  LoseStateAndAskForRecovery(duel.enemy());
  duel.world().RunUntil([&] { return !duel.mine().client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2", "0/5"));
  EXPECT_EQ(duel.mine().pawn(0)->GetStatusList().size(), 3);
  EXPECT_EQ(duel.mine().card(1)->cardStatusList.size(), 1);

  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("1/1"));
  EXPECT_EQ(duel.mine().pawn(0)->GetStatusList().size(), 1);
  EXPECT_TRUE(duel.mine().card(0)->cardStatusList.empty());
}

}  // namespace
}  // namespace gemward
