/*
 * Snaps a scroll view to one of its active children. The end of a drag and a turn of the wheel
 * both lead to SetCenterObj, which picks the row and tweens the offset to it, and dragging kills
 * that tween.
 */
#include "game/ui/controls/scroll_rect_ex.h"

#include "engine/assets/binder.h"
#include "engine/widgets/layout.h"

namespace gemward {
namespace {

constexpr float kCenteringSeconds = 0.5f;

}  // namespace

REGISTER_TYPE(ScrollRectEx);

void ScrollRectEx::Describe(Binder& binder) {
  ScrollView::Describe(binder);
  FIELDS(paddingOffSet);
}

void ScrollRectEx::OnDrag(const PointerEvent& event) {
  ScrollView::OnDrag(event);
  // A snap still under way would pull the content against the pointer.
  sequence_.Kill();
}

void ScrollRectEx::OnEndDrag(const PointerEvent& event) {
  ScrollView::OnEndDrag(event);
  SetCenterObj(nullptr);
}

void ScrollRectEx::OnWheel(float notches) {
  const std::vector<Ref<Node>> rows = Rows();
  if (rows.empty()) return;
  // When the centred row is unset or no longer active, the search gives the number of rows, which
  // the clamp brings back into range: with 4 rows, both 3 and 5 lead to the last row, 3.
  const auto index = std::ranges::find(rows, centerObjT) - rows.begin() + (notches > 0 ? -1 : 1);
  SetCenterObj(rows[std::clamp<ptrdiff_t>(index, 0, std::ssize(rows) - 1)]);
}

void ScrollRectEx::LateUpdate() {
  if (viewSize_ != node().size()) UpdateMargins();
  ScrollView::LateUpdate();
}

void ScrollRectEx::UpdateMargins() {
  viewSize_ = node().size();
  const Ref<Layout> layout = content->Get<Layout>();
  if (!layout) return;
  // Room at both ends lets the first and last rows reach the middle. A view 600 long with an
  // offset of 50 at each end gets margins of 300 - 50 = 250.
  const Vec2 margins = glm::trunc(viewSize_[axis()] / 2 - paddingOffSet);
  (vertical ? layout->padding.top : layout->padding.left) = margins.x;
  (vertical ? layout->padding.bottom : layout->padding.right) = margins.y;
}

std::vector<Ref<Node>> ScrollRectEx::Rows() const {
  std::vector<Ref<Node>> rows = content->children();
  std::erase_if(rows, [](const Ref<Node>& row) { return !row->activeSelf(); });
  return rows;
}

void ScrollRectEx::SetCenterObj(Ref<Node> target) {
  // The order matters: the layout needs the new margins, and the distances below need the
  // positions that the layout gives.
  UpdateMargins();
  Arranger::ArrangeNow(node());
  const std::vector<Ref<Node>> rows = Rows();
  const auto distance = [this](const Ref<Node>& row) {
    return glm::distance(row->position(), node().position());
  };
  const auto found = target ? std::ranges::find(rows, target) : std::ranges::min_element(rows, {}, distance);
  if (found == rows.end()) return;

  centerObjT = *found;
  // The share goes by index, not by size, so it suits rows of equal length: the third of five is
  // at 2 / 4 = 0.5 of the range. The lower bound of 1 keeps a single row from dividing by 0.
  const float share =
      static_cast<float>(found - rows.begin()) / std::max(static_cast<float>(rows.size()) - 1, 1.f);
  sequence_.Kill();
  StopMovement();
  sequence_ =
      Tween::Between(this, offset(), range() * share, kCenteringSeconds, [this](Vec2 at) { SetOffset(at); });
}

}  // namespace gemward
