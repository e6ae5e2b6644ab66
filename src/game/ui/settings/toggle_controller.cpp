/*
 * Slides a switch's handle and fades one background into the other. A click only sets switching_
 * and raises the event; Update then moves the slide frame by frame, and EndSlide flips isOn. Awake
 * has to work out the handle's two end positions before Start draws the first state with them.
 */
#include "game/ui/settings/toggle_controller.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"

namespace gemward {

REGISTER_TYPE(ToggleController);

void ToggleController::Describe(Binder& binder) {
  FIELDS(isOn, onToggleBg, offToggleBg, handle, toggleButton, handleOffset, speed, onSwitching);
  METHOD(Switching);
}

void ToggleController::Awake() {
  if (const Ref<Button> button = GetComponent<Button>())
    button->onClick.Add(this, &ToggleController::Switching);
  // Half the track less half the handle and the margin: widths 100 and 40 with an offset of 5 give
  // 25, and -25 for off.
  onPosX_ = toggleButton->rect().size().x / 2 - handle->rect().size().x / 2 - handleOffset;
  offPosX_ = -onPosX_;
}

void ToggleController::ResetToggle(bool state) {
  onToggleBg->alpha = state ? 1.f : 0.f;
  offToggleBg->alpha = state ? 0.f : 1.f;
  handle->anchoredPosition = {state ? onPosX_ : offPosX_, 0, 0};
}

void ToggleController::Switching() {
  if (switching_) return;
  switching_ = true;
  // Listeners still see the old isOn here, since it flips only when the slide ends.
  onSwitching();
}

void ToggleController::Update() {
  if (switching_) Toggle(isOn);
}

// The argument is the state being left, so true slides towards off.
void ToggleController::Toggle(bool state) {
  if (!onToggleBg->node().activeSelf()) onToggleBg->node().SetActive(true);
  if (!offToggleBg->node().activeSelf()) offToggleBg->node().SetActive(true);
  const float from = state ? 1.f : 0.f, to = 1 - from;
  const auto step = [this] {
    switchingTime_ += speed * DeltaTime();
    return std::clamp(switchingTime_, 0.f, 1.f);
  };
  onToggleBg->alpha = Lerp(from, to, step());
  offToggleBg->alpha = Lerp(to, from, step());
  const float x = Lerp(state ? onPosX_ : offPosX_, state ? offPosX_ : onPosX_, step());
  // x is already computed, so flipping isOn here cannot disturb the last frame.
  if (switchingTime_ > 1) EndSlide();
  handle->anchoredPosition = {x, 0, 0};
}

void ToggleController::EndSlide() {
  switching_ = false;
  switchingTime_ = 0;
  isOn = !isOn;
}

}  // namespace gemward
