/*
 * Plays a summon effect's particles, calls back after a delay and stays until they are gone.
 */
#include "game/ui/effects/override_summon_effect.h"

#include "engine/assets/binder.h"
#include "engine/motion/particle_system.h"
#include "game/ui/effects/particles.h"

namespace gemward {

REGISTER_TYPE(OverrideSummonEffect);

void OverrideSummonEffect::Describe(Binder& binder) {
  FIELDS(overrideType, placeType, delayExitTime, destoryOnEnd);
  OPTIONAL_FIELDS(rootParticleSystem_);
}

void OverrideSummonEffect::Awake() {
  if (rootParticleSystem_) HoldParticles(rootParticleSystem_->node());
}

Routine OverrideSummonEffect::PlayEffect(Action callback) {
  if (rootParticleSystem_) rootParticleSystem_->Play();
  if (delayExitTime > 0) co_await Seconds(delayExitTime);
  if (callback) callback();
  // With no particle system the wait is over at once.
  co_await Until([this] { return !rootParticleSystem_ || !rootParticleSystem_->IsAlive(); });
  // The node may have been destroyed during the waits or by the callback, so its existence is
  // checked first.
  if (destoryOnEnd && exists()) node().Destroy();
}

}  // namespace gemward
