/*
 * Checks the particles each frame and destroys the node on the first frame without any after some
 * were seen.
 */
#include "game/ui/effects/particle_system_self_destroy.h"

#include "engine/assets/binder.h"
#include "game/ui/effects/particles.h"

namespace gemward {

REGISTER_TYPE(ParticleSystemSelfDestroy);

void ParticleSystemSelfDestroy::Update() {
  const bool isAlive = HasLiveParticles(node());
  // Particles that have not begun yet do not count as finished.
  if (playedOnce_ && !isAlive) node().Destroy();
  playedOnce_ |= isAlive;
}

void ParticleSystemSelfDestroy::Awake() { playedOnce_ = HasLiveParticles(node()); }

void ParticleSystemSelfDestroy::OnDestroy() {
  if (onDestroy) onDestroy();
}

}  // namespace gemward
