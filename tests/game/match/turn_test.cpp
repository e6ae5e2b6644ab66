/*
 * Follows the turn through whole matches: what it draws, recharges and sets off at its end, when
 * the timer closes it, and how two clients keep in step over it. Tests with a form parameter play
 * through the seats of a Duel, while the online ones also delay a connection or set GameTurnMgr's
 * state to hold a client back. Rounds count single turns from 1, so a turn by each player adds
 * two.
 */
#include <gmock/gmock.h>

#include <regex>

#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using testing::ElementsAre;

DUEL_SUITE(TurnTest, kAllForms);

TEST_P(TurnTest, EachTurnDrawsACardAndRechargesItsOwnersMana) {
  Duel duel(GetParam(), {.mine = {.hand = {Minion(2, 2).Cost(3)}, .mana = 4}});
  duel.mine().Play(0);
  EXPECT_EQ(duel.mine().mana(), 1);
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));

  duel.mine().EndTurn();
  EXPECT_EQ(duel.enemy().hand().size(), 1);
  // Still 1 after the turn has passed: the mana spent comes back at the start of its owner's next
  // turn, not at the end of this one.
  EXPECT_EQ(duel.mine().mana(), 1);

  duel.enemy().EndTurn();
  EXPECT_EQ(duel.mine().hand().size(), 1);
  EXPECT_EQ(duel.mine().mana(), 4);
  EXPECT_EQ(GameSceneMgr::instance->roundNum, 3);
}

TEST_P(TurnTest, OneCardATurnBecomesMana) {
  Duel duel(GetParam(), {.mine = {.hand = {Minion(1, 1).Named("first"), Minion(1, 1)}, .mana = 0}});
  duel.mine().AddMana(0);
  EXPECT_THAT(duel.mine().gems(), ElementsAre("first"));
  EXPECT_EQ(duel.mine().mana(), 1);
  // One card has been turned into mana this turn, so a second is refused although the hand still
  // holds one.
  EXPECT_FALSE(CanAddMana(duel.mine().side()));

  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  duel.mine().AddMana(0);
  // The first gem has been recharged and the new one is usable at once.
  EXPECT_EQ(duel.mine().mana(), 2);
}

// The count beside a bar always says as many gems as the bar shows, while the opponent's gem is on its way
// too.
TEST_P(TurnTest, TheManaCountNeverRunsAheadOfTheGemsShown) {
  Duel duel(GetParam(),
            {.mine = {.hand = {Minion(1, 1)}, .mana = 3}, .enemy = {.hand = {Minion(1, 1)}, .mana = 3}});
  duel.mine().EndTurn();
  Client& watcher = duel.mine().client();
  std::vector<std::string> mismatches;
  int frames = 0;
  // Checks at each step, so a count that is wrong for a single frame is caught even if it is right
  // again in the end.
  duel.world().onStep.Add(Ref<GameSceneMgr>(GameSceneMgr::instance), [&] {
    watcher.Use();
    for (const char* bar : {"MyManaBar", "EnemyManaBar"}) {
      int shown = 0;
      for (int gem = 1; gem <= 10; ++gem) shown += watcher.Shows(fmt::format("{}/Gem{}", bar, gem)) ? 1 : 0;
      // Such as "<size=30>3</size><size=21>/4</size>".
      const std::string count =
          std::regex_replace(watcher.TextOf(fmt::format("{}/ManaText", bar)), std::regex("<[^>]*>"), "");
      // Only the part after the slash is compared: "3/4" stands for four gems in the bar, usable
      // or not.
      if (count.substr(count.find('/') + 1) != std::to_string(shown))
        mismatches.push_back(fmt::format("{} says {} and shows {}", bar, count, shown));
    }
    ++frames;
  });
  duel.enemy().AddMana(0);
  duel.mine().client();
  duel.Settle();
  // An empty list of mismatches means nothing unless some frames were looked at.
  EXPECT_GT(frames, 0);
  EXPECT_THAT(mismatches, testing::IsEmpty());
  EXPECT_EQ(duel.enemy().gems().size(), 4u);
}

TEST_P(TurnTest, ASpellWithTwoSkillsIsPaidForOnce) {
  const std::string hit =
      "{selectMethod: All, side: Enemy, target: HeroOnly, action: DealXDmg, actionInfo: 2}";
  Duel duel(GetParam(), {.mine = {.hand = {Spell(hit).Skill(hit).Cost(2).Named("twice")}}});
  duel.mine().Play(0);
  // Both skills strike, 20 - 2 * 2 = 16, but the cost of 2 is taken from 5 mana once; paid per
  // skill it would leave 1.
  EXPECT_EQ(duel.enemy().health(), 16);
  EXPECT_EQ(duel.mine().mana(), 3);
  EXPECT_THAT(duel.mine().graveyard(), ElementsAre("twice"));
}

TEST_P(TurnTest, WhatTheTurnsEndSetsOffHappensBeforeTheNextTurn) {
  const Piece sniper = Minion(1, 1).Skill(
      "{triggerType: EndTurn_YourTurn, selectMethod: All, side: Enemy, target: MinionOnly, action: DealXDmg,"
      " actionInfo: 1}");
  const Piece martyr = Minion(1, 1).Skill(
      "{triggerType: DeathEcho, selectMethod: All, side: Enemy, target: HeroOnly, action: DealXDmg, "
      "actionInfo: 3}");
  Duel duel(GetParam(), {.mine = {.hand = {sniper}}, .enemy = {.board = {martyr}}});
  duel.mine().Play(0);
  duel.mine().EndTurn();
  // A chain that has to run out before the turn passes: the sniper's end-of-turn shot kills the
  // 1/1, whose DeathEcho then deals 3 to my champion, 20 to 17.
  EXPECT_TRUE(duel.enemy().row().empty());
  EXPECT_EQ(duel.mine().health(), 17);
}

TEST_P(TurnTest, TheTimerEndsTheTurnOfAPlayerWhoDoesNothing) {
  Duel duel(GetParam(), {});
  // Stops 10 short of the full time to show that the turn is not cut early, then allows 20 more
  // for it to pass.
  duel.world().Run(GameConfigData::Get().totalTime - 10);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Enemy; }, "the time-out", 20);
  duel.Settle();
  EXPECT_EQ(GameSceneMgr::instance->roundNum, 2);
}

TEST(OnlineTurnTest, ATurnEndsOnlyOnceTheOpponentCanFollow) {
  Duel duel(DuelForm::Online, {});
  duel.enemy().client();
  // Makes the opponent's client look as if it were still recovering, so the turn must not pass to
  // it yet.
  GameTurnMgr::instance->isRecovered = false;
  duel.table().PlayerOf(Side::Mine).EndTurn();
  duel.world().Run(5);
  duel.enemy().client();
  EXPECT_EQ(GameSceneMgr::instance->roundNum, 1);

  GameTurnMgr::instance->isRecovered = true;
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Enemy; });
}

TEST(OnlineTurnTest, AClientThatLagsBehindReplaysEverythingInOrder) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2).Cost(2)}}});
  Client& player = duel.mine().client();
  Card& card = *duel.mine().card(0).ref;
  Pawn& attacker = *duel.mine().pawn(0).ref;
  const Ref<Node> target = duel.NodeOf(duel.enemy().champion(), duel.mine());
  // Waits for the acting client alone. Waiting for both would let the slow one catch up after each
  // move, and no backlog would build up.
  const auto waitForOwnClient = [&] {
    duel.world().RunUntil([&] { return player.Use(), GameSceneMgr::instance->CanAct(Side::Mine); });
  };

  duel.enemy().client().connection().SetDelay(std::chrono::seconds(2));
  player.Use();
  duel.table().PlayerOf(Side::Mine).Play(card, {}, 0);
  waitForOwnClient();
  duel.table().PlayerOf(Side::Mine).Attack(attacker, *target);
  waitForOwnClient();
  duel.mine().EndTurn();

  // The 2/2 was played at position 0 and so stands before the 3/3. Order and health hold only if
  // the play and the attack, 20 - 3 = 17, were both carried out.
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2", "3/3"));
  EXPECT_EQ(duel.enemy().health(), 17);
}

TEST(OnlineTurnTest, BothClientsTimeATurnFromTheRoomWhichForgetsOldOnes) {
  Duel duel(DuelForm::Online, {});
  for (int round = 0; round < 2; ++round) {
    duel.mine().EndTurn();
    duel.enemy().EndTurn();
  }
  duel.world().Run(1);
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
    seat->client();
    // Two passes of two turns each lead from round 1 to round 5.
    EXPECT_EQ(TurnExtension::GetRoundNum(), 5);
    EXPECT_GT(TurnExtension::GetTurnStart(5), 0);
    EXPECT_EQ(GameRoomManager::instance->GetTurnStartTime(5), TurnExtension::GetTurnStart(5));
    EXPECT_GT(TurnExtension::GetTurnStart(2), 0);
    // Zero means that the room holds no start for that turn: the first has been dropped, while the
    // second is still kept.
    EXPECT_EQ(TurnExtension::GetTurnStart(1), 0);
    EXPECT_EQ(ActionCountExtension::GetActionCount(), GameTurnMgr::instance->GetActionCount());
  }
}

}  // namespace
}  // namespace gemward
