/*
 * Balances reach their labels in two ways. ShowBalance leaves the counting to a tween bound to the
 * label, while CountDust is a routine that steps once a frame and draws both label and bar through
 * ShowDust.
 */
#include "game/ui/animation/balance_counters.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/motion/tween.h"
#include "engine/widgets/text.h"
#include "game/ui/animation/noise_bar_scaler.h"

namespace gemward {

void ShowBalance(const Ref<Text>& label, int from, int to, bool animate, float seconds) {
  if (!animate) return label->SetNumber(to);
  Tween::Between(label, static_cast<float>(from), static_cast<float>(to), seconds, [label](float shown) {
    label->SetNumber(static_cast<int64_t>(shown));
  }).Ease(Ease::Linear);
}

void ShowDust(Text& label, NoiseBarScaler& bar, float amount, int limit) {
  label.SetText(fmt::format("{}/{}", static_cast<int>(std::floor(amount)), limit));
  // An amount of 150 with a limit of 600 fills a quarter; a limit of 0 or less empties the bar
  // instead of dividing by it.
  bar.SetPrecentage(limit > 0 ? amount / static_cast<float>(limit) : 0);
}

Routine CountDust(Ref<Text> label, Ref<NoiseBarScaler> bar, int from, int to, int limit, float seconds) {
  float t = 0, shown = static_cast<float>(from);
  while (shown != static_cast<float>(to)) {
    // Capped at 1 so that a long frame cannot overshoot the target. Without a positive duration
    // the first pass goes straight to the end.
    t = seconds > 0 ? std::min(t + DeltaTime() / seconds, 1.f) : 1.f;
    co_await EndOfFrame();
    shown = Lerp(static_cast<float>(from), static_cast<float>(to), t);
    ShowDust(*label, *bar, shown, limit);
  }
}

}  // namespace gemward
