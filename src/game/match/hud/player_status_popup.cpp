/*
 * Fades a note in and out with two flags: isShowing_ lasts until the fade-out ends, and isHiding_
 * marks that fade, so that Show can turn it around midway.
 */
#include "game/match/hud/player_status_popup.h"

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(PlayerStatusPopup);

void PlayerStatusPopup::Describe(Binder& binder) { FIELDS(descText_, canvasGroup_); }

void PlayerStatusPopup::Show() {
  if (isShowing_ && !isHiding_) return;
  isShowing_ = true;
  isHiding_ = false;
  Tween::KillAll(canvasGroup_);
  canvasGroup_->FadeTo(1, kShowSeconds);
}

void PlayerStatusPopup::Hide() {
  if (!isShowing_ || isHiding_) return;
  isHiding_ = true;
  Tween::KillAll(canvasGroup_);
  canvasGroup_->FadeTo(0, kHideSeconds).OnComplete(this, [this] {
    isShowing_ = false;
    isHiding_ = false;
  });
}

void PlayerStatusPopup::SetText(const std::string& text) { descText_->SetText(text); }

void PlayerStatusPopup::ShowFor(const std::string& text, float seconds) {
  SetText(text);
  Show();
  // The earlier countdown goes first. With 3 seconds asked at 0 and again at 2, the note hides at
  // 5, not at 3.
  hiding_.Stop();
  hiding_ = After(seconds, [this] { Hide(); });
}

}  // namespace gemward
