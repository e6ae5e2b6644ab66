/*
 * Draws one level's name, cost, lock and "new" label from the level data and the two flags that
 * the caller passes to Show.
 */
#include "game/menus/story/chapter/story_difficulty.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"

namespace gemward {

REGISTER_TYPE(StoryDifficulty);

void StoryDifficulty::Describe(Binder& binder) {
  FIELDS(difText_, difCost_, difCostValueText_, newText_, lockImage_, closedColor);
  // The toggle may be absent, as a slot can also serve as a plain label; Show therefore tests it
  // before use.
  OPTIONAL_FIELDS(difToggle, openColor);
}

void StoryDifficulty::Show(const StageData::LevelData& level, bool isOpen, bool isNew) {
  difText_->SetTerm(fmt::format("Story/Story_Dif{}_Text", level.level));
  difCostValueText_->SetNumber(level.stamina);
  difText_->color = isOpen ? openColor : closedColor;
  difCost_->SetActive(isOpen);
  lockImage_->SetActive(!isOpen);
  newText_->SetActive(isOpen && isNew);
  if (difToggle) difToggle->interactable = isOpen;
}

}  // namespace gemward
