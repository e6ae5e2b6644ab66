#pragma once

#include "engine/scene/component.h"

namespace gemward {

class ChargeEffectState;
class MainEffectState;

// Takes one skill effect through its phases: a charge while the player aims, if it has one; the main effect,
// which reports a hit on each target; and the finish. The states are components on the same node.
class VfxController : public Component {
 public:
  enum class VFXState { None = -1, ChargingEffect, MainEffect, FinishEffect };

  void Describe(Binder& binder) override;

  void BeginChargingEffect();
  // Runs the charge to its end first. Subscribe before: the first hit comes in a later frame at the earliest.
  void BeginMainEffect(std::vector<Ref<Node>> targets);
  void FinishCharingEffect();
  // Gives up the charge, and finishes without a main effect.
  void CancelEffect();
  void NextStepEffect();
  // Raises the finish event once, and cleans up after the delay when the particles have played out.
  void FinishEffect() { FinishEffect(delayFinishDestroy); }
  void FinishEffect(float delaySeconds);

  void OnTargetHit(Ref<Node> target) { targetHitCallback(this, target); }
  // A copy that the clean-up waits for and destroys.
  void RecordInstantiateObj(Node& copy) { cloneObjList_.emplace_back(copy); }
  void StopRecordInstantiateObj(Node& copy);

  VFXState phaseStep() const { return phaseStep_; }

  // Once for each target, even one that is gone by then.
  Event<Ref<VfxController>, Ref<Node>> targetHitCallback;
  Event<Ref<VfxController>> finishCallback;

  bool playOnAwake = false;
  bool skipCharging = false;  // as it is without a ChargeEffectState
  bool selfDestroy = true;
  bool skipRotate = false;  // the opponent's effect is not turned upside down
  float delayFinishDestroy = 0;
  float delayEndEffectTime = 0;  // what a champion skill waits after the finish

 private:
  void Awake() override;
  void Start() override;
  bool IsCharging() const;
  void BeginMainState();
  Routine CleanUp(float delaySeconds);

  VFXState phaseStep_ = VFXState::None;
  Ref<ChargeEffectState> chargingEffect_;
  Ref<MainEffectState> mainEffect_;
  std::vector<Ref<Node>> cloneObjList_;
};

}  // namespace gemward
