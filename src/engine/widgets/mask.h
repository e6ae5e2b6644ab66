#pragma once

#include "engine/widgets/widget.h"

namespace gemward {

// Keeps its node's graphics and all below it inside a convex shape, both to the eye and to the pointer.
class Mask : public Widget {
 public:
  void Describe(Binder& binder) override;

  // Corners in the node's space. Without any, the shape is the node's rectangle.
  std::vector<Vec2> points;
  // Rounds the rectangle's corners; half its side makes a circle.
  float radius = 0;

 private:
  void Influence(Placement& placement, Stage& stage) override;
};

// The outline of a rectangle with rounded corners, anticlockwise from its right side.
std::vector<Vec2> RoundedOutline(const Rect& rect, float radius);

}  // namespace gemward
