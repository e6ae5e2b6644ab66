#pragma once

#include "engine/widgets/graphic.h"

namespace gemward {

// A sheet of colour with a hole over another node, through which the pointer passes too.
class HoleOverlay : public Graphic {
 public:
  HoleOverlay() { raycastTarget = true; }
  void Describe(Binder& binder) override;
  void Paint(Painter& painter) override;
  bool Covers(Vec2 point) const override;

  // The hole follows its rectangle wherever it shows. There is none while it is absent or inactive.
  Ref<Node> target;
  float padding = 0;
  float radius = 0;

 private:
  std::optional<Rect> Hole() const;
};

}  // namespace gemward
