#pragma once

#include "engine/widgets/pointer.h"
#include "engine/widgets/widget.h"

namespace gemward {

class Slider;

// Moves `content` within that node's parent by drag and wheel, with inertia and elastic ends. Content that
// fits rests at the top left. It takes the pointer over its rectangle; a Mask does the clipping.
class ScrollView : public Widget, public DragHandler, public WheelHandler {
 public:
  void Describe(Binder& binder) override;
  bool WantsDrag(const PointerEvent& event) const override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnWheel(float notches) override;

  // What a scroll bar shows: 1 at the top and 0 at the bottom, or sideways 0 at the left and 1 at the right.
  float value() const;
  // Both settle the content's layout first, and stop any movement.
  void SetValue(float value);
  void ScrollToStart() { SetValue(vertical ? 1 : 0); }

  Ref<Node> content;
  Ref<Slider> scrollbar;  // hidden while the content fits
  bool horizontal = false;
  bool vertical = true;
  // Whether the bar's handle shows how much of the content is in view.
  bool sizesHandle = true;

 protected:
  void Awake() override;
  void LateUpdate() override;

  // How far the content has moved from the top left, and how far it can. Both are positive.
  Vec2 offset() const;
  Vec2 range() const;
  void SetOffset(Vec2 offset);
  void StopMovement() { velocity_ = Vec2(0); }
  int axis() const { return vertical ? 1 : 0; }

 private:
  void Enter(const Placement& placement, Stage& stage) override;
  Vec2 Axes() const { return Vec2(horizontal, vertical); }
  // Where a drag has pulled the content to, with the resistance of the ends.
  Vec2 Resist(Vec2 offset) const;
  void Coast(float seconds);
  void ShowOnScrollbar();

  bool offsetIsSet_ = false;
  bool dragging_ = false;
  Vec2 dragStartOffset_{0};
  Vec2 lastOffset_{0};
  Vec2 velocity_{0};
};

}  // namespace gemward
