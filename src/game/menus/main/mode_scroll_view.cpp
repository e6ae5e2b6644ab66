/*
 * Feeds a carousel from a list of mode cells and tracks which index is selected. UpdateData
 * replaces the list, and FillCell later hands entries to the cell components with a click handler.
 * ScrollTo and JumpTo set the selection before they move the carousel.
 */
#include "game/menus/main/mode_scroll_view.h"

#include "engine/assets/binder.h"
#include "game/menus/main/mode_scroll_view_cell.h"

namespace gemward {

REGISTER_TYPE(ModeScrollView);

void ModeScrollView::Describe(Binder& binder) { Carousel::Describe(binder); }

void ModeScrollView::UpdateData(std::vector<ModeScrollCellDto> cells) {
  // The list is replaced first because DataCount reads its size from cells_.
  cells_ = std::move(cells);
  SetCount(DataCount());
}

void ModeScrollView::UpdateSelection(int index) {
  if (selectedIndex_ == index) return;
  selectedIndex_ = index;
  Refresh();
}

void ModeScrollView::ScrollTo(int index, float seconds, Ease ease) {
  UpdateSelection(index);
  Carousel::ScrollTo(index, seconds).Ease(ease);
}

void ModeScrollView::JumpTo(int index) {
  UpdateSelection(index);
  Carousel::JumpTo(index);
}

void ModeScrollView::FillCell(Node& cell, int index) {
  cell.Get<ModeScrollViewCell>()->UpdateContent(cells_.at(index), [this, index] {
    if (onCellClicked_) onCellClicked_(index);
  });
}

void ModeScrollView::OnCellPlaced(Node& cell, float position) {
  // The shift adds to the x already set: at position 0.1 it is (0.6 - 0.1) * 350 = 175, at 0.6
  // nothing, and at 1 it is -140.
  cell.anchoredPosition.x += (kUnfannedPosition - position) * kFanWidth;
}

}  // namespace gemward
