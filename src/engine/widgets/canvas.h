#pragma once

#include "engine/widgets/sorting_group.h"

namespace gemward {

// A sorting group whose graphics take the pointer. A screen canvas keeps its node over the whole window at
// z = 0, 1920 x 1080 or more along one axis, and is drawn flat. A world canvas is placed like any node.
// A canvas inside another only sorts.
class Canvas : public SortingGroup {
 public:
  static constexpr float kUnitsPerWorldUnit = 120;

  Canvas() { layer = SortingLayer::Canvas; }
  void Describe(Binder& binder) override;

  // Where a screen point meets the node's plane, in the node's own space, on a canvas of either kind or none.
  static Vec2 ScreenToLocal(const Node& node, Vec2 screenPoint);
  static Vec2 LocalToScreen(const Node& node, Vec2 localPoint = Vec2(0));

  bool world = false;

 private:
  void Awake() override;
  void Update() override { CoverWindow(); }
  void Influence(Placement& placement, Stage& stage) override;
  void CoverWindow();

  Vec2 coveredScreen_{0};
  Ref<Node> coveredParent_;
  bool covers_ = false;
};

}  // namespace gemward
