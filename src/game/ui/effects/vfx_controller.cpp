/*
 * Moves an effect forward through its phases, from None by way of an optional charge and the main
 * effect to the finish. phaseStep_ holds the phase, and the methods check it so that a call at the
 * wrong time does nothing or passes on to the right step. The finish raises its event at once, but
 * the copies and the node go later, in CleanUp.
 */
#include "game/ui/effects/vfx_controller.h"

#include "engine/assets/binder.h"
#include "game/ui/effects/charge_effect_state.h"
#include "game/ui/effects/main_effect_state.h"
#include "game/ui/effects/particles.h"

namespace gemward {

REGISTER_TYPE(VfxController);

void VfxController::Describe(Binder& binder) {
  FIELDS(playOnAwake, skipCharging, selfDestroy, skipRotate, delayFinishDestroy, delayEndEffectTime);
}

void VfxController::Awake() {
  if (!skipCharging) chargingEffect_ = GetComponent<ChargeEffectState>();
  // From here on skipCharging is true exactly when there is no charge state, so the methods that
  // check it may use chargingEffect_.
  skipCharging = !chargingEffect_;
  mainEffect_ = GetComponent<MainEffectState>();
}

void VfxController::Start() {
  if (playOnAwake) BeginChargingEffect();
}

void VfxController::BeginChargingEffect() {
  if (skipCharging || phaseStep_ != VFXState::None) return;
  phaseStep_ = VFXState::ChargingEffect;
  chargingEffect_->BeginEffect();
}

void VfxController::BeginMainEffect(std::vector<Ref<Node>> targets) {
  // The targets go in first, since the main effect may begin within this very call.
  mainEffect_->SetupTargets(std::move(targets));
  if (IsCharging()) return FinishCharingEffect();
  // A charge that has already finished also comes through here and goes straight on to the main
  // effect.
  if (skipCharging || phaseStep_ != VFXState::None) return BeginMainState();
  chargingEffect_->autoEndState = true;
  BeginChargingEffect();
}

void VfxController::FinishCharingEffect() {
  if (IsCharging()) chargingEffect_->EndEffect();
}

void VfxController::CancelEffect() {
  if (IsCharging()) return chargingEffect_->CancelEffect();
  // Once the main effect has begun, a cancel changes nothing.
  if (phaseStep_ == VFXState::None) FinishEffect();
}

void VfxController::NextStepEffect() {
  if (phaseStep_ == VFXState::None) return BeginChargingEffect();
  if (phaseStep_ != VFXState::ChargingEffect) return FinishEffect();
  if (IsCharging()) return FinishCharingEffect();
  BeginMainState();
}

bool VfxController::IsCharging() const {
  return phaseStep_ == VFXState::ChargingEffect && !chargingEffect_->isFinish();
}

void VfxController::BeginMainState() {
  phaseStep_ = VFXState::MainEffect;
  mainEffect_->BeginEffect();
}

void VfxController::FinishEffect(float delaySeconds) {
  // The exchange lets only the first call through, so the event and the clean-up happen once even
  // if a listener calls this again.
  if (std::exchange(phaseStep_, VFXState::FinishEffect) == VFXState::FinishEffect) return;
  finishCallback(this);
  StartRoutine(CleanUp(delaySeconds));
}

void VfxController::StopRecordInstantiateObj(Node& copy) { std::erase(cloneObjList_, Ref<Node>(copy)); }

Routine VfxController::CleanUp(float delaySeconds) {
  co_await Seconds(delaySeconds);
  // The list is read afresh at each check, so a copy taken off it in the meantime no longer holds
  // up the clean-up.
  co_await Until([this] {
    return std::ranges::none_of(cloneObjList_,
                                [](const Ref<Node>& copy) { return copy && HasDyingParticles(*copy); });
  });
  for (const Ref<Node>& copy : cloneObjList_) {
    if (copy) copy->Destroy();
  }
  // Comes last, because this routine was started by a component of that same node.
  if (selfDestroy) node().Destroy();
}

}  // namespace gemward
