/*
 * Takes a charge from charging to firing or cancelling, then hands over to the VfxController on
 * the same node. Firing and cancelling each try an animator trigger first and fall back to a
 * timer. Both ways lead to Finish, which hands over once.
 */
#include "game/ui/effects/charge_effect_state.h"

#include "engine/assets/binder.h"
#include "engine/motion/particle_system.h"
#include "game/ui/animation/animation_listener.h"
#include "game/ui/effects/particles.h"
#include "game/ui/effects/vfx_controller.h"

namespace gemward {

REGISTER_TYPE(ChargeEffectState);

void ChargeEffectState::Describe(Binder& binder) {
  OPTIONAL_FIELDS(animator_, rootParticleSystem_, mainObject_);
  FIELDS(chargingAniTriggerName_, fireEffectTriggerName_, cancelAniTriggerName_, autoEndState, fireDuration_,
         cancelduration_);
}

void ChargeEffectState::Awake() {
  if (rootParticleSystem_) HoldParticles(rootParticleSystem_->node());
  if (!animator_) return;
  animator_->GetComponent<AnimationListener>()->callStringEventCallback =
      WhileAlive(this, [this](AnimationListener&, const std::string& name) { OnClipEvent(name); });
}

void ChargeEffectState::BeginEffect() {
  // With a clip, `autoEndState` has to wait for the clip's end in OnClipEvent. Without one there
  // is no end to wait for, so the effect fires at once below.
  if (Trigger(chargingAniTriggerName_)) return;
  if (rootParticleSystem_) {
    rootParticleSystem_->Play();
  } else if (mainObject_) {
    mainObject_->SetActive(true);
  }
  if (autoEndState) EndEffect();
}

void ChargeEffectState::EndEffect() {
  // A second call, or one after a cancel, does nothing, so the shot is not started twice.
  if (currState_ != State::Charging) return;
  currState_ = State::Fire;
  if (!Trigger(fireEffectTriggerName_)) After(fireDuration_, [this] { Finish(); });
}

// This also takes hold while firing. Finish reads the state when it runs, so even the end of the
// fire clip or its timer then finishes the whole effect instead of taking the next step.
void ChargeEffectState::CancelEffect() {
  currState_ = State::Cancel;
  if (Trigger(cancelAniTriggerName_)) return;
  if (rootParticleSystem_) rootParticleSystem_->Stop();
  After(cancelduration_, [this] { Finish(); });
}

// After true the caller sets no timer and relies on the clip to report its end. The node and the
// animator are turned on first, so the clip can play on a node that was hidden.
bool ChargeEffectState::Trigger(const std::string& name) {
  if (!animator_ || name.empty()) return false;
  animator_->node().SetActive(true);
  animator_->SetEnabled(true);
  animator_->SetTrigger(name);
  return true;
}

void ChargeEffectState::OnClipEvent(const std::string& name) {
  if (name == chargingAniTriggerName_ && autoEndState) EndEffect();
  if (name == fireEffectTriggerName_ || name == cancelAniTriggerName_) Finish();
}

void ChargeEffectState::Finish() {
  // A clip's event and a timer can both arrive when a shot is cancelled. Only the first counts, or
  // the controller would be told twice.
  if (std::exchange(isFinish_, true)) return;
  if (rootParticleSystem_) rootParticleSystem_->Stop();
  VfxController& controller = *GetComponent<VfxController>();
  if (currState_ == State::Cancel) return controller.FinishEffect();
  controller.NextStepEffect();
}

}  // namespace gemward
