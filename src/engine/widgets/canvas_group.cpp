/*
 * Combines a group's fading and pointer settings with those of the groups above it. Drawing and
 * raycasts take them from the placement, while controls ask AllowsInteraction, which climbs the
 * tree.
 */
#include "engine/widgets/canvas_group.h"

#include "engine/assets/binder.h"
#include "engine/widgets/stage.h"

namespace gemward {

REGISTER_TYPE(CanvasGroup);

void CanvasGroup::Describe(Binder& binder) {
  FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups);
}

Animatable::Setter CanvasGroup::AnimatedProperty(std::string_view name) {
  if (name != "alpha") return {};
  return [this](const glm::vec4& value) { alpha = value.x; };
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
  if (const Ref<CanvasGroup> group = node.Get<CanvasGroup>(); group && group->enabled()) {
    // The climb ends at the first enabled group that forbids interaction or ignores its parents;
    // otherwise the groups above decide.
    if (!group->interactable || group->ignoreParentGroups) return group->interactable;
  }
  return !node.parent() || AllowsInteraction(*node.parent());
}

Tween CanvasGroup::FadeTo(float target, float seconds) {
  return Tween::To(
      this, [this] { return alpha; }, [this](float value) { alpha = value; }, target, seconds);
}

void CanvasGroup::Influence(Placement& placement, Stage& stage) {
  // Alphas multiply: 0.5 inside 0.5 gives 0.25.
  placement.alpha = Clamp01(alpha) * (ignoreParentGroups ? 1 : placement.alpha);
  placement.blocksRaycasts = blocksRaycasts && (ignoreParentGroups || placement.blocksRaycasts);
}

}  // namespace gemward
