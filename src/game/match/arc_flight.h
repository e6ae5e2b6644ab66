#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// The curved flight of an effect that carries something across the board.
struct ArcFlight {
  void Describe(Binder& binder);

  // Offsets the bend from the middle of the way, give or take the random strength.
  Vec3 controlPoint{0};
  Vec2 randomControlPointStrengh{2, 0};
  int curveStep = 10;
};

// The projectile gathers at the start, flies, and is left to fade. This ends as it arrives.
Routine FlyProjectile(ArcFlight flight, Template projectile, Vec3 start, Vec3 end);

// For what an arrival sets off, before play goes on.
inline constexpr float kArrivalSeconds = 0.2f;

}  // namespace gemward
