/*
 * Bends a progress from 0 to 1 into an eased one, and evaluates curves whose keys are joined by
 * eases. EaseIn knows only the In form of each shape, and ApplyEase mirrors it to get Out and
 * InOut.
 */
#include "engine/motion/ease.h"

#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace gemward {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1, each with its lowest point at `floor`. At 0.5 the second applies,
// and gives 0.015625 + 0.75.
float BounceOut(float t) {
  const auto arc = [t](float middle, float floor) {
    const float x = t - middle / 2.75f;
    return 7.5625f * x * x + floor;
  };
  if (t < 1 / 2.75f) return arc(0, 0);
  if (t < 2 / 2.75f) return arc(1.5f, 0.75f);
  return t < 2.5f / 2.75f ? arc(2.25f, 0.9375f) : arc(2.625f, 0.984375f);
}

float EaseIn(Ease shape, float t) {
  constexpr float kOvershoot = 1.70158f;
  switch (shape) {
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::InQuad: return t * t;
    case Ease::InCubic: return t * t * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::InExpo: return std::exp2(10 * (t - 1));
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::InElastic: return -std::exp2(10 * (t - 1)) * std::sin((t * 10 - 10.75f) * 2 * kPi / 3);
    case Ease::InBack: return t * t * ((kOvershoot + 1) * t - kOvershoot);
    default: return 1 - BounceOut(1 - t);
  }
}

}  // namespace

float ApplyEase(Ease ease, float t) {
  // The shapes need not hit the ends exactly: InExpo gives about 0.001 at 0.
  if (t <= 0 || t >= 1 || ease == Ease::Linear) return Clamp01(t);
  // OutQuad is 5, so `way` is 1 and `shape` is 4, InQuad. At 0.25 that gives 1 - 0.75 * 0.75 =
  // 0.4375.
  const int way = (static_cast<int>(ease) - 1) % 3;
  const auto shape = static_cast<Ease>(static_cast<int>(ease) - way);
  if (way == 0) return EaseIn(shape, t);
  if (way == 1) return 1 - EaseIn(shape, 1 - t);
  return t < 0.5f ? EaseIn(shape, 2 * t) / 2 : 1 - EaseIn(shape, 2 - 2 * t) / 2;
}

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key &from = keys[i - 1], &to = keys[i];
    // Passing keys at or before `time` keeps the divisor above 0, and lets two keys at one time
    // make a jump.
    if (time >= to.time) continue;
    return LerpUnclamped(from.value, to.value,
                         ApplyEase(to.ease, (time - from.time) / (to.time - from.time)));
  }
  return keys.back().value;
}

}  // namespace gemward
