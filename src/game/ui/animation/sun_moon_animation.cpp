/*
 * Update advances the time and swaps day and night when it runs out; ShowSky derives the picture
 * from the time and `isMorning`: which body shows, how dark the overlay is and where the body
 * stands. Start can therefore draw the first sky with the same call.
 */
#include "game/ui/animation/sun_moon_animation.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/image.h"

namespace gemward {
namespace {

// The share of a day or night, at each end, over which the light changes.
constexpr float kTwilight = 0.2f;
constexpr float kTwilightAlpha = 0.5f;

}  // namespace

REGISTER_TYPE(SunMoonAnimation);

void SunMoonAnimation::Describe(Binder& binder) {
  FIELDS(sunImage, moonImage, startPt, controlPt, endPt, nightBG, totalSteps, totalDuration, currentTime,
         isMorning);
}

void SunMoonAnimation::Update() {
  currentTime += DeltaTime();
  if (currentTime > totalDuration) {
    currentTime = 0;
    isMorning = !isMorning;
  }
  ShowSky();
}

void SunMoonAnimation::ShowSky() {
  sunImage->SetEnabled(isMorning);
  moonImage->SetEnabled(!isMorning);

  const float progress = currentTime / totalDuration;
  // Is 0.5 at both ends and 0 from a fifth of the way in. At progress 0.1 it is 0.25, so the
  // overlay has alpha 0.25 by day and 0.75 by night; at the change both give 0.5, so the light
  // does not jump.
  const float dusk = kTwilightAlpha * (1 - Clamp01(std::min(progress, 1 - progress) / kTwilight));
  nightBG->SetAlpha(isMorning ? dusk : 1 - dusk);

  // With 25 steps, progress 0.5 gives 12.5: halfway between arc points 12 and 13.
  const float steps = progress * static_cast<float>(totalSteps);
  const int currentPt = static_cast<int>(steps);
  if (currentPt + 1 >= totalSteps) return;
  Node& body = (isMorning ? sunImage : moonImage)->node();
  body.SetPosition(Lerp(ArcPoint(currentPt), ArcPoint(currentPt + 1), steps - static_cast<float>(currentPt)));
}

// A quadratic Bezier curve: it starts at `startPt` and bends towards `controlPt` without having to
// touch it.
Vec3 SunMoonAnimation::ArcPoint(int step) const {
  const float t = static_cast<float>(step) / static_cast<float>(totalSteps);
  const Vec3 control = controlPt->position();
  return Lerp(Lerp(startPt->position(), control, t), Lerp(control, endPt->position(), t), t);
}

}  // namespace gemward
