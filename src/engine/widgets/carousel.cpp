/*
 * Shows a long list with few nodes: shown_ maps entries to their cells, and spare_ holds inactive
 * cells for reuse. Dragging, jumping and tweening only change the offset; LateUpdate notices that,
 * or a new view size, and ShowCells then swaps and places the cells. SetCount has to follow a
 * change of the layout fields, since it sizes the content.
 */
#include "engine/widgets/carousel.h"

#include <cmath>

#include "engine/assets/binder.h"

namespace gemward {
namespace {

// Cells beyond each end of the view, for lists that shift theirs.
constexpr int kExtraRows = 1;

}  // namespace

REGISTER_TYPE(Carousel);

void Carousel::Describe(Binder& binder) {
  ScrollView::Describe(binder);
  FIELDS(cellTemplate, cellSize, spacing, padding, lanes);
}

void Carousel::OnBeginDrag(const PointerEvent& event) {
  // A running ScrollTo would go on setting the offset against the drag.
  scrolling_.Kill();
  ScrollView::OnBeginDrag(event);
}

void Carousel::SetCount(int count) {
  count_ = count;
  // Rounds up: 7 entries in 3 lanes need (7 + 2) / 3 = 3 rows. There must be at least one lane.
  const int rows = (count + lanes - 1) / lanes;
  Vec2 size = content->parent()->size();
  // No spacing follows the last row, and the max keeps an empty list from going negative.
  size[axis()] = std::max(0.f, static_cast<float>(rows) * Pitch() - spacing) + 2 * padding;
  content->SetSize(size);
  // A shorter list may have left the offset beyond its new end.
  SetOffset(glm::clamp(offset(), Vec2(0), range()));
  Refresh();
}

void Carousel::Refresh() {
  // ShowCells fills the cells it brings in, so only those that were shown before and remain are
  // filled again here.
  const std::map<int, Ref<Node>> filled = shown_;
  ShowCells();
  for (const auto& [index, cell] : filled) {
    if (shown_.contains(index)) FillCell(*cell, index);
  }
}

float Carousel::CenterOf(int index) const {
  const int row = index / lanes;
  return padding + static_cast<float>(row) * Pitch() + cellSize / 2;
}

Vec2 Carousel::OffsetOf(int index, float alignment) const {
  // The space left beside the cell. In a view of 500 with cells of 100 and no padding it is 400,
  // so alignment 0.5 puts 200 before the cell.
  const float room = content->parent()->size()[axis()] - cellSize - 2 * padding;
  return glm::clamp(Vec2(CenterOf(index) - cellSize / 2 - padding - room * alignment), Vec2(0), range());
}

void Carousel::JumpTo(int index, float alignment) {
  scrolling_.Kill();
  StopMovement();
  SetOffset(OffsetOf(index, alignment));
  // Done at once, so CellOf finds the entry right after the jump.
  ShowCells();
}

Tween Carousel::ScrollTo(int index, float seconds, float alignment) {
  scrolling_.Kill();
  StopMovement();
  return scrolling_ = Tween::Between(this, offset(), OffsetOf(index, alignment), seconds,
                                     [this](Vec2 offset) { SetOffset(offset); });
}

Ref<Node> Carousel::CellOf(int index) const {
  const auto found = shown_.find(index);
  return found == shown_.end() ? nullptr : found->second;
}

void Carousel::LateUpdate() {
  ScrollView::LateUpdate();
  if (shownOffset_ != offset() || shownSize_ != content->parent()->size()) ShowCells();
}

Node& Carousel::TakeCell() {
  if (spare_.empty()) return Instantiate(cellTemplate, content);
  Node& cell = *spare_.back();
  spare_.pop_back();
  cell.SetActive(true);
  return cell;
}

void Carousel::ShowCells() {
  shownOffset_ = offset();
  shownSize_ = content->parent()->size();
  const float start = shownOffset_[axis()];
  const float length = shownSize_[axis()];
  const auto rowAt = [this](float distance) {
    return static_cast<int>(std::floor((distance - padding) / Pitch()));
  };
  // With a pitch of 100, no padding, 2 lanes, a start of 250 and a length of 300, the rows in view
  // are 2 to 5. One more at each end makes entries 2 to 13, if there are that many.
  const int first = std::max(0, (rowAt(start) - kExtraRows) * lanes);
  const int end = std::min(count_, (rowAt(start + length) + 1 + kExtraRows) * lanes);

  // Cells out of range are handed back first, so the loop below can reuse them.
  std::erase_if(shown_, [&](const auto& entry) {
    if (entry.first >= first && entry.first < end) return false;
    spare_.emplace_back(entry.second)->SetActive(false);
    return true;
  });
  const Rect area = content->rect();
  for (int index = first; index < end; ++index) {
    // The cell is in shown_ before FillCell runs, so CellOf already finds it there.
    if (!shown_.contains(index)) FillCell(*(shown_[index] = TakeCell()), index);
    Node& cell = *shown_[index];
    Vec2 fromCorner = area.size() * (static_cast<float>(index % lanes) + 0.5f) / static_cast<float>(lanes);
    fromCorner[axis()] = CenterOf(index);
    // Distances run down from the top edge while y points up. Subtracting the rectangle's centre
    // makes the cell's pivot irrelevant.
    cell.SetLocalPosition(
        {Vec2(area.min.x + fromCorner.x, area.max.y - fromCorner.y) - cell.rect().center(), 0});
    OnCellPlaced(cell, (CenterOf(index) - start) / std::max(length, 1.f));
  }
}

}  // namespace gemward
