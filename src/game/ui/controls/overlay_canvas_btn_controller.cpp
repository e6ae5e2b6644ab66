/*
 * Moves a set of nodes together between their two anchored positions, with one tween driving them
 * all.
 */
#include "game/ui/controls/overlay_canvas_btn_controller.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(OverlayCanvasBtnController);

void OverlayCanvasBtnController::AnimationData::Describe(Binder& binder) {
  FIELDS(targetRT, fadeInPos, fadeOutPos);
}

void OverlayCanvasBtnController::Describe(Binder& binder) { FIELDS(animationData); }

void OverlayCanvasBtnController::Slide(float from, float to, float duration) {
  // Without this, an earlier slide would go on writing the same positions. The new one starts at
  // `from`, wherever the nodes are by then.
  slide_.Kill();
  slide_ = Tween::Between(this, from, to, duration, [this](float shown) {
    for (const AnimationData& data : animationData)
      data.targetRT->anchoredPosition = Lerp(data.fadeOutPos, data.fadeInPos, shown);
  });
  slide_.Ease(Ease::Linear);
}

}  // namespace gemward
