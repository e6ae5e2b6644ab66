#pragma once

#include "engine/widgets/control.h"

namespace gemward {

class Image;

// A value from 0 to 1 that is set by pressing or dragging along the node, from its left or its bottom.
class Slider : public Control, public DragHandler {
 public:
  void Describe(Binder& binder) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

  float value() const { return value_; }
  void SetValue(float value, bool notify = true);
  // As a scroll bar: the share of the track that the handle covers, beyond its own size.
  void SetHandleShare(float share);

  Event<float> onValueChanged;
  bool vertical = false;

 private:
  void Awake() override { ShowValue(); }
  void ShowValue();

  float value_ = 0;
  float handleShare_ = 0;
  Ref<Image> fill_;
  Ref<Node> handle_;  // it travels over its parent's rectangle
};

}  // namespace gemward
