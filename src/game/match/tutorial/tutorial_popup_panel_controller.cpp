/*
 * Fills a tutorial popup with its title and page and fades it in, then on confirmation fades it
 * out, destroys it and lets the director go on.
 */
#include "game/match/tutorial/tutorial_popup_panel_controller.h"

#include "engine/assets/asset_types.h"
#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/text.h"
#include "game/match/tutorial/tutorial_game_manager.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = 0.8f;

}  // namespace

REGISTER_TYPE(TutorialPopupPanelController);

void TutorialPopupPanelController::Describe(Binder& binder) {
  FIELDS(contentContainer_, titleText_, confirmBtn_, canvasGroup_);
  METHOD(OnConfirmClicked);
}

void TutorialPopupPanelController::ShowContent(const std::string& titleKey, const Template& content) {
  titleText_->SetTerm("StoryScript/" + titleKey);
  if (content) Instantiate(content, contentContainer_);
  canvasGroup_->alpha = 0;
  canvasGroup_->FadeTo(1, kFadeSeconds);
}

void TutorialPopupPanelController::OnConfirmClicked() {
  if (!confirmBtn_->interactable) return;
  // Switched off before the fade, so that a second click during it cannot report the closing
  // twice.
  confirmBtn_->interactable = false;
  canvasGroup_->FadeTo(0, kFadeSeconds).OnComplete(this, [this] {
    // The director is told last, as it may open the next step within the call.
    node().Destroy();
    if (TutorialGameManager::instance) TutorialGameManager::instance->OnClosePopupMenu();
  });
}

}  // namespace gemward
