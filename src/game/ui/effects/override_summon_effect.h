#pragma once

#include "engine/scene/component.h"

namespace gemward {

class ParticleSystem;

// An effect that a card shows in place of the standard one when it is summoned.
class OverrideSummonEffect : public Component {
 public:
  enum class OverrideType { PreSummon, OnSummon, PostSummon };
  enum class PlaceType { Local, World, WorldCenter };

  void Describe(Binder& binder) override;

  // Calls back after `delayExitTime`, and goes on until its particles have played out.
  Routine PlayEffect(Action callback);

  OverrideType overrideType = OverrideType::PreSummon;
  PlaceType placeType = PlaceType::Local;
  float delayExitTime = 0;
  bool destoryOnEnd = true;

 private:
  void Awake() override;

  Ref<ParticleSystem> rootParticleSystem_;
};

}  // namespace gemward
