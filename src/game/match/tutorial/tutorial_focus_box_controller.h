#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Frames one rectangle of the screen during a tutorial match, and darkens the rest.
class TutorialFocusBoxController : public Component {
 public:
  void Describe(Binder& binder) override;

  // At the rectangle's position (its lower corner) and of its size, in the overlay canvas's units.
  void Show(Vec2 position, Vec2 size);
  void Hide() { node().SetActive(false); }

 private:
  Ref<Node> maskRect_;
};

}  // namespace gemward
