#pragma once

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/math.h"

namespace gemward {

// This frame's step of a critically damped spring, which closes most of the gap in about `smoothTime`.
// The caller keeps `velocity` from one frame to the next.
inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime) {
  const float omega = 2 / smoothTime;
  const float decay = std::exp(-omega * DeltaTime());
  const Vec3 gap = current - target;
  const Vec3 pull = (velocity + omega * gap) * DeltaTime();
  velocity = (velocity - omega * pull) * decay;
  return target + (gap + pull) * decay;
}

}  // namespace gemward
