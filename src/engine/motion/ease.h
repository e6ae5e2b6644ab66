#pragma once

#include <vector>

namespace gemward {

// Each shape comes three ways, in this order; ApplyEase relies on it.
// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

// Clamps `t`, and is exactly 0 at 0 and 1 at 1.
float ApplyEase(Ease ease, float t);

// A value over time, which holds its first and last values outside its keys. In content it is the name of an
// ease, or keys `[time, value]` or `[time, value, ease towards this key]`.
struct Curve {
  struct Key {
    float time;
    float value;
    Ease ease = Ease::Linear;
  };

  static Curve Of(Ease ease) { return {{{0, 0}, {1, 1, ease}}}; }
  float Evaluate(float time) const;

  std::vector<Key> keys = {{0, 0}, {1, 1}};
};

}  // namespace gemward
