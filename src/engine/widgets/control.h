#pragma once

#include "engine/widgets/pointer.h"
#include "engine/widgets/widget.h"

namespace gemward {

// Something that the user operates. It takes the pointer over its node's rectangle, with or without a
// graphic there, and tints all below it while it is pressed or not interactable.
class Control : public Widget, public PressHandler {
 public:
  void Describe(Binder& binder) override;

  // Enabled and interactable, and no canvas group forbids it.
  bool IsUsable() const;
  bool Covers(Vec2 point) const override;

  void OnPointerDown(const PointerEvent& event) override { pressed_ = IsUsable(); }
  void OnPointerUp(const PointerEvent& event) override { pressed_ = false; }
  bool TakesClick() const override { return IsUsable(); }

  bool interactable = true;
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  // Turn it off to take the pointer only through the graphics that are raycast targets.
  bool raycastTarget = true;

 private:
  void Influence(Placement& placement, Stage& stage) override;
  void Enter(const Placement& placement, Stage& stage) override;

  bool pressed_ = false;
};

}  // namespace gemward
