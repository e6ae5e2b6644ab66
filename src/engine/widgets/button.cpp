/*
 * Passes a pointer click on to onClick if the control is usable at that moment.
 */
#include "engine/widgets/button.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(Button);

void Button::Describe(Binder& binder) {
  Control::Describe(binder);
  FIELDS(onClick);
}

void Button::OnPointerClick(const PointerEvent& event) {
  if (IsUsable()) onClick();
}

}  // namespace gemward
