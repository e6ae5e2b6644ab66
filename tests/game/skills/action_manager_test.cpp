/*
 * Checks the order in which ActionManager plays queued actions, with cards sent to the graveyard
 * as the visible trace of each.
 */
#include "game/skills/action_manager.h"

#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_turn_mgr.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using testing::ElementsAre;

void Bury(const std::string& cardId) {
  ActionManager::instance->OnAction({.type = ActionType::AddToGraveyard, .cardId = cardId});
}

Position WithSpareCards() { return {.cards = {Minion(1, 1).Named("a"), Minion(1, 1).Named("b")}}; }

TEST(ActionManagerTest, AnActionLastsAsLongAsAHoldAndTheOpponentHearsOfItAfterTheLast) {
  Duel duel(DuelForm::Online, WithSpareCards());
  duel.mine().client();
  // Taken before the first action: "a" is buried, but its action cannot end, so "b" has to wait
  // behind it.
  std::optional<MatchHold> hold = MatchHold();
  Bury("a");
  Bury("b");
  duel.world().Run(2);
  EXPECT_THAT(duel.mine().graveyard(), ElementsAre("a"));
  EXPECT_FALSE(GameSceneMgr::instance->IsIdle());
  EXPECT_TRUE(GameTurnMgr::instance->HasCachedEvent());

  hold.reset();
  duel.Settle();
  EXPECT_THAT(duel.mine().graveyard(), ElementsAre("a", "b"));
}

TEST(ActionManagerTest, TheEndOfTheTurnLetsLaterActionsGoFirst) {
  Duel duel(DuelForm::AgainstBot, WithSpareCards());
  std::vector<std::string> buriedAtTheEnd;
  GameSceneMgr& match = *GameSceneMgr::instance;
  // Copies the graveyard as the turn's end begins, so the "b" and "a" queued after EndTurnTrigger
  // must already lie there.
  match.champSkillPrepareEndTurn.mine.Add(match, [&] { buriedAtTheEnd = duel.mine().graveyard(); });
  {
    // Keeps the first action from ending until all four are queued.
    const MatchHold hold;
    Bury("a");
    ActionManager::instance->OnAction({.type = ActionType::EndTurnTrigger});
    Bury("b");
    Bury("a");
  }
  duel.Settle();
  EXPECT_THAT(buriedAtTheEnd, ElementsAre("a", "b", "a"));
}

}  // namespace
}  // namespace gemward
