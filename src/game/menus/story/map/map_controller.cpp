/*
 * Moves and scales one map node between the full view and a region's view, swapping the sets of
 * buttons around the tween.
 */
#include "game/menus/story/map/map_controller.h"

#include "engine/assets/binder.h"
#include "game/menus/story/map/story_region_point.h"

namespace gemward {
namespace {

constexpr float kZoomSeconds = 0.25f;

}  // namespace

REGISTER_TYPE(MapController);

void MapController::Describe(Binder& binder) {
  FIELDS(ageName, regionPoints, fullMapPos_, fullMapScale_, mapRT_, regionButtons_);
}

Routine MapController::ZoomIn(Ref<StoryRegionPoint> region) {
  // Hidden before the wait and replaced after it, so neither set of buttons can be clicked while
  // the map moves.
  regionButtons_->SetActive(false);
  co_await ZoomTo(region->zoomPos, region->zoomScale);
  region->stagePointsButtons->SetActive(true);
}

Routine MapController::ZoomOut(Ref<StoryRegionPoint> region) {
  region->stagePointsButtons->SetActive(false);
  co_await ZoomTo(fullMapPos_, fullMapScale_);
  regionButtons_->SetActive(true);
}

Tween MapController::ZoomTo(Vec2 position, Vec2 scale) {
  // Join runs the scaling alongside the move, so the whole zoom takes kZoomSeconds, not twice
  // that.
  return Sequence(this)
      .Append(mapRT_->AnchoredMoveTo(position, kZoomSeconds).Ease(Ease::InOutQuad))
      .Join(mapRT_->ScaleTo(Vec3(scale, 1), kZoomSeconds).Ease(Ease::InOutQuad));
}

}  // namespace gemward
