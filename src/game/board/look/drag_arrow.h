#pragma once

#include "engine/scene/component.h"

namespace gemward {

// An arrow that stretches from one point of the world towards another. Its parts lie along its own x axis.
class DragArrow : public Component {
 public:
  void Describe(Binder& binder) override;

  // It has no length until it is pointed somewhere.
  void StartAt(Vec3 point);
  // A point too near the start to give a direction changes nothing.
  void PointAt(Vec3 point);
  float length() const;
  // Greyed while it points at what it may not take.
  void SetRefused(bool refused);
  bool refused() const { return refused_; }

 private:
  void SetLength(float length);

  Ref<Node> lineObj_;
  Ref<Node> arrowHeadObj_;
  float arrowHeadSpriteOffset_ = 0.2f;  // beyond the line's end
  bool refused_ = false;
};

}  // namespace gemward
