#pragma once

#include "engine/widgets/carousel.h"

namespace gemward {

// A carousel of which one cell is selected, stepped to by the arrows with wrapping and scrolled to with an
// ease; while that scroll runs, the arrows only sound. A drag lets go onto the cell nearest the middle, or,
// when it went a fair way but not past the middle, onto the next one the way it went. The wheel steps a cell
// a turn, without wrapping.
class SelectingCarousel : public Carousel {
 public:
  static constexpr float kSelectSeconds = 0.35f;
  // Of a cell's pitch: a drag at least this long moves on by a cell.
  static constexpr float kSwipeShare = 0.2f;

  void Describe(Binder& binder) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnWheel(float notches) override;

  // Past the end is the first cell, below zero the last; the selected one stays as it is.
  void SelectCell(int index);
  void SelectNextCell();
  void SelectPrevCell();
  int selectedIndex() const { return selectedIndex_; }
  // Where the view's middle is, in cells: 1.5 is halfway between the second and the third.
  float position() const;

  Event<int> OnSelectionChanged;
  Event<> OnDragBegan;

 protected:
  // Forgets the selection, for a list of other entries.
  void ResetSelection() { selectedIndex_ = -1; }
  void LateUpdate() override;

 private:
  void ScrollToSelected();

  int selectedIndex_ = -1;
  bool isScrolling_ = false;
  float dragStart_ = 0;
  float soundedAt_ = 0;
};

}  // namespace gemward
