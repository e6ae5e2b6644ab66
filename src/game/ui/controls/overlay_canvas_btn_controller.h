#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Slides the battle's overlay buttons out of the way while a selection is open, and back.
class OverlayCanvasBtnController : public Component {
 public:
  struct AnimationData {
    void Describe(Binder& binder);

    Ref<Node> targetRT;
    Vec3 fadeInPos{0};
    Vec3 fadeOutPos{0};
  };

  void Describe(Binder& binder) override;
  void FadeIn(float duration) { Slide(0, 1, duration); }
  void FadeOut(float duration) { Slide(1, 0, duration); }

  std::vector<AnimationData> animationData;

 private:
  // Between 0 for hidden and 1 for shown.
  void Slide(float from, float to, float duration);

  Tween slide_;
};

}  // namespace gemward
