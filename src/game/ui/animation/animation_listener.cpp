#include "game/ui/animation/animation_listener.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"

namespace gemward {

REGISTER_TYPE(AnimationListener);

void AnimationListener::Describe(Binder& binder) { METHOD(CallStringEvent); }

void AnimationListener::Awake() { animator = GetComponent<Animator>(); }

void AnimationListener::CallStringEvent(const std::string& text) {
  // A copy, since the callback may replace itself.
  if (const auto callback = callStringEventCallback) callback(*this, text);
}

}  // namespace gemward
