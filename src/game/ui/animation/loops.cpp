/*
 * The breath is a looping tween that lives on the graphic, so it has to be ended and undone when
 * the component is switched off. The swing and the rainbow instead work out their state afresh in
 * each Update, both from the triangle wave of PingPong. The swing feeds it the game's clock, the
 * rainbow a time of its own that wraps at `cycleTime`.
 */
#include "game/ui/animation/loops.h"

#include <cmath>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/graphic.h"

namespace gemward {
namespace {

// Rises from 0 to `length`, falls back, and so on.
float PingPong(double value, float length) {
  // A length of 0 would make fmod return NaN. Otherwise, for length 40, a value of 50 gives 40 -
  // |50 - 40| = 30, on the way down.
  if (length <= 0) return 0;
  return length - std::abs(static_cast<float>(std::fmod(value, 2 * length)) - length);
}

}  // namespace

REGISTER_TYPE(AlphaBreathTween);
REGISTER_TYPE(RotatePingPong);
REGISTER_TYPE(RainbowTintImageEffect);

void AlphaBreathTween::Describe(Binder& binder) { FIELDS(fadeDuration, minAlpha); }

void AlphaBreathTween::OnEnable() {
  const Ref<Graphic> graphic = GetComponent<Graphic>();
  if (!graphic) return;
  // Noted before the fade begins, since OnDisable needs the alpha from before it.
  fullAlpha_ = graphic->color.a;
  breath_ = graphic->FadeTo(minAlpha, fadeDuration).Ease(Ease::Linear).Loops(Tween::kForever, LoopType::Yoyo);
}

// Left where it stood, the breath would get shallower every time it is switched off and on.
void AlphaBreathTween::OnDisable() {
  if (breath_.IsDone()) return;
  breath_.Kill();
  GetComponent<Graphic>()->SetAlpha(fullAlpha_);
}

void RotatePingPong::Describe(Binder& binder) { FIELDS(rotation, speed); }

// The low end of the swing, which is twice `rotation` wide: an angle of 90 with a rotation of 20
// gives 70 to 110.
void RotatePingPong::Start() { startAngle_ = node().eulerAngles().y - rotation; }

void RotatePingPong::Update() {
  node().localEulerAngles = {0, startAngle_ + PingPong(Clock::Get().time() * speed, 2 * rotation), 0};
}

void RainbowTintImageEffect::Describe(Binder& binder) {
  OPTIONAL_FIELDS(targetGraphic_, refColor, cycleTime);
}

Ref<Graphic> RainbowTintImageEffect::target() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
  return targetGraphic_;
}

void RainbowTintImageEffect::Update() {
  constexpr std::array kChannels = {&Color::r, &Color::g, &Color::b};
  currTime_ = std::fmod(currTime_ + DeltaTime(), cycleTime);
  // Runs from 0 to 3: the whole part picks the channel, the fraction its place in the rise and
  // fall. At 1.25 green is chosen and PingPong(2.5, 1) gives 0.5, halfway up to full.
  const float phase = currTime_ / cycleTime * kChannels.size();
  const auto channel = kChannels[static_cast<size_t>(phase) % kChannels.size()];
  Color color = refColor;
  color.*channel = Lerp(color.*channel, 1.f, PingPong(2 * phase, 1));
  target()->color = color;
}

}  // namespace gemward
