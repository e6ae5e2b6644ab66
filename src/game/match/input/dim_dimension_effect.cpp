/*
 * Fades a canvas group in and out a step per update, and keeps sorting groups on the shade's layer
 * meanwhile. StartEffect must come before AddObjectToDimension, since it drops whatever is lifted;
 * the old layers return when the fade-out reaches 0.
 */
#include "game/match/input/dim_dimension_effect.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/canvas_group.h"

namespace gemward {

REGISTER_TYPE(DimDimensionEffect);

void DimDimensionEffect::Describe(Binder& binder) {
  FIELDS(myCanvas_, targetCanvasGroup_, fadeInDuration_, fadeOutDuration_);
}

void DimDimensionEffect::StartEffect() {
  DropObjects();
  currState_ = EffectState::FadeIn;
}

void DimDimensionEffect::AddObjectToDimension(Node& object) {
  for (const Ref<SortingGroup>& group : object.GetAllInChildren<SortingGroup>()) {
    // The exchange runs even for a group that is already lifted, but try_emplace then keeps the
    // first layer, so the original one is what returns.
    originSortingLayers_.try_emplace(group, std::exchange(group->layer, myCanvas_->layer));
  }
}

void DimDimensionEffect::Update() {
  float& alpha = targetCanvasGroup_->alpha;
  if (currState_ == EffectState::FadeIn) {
    // The clamp makes alpha land on exactly 1, which the test below needs.
    alpha = Clamp01(alpha + DeltaTime() / fadeInDuration_);
    if (alpha == 1) currState_ = EffectState::Playing;
  } else if (currState_ == EffectState::FadeOut) {
    alpha = Clamp01(alpha - DeltaTime() / fadeOutDuration_);
    if (alpha > 0) return;
    currState_ = EffectState::Stop;
    DropObjects();
  }
}

void DimDimensionEffect::DropObjects() {
  for (const auto& [group, layer] : std::exchange(originSortingLayers_, {})) {
    if (group) group->layer = layer;
  }
}

}  // namespace gemward
