#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Animator;
class ParticleSystem;

// What a skill effect shows while the player aims: clips, else particles, else just a node. An animator
// reports the end of each of its three clips through an AnimationListener, by the name of the clip's trigger.
class ChargeEffectState : public Component {
 public:
  void Describe(Binder& binder) override;

  void BeginEffect();
  // Fires. The controller goes on when that is over.
  void EndEffect();
  void CancelEffect();
  bool isFinish() const { return isFinish_; }

  // Goes on by itself, without waiting to be fired.
  bool autoEndState = false;

 private:
  enum class State { Charging, Fire, Cancel };

  void Awake() override;
  // False when there is no such clip.
  bool Trigger(const std::string& name);
  void OnClipEvent(const std::string& name);
  void Finish();

  Ref<Animator> animator_;
  Ref<ParticleSystem> rootParticleSystem_;
  Ref<Node> mainObject_;
  std::string chargingAniTriggerName_ = "FadeIn";
  std::string fireEffectTriggerName_ = "Fire";
  std::string cancelAniTriggerName_ = "Cancel";
  float fireDuration_ = 0.5f;
  float cancelduration_ = 0.5f;

  State currState_ = State::Charging;
  bool isFinish_ = false;
};

}  // namespace gemward
