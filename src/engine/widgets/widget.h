#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Stage;
struct Placement;

enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// From (0, 0) at the bottom left to (1, 1) at the top right.
inline Vec2 AlignFraction(Align align) {
  const int column = static_cast<int>(align) % 3;
  const int row = static_cast<int>(align) / 3;
  return Vec2(column, 2 - row) * 0.5f;
}

// A component that shows, or that changes how its node and all below it show. Widgets do no work from frame
// to frame: the stage reads their fields when it is drawn or pointed at, so those may be set at any time.
class Widget : public Component {
 public:
  // Whether a point of its node's space is on it.
  virtual bool Covers(Vec2 point) const { return node().rect().Contains(point); }

 private:
  friend class Stage;

  // Changes what the node's graphics and children inherit.
  virtual void Influence(Placement& placement, Stage& stage) {}
  // Called once all the widgets of the node have had their influence.
  virtual void Enter(const Placement& placement, Stage& stage) {}
};

}  // namespace gemward
