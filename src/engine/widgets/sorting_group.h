#pragma once

#include "engine/widgets/widget.h"

namespace gemward {

// From back to front.
enum class SortingLayer { Background, Default, Pawn, Card, VFX, BottomCanvas, Canvas, TopCanvas, Overlay };

// Draws everything below its node as one piece. The outermost groups sort by layer, then by order, then from
// far to near, and a graphic in no group counts as one on the Default layer. Inside a group, things sort by
// order, a graphic's being 0, and then as they stand in the tree.
class SortingGroup : public Widget {
 public:
  void Describe(Binder& binder) override;

  SortingLayer layer = SortingLayer::Default;
  int order = 0;
  // Sorts with the outermost groups even when it is inside one.
  bool apart = false;

 protected:
  void Influence(Placement& placement, Stage& stage) override;
};

}  // namespace gemward
