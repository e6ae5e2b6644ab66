/*
 * Turns drags, wheel notches and scrollbar values into an offset of the content, which is held in
 * the content's own anchoredPosition and written through SetOffset. During a drag the content
 * follows the pointer while LateUpdate measures its speed. After the release LateUpdate coasts on
 * that speed and springs back from beyond the ends. It then shows the result on the scrollbar.
 */
#include "engine/widgets/scroll_view.h"

#include <cmath>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/stage.h"

namespace gemward {
namespace {

constexpr float kUnitsPerNotch = 110;
// Each is the rate, per second, of an exponential decay.
constexpr float kFriction = 2.5f;
constexpr float kBraking = 30;
constexpr float kSpring = 14;
constexpr float kSpeedSmoothing = 20;
// In canvas units.
constexpr float kSlowestSpeed = 8;
constexpr float kRestingDistance = 0.2f;
constexpr float kFarthestPull = 220;

// Offsets grow as the content moves left and up.
constexpr Vec2 kOffsetDirection{-1, 1};

// The share left after that time. Shares multiply, so two short frames leave as much as one long
// frame of the same total.
float Decay(float rate, float seconds) { return std::exp(-rate * seconds); }

}  // namespace

REGISTER_TYPE(ScrollView);

void ScrollView::Describe(Binder& binder) {
  FIELDS(content, horizontal, vertical, sizesHandle);
  OPTIONAL_FIELDS(scrollbar);
}

void ScrollView::Awake() {
  // An offset set before this call is kept, and writing it again also puts the anchors in place.
  SetOffset(offsetIsSet_ ? offset() : Vec2(0));
  if (scrollbar) scrollbar->onValueChanged.Add(this, &ScrollView::SetValue);
}

void ScrollView::Enter(const Placement& placement, Stage& stage) { stage.AddPointerTarget(*this, placement); }

// The direction's parts are 1 and -1, so the same product turns a position into an offset here and
// back again in SetOffset. An axis that does not scroll reads 0.
Vec2 ScrollView::offset() const { return Vec2(content->anchoredPosition) * kOffsetDirection * Axes(); }

Vec2 ScrollView::range() const { return glm::max(content->size() - content->parent()->size(), 0.f) * Axes(); }

void ScrollView::SetOffset(Vec2 offset) {
  // The content hangs from its top left, so that it stays put when it grows.
  const Vec2 corner = AlignFraction(Align::TopLeft);
  // Read before the anchors change, because with both anchors at one point the size has to be
  // given in full by sizeDelta.
  const Vec2 size = content->size();
  for (int axis = 0; axis < 2; ++axis) {
    if (Axes()[axis] == 0) continue;
    content->anchorMin[axis] = content->anchorMax[axis] = content->pivot[axis] = corner[axis];
    content->sizeDelta[axis] = size[axis];
    content->anchoredPosition[axis] = offset[axis] * kOffsetDirection[axis];
  }
  offsetIsSet_ = true;
}

float ScrollView::value() const {
  // With a range of 400 and an offset of 100 the share is 0.25, which a vertical view reports as
  // 0.75. Content that fits has share 0, so its value is that of the start.
  const float share = range()[axis()] > 0 ? Clamp01(offset()[axis()] / range()[axis()]) : 0;
  return vertical ? 1 - share : share;
}

void ScrollView::SetValue(float value) {
  // The range below depends on the content's size, so the layout has to be settled first.
  Arranger::ArrangeNow(node());
  StopMovement();
  Vec2 wanted = offset();
  wanted[axis()] = range()[axis()] * Clamp01(vertical ? 1 - value : value);
  SetOffset(wanted);
}

bool ScrollView::WantsDrag(const PointerEvent& event) const {
  const Vec2 moved = glm::abs(event.position - event.pressPosition);
  // The longer direction of the pull decides, and a tie counts as vertical.
  return moved.x > moved.y ? horizontal : vertical;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  dragging_ = true;
  dragStartOffset_ = lastOffset_ = offset();
  StopMovement();
}

void ScrollView::OnDrag(const PointerEvent& event) {
  const Node& view = *content->parent();
  const Vec2 moved =
      Canvas::ScreenToLocal(view, event.position) - Canvas::ScreenToLocal(view, event.pressPosition);
  // Works from the whole way since the press, not from the last step, so that the resistance is
  // applied once to the raw pull and does not build up from event to event.
  SetOffset(Resist(dragStartOffset_ + moved * kOffsetDirection));
}

void ScrollView::OnEndDrag(const PointerEvent& event) { dragging_ = false; }

void ScrollView::OnWheel(float notches) {
  StopMovement();
  Vec2 wanted = offset();
  wanted[axis()] -= notches * kUnitsPerNotch;
  SetOffset(glm::clamp(wanted, Vec2(0), range()));
}

Vec2 ScrollView::Resist(Vec2 offset) const {
  const Vec2 inside = glm::clamp(offset, Vec2(0), range());
  const Vec2 beyond = offset - inside;
  // A pull of 220 past the end shows as 110 and one of 660 as 165. It nears kFarthestPull without
  // reaching it.
  return inside + beyond * kFarthestPull / (glm::abs(beyond) + kFarthestPull);
}

void ScrollView::LateUpdate() {
  const float seconds = Clock::Get().realDelta();
  if (seconds <= 0) return;
  if (dragging_) {
    // Measured from where the content really went, so resistance at the ends lowers the speed too.
    const Vec2 speed = (offset() - std::exchange(lastOffset_, offset())) / seconds;
    velocity_ = Lerp(speed, velocity_, Decay(kSpeedSmoothing, seconds));
  } else {
    Coast(seconds);
  }
  if (scrollbar) ShowOnScrollbar();
}

void ScrollView::Coast(float seconds) {
  const Vec2 moved = offset() + velocity_ * seconds;
  const Vec2 inside = glm::clamp(moved, Vec2(0), range());
  // Content at rest within its range is left alone. Content that has shrunk still goes on, to be
  // drawn back inside.
  if (velocity_ == Vec2(0) && inside == moved) return;
  Vec2 beyond = (moved - inside) * Decay(kSpring, seconds);
  for (int axis = 0; axis < 2; ++axis) {
    velocity_[axis] *= Decay(beyond[axis] == 0 ? kFriction : kBraking, seconds);
    // A decay alone never gets to zero, so small speeds and distances are cut off to let the early
    // return above be reached.
    if (std::abs(velocity_[axis]) < kSlowestSpeed) velocity_[axis] = 0;
    if (std::abs(beyond[axis]) < kRestingDistance) beyond[axis] = 0;
  }
  SetOffset(inside + beyond);
}

void ScrollView::ShowOnScrollbar() {
  const bool scrolls = range()[axis()] > 0;
  scrollbar->node().SetActive(scrolls);
  if (!scrolls) return;
  scrollbar->SetHandleShare(sizesHandle ? 1 - range()[axis()] / content->size()[axis()] : 0);
  // Notifying would call this view's SetValue through the bar, which stops the movement and clamps
  // an elastic pull.
  scrollbar->SetValue(value(), /*notify=*/false);
}

}  // namespace gemward
