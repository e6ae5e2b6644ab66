/*
 * Shows the focus box by activating its node and then giving the mask rectangle the asked position
 * and size.
 */
#include "game/match/tutorial/tutorial_focus_box_controller.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(TutorialFocusBoxController);

void TutorialFocusBoxController::Describe(Binder& binder) { FIELDS(maskRect_); }

void TutorialFocusBoxController::Show(Vec2 position, Vec2 size) {
  node().SetActive(true);
  maskRect_->anchoredPosition = Vec3(position, 0);
  maskRect_->SetSize(size);
}

}  // namespace gemward
