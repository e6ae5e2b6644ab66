/*
 * Fills one cell of the stage list, deriving its labels, images and clickability from the stage's
 * preparation, maintenance and progress states.
 */
#include "game/menus/story/map/story_scroll_view_cell.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/menus/story/story_manager.h"

namespace gemward {

REGISTER_TYPE(StoryScrollViewCell);

void StoryScrollViewCell::Describe(Binder& binder) {
  FIELDS(image_, button_, buttonName_, subtitle_, inPrepareText_, lockImage_, maintainImage_, newTextObj_,
         completedTextObj_);
}

void StoryScrollViewCell::UpdateContent(const StageData& stage, Sprite picture, Action onClick) {
  const StoryManager& story = *StoryManager::instance;
  const bool isMaintain = StoryManager::IsUnderMaintenance(stage.id);
  const bool isPlayable = !stage.inPreparation && !isMaintain;

  // The node is renamed on each update, so its name follows the stage that the cell now shows.
  node().name = stage.id;
  image_->sprite = std::move(picture);
  buttonName_->SetTerm(StageData::IsTutorial(stage.id) ? "Story/" + stage.name : stage.TermOf("Title"));
  subtitle_->SetText(isPlayable ? stage.Subtitle() : "");
  completedTextObj_->SetActive(story.IsWonOneLevelStory(stage.id));
  newTextObj_->SetActive(story.IsNew(stage));
  inPrepareText_->SetActive(stage.inPreparation);
  maintainImage_->SetActive(isMaintain);
  // Maintenance takes precedence over the lock: a stage that is both in preparation and under
  // maintenance shows the maintenance image and the preparation text, but no lock. Either state
  // alone is enough to disable the button.
  lockImage_->SetActive(stage.inPreparation && !isMaintain);
  button_->interactable = isPlayable;
  button_->onClick.Set(this, std::move(onClick));
}

}  // namespace gemward
