/*
 * Queries or changes every particle system in a node's subtree. The walk already reaches the
 * children, so the calls that take a reach are limited to the system itself.
 */
#include "game/ui/effects/particles.h"

#include "engine/motion/particle_system.h"

namespace gemward {

namespace {

constexpr auto kSelf = ParticleSystem::Reach::Self;

}  // namespace

// False for a node without particle systems.
bool HasLiveParticles(const Node& node) {
  return std::ranges::any_of(node.GetAllInChildren<ParticleSystem>(),
                             [](const auto& system) { return system->IsAlive(kSelf); });
}

// With one looping system still playing and the others done, this is false while HasLiveParticles
// is true.
bool HasDyingParticles(const Node& node) {
  return std::ranges::any_of(node.GetAllInChildren<ParticleSystem>(),
                             [](const auto& system) { return !system->loop && system->IsAlive(kSelf); });
}

void HoldParticles(const Node& node) {
  for (const auto& system : node.GetAllInChildren<ParticleSystem>()) system->playOnAwake = false;
}

void StopParticles(const Node& node) {
  for (const auto& system : node.GetAllInChildren<ParticleSystem>()) system->Stop(kSelf);
}

}  // namespace gemward
