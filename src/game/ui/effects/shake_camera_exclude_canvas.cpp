/*
 * Moves its node between random points around a rest position, within a radius that shrinks to
 * nothing, and then puts it back. Both public calls lead to one Jitter routine, and a new shake
 * replaces the one that is running.
 */
#include "game/ui/effects/shake_camera_exclude_canvas.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"

namespace gemward {

REGISTER_TYPE(ShakeCameraExcludeCanvas);

void ShakeCameraExcludeCanvas::Describe(Binder& binder) {
  FIELDS(defualtStrengh, defualtStrenghFalloff, defualtFrequency, shakeWithAxisZ);
}

void ShakeCameraExcludeCanvas::Shake(float strength, float falloff, float frequency) {
  // In mid-shake the node is off its place; reading it then would shift the rest position for
  // good.
  if (shake_.IsDone()) originalPos_ = node().position();
  shake_.Stop();
  // The stopped routine never reaches its own last line, which would have put the node back.
  node().SetPosition(originalPos_);
  shake_ = StartRoutine(Jitter(strength, falloff, frequency));
}

void ShakeCameraExcludeCanvas::ShakeByDuration(float seconds, float strength, float frequency) {
  // Strength 0.6 over 2 seconds loses 0.3 a second and so ends on time. Zero seconds would divide
  // by zero.
  if (seconds > 0) Shake(strength, strength / seconds, frequency);
}

// The falloff ends it: 0.1 at 0.7 a second lasts about 0.14 seconds.
Routine ShakeCameraExcludeCanvas::Jitter(float strength, float falloff, float frequency) {
  Vec3 from(0), to = RandomOffset() * strength;
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): a strength that fades with frame time
  for (float progress = 0; strength > 0; strength -= falloff * DeltaTime()) {
    co_await NextFrame();
    progress += frequency * DeltaTime();
    if (progress >= 1) {
      // The old target becomes the new start, so the path has no jump.
      from = std::exchange(to, RandomOffset() * strength);
      progress = 0;
    }
    node().SetPosition(originalPos_ + Lerp(from, to, progress));
  }
  node().SetPosition(originalPos_);
}

// Within the unit sphere, or the unit circle.
Vec3 ShakeCameraExcludeCanvas::RandomOffset() const {
  Random& random = Random::Cosmetic();
  // Draws again until a point falls inside, which keeps the spread even; shortening the corner
  // points would favour the diagonals.
  while (true) {
    const Vec3 point{random.Between(-1, 1), random.Between(-1, 1),
                     shakeWithAxisZ ? random.Between(-1, 1) : 0};
    if (glm::length(point) <= 1) return point;
  }
}

}  // namespace gemward
