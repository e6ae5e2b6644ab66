#pragma once

#include "engine/widgets/carousel.h"

namespace gemward {

// A carousel of which one cell is selected, stepped to by the arrows with wrapping and scrolled to with an
// ease; while that scroll runs, the arrows only sound.
class SelectingCarousel : public Carousel {
 public:
  static constexpr float kSelectSeconds = 0.35f;

  void Describe(Binder& binder) override;

  // Past the end is the first cell, below zero the last; the selected one stays as it is.
  void SelectCell(int index);
  void SelectNextCell();
  void SelectPrevCell();
  int selectedIndex() const { return selectedIndex_; }

  Event<int> OnSelectionChanged;

 protected:
  // Forgets the selection, for a list of other entries.
  void ResetSelection() { selectedIndex_ = -1; }

 private:
  int selectedIndex_ = -1;
  bool isScrolling_ = false;
};

}  // namespace gemward
