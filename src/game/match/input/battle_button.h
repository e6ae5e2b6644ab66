#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Something on the battlefield that is operated through a BoxCollider on its node, such as a skill's button.
// It hears of the pointer only while the battle takes input, and checks for itself whether it may act.
class BattleButton : public Component {
 public:
  virtual void SetPressed(bool isPressed) {}
  virtual void OnClick() {}
  // Previews and status boxes that this opens are closed when the pointer is let go.
  virtual void OnLongPress() {}
};

}  // namespace gemward
