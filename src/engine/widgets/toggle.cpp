/*
 * Keeps an on or off state that a click or a call may change, and shows it through two optional
 * nodes.
 */
#include "engine/widgets/toggle.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(Toggle);

void Toggle::Describe(Binder& binder) {
  Control::Describe(binder);
  OPTIONAL_FIELDS(isOn_, whenOn_, whenOff_, onValueChanged);
}

void Toggle::OnPointerClick(const PointerEvent& event) {
  if (IsUsable()) SetOn(!isOn_);
}

void Toggle::SetOn(bool on, bool notify) {
  // Setting the present state again raises no event, so a listener may repeat it without looping.
  if (std::exchange(isOn_, on) == on) return;
  ShowState();
  if (notify) onValueChanged(on);
}

void Toggle::ShowState() {
  if (whenOn_) whenOn_->SetActive(isOn_);
  if (whenOff_) whenOff_->SetActive(!isOn_);
}

}  // namespace gemward
