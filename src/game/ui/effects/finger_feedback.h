#pragma once

#include "engine/scene/component.h"

namespace gemward {

class ParticleSystem;

// Sparkles where the pointer presses, and keeps glimmering under it while it is held. Its node is a canvas.
class FingerFeedback : public Component {
 public:
  static inline Instance<FingerFeedback> instance;

  void Describe(Binder& binder) override;

  void Active() { SetEnabled(true); }

 private:
  void Awake() override { instance.ClaimPersistent(this); }
  void OnDisable() override { EndHold(); }
  void Update() override;
  void MoveToPointer(const ParticleSystem& effect) const;
  void EndHold();

  Ref<ParticleSystem> tapEffect_;
  Ref<ParticleSystem> holdEffect_;
  float holdTime_ = 0.5f;
  double pressTime_ = 0;
};

// A touch effect that plays until it is told to finish.
class TouchVfxController : public Component {
 public:
 private:
  void Start() override;
};

}  // namespace gemward
