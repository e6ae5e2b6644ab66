#pragma once

#include "engine/scene/component.h"

namespace gemward {

class DragArrow;

// Draws an arrow from where the pointer was last pressed to where it has been dragged, in any scene.
class DragLine : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Update() override;

  Ref<DragArrow> arrow_;
};

}  // namespace gemward
