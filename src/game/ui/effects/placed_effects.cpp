/*
 * Shows an effect's main object either as one copy for all targets or as one copy for each, and
 * leaves the hits to the shots of MainEffectState.
 */
#include "game/ui/effects/placed_effects.h"

#include "engine/assets/binder.h"
#include "engine/assets/stencil.h"

namespace gemward {

REGISTER_TYPE(PlaceEffectAtSelf);
REGISTER_TYPE(AllTargetEffect);
REGISTER_TYPE(PlaceEffectAtTarget);

void PlaceEffectAtSelf::Describe(Binder& binder) {
  MainEffectState::Describe(binder);
  FIELDS(duration_);
}

Routine PlaceEffectAtSelf::Play() {
  Place(Show(*mainObject, sfxName));
  co_await Seconds(duration_);
  // With no gap and no length, all shots begin and end in the same frame, so the targets are hit
  // together once the copy has had its time.
  co_await Shoot(0, 0);
}

void AllTargetEffect::Describe(Binder& binder) {
  PlaceEffectAtSelf::Describe(binder);
  FIELDS(placeOffset_);
}

void PlaceEffectAtTarget::Describe(Binder& binder) {
  MainEffectState::Describe(binder);
  FIELDS(placeOffset_, delayBetweenTarget_, duration_, setTargetToParent_);
}

void PlaceEffectAtTarget::BeginShot(size_t index) {
  const Ref<Node> target = targetList.at(index);
  // A missing target gets no copy, but its shot still runs its time and is reported as a hit.
  if (!target) return;
  Node& copy = Show(*mainObject, sfxName, setTargetToParent_ ? target : nullptr);
  copy.SetPosition(target->position() + placeOffset_);
  // What rises from a target rises for the opponent's effect too.
  copy.SetEulerAngles(mainObject->node().localEulerAngles);
}

}  // namespace gemward
