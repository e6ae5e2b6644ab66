/*
 * Turns a press or drag along a track into a value from 0 to 1, and shows that value through a
 * fill amount and a handle's anchors.
 */
#include "engine/widgets/slider.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"

namespace gemward {

REGISTER_TYPE(Slider);

void Slider::Describe(Binder& binder) {
  Control::Describe(binder);
  OPTIONAL_FIELDS(value_, vertical, fill_, handle_, onValueChanged);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Control::OnPointerDown(event);
  OnDrag(event);
}

void Slider::OnDrag(const PointerEvent& event) {
  // A handle that covers the whole track has nowhere to go, and would make the divisor below zero.
  if (!IsUsable() || handleShare_ >= 1) return;
  const Node& track = handle_ ? *handle_->parent() : node();
  const Vec2 share =
      (Canvas::ScreenToLocal(track, event.position) - track.rect().min) / glm::max(track.size(), 1.f);
  // Centres the handle on the pointer: with a handle share of 0.2, a press at 0.1 of the track
  // gives 0 and one at 0.5 gives 0.5.
  SetValue(((vertical ? share.y : share.x) - handleShare_ / 2) / (1 - handleShare_));
}

void Slider::SetValue(float value, bool notify) {
  value = Clamp01(value);
  if (std::exchange(value_, value) == value) return;
  ShowValue();
  if (notify) onValueChanged(value);
}

void Slider::SetHandleShare(float share) {
  handleShare_ = Clamp01(share);
  ShowValue();
}

void Slider::ShowValue() {
  if (fill_) fill_->fillAmount = value_;
  if (!handle_) return;
  const int axis = vertical ? 1 : 0;
  handle_->anchorMin[axis] = value_ * (1 - handleShare_);
  handle_->anchorMax[axis] = handle_->anchorMin[axis] + handleShare_;
}

}  // namespace gemward
