#include <gtest/gtest.h>

#include <vector>

#include "engine/widgets/sorting_group.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;

DimSelectingPanel& TargetPanel() { return *GameSceneMgr::instance->playerController->dimSelectingPanel; }

std::vector<SortingLayer> LayersOf(const Node& node) {
  std::vector<SortingLayer> layers;
  for (const Ref<SortingGroup>& group : node.GetAllInChildren<SortingGroup>()) layers.push_back(group->layer);
  return layers;
}

// While the player picks a target, the champion skill button or the pawn that the pick is for is lifted
// out of the shade with the targets, and goes back to its own layer once the pick is over.
TEST(ChoiceSourceTest, WhatAChoiceIsForStaysInTheLightUntilTheChoiceEnds) {
  const Piece aimer = Minion(1, 3).Skill(Do("DealXDmg", "1", kChosenFoe + On("Active")));
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {aimer}, .mana = 7}, .enemy = {.board = {Minion(1, 3)}}});
  Client& player = duel.mine().client();
  const Ref<Node> button = ChampSkillManager::instance->skill(Side::Mine).champSkillButton->node();
  const Ref<Node> pawn = duel.mine().pawn(0)->node();
  const std::vector<SortingLayer> buttonResting = LayersOf(*button), pawnResting = LayersOf(*pawn);

  duel.table().PlayerOf(Side::Mine).UseChampionSkill({});
  duel.world().Run(0.5);
  ASSERT_TRUE(TargetPanel().isSelectingTarget());
  EXPECT_NE(LayersOf(*button), buttonResting);
  TargetPanel().Cancel();
  duel.world().Run(1);
  EXPECT_EQ(LayersOf(*button), buttonResting);

  player.Hold(*duel.mine().pawn(0).ref, 0.6);
  player.Tap(player.ReachablePoint(player.WaitFor("ActiveSkillButton/Face")).value());
  duel.world().Run(0.5);
  ASSERT_TRUE(TargetPanel().isSelectingTarget());
  EXPECT_NE(LayersOf(*pawn), pawnResting);
  TargetPanel().Cancel();
  duel.world().Run(1);
  EXPECT_EQ(LayersOf(*pawn), pawnResting);
}

}  // namespace
}  // namespace gemward
