#pragma once

#include "engine/scene/component.h"

namespace gemward {

class StoryRegionPoint;

// The map of one age, which shows either whole or zoomed in on a region.
class MapController : public Component {
 public:
  void Describe(Binder& binder) override;

  // The buttons of the regions and those of a region's places show only while the map is at rest.
  Routine ZoomIn(Ref<StoryRegionPoint> region);
  Routine ZoomOut(Ref<StoryRegionPoint> region);

  std::string ageName;
  std::vector<Ref<StoryRegionPoint>> regionPoints;

 private:
  Tween ZoomTo(Vec2 position, Vec2 scale);

  Vec2 fullMapPos_{0};
  Vec2 fullMapScale_{1};
  Ref<Node> mapRT_;
  Ref<Node> regionButtons_;
};

}  // namespace gemward
