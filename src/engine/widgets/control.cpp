/*
 * Gives controls their shared behaviour: whether they can be used, where they take the pointer and
 * how their state tints them.
 */
#include "engine/widgets/control.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/stage.h"

namespace gemward {

void Control::Describe(Binder& binder) { FIELDS(interactable, pressedColor, disabledColor, raycastTarget); }

bool Control::IsUsable() const { return live() && interactable && CanvasGroup::AllowsInteraction(node()); }

bool Control::Covers(Vec2 point) const {
  // A node without a size has no area of its own, so its image, if any, decides.
  const Ref<Image> image = node().size() == Vec2(0) ? GetComponent<Image>() : nullptr;
  return image ? image->Covers(point) : Widget::Covers(point);
}

void Control::Influence(Placement& placement, Stage& stage) {
  // Being disabled outranks being pressed. Only the control's own flag counts here, whereas
  // IsUsable also asks the canvas groups.
  if (!interactable)
    placement.tint = placement.tint * disabledColor;
  else if (pressed_)
    placement.tint = placement.tint * pressedColor;
}

void Control::Enter(const Placement& placement, Stage& stage) {
  if (raycastTarget) stage.AddPointerTarget(*this, placement);
}

}  // namespace gemward
