/*
 * Keeps one cell of a carousel selected and turns arrows, drags and wheel turns into a change of
 * that selection. The inputs end in SelectCell, which stores the index, tells the listeners and
 * starts the scroll, or in ScrollToSelected when a drag falls back. Positions are measured in
 * cells, which is what the drag and the scroll sound compare.
 */
#include "game/menus/shop/selecting_carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

void SelectingCarousel::Describe(Binder& binder) {
  Carousel::Describe(binder);
  METHOD(SelectNextCell);
  METHOD(SelectPrevCell);
}

// Cell i has its middle at padding + cellSize / 2 + i * pitch, and this solves that for i. With
// cells of 300, spacing 20, no padding, a view of 640 and an offset of 150, the middle is 470 and
// the result (470 - 150) / 320 = 1.
float SelectingCarousel::position() const {
  const float pitch = cellSize + spacing;
  const float middle = offset()[axis()] + content->parent()->size()[axis()] / 2;
  return pitch > 0 ? (middle - padding - cellSize / 2) / pitch : 0;
}

void SelectingCarousel::SelectCell(int index) {
  if (count() == 0) return;
  if (index >= count()) index = 0;
  if (index < 0) index = count() - 1;
  if (index == selectedIndex_) return;
  // Stored before the refresh and the event, so that whatever they call reads the new index.
  selectedIndex_ = index;
  Refresh();
  OnSelectionChanged(index);
  ScrollToSelected();
}

void SelectingCarousel::ScrollToSelected() {
  isScrolling_ = true;
  Carousel::ScrollTo(selectedIndex_, kSelectSeconds, 0.5f).Ease(Ease::OutCubic).OnComplete(this, [this] {
    isScrolling_ = false;
  });
}

void SelectingCarousel::SelectNextCell() {
  SoundManager::instance->PlaySFX("scroll");
  if (!isScrolling_) SelectCell(selectedIndex_ + 1);
}

void SelectingCarousel::SelectPrevCell() {
  SoundManager::instance->PlaySFX("scroll");
  if (!isScrolling_) SelectCell(selectedIndex_ - 1);
}

void SelectingCarousel::OnBeginDrag(const PointerEvent& event) {
  Carousel::OnBeginDrag(event);
  // A drag takes over from a running scroll, so the arrows must not wait for that scroll's
  // completion.
  isScrolling_ = false;
  dragStart_ = position();
  OnDragBegan();
}

void SelectingCarousel::OnEndDrag(const PointerEvent& event) {
  Carousel::OnEndDrag(event);
  if (count() == 0) return;
  const float now = position();
  int nearest = std::clamp(static_cast<int>(std::lround(now)), 0, count() - 1);
  const float moved = now - dragStart_;
  // From 2.0 to 2.3 the nearest cell is still 2, but 0.3 of a cell passes the threshold and picks
  // 3; at 2.15 it stays on 2.
  if (nearest == selectedIndex_ && std::abs(moved) >= kSwipeShare)
    nearest = std::clamp(nearest + (moved > 0 ? 1 : -1), 0, count() - 1);
  if (nearest != selectedIndex_) return SelectCell(nearest);
  // Back onto the cell that stays selected, which shows what the drag hid.
  if (selectedIndex_ >= 0) {
    OnSelectionChanged(selectedIndex_);
    ScrollToSelected();
  }
}

// Away from the player is towards the first cell, as it is up a list.
void SelectingCarousel::OnWheel(float notches) {
  if (count() == 0 || notches == 0 || isScrolling_) return;
  const int next = std::clamp(selectedIndex_ + (notches > 0 ? -1 : 1), 0, count() - 1);
  if (next != selectedIndex_) SelectCell(next);
}

// The scroll sound, once for each whole cell that the middle passes.
void SelectingCarousel::LateUpdate() {
  Carousel::LateUpdate();
  const float now = position();
  if (count() == 0) {
    soundedAt_ = now;
    return;
  }
  // Rounding against the direction of travel counts a cell on arrival and not again on leaving:
  // 1.8 to 2.1 compares 2 with 1 and sounds, 2.0 to 2.1 compares 2 with 2 and does not.
  const float whole = now > soundedAt_ ? std::floor(now) : std::ceil(now);
  const float before = now > soundedAt_ ? std::floor(soundedAt_) : std::ceil(soundedAt_);
  if (std::abs(whole - before) >= 1) SoundManager::instance->PlaySFX("scroll");
  soundedAt_ = now;
}

}  // namespace gemward
