/*
 * Polls the pointer each frame and drives two particle effects, one played at the press and one
 * once the press has lasted long enough.
 */
#include "game/ui/effects/finger_feedback.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/motion/particle_system.h"
#include "engine/widgets/canvas.h"
#include "game/ui/effects/particle_system_self_destroy.h"

namespace gemward {

REGISTER_TYPE(FingerFeedback);
REGISTER_TYPE(TouchVfxController);

void FingerFeedback::Describe(Binder& binder) { FIELDS(tapEffect_, holdEffect_, holdTime_); }

void FingerFeedback::Update() {
  const Input& input = Input::Get();
  const double now = Clock::Get().time();
  if (input.pressed()) {
    pressTime_ = now;
    MoveToPointer(*tapEffect_);
    tapEffect_->Play();
  } else if (input.released()) {
    EndHold();
  } else if (input.held()) {
    // Runs on every held frame, even before the effect plays, so that it starts under the pointer
    // and follows it.
    MoveToPointer(*holdEffect_);
    // With a `holdTime_` of 0.5, a press at 10.0 seconds starts the effect on the first frame
    // after 10.5.
    if (now - pressTime_ > holdTime_) holdEffect_->Play();
  }
}

void FingerFeedback::MoveToPointer(const ParticleSystem& effect) const {
  effect.node().SetLocalPosition(Vec3(Canvas::ScreenToLocal(node(), Input::Get().pointer()), 0));
}

// OnDisable calls this too, since a disabled component would not see the release.
void FingerFeedback::EndHold() {
  if (holdEffect_) holdEffect_->Stop();
}

void TouchVfxController::Start() { GetComponent<ParticleSystem>()->Play(); }

}  // namespace gemward
