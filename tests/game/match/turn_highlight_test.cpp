#include <gtest/gtest.h>

#include "game/match/game_scene_mgr.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Highlight = ChampSkillButton::Highlight;

Highlight MySkillHighlight(Duel& duel) {
  duel.mine().client();
  return ChampSkillManager::instance->skill(Side::Mine).champSkillButton->currHighlight;
}

// The player's champion skill shows as usable in the player's own turn only, and again in the next one.
TEST(TurnHighlightTest, TheChampionSkillIsNotLitThroughTheOpponentsTurn) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.mana = 7}, .enemy = {.mana = 7}});
  ASSERT_EQ(MySkillHighlight(duel), Highlight::Usable);
  duel.mine().EndTurn();
  EXPECT_EQ(MySkillHighlight(duel), Highlight::None);
  duel.enemy().EndTurn();
  EXPECT_EQ(MySkillHighlight(duel), Highlight::Usable);
}

}  // namespace
}  // namespace gemward
