#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Creature;
class DragArrow;

// The arrow from an attacking pawn to the pointer, and the marker on the creature that it would hit.
class TargetingLine : public Component {
 public:
  void Describe(Binder& binder) override;

  void LineSetup(Vec3 start);
  // Over a creature that may not be attacked the arrow is greyed, and no marker shows.
  void OnDrag(Vec3 point, Ref<Creature> aimed, bool isRefused = false);
  void OnEndDrag();

 private:
  Ref<DragArrow> arrow_;
  Ref<Node> atkIndicator_;
};

}  // namespace gemward
