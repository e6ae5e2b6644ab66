#pragma once

#include "engine/scene/node.h"

namespace gemward {

// Each of these covers the particle systems on the node and below it.

bool HasLiveParticles(const Node& node);
// Leaves out those that loop, which never die by themselves.
bool HasDyingParticles(const Node& node);
// For an Awake: keeps them from playing until they are told to.
void HoldParticles(const Node& node);
// The particles that are out live on.
void StopParticles(const Node& node);

}  // namespace gemward
