#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Animator;

// Passes the named events of its node's clips on to the code that waits for them.
class AnimationListener : public Component {
 public:
  void Describe(Binder& binder) override;
  void CallStringEvent(const std::string& text);

  Ref<Animator> animator;
  std::function<void(AnimationListener&, const std::string&)> callStringEventCallback;

 private:
  void Awake() override;
};

}  // namespace gemward
