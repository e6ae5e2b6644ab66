#include "game/menus/shop/selecting_carousel.h"

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

void SelectingCarousel::Describe(Binder& binder) {
  Carousel::Describe(binder);
  METHOD(SelectNextCell);
  METHOD(SelectPrevCell);
}

void SelectingCarousel::SelectCell(int index) {
  if (count() == 0) return;
  if (index >= count()) index = 0;
  if (index < 0) index = count() - 1;
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  Refresh();
  OnSelectionChanged(index);
  isScrolling_ = true;
  Carousel::ScrollTo(index, kSelectSeconds, 0.5f).Ease(Ease::OutCubic).OnComplete(this, [this] {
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

}  // namespace gemward
