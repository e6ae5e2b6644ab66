#pragma once

#include "engine/widgets/scroll_view.h"

namespace gemward {

// A scroll view that brings one child of its content to the centre, and snaps to the nearest after a drag.
class ScrollRectEx : public ScrollView {
 public:
  void Describe(Binder& binder) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnWheel(float notches) override;

  // With no target, the child that is nearest to the centre.
  void SetCenterObj(Ref<Node> target);

  Ref<Node> centerObjT;
  // Taken from the half view of margin before the first child and after the last.
  Vec2 paddingOffSet{0};

 private:
  void LateUpdate() override;
  void UpdateMargins();
  std::vector<Ref<Node>> Rows() const;

  Vec2 viewSize_{0};
  Tween sequence_;
};

}  // namespace gemward
