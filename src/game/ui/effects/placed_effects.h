#pragma once

#include "game/ui/effects/main_effect_state.h"

namespace gemward {

// Shows once where the effect stands, and then hits all its targets together.
class PlaceEffectAtSelf : public MainEffectState {
 public:
  void Describe(Binder& binder) override;
  void BeginEffect() override { StartRoutine(Play()); }

 private:
  virtual void Place(Node& copy) const { copy.SetLocalPosition(Vec3(0)); }
  Routine Play();

  float duration_ = 0;
};

// The same at a fixed point of the world, such as the middle of a row.
class AllTargetEffect : public PlaceEffectAtSelf {
 public:
  void Describe(Binder& binder) override;

 private:
  void Place(Node& copy) const override { copy.SetPosition(placeOffset_); }

  Vec3 placeOffset_{0};
};

// Shows on each target in turn.
class PlaceEffectAtTarget : public MainEffectState {
 public:
  void Describe(Binder& binder) override;
  void BeginEffect() override { StartRoutine(Shoot(delayBetweenTarget_, duration_)); }

 private:
  void BeginShot(size_t index) override;

  Vec3 placeOffset_{0};
  float delayBetweenTarget_ = 0;
  float duration_ = 0;
  bool setTargetToParent_ = false;
};

}  // namespace gemward
