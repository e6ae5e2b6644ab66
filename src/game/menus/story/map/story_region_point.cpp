/*
 * Sets up a region's button and lights its highlight once a press has lasted
 * highLightLongPressTime_.
 */
#include "game/menus/story/map/story_region_point.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"

namespace gemward {

REGISTER_TYPE(StoryRegionPoint);

void StoryRegionPoint::Describe(Binder& binder) {
  FIELDS(zoomPos, zoomScale, stagePointsButtons, button_, isOpen_, newTextObj_, highlightObj_,
         highLightLongPressTime_);
}

void StoryRegionPoint::Setup(Action onClick, bool isNew) {
  button_->interactable = isOpen_;
  button_->onClick.Set(this, std::move(onClick));
  newTextObj_->SetActive(isNew);
}

void StoryRegionPoint::OnPointerDown(const PointerEvent&) {
  longPress_ = After(highLightLongPressTime_, [this] { highlightObj_->SetActive(true); });
}

void StoryRegionPoint::OnPointerUp(const PointerEvent&) {
  // Stopping the timer keeps a short tap from lighting the region after release: with 0.4 seconds,
  // a tap of 0.2 never shows the highlight.
  longPress_.Stop();
  highlightObj_->SetActive(false);
}

}  // namespace gemward
