#pragma once

#include "engine/motion/animator.h"
#include "engine/widgets/widget.h"

namespace gemward {

// Fades everything below its node, in the world too, and decides whether that takes the pointer.
class CanvasGroup : public Widget, public Animatable {
 public:
  void Describe(Binder& binder) override;
  // "alpha".
  Setter AnimatedProperty(std::string_view name) override;

  // Whether the groups at and above the node leave its controls usable.
  static bool AllowsInteraction(const Node& node);

  Tween FadeTo(float target, float seconds);
  // Sets both `interactable` and `blocksRaycasts`.
  void SetTakesInput(bool takes) { interactable = blocksRaycasts = takes; }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  void Influence(Placement& placement, Stage& stage) override;
};

}  // namespace gemward
